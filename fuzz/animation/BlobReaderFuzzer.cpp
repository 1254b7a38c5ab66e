// Reads damaged blob data through the plain, byte-swapped and type-tree
// readers. The first byte picks the reader; the rest is the stored owner
// (a size field, a root record with every building block and an avatar
// constant, a field after). A read avatar constant goes through the
// validation that guards its later use.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/ossira/AvatarConstantTransfer.h"
#include "Runtime/Animation/ossira/ValueArrayTransfer.h"
#include "Runtime/Animation/ossira/animation/AvatarRuntime.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "fuzz/FuzzConsole.h"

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

// Two frames of every avatar step on a constant that passed the check: the
// steps index poses with the stored bone and node indices.
void RunAvatarSteps(const ossira::AvatarConstant* avatar)
{
    using namespace ossira;
    memory::OssiraAllocator heap(kMemAnimation);
    AvatarEvalInput* input = AvatarEvalInputCreate(heap);
    AvatarMemory* memory = AvatarMemoryCreate(heap);
    AvatarWorkspace* workspace = AvatarWorkspaceCreate(avatar, heap);
    AvatarOutput* output = AvatarOutputCreate(avatar, false, heap);
    AvatarOutputBindValues(output, true, nullptr, heap);
    input->m_AdjustFeetGoals = true;
    input->m_StabilizeFeet = true;
    for (int frame = 0; frame < 2 && input != nullptr && memory != nullptr && workspace != nullptr &&
                        output != nullptr && output->m_MotionOutput != nullptr;
         ++frame)
    {
        input->m_DeltaTime = 0.02f * static_cast<float>(frame);
        output->m_MotionOutput->deltaTime = input->m_DeltaTime;
        if (output->m_HumanPose != nullptr)
            for (human::HumanGoal& goal : output->m_HumanPose->m_GoalArray)
                goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 1.0f;
        AvatarComputeBodyAndPivot(avatar, *input, *memory, *workspace, *output);
        AvatarIntegrateMotion(avatar, *input, *output, *memory);
        AvatarRetargetAndIK(avatar, *input, *output, *memory, *workspace, frame == 0);
        AvatarSolveIK(avatar, *input, *output, *memory, *workspace, true);
        AvatarWriteSkeletonPose(avatar, *input, *output, workspace->m_BodyX, *workspace);
        AvatarFirstEvalUpdate(*memory, *input);
    }
    AvatarOutputDestroy(output, heap);
    AvatarWorkspaceDestroy(workspace, heap);
    AvatarMemoryDestroy(memory, heap);
    AvatarEvalInputDestroy(input, heap);
}

void CheckAvatar(const FuzzOwner& owner)
{
    if (owner.root != nullptr && !owner.root->m_Avatar.IsNull() &&
        ossira::AvatarConstantIsValid(owner.root->m_Avatar.Get()))
        RunAvatarSteps(owner.root->m_Avatar.Get());
}

template <class TReader> void ReadBinary(const dynamic_array<UInt8>& bytes)
{
    MemoryCacheReader cache(bytes);
    TReader transfer;
    transfer.GetReader().Init(cache, 0, bytes.size());
    FuzzOwner owner;
    transfer.TransferRoot(owner);
    transfer.GetReader().End();
    CheckAvatar(owner);
}

void ReadWithTree(const dynamic_array<UInt8>& bytes, bool swap)
{
    static TypeTree* const tree = []
    {
        static TypeTree built;
        FuzzOwner owner;
        GenerateTypeTree(owner, built, 0);
        return &built;
    }();
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree->Root(), 0, swap ? kSwapEndianess : 0, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    FuzzOwner owner;
    transfer.TransferRoot(owner);
    transfer.GetReader().End();
    CheckAvatar(owner);
}
} // namespace BlobReaderFuzzer

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static bool sConvertersRegistered = (RegisterDefaultConverters(), true);
    (void)sConvertersRegistered;
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    switch (data[0] & 3)
    {
    case 0:
        BlobReaderFuzzer::ReadBinary<BinaryReadTransfer>(bytes);
        break;
    case 1:
        BlobReaderFuzzer::ReadBinary<SwappedBinaryReadTransfer>(bytes);
        break;
    default:
        BlobReaderFuzzer::ReadWithTree(bytes, (data[0] & 3) == 3);
        break;
    }
    return 0;
}
