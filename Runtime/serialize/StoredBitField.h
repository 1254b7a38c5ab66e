#pragma once

#include "Runtime/core/Types.h"

// A layer mask that its owner keeps as a plain UInt32, stored as the
// engine's "BitField" record. Version is the record's stored version; at 1
// none is set.
template <int Version = 1> struct StoredBitField
{
    UInt32& m_Bits;

    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        if constexpr (Version != 1)
            transfer.SetVersion(Version);
        transfer.Transfer(m_Bits, "m_Bits");
    }
};
