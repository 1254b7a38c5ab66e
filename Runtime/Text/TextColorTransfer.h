#pragma once

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/core/Types.h"

// How GUIText and TextMesh store their colour: "ColorRGBA" holding one
// "unsigned int" rgba, red in the lowest byte.
struct StoredTextColor
{
    UInt32 rgba = 0;

    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(rgba, "rgba"); }
};

template <class TransferFunction> void TransferTextColor(TransferFunction& transfer, ColorRGBA32& color)
{
    StoredTextColor stored;
    stored.rgba = color.AsUInt32();
    transfer.Transfer(stored, "m_Color");
    if constexpr (TransferFunction::kIsReading)
        color = ColorRGBA32(UInt8(stored.rgba), UInt8(stored.rgba >> 8), UInt8(stored.rgba >> 16),
                            UInt8(stored.rgba >> 24));
}
