/*
 * Defines the Transfer templates that the record types only declare, so code that instantiates
 * them must include this header. The sequence of calls in each body is the order in which a
 * backend sees the fields.
 */
#pragma once

#include "Runtime/Animation/ossira/BlobCopy.h"
#include "Runtime/Animation/ossira/HumanPoseMask.h"
#include "Runtime/Animation/ossira/SkeletonMask.h"
#include "Runtime/Animation/ossira/ValueArray.h"

// The serialized form of the value tables, value sets and masks.
namespace ossira
{
template <class TransferFunction> void ValueConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ID);
    // Stored as a plain number from ValueType, so renumbering that enum changes the meaning of
    // saved tables.
    TRANSFER(m_Type);
    TRANSFER(m_Index);
}

template <class TransferFunction> void ValueArrayConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_ValueArray, m_Count, "m_ValueArray");
}

template <class TransferFunction> void ValueArray::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_PositionValues, m_PositionCount, "m_PositionValues");
    TransferBlobArray(transfer, m_QuaternionValues, m_QuaternionCount, "m_QuaternionValues");
    TransferBlobArray(transfer, m_ScaleValues, m_ScaleCount, "m_ScaleValues");
    TransferBlobArray(transfer, m_FloatValues, m_FloatCount, "m_FloatValues");
    TransferBlobArray(transfer, m_IntValues, m_IntCount, "m_IntValues");
    // Bools come last, directly before the closing Align calls; they are the one array here with
    // elements narrower than four bytes. Both calls belong to the sequence.
    TransferBlobArray(transfer, m_BoolValues, m_BoolCount, "m_BoolValues");
    transfer.Align();
    transfer.Align();
}

namespace human
{
template <class TransferFunction> void HumanPoseMask::Transfer(TransferFunction& transfer)
{
    TRANSFER(word0);
    TRANSFER(word1);
    TRANSFER(word2);
}
} // namespace human

namespace skeleton
{
template <class TransferFunction> void SkeletonMaskElement::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_PathHash);
    TRANSFER(m_Weight);
}

template <class TransferFunction> void SkeletonMask::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_Data, m_Count, "m_Data");
}
} // namespace skeleton
} // namespace ossira
