// Opens random bytes as a serialized file and reads every object in it as an
// animation clip through the reader the file selects (plain, byte-swapped or
// type-tree-checked), compressed rotation curves and built data included.
// Then uses what was read as a player would: the range, the human-motion
// test, sampling the built data that passed the load check, and a write in
// the plain and the compressed form that is read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "fuzz/FuzzConsole.h"
#include "fuzz/FuzzSerializedFile.h"
#include "fuzz/animation/FuzzAnimationSetup.h"

namespace AnimationClipReaderFuzzer
{
const std::string& ScratchPath()
{
    static const std::string path = "/tmp/dazaz-fuzz-clip-" + std::to_string(getpid());
    return path;
}

void Sample(const AnimationClip& clip)
{
    const ossira::ClipMuscleConstant* constant = clip.GetMuscleClip();
    if (constant == nullptr)
        return;
    const ossira::Clip* built = constant->m_Clip.Get();
    ossira::memory::OssiraAllocator allocator(kMemAnimation);
    ossira::ClipMemory* memory = ossira::CreateClipMemory(built, allocator);
    ossira::ClipOutput* output = ossira::CreateClipOutput(built, allocator);
    if (memory != nullptr && output != nullptr && output->m_Values != nullptr)
        for (float time : {0.0f, 0.5f, 0.25f, 7.0f})
            ossira::EvaluateClip(built, time, memory, output);
    ossira::DestroyClipOutput(output, allocator);
    ossira::DestroyClipMemory(memory, allocator);
}

void WriteAndReadBack(AnimationClip& clip)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer writer;
    writer.GetWriter().Init(cache);
    clip.TransferWrite(writer);
    if (!writer.GetWriter().CompleteWriting())
        return;
    MemoryCacheReader source(bytes);
    BinaryReadTransfer reader;
    reader.GetReader().Init(source, 0, bytes.size());
    AnimationClip copy(kMemTempAlloc, kCreateObjectDefault);
    copy.TransferRead(reader);
    reader.GetReader().End();
    copy.CleanupBeforeDestroy();
}
} // namespace AnimationClipReaderFuzzer

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetUpAnimationFuzzRegistry();
    fuzz_console::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto readClips = [](SerializedFile& file)
    {
        const SerializedObjectTable& objects = file.GetObjects();
        for (size_t i = 0; i < objects.size() && i < 8; ++i)
        {
            AnimationClip clip(kMemTempAlloc, kCreateObjectDefault);
            const TypeTree* used = nullptr;
            bool withTree = false;
            file.ReadObject(objects[i].pathID, 1, false, &used, &withTree, clip);
            clip.GetRange();
            clip.IsHumanMotion();
            clip.GetApparentSpeed();
            AnimationClipReaderFuzzer::Sample(clip);
            clip.SetCompressed(false);
            AnimationClipReaderFuzzer::WriteAndReadBack(clip);
            clip.SetCompressed(true);
            AnimationClipReaderFuzzer::WriteAndReadBack(clip);
            clip.CleanupBeforeDestroy();
        }
    };
    fuzz_serialized_file::OpenAndUse(data, size, AnimationClipReaderFuzzer::ScratchPath(), readClips);
    return 0;
}
