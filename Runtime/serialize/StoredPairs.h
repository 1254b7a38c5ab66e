#pragma once

#include <vector>

#include "Runtime/serialize/SerializeTraits.h"

// The stored form of a map: a "map" node whose "Array" elements are "pair"
// records of "first" and "second". Owners keep their maps in their own form
// and move them through this list when they transfer.
template <class K, class V> struct StoredPair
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

template <class K, class V> struct StoredPairs : std::vector<StoredPair<K, V>>
{
};

template <class K, class V> struct SerializeTraits<StoredPairs<K, V>> : SerializeTraitsArray<StoredPairs<K, V>>
{
    static const char* GetTypeString()
    {
        static const char* const common = FindCommonString("map");
        return common != nullptr ? common : "map";
    }
};
