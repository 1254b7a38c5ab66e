// Reads damaged blob data through the plain, byte-swapped and type-tree
// readers. The first byte picks the reader; the rest is the stored owner
// (a size field, a root record with every building block and an avatar
// constant, a field after). A read avatar constant goes through the
// validation that guards its later use.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/ossira/animation/AvatarRuntime.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "fuzz/FuzzConsole.h"
#include "fuzz/animation/FuzzBlobRecords.h"

namespace BlobReaderFuzzer
{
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
