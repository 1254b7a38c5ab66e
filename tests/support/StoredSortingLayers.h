/*
 * Lays out a tag manager's stored bytes by hand and runs them through the binary reader into the
 * given object. No type tree goes with the bytes, so the order of the puts must match the order in
 * which the object reads its fields.
 */
#pragma once

// A tag manager read from its stored form with the given sorting layers (no
// tags, the built-in layer names), as a project's settings file gives it.

#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"

namespace stored_sorting_layers
{
inline void Load(TagManager& tags, const std::vector<std::pair<std::string, UInt32>>& sortingLayers)
{
    std::vector<UInt8> out;
    auto putInt = [&](UInt32 value)
    {
        // Low byte first: 0x0102 goes out as 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            out.push_back(UInt8(value >> (8 * i)));
    };
    auto putString = [&](const std::string& text)
    {
        putInt(UInt32(text.size()));
        out.insert(out.end(), text.begin(), text.end());
        // Pads to a multiple of four from the start of the stream: "Water" takes 4 + 5 bytes, so
        // three zeros follow.
        while (out.size() % 4 != 0)
            out.push_back(0);
    };
    // Slots left unnamed below still store a length, keeping the count at 32.
    std::vector<std::string> layers(32);
    layers[0] = "Default";
    layers[1] = "TransparentFX";
    layers[2] = "Ignore Raycast";
    layers[4] = "Water";
    layers[5] = "UI";
    putInt(0);
    putInt(UInt32(layers.size()));
    for (const std::string& layer : layers)
        putString(layer);
    putInt(UInt32(sortingLayers.size()));
    for (const auto& [name, id] : sortingLayers)
    {
        putString(name);
        putInt(id);
    }
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(out.begin(), out.end());
    MemoryCacheReader cache(bytes);
    BinaryReadTransfer reader;
    reader.GetReader().Init(cache, 0, bytes.size());
    static_cast<Object*>(&tags)->TransferRead(reader);
}
} // namespace stored_sorting_layers
