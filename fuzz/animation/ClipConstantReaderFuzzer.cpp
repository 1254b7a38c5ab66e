// Reads damaged muscle clip constants through the plain, byte-swapped and
// type-tree readers. The first byte picks the reader; the rest is the stored
// owner (a size field, the constant with its clip, a field after). A read
// constant that passes the load check is sampled, posed and given root motion
// at a few times, as a playing clip would be.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Animation/ossira/animation/ClipMuscleTransfer.h"
#include "Runtime/Animation/ossira/animation/ClipRootMotion.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "fuzz/FuzzConsole.h"

namespace ClipConstantReaderFuzzer
{
// The arena is handed to the blob transfer along with the root pointer, so the owner must outlive
// every use of root; both readers call Play while their owner is still in scope. The root stays
// null until a transfer sets it.
struct FuzzOwner
{
    static const char* GetTypeString() { return "FuzzOwner"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ossira::TransferBlobRoot(transfer, arena, root, "m_MuscleClip", size, "m_MuscleClipSize");
        // Reading one more field makes the transfer carry on from wherever the blob ended.
        TRANSFER(m_Tail);
    }
    ossira::memory::ChainedAllocator arena{4096, kMemAnimation};
    ossira::ClipMuscleConstant* root = nullptr;
    UInt32 size = 0;
    UInt32 m_Tail = 0;
};

void Play(const FuzzOwner& owner)
{
    const ossira::ClipMuscleConstant* constant = owner.root;
    // The null test comes first because validation takes the pointer. Everything below uses the
    // constant and its clip without testing them again, so this check has to stay ahead of it.
    if (constant == nullptr || !ossira::ClipMuscleConstantValidate(constant, nullptr))
        return;
    const ossira::Clip* clip = constant->m_Clip.Get();
    ossira::memory::OssiraAllocator allocator(kMemAnimation);
    ossira::ClipMemory* memory = ossira::CreateClipMemory(clip, allocator);
    ossira::ClipOutput* previous = ossira::CreateClipOutput(clip, allocator);
    ossira::ClipOutput* current = ossira::CreateClipOutput(clip, allocator);
    // If any of these is null the sampling is skipped, but the destroy calls below still run for
    // all three.
    if (memory != nullptr && previous != nullptr && current != nullptr && previous->m_Values != nullptr &&
        current->m_Values != nullptr)
    {
        // Covers the start, a time within the first second, a later one, a negative one and one
        // too large for a signed 32-bit integer (3000000000 against 2147483647).
        const float times[] = {0.0f, 0.25f, 1.5f, -0.5f, 3.0e9f};
        for (float time : times)
        {
            ossira::EvaluateClip(clip, time, memory, current);
            ossira::ClipMuscleInput input;
            // With the previous time fixed at 0.1, the loop steps both ways: time 0.25 moves
            // forward by 0.15, time 0.0 moves back by 0.1.
            input.m_PreviousTime = 0.1f;
            input.m_Time = time;
            ossira::MotionBlendRecord record;
            ossira::EvaluateClipRootMotion(constant, &input, previous->m_Values, current->m_Values, record, true);
            ossira::human::HumanPose pose;
            // The pose call takes the record that was passed to the root motion call, so root
            // motion has to run first.
            ossira::EvaluateClipHumanPose(constant, &input, current->m_Values, &record, pose);
            // The values just sampled become the previous ones of the next pass: at 0.25, previous
            // holds the sample taken at 0.0.
            std::swap(previous, current);
        }
    }
    ossira::DestroyClipOutput(previous, allocator);
    ossira::DestroyClipOutput(current, allocator);
    ossira::DestroyClipMemory(memory, allocator);
}

template <class TReader> void ReadBinary(const dynamic_array<UInt8>& bytes)
{
    MemoryCacheReader cache(bytes);
    TReader transfer;
    transfer.GetReader().Init(cache, 0, bytes.size());
    FuzzOwner owner;
    transfer.TransferRoot(owner);
    transfer.GetReader().End();
    // Play runs however the read went; its own checks decide whether the constant is used.
    Play(owner);
}

void ReadWithTree(const dynamic_array<UInt8>& bytes, bool swap)
{
    // Built once from an empty owner and kept for later inputs. The inner static keeps the tree
    // alive after the lambda returns its address.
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
    Play(owner);
}
} // namespace ClipConstantReaderFuzzer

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
    // The low two bits choose: 0 plain, 1 byte-swapped, 2 type tree, 3 type tree with swapping. A
    // first byte of 7 gives 3, so the tree reader swaps.
    switch (data[0] & 3)
    {
    case 0:
        ClipConstantReaderFuzzer::ReadBinary<BinaryReadTransfer>(bytes);
        break;
    case 1:
        ClipConstantReaderFuzzer::ReadBinary<SwappedBinaryReadTransfer>(bytes);
        break;
    default:
        ClipConstantReaderFuzzer::ReadWithTree(bytes, (data[0] & 3) == 3);
        break;
    }
    return 0;
}
