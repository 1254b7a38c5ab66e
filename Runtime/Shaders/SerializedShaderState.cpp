/*
 * Turns tag ids into text pairs for storing and back into ids on reading, so that the stream holds
 * no ids.
 */
#include "Runtime/Shaders/SerializedShaderState.h"

#include <algorithm>
#include <cstring>

namespace ShaderForm
{
SerializedTagPairs SerializedTagMap::ToStoredPairs() const
{
    SerializedTagPairs pairs;
    pairs.reserve(tags.size());
    for (const auto& tag : tags)
        pairs.push_back(SerializedTagPair{GetShaderTagName(tag.first), GetShaderTagName(tag.second)});
    // The map is ordered by id, which need not follow the names. Sorting by bytes makes the stored
    // order independent of how the ids were numbered.
    std::sort(pairs.begin(), pairs.end(),
              [](const SerializedTagPair& a, const SerializedTagPair& b)
              { return std::strcmp(a.first.c_str(), b.first.c_str()) < 0; });
    return pairs;
}

void SerializedTagMap::FromStoredPairs(const SerializedTagPairs& pairs)
{
    std::map<core::string, core::string> byName;
    for (const SerializedTagPair& pair : pairs)
        byName.emplace(pair.first, pair.second);
    tags.clear();
    for (const auto& pair : byName)
        tags[GetShaderTagID(pair.first.c_str())] = GetShaderTagID(pair.second.c_str());
}
} // namespace ShaderForm
