#pragma once

#include <vector>

#include "Runtime/serialize/SerializeTraits.h"

// The structure the transfer-reader fuzzer reads and the seeds write: every
// kind of field (numbers, bool with padding, strings, arrays of values and
// of structures, references).
struct FuzzItem
{
    DECLARE_SERIALIZE(FuzzItem)
    SInt32 m_Id = 0;
    core::string m_Label;
    PPtr<Object> m_Target;
};
template <class TransferFunction> void FuzzItem::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Id);
    TRANSFER(m_Label);
    TRANSFER(m_Target);
}

struct FuzzSample
{
    DECLARE_SERIALIZE(FuzzSample)
    SInt32 m_Count = 0;
    bool m_Flag = false;
    core::string m_Name;
    dynamic_array<float> m_Values = dynamic_array<float>(kMemTempAlloc);
    std::vector<FuzzItem> m_Items;
    dynamic_array<core::string> m_Tags = dynamic_array<core::string>(kMemTempAlloc);
    SInt64 m_Big = 0;
    SInt32 m_TypelessSize = 0;
};
template <class TransferFunction> void FuzzSample::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Count);
    TRANSFER(m_Flag);
    transfer.Align();
    TRANSFER(m_Name);
    TRANSFER(m_Values);
    TRANSFER(m_Items);
    TRANSFER(m_Tags);
    TRANSFER(m_Big);
    transfer.TransferTypeless(&m_TypelessSize, "m_Blob");
    transfer.TransferTypelessData(0, nullptr);
}
