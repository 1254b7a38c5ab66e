/*
 * Nests records behind offset pointers, from an owner through a root to an array of nodes with
 * arrays of their own. One Transfer template per type describes the layout for every transfer
 * kind, so the order of its calls is the stored order, and changing it changes what existing bytes
 * mean. The owner passes its arena to the root transfer and must outlive the root.
 */
#pragma once

// The stored owner the blob reader fuzzer reads, shared with its seed
// writer: a size field, a root record with every building block and an
// avatar constant, a field after.
#include "Runtime/Animation/ossira/AvatarConstantTransfer.h"
#include "Runtime/Animation/ossira/ValueArrayTransfer.h"

namespace BlobReaderFuzzer
{
struct FuzzNode
{
    OSSIRA_BLOB_RECORD("FuzzNode")
    ossira::math::xform m_X;
    bool m_Flag = false;
    ossira::OffsetPtr<ossira::ValueArray> m_Values;
    UInt32 m_IdCount = 0;
    ossira::OffsetPtr<UInt32> m_Ids;
};
template <class TransferFunction> void FuzzNode::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_Flag);
    // The flag before this can leave the position unaligned; keeping the call in the shared
    // template makes every transfer align at the same place.
    transfer.Align();
    TRANSFER(m_Values);
    ossira::TransferBlobArray(transfer, m_Ids, m_IdCount, "m_Ids");
}

struct FuzzRoot
{
    OSSIRA_BLOB_RECORD("FuzzRoot")
    ossira::ValueArrayConstant m_Table;
    UInt32 m_NodeCount = 0;
    ossira::OffsetPtr<ossira::OffsetPtr<FuzzNode>> m_Nodes;
    ossira::skeleton::SkeletonMask m_Mask;
    ossira::human::HumanPoseMask m_BodyMask;
    SInt32 m_IndexArray[161] = {};
    ossira::OffsetPtr<ossira::AvatarConstant> m_Avatar;
    float m_After = 0.0f;
};
template <class TransferFunction> void FuzzRoot::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Table);
    // The count travels with its array, and each element is itself an offset pointer to a node.
    ossira::TransferBlobArray(transfer, m_Nodes, m_NodeCount, "m_Nodes");
    TRANSFER(m_Mask);
    TRANSFER(m_BodyMask);
    ossira::TransferFixedArray(transfer, m_IndexArray, "m_IndexArray");
    TRANSFER(m_Avatar);
    TRANSFER(m_After);
}

struct FuzzOwner
{
    static const char* GetTypeString() { return "FuzzOwner"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ossira::TransferBlobRoot(transfer, arena, root, "m_Root", size, "m_RootSize");
        TRANSFER(m_Tail);
    }
    ossira::memory::ChainedAllocator arena{4096, kMemAnimation};
    FuzzRoot* root = nullptr;
    UInt32 size = 0;
    UInt32 m_Tail = 0;
};
} // namespace BlobReaderFuzzer
