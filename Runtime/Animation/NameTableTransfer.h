#pragma once

#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/serialize/StoredPairs.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

// A name table in its stored map form; on reading, the first pair of an id
// wins and a table absent from a type-tree stream is left as it was.
template <class TransferFunction>
void TransferNameTable(TransferFunction& transfer, NameIDTable& table, const char* name)
{
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        StoredPairs<UInt32, core::string> pairs;
        if constexpr (!TransferFunction::kIsReading)
            for (const auto& entry : table)
                pairs.push_back({entry.first, entry.second});
        transfer.Transfer(pairs, name);
        if constexpr (TransferFunction::kIsReading)
        {
            bool present = true;
            if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
                present = transfer.DidReadLastProperty();
            if (present)
            {
                table.clear();
                for (const auto& entry : pairs)
                    table.emplace(entry.first, entry.second);
            }
        }
    }
}
