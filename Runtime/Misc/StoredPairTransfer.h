#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/strings/CoreString.h"

// The binary form of a string-keyed multimap stored as an array of pairs:
// an int32 count, then each Pair ({first: string, second: value}) in map
// order. Reading bounds the count by the bytes left (each pair takes at
// least minimumPairSize) before anything changes, and keeps the stored order
// of equal keys; keys are stored under the "Resource" label.
template <class Pair, class Map, class TransferFunction>
void TransferStoredPairsBinary(TransferFunction& transfer, Map& container, UInt64 minimumPairSize)
{
    if constexpr (TransferFunction::kIsReading)
    {
        SInt32 count = 0;
        transfer.TransferBasicData(count);
        if (count < 0 || !transfer.GetReader().CheckRemaining(UInt64(count) * minimumPairSize))
        {
            transfer.GetReader().ReportCorruptedData();
            return;
        }
        container.clear();
        Pair pair;
        for (SInt32 i = 0; i < count; ++i)
        {
            pair.Transfer(transfer);
            container.emplace(core::string(pair.first, kMemResource), pair.second);
        }
    }
    else
    {
        SInt32 count = static_cast<SInt32>(container.size());
        transfer.TransferBasicData(count);
        Pair pair;
        for (const typename Map::value_type& entry : container)
        {
            pair.first = entry.first;
            pair.second = entry.second;
            pair.Transfer(transfer);
        }
    }
}
