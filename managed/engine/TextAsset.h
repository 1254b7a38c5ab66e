#pragma once

#include <cstdint>

#include "managed/engine/Object.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

// A text or binary file of the project as an asset.
namespace DazazEngine
{
struct TextAsset : Object
{
    // The text up to its first NUL byte.
    System::String* get_text();
    // Every byte, NUL bytes included.
    System::ArrayOf<uint8_t>* get_bytes();
    System::String* TextAssetToString() { return get_text(); }

    static void DefineClass(ro2ded::ClassBuilder<TextAsset>& c);
};
} // namespace DazazEngine
