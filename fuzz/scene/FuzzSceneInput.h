#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One fuzz input of the scene-load target holds the three files of a data
// folder: a 4-byte little-endian size, "globalgamemanagers", another size,
// "level0", and the rest is "sharedassets0.assets". Sizes past the end are
// cut to what is there.
namespace fuzz_scene_input
{
const char* const kFileNames[3] = {"globalgamemanagers", "level0", "sharedassets0.assets"};

struct Parts
{
    std::string files[3];
};

inline Parts Split(const uint8_t* data, size_t size)
{
    Parts parts;
    size_t at = 0;
    for (int i = 0; i < 2; ++i)
    {
        uint32_t length = 0;
        for (int b = 0; b < 4 && at < size; ++b, ++at)
            length |= uint32_t(data[at]) << (8 * b);
        const size_t taken = length < size - at ? length : size - at;
        parts.files[i].assign(reinterpret_cast<const char*>(data + at), taken);
        at += taken;
    }
    parts.files[2].assign(reinterpret_cast<const char*>(data + at), size - at);
    return parts;
}

inline std::string Pack(const Parts& parts)
{
    std::string out;
    for (int i = 0; i < 3; ++i)
    {
        if (i < 2)
        {
            const uint32_t length = uint32_t(parts.files[i].size());
            for (int b = 0; b < 4; ++b)
                out.push_back(char((length >> (8 * b)) & 0xFF));
        }
        out += parts.files[i];
    }
    return out;
}
} // namespace fuzz_scene_input
