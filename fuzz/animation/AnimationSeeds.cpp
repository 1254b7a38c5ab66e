// Writes the seed corpus of the clip constant reader fuzzer: a muscle clip
// constant whose clip has streamed, dense and constant curves and whose slots
// name them, stored by the binary writer, once for each reader.
//   fuzz_animation_seeds <root>  ->  <root>/clip_constant_reader/*
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/ossira/animation/ClipMuscleTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheWriter.h"

namespace animation_seeds
{
// Stored like the fuzzer's owner.
struct SeedOwner
{
    static const char* GetTypeString() { return "FuzzOwner"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ossira::TransferBlobRoot(transfer, arena, root, "m_MuscleClip", size, "m_MuscleClipSize");
        TRANSFER(m_Tail);
    }
    ossira::memory::ChainedAllocator arena{4096, kMemAnimation};
    ossira::ClipMuscleConstant* root = nullptr;
    UInt32 size = 0;
    UInt32 m_Tail = 0;
};

UInt32 FloatWord(float value)
{
    UInt32 word;
    std::memcpy(&word, &value, 4);
    return word;
}

// Two streamed curves (root x and z), one dense (a muscle), one constant
// (root rotation w).
void Fill(SeedOwner& owner)
{
    ossira::memory::Allocator& arena = owner.arena;
    ossira::ClipMuscleConstant* constant = ossira::BlobNew<ossira::ClipMuscleConstant>(arena);
    owner.root = constant;
    ossira::Clip* clip = ossira::BlobNew<ossira::Clip>(arena);
    constant->m_Clip = clip;
    const std::vector<UInt32> stream = {FloatWord(0.0f),
                                        2,
                                        0,
                                        FloatWord(0.0f),
                                        FloatWord(0.0f),
                                        FloatWord(1.0f),
                                        FloatWord(0.0f),
                                        1,
                                        FloatWord(0.0f),
                                        FloatWord(0.0f),
                                        FloatWord(0.5f),
                                        FloatWord(0.0f),
                                        FloatWord(std::numeric_limits<float>::infinity()),
                                        0};
    ossira::BlobArrayView<UInt32> words(clip->m_StreamedClip.data, clip->m_StreamedClip.dataSize, &arena);
    words.resize(stream.size());
    std::memcpy(words.data(), stream.data(), stream.size() * 4);
    clip->m_StreamedClip.curveCount = 2;
    clip->m_DenseClip.m_FrameCount = 3;
    clip->m_DenseClip.m_CurveCount = 1;
    clip->m_DenseClip.m_SampleRate = 2.0f;
    ossira::BlobArrayView<float> samples(clip->m_DenseClip.m_SampleArray, clip->m_DenseClip.m_SampleArraySize, &arena);
    samples.resize(3);
    samples.data()[1] = 0.5f;
    ossira::BlobArrayView<float> constants(clip->m_ConstantClip.data, clip->m_ConstantClip.dataSize, &arena);
    constants.resize(1);
    constants.data()[0] = 1.0f;
    ossira::BlobArrayView<ossira::ValueDelta> deltas(constant->m_ValueArrayDelta, constant->m_ValueArrayDeltaCount,
                                                     &arena);
    deltas.resize(4);
    deltas.data()[0] = {0.0f, 1.0f};
    constant->m_IndexArray[ossira::kRootSlot] = 0;
    constant->m_IndexArray[ossira::kRootSlot + 2] = 1;
    constant->m_IndexArray[ossira::kBodyMuscleSlot] = 2;
    constant->m_IndexArray[ossira::kRootSlot + 6] = 3;
    constant->m_LoopTime = constant->m_LoopBlend = true;
    constant->m_HeightFromFeet = true;
}

bool WriteSeed(const std::string& path, UInt8 reader, const std::vector<UInt8>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.put(char(reader));
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}
} // namespace animation_seeds

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <corpus root>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/clip_constant_reader";
    mkdir(argv[1], 0755);
    mkdir(dir.c_str(), 0755);
    animation_seeds::SeedOwner owner;
    animation_seeds::Fill(owner);
    dynamic_array<UInt8> stored(kMemTempAlloc);
    MemoryCacheWriter cache(stored);
    BinaryWriteTransfer transfer;
    transfer.GetWriter().Init(cache);
    transfer.TransferRoot(owner);
    if (!transfer.GetWriter().CompleteWriting())
        return 1;
    const std::vector<UInt8> bytes(stored.begin(), stored.end());
    bool ok = true;
    // 0 plain binary, 2 type tree (1 and 3 read the other byte order).
    ok &= animation_seeds::WriteSeed(dir + "/binary", 0, bytes);
    ok &= animation_seeds::WriteSeed(dir + "/typetree", 2, bytes);
    return ok ? 0 : 1;
}
