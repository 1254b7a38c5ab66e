// Writes the seed corpora of the animation fuzzers: a muscle clip constant
// whose clip has streamed, dense and constant curves and whose slots name
// them, stored by the binary writer, once for each reader; and clip assets
// holding that constant with curves of every kind (plain and compressed
// rotation curves) as serialized files in both byte orders, with and without
// type trees; and a two-layer animator controller (blend trees of each
// kind, transitions, selectors, behaviour ranges) stored the same ways.
// And the blob reader's owner: a value table, nodes with value arrays and
// ids, a skeleton mask and a humanoid avatar constant, for every reader.
//   fuzz_animation_seeds <root>  ->  <root>/clip_constant_reader/*
//                                    <root>/blob_reader/*
//                                    <root>/animation_clip_reader/*
//                                    <root>/animator_controller_reader/*
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ossira/animation/ClipMuscleTransfer.h"
#include "Runtime/Animation/tests/ControllerTestBuilder.h"
#include "Runtime/Animation/tests/HumanRig.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "fuzz/animation/FuzzAnimationSetup.h"
#include "fuzz/animation/FuzzBlobRecords.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace animation_seeds
{
// Stored like the fuzzer's owner.
struct SeedOwner
{
    static const char* GetTypeString() { return "FuzzOwner"; }
    // The order of the two transfers is the stored order: the blob root with its size first, then
    // the tail word. A reader of these bytes has to ask for them in the same order.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ossira::TransferBlobRoot(transfer, arena, root, "m_MuscleClip", size, "m_MuscleClipSize");
        TRANSFER(m_Tail);
    }
    // The allocator that the constant under root is built from. root is a plain pointer into it,
    // so it is good only while this owner lives.
    ossira::memory::ChainedAllocator arena{4096, kMemAnimation};
    ossira::ClipMuscleConstant* root = nullptr;
    UInt32 size = 0;
    UInt32 m_Tail = 0;
};

// Gives the float's bit pattern, not its rounded value: 1.0f becomes 0x3F800000. The streamed
// curve data is an array of 32-bit words that mixes times and coefficients with counts and
// indices, so floats have to go in as raw bits.
UInt32 FloatWord(float value)
{
    UInt32 word;
    std::memcpy(&word, &value, 4);
    return word;
}

// Two streamed curves (root x and z), one dense (a muscle), one constant
// (root rotation w).
ossira::ClipMuscleConstant* MakeConstant(ossira::memory::Allocator& arena)
{
    // Each part comes from the caller's arena, so the result must not be used after that arena is
    // gone, and there is nothing to free one by one.
    ossira::ClipMuscleConstant* constant = ossira::BlobNew<ossira::ClipMuscleConstant>(arena);
    ossira::Clip* clip = ossira::BlobNew<ossira::Clip>(arena);
    constant->m_Clip = clip;
    // Fourteen words in two frames. A frame is a time and a key count, then for each key a curve
    // index and four coefficients. The first frame is at time 0 with 2 keys: curve 0 with (0, 0,
    // 1, 0) and curve 1 with (0, 0, 0.5, 0), which takes 2 + 2 * 5 = 12 words. The last two words
    // are a frame at infinite time with no keys, which closes the stream. When adding a key, raise
    // the count in its frame as well.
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
    // The view is bound to the clip's own data and size fields, and resize takes the room from the
    // arena. It has to come before the copy, which writes 14 * 4 = 56 bytes. The same pattern
    // fills every blob array below.
    ossira::BlobArrayView<UInt32> words(clip->m_StreamedClip.data, clip->m_StreamedClip.dataSize, &arena);
    words.resize(stream.size());
    std::memcpy(words.data(), stream.data(), stream.size() * 4);
    clip->m_StreamedClip.curveCount = 2;
    // The sample array holds frames times curves, here 3 * 1 = 3 floats. At 2 samples a second
    // they fall at 0, 0.5 and 1 second, and the middle one is set to 0.5. Changing either count
    // means resizing the samples too.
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
    // One delta for each curve: 2 streamed + 1 dense + 1 constant = 4.
    deltas.resize(4);
    deltas.data()[0] = {0.0f, 1.0f};
    // A slot holds the number of the curve that drives it. Curves are numbered through the
    // streamed ones first, then the dense, then the constant: 0 and 1 are streamed, 2 is dense, 3
    // is constant. From the root slot come three position floats and then four of rotation, so + 2
    // is z and + 6 is the rotation's w. Adding a streamed curve would shift the numbers of the
    // dense and constant ones.
    constant->m_IndexArray[ossira::kRootSlot] = 0;
    constant->m_IndexArray[ossira::kRootSlot + 2] = 1;
    constant->m_IndexArray[ossira::kBodyMuscleSlot] = 2;
    constant->m_IndexArray[ossira::kRootSlot + 6] = 3;
    constant->m_LoopTime = constant->m_LoopBlend = true;
    constant->m_HeightFromFeet = true;
    return constant;
}

// A clip with a curve of every kind, events, bindings and the constant above.
void FillClip(AnimationClip& clip, bool compressed)
{
    clip.SetName("Seed");
    clip.SetCompressed(compressed);
    QuaternionCurve rotation;
    rotation.path = "Hips";
    // The keys are uneven on purpose of coverage: the first lies before time 0, and the middle one
    // has two slopes of opposite sign. The values are unit quaternions (0.6 * 0.6 + 0.8 * 0.8 =
    // 1), so keep them at length 1 when editing.
    const KeyframeTpl<Quaternionf> rotationKeys[3] = {
        {-0.25f, Quaternionf(0, 0, 0, 1), Quaternionf(0.1f, 0, 0, 0), Quaternionf(0.1f, 0, 0, 0)},
        {0.5f, Quaternionf(0, 0.6f, 0, 0.8f), Quaternionf(0, 0.2f, 0, 0), Quaternionf(0, -0.2f, 0, 0)},
        {1.0f, Quaternionf(0.6f, 0, 0, 0.8f), Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)}};
    rotation.curve.Assign(rotationKeys, rotationKeys + 3);
    clip.GetRotationCurves().push_back(rotation);
    Vector3Curve position;
    position.path = "Hips/Leg";
    const KeyframeTpl<Vector3f> positionKeys[2] = {{0.0f, Vector3f(1, 2, 3)}, {1.0f, Vector3f(4, 5, 6)}};
    position.curve.Assign(positionKeys, positionKeys + 2);
    clip.GetPositionCurves().push_back(position);
    // The same curve, path and keys serve for position, Euler angles and scale, since all three
    // lists take a Vector3Curve.
    clip.GetEulerCurves().push_back(position);
    clip.GetScaleCurves().push_back(position);
    FloatCurve animated;
    const KeyframeTpl<float> floatKeys[2] = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    animated.curve.Assign(floatKeys, floatKeys + 2);
    animated.attribute = "RootT.y";
    animated.classID = ENGINE_CLASS_RECORD(Animator);
    clip.GetFloatCurves().push_back(animated);
    PPtrCurve swaps;
    // The key refers to no object, so the clip can be stored as the only object in its file.
    swaps.curve.push_back(PPtrKeyframe{0.5f, PPtr<Object>()});
    swaps.attribute = "m_Sprite";
    clip.GetPPtrCurves().push_back(swaps);
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "Step";
    event.data = "left";
    clip.AddEvent(event);
    // Built from the clip's own allocator, unlike the SeedOwner case, so that the constant lives
    // exactly where the clip expects to find it and needs no other owner.
    clip.SetMuscleClip(MakeConstant(clip.GetClipAllocator()), 4096);
    GenericBinding binding;
    binding.attribute = 7;
    binding.typeID = 95;
    clip.GetBindingConstant().genericBindings.push_back(binding);
}

void Fill(SeedOwner& owner)
{
    owner.root = MakeConstant(owner.arena);
}

// The blob reader's owner over the rig's avatar constant.
void FillBlobOwner(BlobReaderFuzzer::FuzzOwner& owner, const HumanRig::Rig& rig)
{
    using namespace BlobReaderFuzzer;
    ossira::memory::Allocator& arena = owner.arena;
    FuzzRoot* root = ossira::BlobNew<FuzzRoot>(arena);
    owner.root = root;
    ossira::BlobArrayView<ossira::ValueConstant> table(root->m_Table.m_ValueArray, root->m_Table.m_Count, &arena);
    table.resize(3);
    // One entry for each of three value types: float, position and quaternion.
    table.data()[0] = {11, ossira::kFloatType, 0};
    table.data()[1] = {12, ossira::kPositionType, 0};
    table.data()[2] = {13, ossira::kQuaternionType, 0};
    ossira::BlobArrayView<ossira::OffsetPtr<FuzzNode>> nodes(root->m_Nodes, root->m_NodeCount, &arena);
    // The pointer array gets its final place before any node is made, so each node is linked
    // straight into its slot.
    nodes.resize(2);
    for (UInt32 i = 0; i < 2; ++i)
    {
        FuzzNode* node = ossira::BlobNew<FuzzNode>(arena);
        nodes.data()[i] = node;
        node->m_Flag = i == 1;
        ossira::ValueArray* values = ossira::BlobNew<ossira::ValueArray>(arena);
        node->m_Values = values;
        ossira::BlobArrayView<float> floats(values->m_FloatValues, values->m_FloatCount, &arena);
        floats.resize(2);
        floats.data()[1] = 0.5f;
        ossira::BlobArrayView<ossira::math::float3> positions(values->m_PositionValues, values->m_PositionCount,
                                                              &arena);
        positions.resize(1);
        ossira::BlobArrayView<UInt32> ids(node->m_Ids, node->m_IdCount, &arena);
        // The nodes differ in length: node 0 gets one id, 7, and node 1 gets two, of which the
        // second is 7. Index i is always the last element, so the write stays in range.
        ids.resize(i + 1);
        ids.data()[i] = 7;
    }
    ossira::BlobArrayView<ossira::skeleton::SkeletonMaskElement> mask(root->m_Mask.m_Data, root->m_Mask.m_Count,
                                                                      &arena);
    mask.resize(2);
    mask.data()[0] = {100, 1.0f};
    mask.data()[1] = {101, 0.25f};
    // Fills entries 0 to 160 with the repeating pattern -1, 1, 2. The value 0 never occurs,
    // because each multiple of 3 becomes -1.
    for (SInt32 i = 0; i < 161; ++i)
        root->m_IndexArray[i] = i % 3 == 0 ? -1 : i % 3;
    // The avatar belongs to the rig and not to this arena, so the rig must stay alive until the
    // owner has been written.
    root->m_Avatar = rig.avatar;
    root->m_After = 2.0f;
}

// A seed is one byte that selects the reader, followed by the stored bytes unchanged. If the file
// does not open, the writes do nothing and the stream's state makes the result false.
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
    // mkdir makes one level at a time, so the root comes before its subfolder. The results are not
    // checked: a folder that exists already is fine, and one that could not be made shows up as a
    // failed seed write.
    mkdir(argv[1], 0755);
    mkdir(dir.c_str(), 0755);
    animation_seeds::SeedOwner owner;
    animation_seeds::Fill(owner);
    dynamic_array<UInt8> stored(kMemTempAlloc);
    MemoryCacheWriter cache(stored);
    BinaryWriteTransfer transfer;
    transfer.GetWriter().Init(cache);
    transfer.TransferRoot(owner);
    // The writer goes through a cache, so the bytes are taken only after writing has been
    // completed. A failure here ends the program at once.
    if (!transfer.GetWriter().CompleteWriting())
        return 1;
    const std::vector<UInt8> bytes(stored.begin(), stored.end());
    // Collects the result of each file written from here on. One failed file does not stop the
    // others, but it turns the exit status into 1.
    bool ok = true;
    // 0 plain binary, 2 type tree (1 and 3 read the other byte order).
    ok &= animation_seeds::WriteSeed(dir + "/binary", 0, bytes);
    // The same bytes are stored again and only the selector byte differs.
    ok &= animation_seeds::WriteSeed(dir + "/typetree", 2, bytes);

    const std::string blobs = std::string(argv[1]) + "/blob_reader";
    mkdir(blobs.c_str(), 0755);
    {
        // Declared before the owner that points at its avatar, so it is destroyed after it.
        HumanRig::Rig rig;
        BlobReaderFuzzer::FuzzOwner blobOwner;
        animation_seeds::FillBlobOwner(blobOwner, rig);
        dynamic_array<UInt8> blobStored(kMemTempAlloc);
        MemoryCacheWriter blobCache(blobStored);
        BinaryWriteTransfer blobTransfer;
        blobTransfer.GetWriter().Init(blobCache);
        blobTransfer.TransferRoot(blobOwner);
        if (!blobTransfer.GetWriter().CompleteWriting())
            return 1;
        const std::vector<UInt8> blobBytes(blobStored.begin(), blobStored.end());
        ok &= animation_seeds::WriteSeed(blobs + "/binary", 0, blobBytes);
        ok &= animation_seeds::WriteSeed(blobs + "/typetree", 2, blobBytes);
    }

    // Has to run before the clips and controllers below are made. The two corpora above hold plain
    // blob records, not engine objects.
    SetUpAnimationFuzzRegistry();
    const std::string clips = std::string(argv[1]) + "/animation_clip_reader";
    mkdir(clips.c_str(), 0755);
    // Eight files, one for each mix of rotation form, byte order and type tree. Compressed, big
    // endian and without a tree gives "clippackedbebare".
    for (bool compressed : {false, true})
        for (bool bigEndian : {false, true})
            for (bool typeTrees : {true, false})
            {
                SerializedFileWriterSettings settings;
                settings.bigEndian = bigEndian;
                settings.enableTypeTree = typeTrees;
                SerializedFileWriter writer(settings);
                AnimationClip clip(kMemTempAlloc, kCreateObjectDefault);
                animation_seeds::FillClip(clip, compressed);
                writer.AddObject(1, clip);
                const std::string name = clips + "/clip" + (compressed ? "packed" : "plain") +
                                         (bigEndian ? "be" : "le") + (typeTrees ? "tree" : "bare");
                ok &= writer.WriteToFile(name.c_str());
                // Comes after WriteToFile, so the clip is still whole while it is written, and
                // before the clip's destructor runs at the end of the pass.
                clip.CleanupBeforeDestroy();
            }
    const std::string controllers = std::string(argv[1]) + "/animator_controller_reader";
    mkdir(controllers.c_str(), 0755);
    // Four files here, such as "controllerletree": a controller has no compressed form to vary.
    for (bool bigEndian : {false, true})
        for (bool typeTrees : {true, false})
        {
            SerializedFileWriterSettings settings;
            settings.bigEndian = bigEndian;
            settings.enableTypeTree = typeTrees;
            SerializedFileWriter writer(settings);
            AnimatorController controller(kMemTempAlloc, kCreateObjectDefault);
            ControllerTestBuilder::FillTwoLayerController(controller);
            // Adds to the controller that the call before has filled, so the order of the two
            // matters.
            ControllerTestBuilder::AddTwoDimensionalStates(controller);
            writer.AddObject(1, controller);
            const std::string name =
                controllers + "/controller" + (bigEndian ? "be" : "le") + (typeTrees ? "tree" : "bare");
            ok &= writer.WriteToFile(name.c_str());
            controller.CleanupBeforeDestroy();
        }
    return ok ? 0 : 1;
}
