#pragma once

#include "Runtime/serialize/StoredPairs.h"

// The stream form of a map: a "map" node whose elements are "pair" records of
// "first" and "second". Records keep their maps in memory in their own form
// and go through this list when they are transferred.
namespace ShaderForm
{
template <class K, class V> using SerializedPair = StoredPair<K, V>;
template <class K, class V> using SerializedMapPairs = StoredPairs<K, V>;
} // namespace ShaderForm
