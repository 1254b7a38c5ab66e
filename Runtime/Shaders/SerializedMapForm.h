#pragma once

#include <vector>

#include "Runtime/serialize/SerializeTraits.h"

// The stream form of a map: a "map" node whose elements are "pair" records of
// "first" and "second". Records keep their maps in memory in their own form
// and go through this list when they are transferred.
namespace ShaderForm
{
template <class K, class V> struct SerializedPair
{
    static const char* GetTypeString()
    {
        static const char* const common = FindCommonString("pair");
        return common != nullptr ? common : "pair";
    }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }

    K first{};
    V second{};
};

template <class K, class V> struct SerializedMapPairs : std::vector<SerializedPair<K, V>>
{
};
} // namespace ShaderForm

template <class K, class V>
struct SerializeTraits<ShaderForm::SerializedMapPairs<K, V>>
    : SerializeTraitsArray<ShaderForm::SerializedMapPairs<K, V>>
{
    static const char* GetTypeString()
    {
        static const char* const common = FindCommonString("map");
        return common != nullptr ? common : "map";
    }
};
