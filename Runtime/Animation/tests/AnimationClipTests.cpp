// The clip asset: its stored form in every backend (files written by the
// project's writer and loaded by the persistent manager), older layouts read
// through the type-tree reader, compressed rotation curves, and the run-time
// operations that change a clip and tell its users.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"
#include "Runtime/Animation/tests/BlobTestRecords.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/serialize/SerializedFileTables.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace AnimationClipTests
{
// A Transform subclass, as a RectTransform is one.
class DerivedTransform : public Transform
{
    REGISTER_CLASS(DerivedTransform, Transform);

public:
    DerivedTransform(MemoryLabel label, ObjectCreationMode mode) : Transform(label, mode) {}
};

// A listener that counts the messages a clip sends to its users. Tests link it with AddObjectUser
// and read the counters.
class ClipUser : public NamedObject
{
    REGISTER_CLASS(ClipUser, NamedObject);

public:
    ClipUser(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), users(this) {}
    // Unlinks from whatever it listens to, so that no clip sends a message to a destroyed
    // listener.
    ~ClipUser() override { users.Clear(); }
    void OnDidModifyMotion() { ++modified; }
    void OnDidDeleteMotion() { ++deleted; }
    UserList users;
    int modified = 0;
    int deleted = 0;
};

class AnimationClipTest : public ::testing::Test
{
protected:
    // The object world comes up first with the two test classes and the message handlers. The
    // converters are for type-tree reads of older layouts, and the persistent manager is for clips
    // loaded from files.
    void SetUp() override
    {
        StartObjectWorld(
            [](TypeRegistry& registry)
            {
                RegisterTestClass<DerivedTransform>(registry, 9411);
                RegisterTestClass<ClipUser>(registry, 9412);
            },
            []
            {
                RegisterMessageHandler<&ClipUser::OnDidModifyMotion>(kDidModifyMotion);
                RegisterMessageHandler<&ClipUser::OnDidDeleteMotion>(kDidDeleteMotion);
            });
        RegisterDefaultConverters();
        CreatePathNamePersistentManager();
    }
    // Reverse order of SetUp: the persistent manager is cleaned up while the object world still
    // exists.
    void TearDown() override
    {
        CleanupPersistentManager();
        StopObjectWorld();
    }
};

// Makes a curve from pairs of time and value. The keys go through a local vector, which ends with
// the function, so the curve has to hold its own copy.
AnimationCurve FloatCurveOf(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    std::vector<KeyframeTpl<float>> stored;
    for (const auto& k : keys)
        stored.emplace_back(k.first, k.second);
    curve.Assign(stored.data(), stored.data() + stored.size());
    return curve;
}

// Makes a rotation curve with one key per time, all with the same two slopes. The callers rely on
// its fixed rotations, so a change here changes the expected numbers of several tests.
QuaternionCurve RotationCurve(const char* path, std::initializer_list<float> times, const Quaternionf& inSlope,
                              const Quaternionf& outSlope)
{
    QuaternionCurve curve;
    curve.path = path;
    std::vector<KeyframeTpl<Quaternionf>> keys;
    int i = 0;
    for (float t : times)
    {
        // Key i turns about y by the half angle 0.3 * i and stays a unit quaternion. Key 2
        // therefore has y = sin(0.6), which the loading test expects.
        const float a = 0.3f * float(i++);
        keys.emplace_back(t, Quaternionf(0, std::sin(a), 0, std::cos(a)), inSlope, outSlope);
    }
    curve.curve.Assign(keys.data(), keys.data() + keys.size());
    // The two ends get different wrap modes, so a swap in storage would show. The rotation order 0
    // differs from the 4 that a decoded compressed curve carries.
    curve.curve.SetPreInfinityInternal(kInternalWrapRepeat);
    curve.curve.SetPostInfinityInternal(kInternalWrapPingPong);
    curve.curve.SetRotationOrder(0);
    return curve;
}

// Built data of two dense curves (3 frames at 10 per second from 0) and one
// constant; slot RootT.x reads dense curve 0.
ossira::ClipMuscleConstant* MakeMuscleClip(ossira::memory::Allocator& arena)
{
    // Both records and their arrays come from the arena passed in. Callers pass the arena of the
    // clip that receives the data, so nothing has to be freed separately.
    ossira::ClipMuscleConstant* constant = ossira::BlobNew<ossira::ClipMuscleConstant>(arena);
    ossira::Clip* clip = ossira::BlobNew<ossira::Clip>(arena);
    constant->m_Clip = clip;
    clip->m_DenseClip.m_FrameCount = 3;
    clip->m_DenseClip.m_CurveCount = 2;
    clip->m_DenseClip.m_SampleRate = 10.0f;
    ossira::BlobArrayView<float> samples(clip->m_DenseClip.m_SampleArray, clip->m_DenseClip.m_SampleArraySize, &arena);
    samples.resize(6);
    // The samples are stored frame by frame, one value per curve: {0, 10}, {1, 20}, {2, 30}. Curve
    // 0 thus runs 0, 1, 2 and curve 1 runs 10, 20, 30.
    const float values[6] = {0, 10, 1, 20, 2, 30};
    std::memcpy(samples.data(), values, sizeof(values));
    ossira::BlobArrayView<float> constants(clip->m_ConstantClip.data, clip->m_ConstantClip.dataSize, &arena);
    // Constant curves are numbered after the dense ones, so this value is curve 2 of the clip.
    constants.resize(1);
    constants.data()[0] = -4.0f;
    constant->m_IndexArray[ossira::kRootSlot] = 0;
    constant->m_StartTime = 0.0f;
    // The last of three frames at 10 per second is at 2 / 10 = 0.2 s.
    constant->m_StopTime = 0.2f;
    constant->m_LoopTime = true;
    constant->m_AverageAngularSpeed = 2.0f;
    return constant;
}

// Puts something recognisable into nearly every stored field, so that a lost or swapped field
// shows after a round trip. The built data and its bindings have to come last.
void FillClip(AnimationClip& clip, bool compressed)
{
    clip.SetName("Walk");
    clip.SetLegacy(true);
    clip.SetCompressed(compressed);
    // The middle time 0.504 is no whole number of hundredths, which makes the rounding of the
    // compressed form visible.
    clip.GetRotationCurves().push_back(
        RotationCurve("Hips", {0.0f, 0.504f, 1.0f}, Quaternionf(0.5f, 0, 0, 0), Quaternionf(0.5f, 0, 0, 0)));
    Vector3Curve position;
    position.path = "Hips/Leg";
    std::vector<KeyframeTpl<Vector3f>> keys = {{0.0f, Vector3f(1, 2, 3)}, {2.0f, Vector3f(4, 5, 6)}};
    position.curve.Assign(keys.data(), keys.data() + keys.size());
    clip.GetPositionCurves().push_back(position);
    // The scale list takes a copy of the position curve. The new path on the next line tells the
    // two lists apart after loading.
    clip.GetScaleCurves().push_back(position);
    clip.GetScaleCurves()[0].path = "Scaled";
    FloatCurve animated;
    animated.curve = FloatCurveOf({{0.0f, 1.0f}, {1.5f, 2.0f}});
    animated.attribute = "m_Intensity";
    animated.path = "Lamp";
    // The id must survive a round trip even though it names no class: loading gives a placeholder
    // record that still carries 4242.
    animated.classID = TypeRecordForClassID(4242); // no class has it
    clip.GetFloatCurves().push_back(animated);
    PPtrCurve swaps;
    swaps.curve.push_back(PPtrKeyframe{0.25f, PPtr<Object>()});
    swaps.attribute = "m_Sprite";
    swaps.classID = ENGINE_CLASS_RECORD(Transform);
    clip.GetPPtrCurves().push_back(swaps);
    clip.SetSampleRate(30.0f);
    clip.SetWrapMode(2);
    clip.SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(0.5f, 0.5f, 0.5f)));
    AnimationEvent step;
    step.time = 0.5f;
    step.functionName = "Step";
    step.data = "left";
    step.floatParameter = 1.5f;
    step.intParameter = -3;
    step.messageOptions = 1;
    clip.AddEvent(step);
    // The same event object is changed and added again, so both events share their data and
    // parameters. The later one has the earlier time and must end up first.
    step.time = 0.1f;
    step.functionName = "Start";
    clip.AddEvent(step);
    // Built data after every change that releases it.
    clip.SetMuscleClip(MakeMuscleClip(clip.GetClipAllocator()), 1024);
    // Bindings are filled in after the built data, because releasing that data also empties this
    // list.
    GenericBinding binding;
    binding.path = 11;
    binding.attribute = 7;
    binding.typeID = 95;
    binding.customType = 3;
    binding.isPPtrCurve = 1;
    clip.GetBindingConstant().genericBindings.push_back(binding);
}

// Goes through the eight combinations of compressed, byte order and type trees. Each writes a
// file, loads it through the persistent manager and compares the fields, the samples and the
// messages sent on change.
TEST_F(AnimationClipTest, LoadsFromEveryFileFormAndSamplesItsBuiltData)
{
    TempFolder folder;
    int file = 0;
    for (bool compressed : {false, true})
        for (bool bigEndian : {false, true})
            for (bool typeTrees : {true, false})
            {
                SCOPED_TRACE(std::string(compressed ? "compressed" : "plain") + (bigEndian ? ", big-endian" : "") +
                             (typeTrees ? ", type trees" : ", no type trees"));
                ScopedObject<AnimationClip> source;
                FillClip(*source, compressed);
                SerializedFileWriterSettings settings;
                settings.bigEndian = bigEndian;
                settings.enableTypeTree = typeTrees;
                // Every combination gets its own file name, so an id looked up by path cannot lead
                // to the clip of an earlier round.
                const std::string path = folder.path() + "/clip" + std::to_string(file++) + ".assets";
                // The clip is written under local identifier 1, the same number that the lookup
                // below uses.
                ASSERT_TRUE(WriteObjectsToFile(path.c_str(), {{1, &*source}}, settings));

                // Capturing starts before the load, so that any message during it fails the check
                // for a silent load.
                LogCapture log;
                const InstanceID id = GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
                // Up to here there is an id and no object; dereferencing it brings the clip in
                // from the file.
                Object* object = PPtr<Object>::Dereference(id);
                ASSERT_NE(nullptr, object);
                ASSERT_TRUE(object->Is<AnimationClip>());
                AnimationClip& clip = *static_cast<AnimationClip*>(object);
                EXPECT_TRUE(log.messages.empty()) << log.messages[0].text;

                EXPECT_STREQ("Walk", clip.GetName());
                EXPECT_TRUE(clip.IsLegacy());
                EXPECT_EQ(compressed, clip.IsCompressed());
                EXPECT_TRUE(clip.GetUseHighQualityCurve());
                ASSERT_EQ(1u, clip.GetRotationCurves().size());
                const QuaternionCurve& rotation = clip.GetRotationCurves()[0];
                EXPECT_EQ("Hips", rotation.path);
                ASSERT_EQ(3, rotation.curve.GetKeyCount());
                EXPECT_EQ(kInternalWrapRepeat, rotation.curve.GetPreInfinityInternal());
                EXPECT_EQ(kInternalWrapPingPong, rotation.curve.GetPostInfinityInternal());
                // Compressed times are hundredths; the rotation order is not kept.
                EXPECT_EQ(compressed ? 0.5f : 0.504f, rotation.curve.GetKey(1).time);
                EXPECT_EQ(compressed ? 4 : 0, rotation.curve.GetRotationOrder());
                // The plain form must return the value exactly, while the compressed form may be
                // off by a small quantisation error.
                EXPECT_NEAR(std::sin(0.6f), rotation.curve.GetKey(2).value.y, compressed ? 0.003f : 0.0f);
                EXPECT_NEAR(0.5f, rotation.curve.GetKey(0).outSlope.x, 1e-6f);

                ASSERT_EQ(1u, clip.GetPositionCurves().size());
                EXPECT_EQ("Hips/Leg", clip.GetPositionCurves()[0].path);
                EXPECT_EQ(Vector3f(4, 5, 6), clip.GetPositionCurves()[0].curve.GetKey(1).value);
                ASSERT_EQ(1u, clip.GetScaleCurves().size());
                EXPECT_EQ("Scaled", clip.GetScaleCurves()[0].path);
                // FillClip leaves the Euler list empty, and loading must not invent an entry.
                EXPECT_TRUE(clip.GetEulerCurves().empty());
                ASSERT_EQ(1u, clip.GetFloatCurves().size());
                const FloatCurve& animated = clip.GetFloatCurves()[0];
                EXPECT_EQ("m_Intensity", animated.attribute);
                EXPECT_EQ("Lamp", animated.path);
                // An id without a class still gives a record, so code that reads classID after
                // loading does not meet a null.
                ASSERT_NE(nullptr, animated.classID);
                EXPECT_STREQ("[UNREGISTERED]", animated.classID->className);
                EXPECT_EQ(4242, animated.classID->persistentTypeID);
                EXPECT_EQ(2.0f, animated.curve.GetKey(1).value);
                ASSERT_EQ(1u, clip.GetPPtrCurves().size());
                EXPECT_EQ(ENGINE_CLASS_RECORD(Transform), clip.GetPPtrCurves()[0].classID);
                EXPECT_EQ(0.25f, clip.GetPPtrCurves()[0].curve[0].time);
                EXPECT_EQ(30.0f, clip.GetSampleRate());
                EXPECT_EQ(2, clip.GetWrapMode());
                EXPECT_EQ(AABB(Vector3f(1, 2, 3), Vector3f(0.5f, 0.5f, 0.5f)), clip.GetBounds());

                ASSERT_EQ(2u, clip.GetEvents().size());
                EXPECT_EQ("Start", clip.GetEvents()[0].functionName);
                const AnimationEvent& step = clip.GetEvents()[1];
                EXPECT_EQ(0.5f, step.time);
                EXPECT_EQ("Step", step.functionName);
                EXPECT_EQ("left", step.data);
                EXPECT_EQ(1.5f, step.floatParameter);
                EXPECT_EQ(-3, step.intParameter);
                EXPECT_EQ(1, step.messageOptions);

                ASSERT_EQ(1u, clip.GetBindingConstant().genericBindings.size());
                const GenericBinding& binding = clip.GetBindingConstant().genericBindings[0];
                EXPECT_EQ(11u, binding.path);
                EXPECT_EQ(7u, binding.attribute);
                EXPECT_EQ(95, binding.typeID);
                EXPECT_EQ(3, binding.customType);
                EXPECT_EQ(1, binding.isPPtrCurve);

                // The built data samples as it was written.
                ASSERT_TRUE(clip.IsOssiraDataValid());
                // This is the size handed to SetMuscleClip, kept as stored and not worked out
                // anew.
                EXPECT_EQ(1024u, clip.GetMuscleClipSize());
                EXPECT_FLOAT_EQ(0.2f, clip.GetLength());
                EXPECT_TRUE(clip.IsLooping());
                EXPECT_EQ(2.0f, clip.GetAverageAngularSpeed());
                const ossira::Clip* built = clip.GetMuscleClip()->m_Clip.Get();
                // Memory and output are created for this clip's curve counts and have to go back
                // to the same allocator at the end of the round.
                ossira::memory::OssiraAllocator allocator(kMemAnimation);
                ossira::ClipMemory* memory = ossira::CreateClipMemory(built, allocator);
                ossira::ClipOutput* output = ossira::CreateClipOutput(built, allocator);
                // At 0.05 s and 10 frames per second the position is frame 0.5, giving 0.5 and 15.
                // At 5 s the last frame is held: EvaluateClip does not wrap the time even though
                // the clip loops.
                const struct
                {
                    float time, first, second;
                } samples[] = {{0.0f, 0.0f, 10.0f}, {0.05f, 0.5f, 15.0f}, {0.1f, 1.0f, 20.0f}, {5.0f, 2.0f, 30.0f}};
                for (const auto& s : samples)
                {
                    ossira::EvaluateClip(built, s.time, memory, output);
                    EXPECT_FLOAT_EQ(s.first, output->m_Values[0]) << s.time;
                    EXPECT_FLOAT_EQ(s.second, output->m_Values[1]) << s.time;
                    EXPECT_EQ(-4.0f, output->m_Values[2]);
                }
                ossira::DestroyClipMemory(memory, allocator);
                ossira::DestroyClipOutput(output, allocator);

                // Changing the loaded clip tells its users and drops the built data.
                ScopedObject<ClipUser> user;
                // The link is made after loading, so the counter covers the change below and
                // nothing from the load.
                clip.AddObjectUser(user->users);
                clip.SetSampleRate(60.0f);
                EXPECT_EQ(1, user->modified);
                EXPECT_FALSE(clip.IsOssiraDataValid());
                EXPECT_TRUE(clip.GetBindingConstant().genericBindings.empty());
                // Deletes the clip while its user is alive; the user must hear of it, and the next
                // round starts without this object.
                Object::Delete(object);
                EXPECT_EQ(1, user->deleted);
            }
}

// Bytes and type tree of a clip written by BinaryWriteTransfer with flags.
std::vector<UInt8> WriteClip(AnimationClip& clip, SInt32 flags, TypeTree* tree)
{
    // The flags go into the transfer and into the tree alike, so that the tree describes exactly
    // the bytes that were written.
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer;
    transfer.SetFlags(flags);
    transfer.GetWriter().Init(cache);
    clip.TransferWrite(transfer);
    // Writing has to be completed before the buffer is copied out, as the cached writer may still
    // hold the last part.
    EXPECT_TRUE(transfer.GetWriter().CompleteWriting());
    // The tree is optional; callers that read back in the current layout pass null.
    if (tree != nullptr)
        GenerateTypeTree(clip, *tree, flags);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// Reads through a type tree, which names the stored fields, so the bytes may be in an older layout
// than the clip's present one.
void ReadClipWithTree(AnimationClip& clip, const TypeTree& tree, const std::vector<UInt8>& stored, SInt32 flags = 0)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(stored.begin(), stored.end());
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, flags, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    clip.TransferSafeRead(transfer);
    transfer.GetReader().End();
}

// Reads in the clip's current layout without any description. The flags must be those the bytes
// were written with, or the reader would look for fields that are not there.
void ReadClipPlain(AnimationClip& clip, const std::vector<UInt8>& stored, SInt32 flags)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(stored.begin(), stored.end());
    MemoryCacheReader cache(bytes);
    BinaryReadTransfer transfer;
    transfer.SetFlags(flags);
    transfer.GetReader().Init(cache, 0, bytes.size());
    clip.TransferRead(transfer);
    // The reader's end position must equal the size: bytes left over would mean that reading and
    // writing disagree on the layout.
    EXPECT_EQ(bytes.size(), transfer.GetReader().End());
}

// Searches the node and everything below it depth first and stops at the first match, so nested
// fields are found too.
bool TreeHasField(const TypeTreeIterator& node, const char* name)
{
    if (std::strcmp(node.Name(), name) == 0)
        return true;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (TreeHasField(child, name))
            return true;
    return false;
}

// The flag has to act in three places alike: the type tree, the written bytes and the reader. If
// one of them ignored it, the stream would no longer match its layout.
TEST_F(AnimationClipTest, SkipFlagLeavesCompressedCurvesOutOfTreeStreamAndRead)
{
    ScopedObject<AnimationClip> clip;
    FillClip(*clip, true);
    TypeTree full, skipped;
    const std::vector<UInt8> withCurves = WriteClip(*clip, 0, &full);
    const std::vector<UInt8> withoutCurves = WriteClip(*clip, kTransferSkipCompressedRotationCurves, &skipped);
    EXPECT_TRUE(TreeHasField(full.Root(), "m_CompressedRotationCurves"));
    EXPECT_FALSE(TreeHasField(skipped.Root(), "m_CompressedRotationCurves"));
    EXPECT_LT(withoutCurves.size(), withCurves.size());

    ScopedObject<AnimationClip> target;
    // The target starts with a curve of its own. Reading a stream without compressed curves must
    // leave it there instead of clearing the list.
    target->GetRotationCurves().push_back(
        RotationCurve("Kept", {0.0f}, Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)));
    ReadClipPlain(*target, withoutCurves, kTransferSkipCompressedRotationCurves);
    ASSERT_EQ(1u, target->GetRotationCurves().size());
    EXPECT_EQ("Kept", target->GetRotationCurves()[0].path);
    EXPECT_TRUE(target->IsCompressed());
    EXPECT_EQ(1u, target->GetPositionCurves().size());
}

// The built data has three curves, 0 and 1 dense and 2 constant, so index 3 is the first one past
// the end. The clip must load without its built data instead of reading beyond the values.
TEST_F(AnimationClipTest, DamagedBuiltDataIsDroppedAfterReading)
{
    ScopedObject<AnimationClip> clip;
    FillClip(*clip, false);
    // A slot naming a curve the clip does not have.
    const_cast<ossira::ClipMuscleConstant*>(clip->GetMuscleClip())->m_IndexArray[20] = 3;
    TypeTree tree;
    const std::vector<UInt8> bytes = WriteClip(*clip, 0, &tree);
    LogCapture log;
    ScopedObject<AnimationClip> loaded;
    ReadClipPlain(*loaded, bytes, 0);
    EXPECT_FALSE(loaded->IsOssiraDataValid());
    EXPECT_EQ(nullptr, loaded->GetMuscleClip());
    // Without built data this length is 0, although the curves that were kept still have keys.
    EXPECT_EQ(0.0f, loaded->GetLength());
    EXPECT_EQ(1, log.CountMessages("Animation Clip Walk has damaged built data", kLogTypeError));
    // The curves are kept.
    EXPECT_EQ(1u, loaded->GetPositionCurves().size());
}

// Built-data times out of their contract (not finite, past a day of
// seconds, a stop before the start) take a new constant's times with a line
// naming the clip and the field; the clip's length follows.
TEST_F(AnimationClipTest, StoredClipTimesOutOfTheirRangeAreReplacedNamingTheField)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An empty list of lines means that the times are accepted and nothing may be logged.
    struct Case
    {
        float start, stop;
        float keptStart, keptStop;
        std::vector<std::string> lines;
    };
    // The stop is judged against the start that was kept. With start 2 the stop 1.5 is too early
    // and becomes 2 + 1 = 3; with a start that is not a number the start becomes 0 and the stop
    // 0.5 is then fine.
    const Case cases[] = {
        {0.0f, 0.2f, 0.0f, 0.2f, {}},
        {0.0f, -1e30f, 0.0f, 1.0f, {"m_MuscleClip.m_StopTime -1e+30 is not in [0, 100000]; 1 is used"}},
        {0.0f, 1e38f, 0.0f, 1.0f, {"m_MuscleClip.m_StopTime 1e+38 is not in [0, 100000]; 1 is used"}},
        {2.0f, 1.5f, 2.0f, 3.0f, {"m_MuscleClip.m_StopTime 1.5 is not in [2, 100000]; 3 is used"}},
        {nan, 0.5f, 0.0f, 0.5f, {"m_MuscleClip.m_StartTime nan is not in [-100000, 100000]; 0 is used"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stop);
        ScopedObject<AnimationClip> clip;
        FillClip(*clip, false);
        auto* constant = const_cast<ossira::ClipMuscleConstant*>(clip->GetMuscleClip());
        // The values go directly into the built data. Writing stores them as they are, and the
        // replacement happens on reading.
        constant->m_StartTime = c.start;
        constant->m_StopTime = c.stop;
        const std::vector<UInt8> bytes = WriteClip(*clip, 0, nullptr);
        LogCapture log;
        ScopedObject<AnimationClip> loaded;
        ReadClipPlain(*loaded, bytes, 0);
        ASSERT_NE(nullptr, loaded->GetMuscleClip());
        EXPECT_EQ(c.keptStart, loaded->GetMuscleClip()->m_StartTime);
        EXPECT_EQ(c.keptStop, loaded->GetMuscleClip()->m_StopTime);
        EXPECT_FLOAT_EQ(c.keptStop - c.keptStart, loaded->GetLength());
        // The count is asserted before the loop, which would otherwise index past the captured
        // messages.
        ASSERT_EQ(c.lines.size(), log.messages.size());
        // The prefix says that there is no file because these bytes come from memory. The messages
        // must match in full and in order.
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ("(not from a file): AnimationClip 'Walk': " + c.lines[i], log.messages[i].text);
    }
}

// The yaw offset of root-derived motion: one that is not a number would turn
// the motion half round; it starts over at 0, a finite one is kept as stored.
TEST_F(AnimationClipTest, StoredOrientationOffsetsThatAreNotNumbersStartAtZero)
{
    // The value 450 is more than a full turn and is still kept: finite offsets are not wrapped or
    // limited. A null line marks the case that must stay silent.
    const struct
    {
        float stored, kept;
        const char* line; // null: no line
    } cases[] = {
        {450.0f, 450.0f, nullptr},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f,
         "m_MuscleClip.m_OrientationOffsetY nan is not finite; 0 is used"},
        {-std::numeric_limits<float>::infinity(), 0.0f,
         "m_MuscleClip.m_OrientationOffsetY -inf is not finite; 0 is used"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        ScopedObject<AnimationClip> clip;
        FillClip(*clip, false);
        const_cast<ossira::ClipMuscleConstant*>(clip->GetMuscleClip())->m_OrientationOffsetY = c.stored;
        const std::vector<UInt8> bytes = WriteClip(*clip, 0, nullptr);
        LogCapture log;
        ScopedObject<AnimationClip> loaded;
        ReadClipPlain(*loaded, bytes, 0);
        ASSERT_NE(nullptr, loaded->GetMuscleClip());
        EXPECT_EQ(c.kept, loaded->GetMuscleClip()->m_OrientationOffsetY);
        if (c.line == nullptr)
        {
            EXPECT_TRUE(log.messages.empty());
            continue;
        }
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_EQ(std::string("(not from a file): AnimationClip 'Walk': ") + c.line, log.messages[0].text);
    }
}

// Older stored layouts, written field by field.
struct StoredTypeID
{
    // Wrapped in a struct of its own so that the field can carry another type name in the tree
    // than a bare integer would.
    SInt32 id;
};
} // namespace AnimationClipTests

// A specialisation has to stand in a namespace that encloses the template, so the test namespace
// is closed for it and opened again. It must also come before the first code that transfers a
// StoredTypeID.
template <>
struct SerializeTraits<AnimationClipTests::StoredTypeID> : SerializeTraitsBasic<AnimationClipTests::StoredTypeID>
{
    // The tree then lists the field under this type name, which is how the older layouts stored a
    // class reference.
    static const char* GetTypeString() { return "Type*"; }
};

namespace AnimationClipTests
{
// A float curve reduced to the fields the upgrade looks at. The keys are left out; a type-tree
// read leaves fields alone that the stored tree does not have.
struct OldFloatCurve
{
    static const char* GetTypeString() { return "FloatCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
    }
    std::string attribute;
    std::string path;
    StoredTypeID classID{95};
};

// The first version of a binding: the class stands under classID, and the later fields are
// missing. SetVersion marks it so that the reader takes the upgrade path.
struct OldBinding
{
    static const char* GetTypeString() { return "GenericBinding"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(classID, "classID");
    }
    UInt32 path = 5;
    UInt32 attribute = 6;
    // The id -1 stands for no class and must come through the upgrade unchanged.
    StoredTypeID classID{-1};
};

// Adds the level between the clip and its bindings, so that the list sits at the place in the tree
// where the clip looks for it.
struct OldBindingConstant
{
    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings");
    }
    std::vector<OldBinding> genericBindings;
};

// An old clip whose version and fields are ordinary members, so one struct can write versions 4, 5
// and 6.
struct OldClip
{
    static const char* GetTypeString() { return "AnimationClip"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(name, "m_Name");
        // Leaving the field out is a case of its own. It is not the same as storing a type of 0,
        // because the reader can tell that the field is missing.
        if (withAnimationType)
            transfer.Transfer(animationType, "m_AnimationType");
        transfer.Transfer(useCompression, "m_UseCompression");
        // The bool takes one byte, so the stream is padded before the lists that follow.
        transfer.Align();
        transfer.Transfer(floatCurves, "m_FloatCurves");
        transfer.Transfer(bindings, "m_ClipBindingConstant");
    }
    int version = 5;
    std::string name = "Old";
    bool withAnimationType = true;
    SInt32 animationType = 2;
    bool useCompression = false;
    std::vector<OldFloatCurve> floatCurves;
    OldBindingConstant bindings;
};

// Writes the old layout together with its own tree and reads it into a current clip, so the
// conversion runs as it would for an old file.
void ReadOld(OldClip& old, AnimationClip& clip)
{
    TypeTree tree;
    const std::vector<UInt8> bytes = BlobTestRecords::Write(old, &tree);
    ReadClipWithTree(clip, tree, bytes);
}

TEST_F(AnimationClipTest, OlderLayoutsUpgradeOnTypeTreeReads)
{
    {
        SCOPED_TRACE("version 5: the animation type decides the legacy flag");
        // In version 5 type 1 means legacy, type 2 does not, and a missing type counts as legacy.
        // From version 6 on the field no longer matters: type 1 leaves the flag off.
        const struct
        {
            bool present;
            SInt32 type;
            int version;
            bool legacy;
        } cases[] = {{true, 2, 5, false}, {true, 1, 5, true}, {false, 0, 5, true}, {true, 1, 6, false}};
        for (const auto& c : cases)
        {
            OldClip old;
            old.withAnimationType = c.present;
            old.animationType = c.type;
            old.version = c.version;
            ScopedObject<AnimationClip> clip;
            ReadOld(old, *clip);
            EXPECT_EQ(c.legacy, clip->IsLegacy()) << c.present << " " << c.type << " v" << c.version;
            EXPECT_STREQ("Old", clip->GetName());
        }
    }
    {
        SCOPED_TRACE("version 4: motion curves become root curves without humanoid curves");
        for (bool humanoid : {false, true})
        {
            OldClip old;
            old.version = 4;
            // Class 95 is the one whose motion curves are renamed, so MotionQ.w becomes RootQ.w.
            // The next curve has a motion name but class 108 and must keep it.
            old.floatCurves.push_back({"MotionQ.w", "", {95}});
            old.floatCurves.push_back({"MotionT.x", "", {108}});
            if (humanoid)
                old.floatCurves.push_back({"Spine Front-Back", "", {95}});
            ScopedObject<AnimationClip> clip;
            ReadOld(old, *clip);
            // At least two, because the humanoid round adds a third curve. That muscle curve marks
            // the clip as human motion and stops the renaming.
            ASSERT_GE(clip->GetFloatCurves().size(), 2u);
            EXPECT_EQ(humanoid ? "MotionQ.w" : "RootQ.w", clip->GetFloatCurves()[0].attribute);
            // Only curves of the Animator class are renamed.
            EXPECT_EQ("MotionT.x", clip->GetFloatCurves()[1].attribute);
            EXPECT_EQ(humanoid, clip->IsHumanMotion());
        }
    }
    {
        SCOPED_TRACE("version 1 bindings name the class under classID; m_UseCompression is m_Compressed");
        OldClip old;
        old.version = 6;
        old.useCompression = true;
        // The second binding keeps the defaults of OldBinding, path 5, attribute 6 and class -1,
        // and covers the case without a class.
        old.bindings.genericBindings.resize(2);
        old.bindings.genericBindings[0].classID.id = 95;
        ScopedObject<AnimationClip> clip;
        ReadOld(old, *clip);
        ASSERT_EQ(2u, clip->GetBindingConstant().genericBindings.size());
        EXPECT_EQ(95, clip->GetBindingConstant().genericBindings[0].typeID);
        EXPECT_EQ(-1, clip->GetBindingConstant().genericBindings[1].typeID);
        EXPECT_EQ(6u, clip->GetBindingConstant().genericBindings[1].attribute);
        EXPECT_TRUE(clip->IsCompressed());
    }
}

// Four slope components are stored per key when in and out slopes agree, eight when they do not.
// The form holds for the whole curve: with three keys, one differing key raises the count from 12
// to 24.
TEST(ClipRotationCompression, SlopesAreStoredOncePerKeyUnlessTheyDiffer)
{
    const struct
    {
        const char* name;
        Quaternionf in, out;
        bool differAtOneKey;
        UInt32 perKey;
    } cases[] = {
        {"equal slopes", Quaternionf(0.1f, -0.2f, 0.3f, 0.4f), Quaternionf(0.1f, -0.2f, 0.3f, 0.4f), false, 4},
        {"one key differs", Quaternionf(0.1f, -0.2f, 0.3f, 0.4f), Quaternionf(0.1f, -0.2f, 0.3f, 0.4f), true, 8},
        {"all slopes one value", Quaternionf(0.25f, 0.25f, 0.25f, 0.25f), Quaternionf(0.25f, 0.25f, 0.25f, 0.25f),
         false, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QuaternionCurve curve = RotationCurve("Arm", {0.0f, 0.5f, 1.25f}, c.in, c.out);
        if (c.differAtOneKey)
            curve.curve.GetKeysForReading()[1].outSlope = Quaternionf(-0.5f, 0, 0, 0.5f);
        CompressedAnimationCurve compressed;
        CompressedAnimationCurve::CompressRotationCurve(compressed, curve);
        EXPECT_EQ(3u * c.perKey, compressed.m_Slopes.m_NumItems);
        QuaternionCurve back;
        ASSERT_TRUE(CompressedAnimationCurve::ExpandRotationCurve(compressed, back));
        ASSERT_EQ(3, back.curve.GetKeyCount());
        // The time 1.25 is a whole number of hundredths and so comes back exactly.
        EXPECT_EQ(1.25f, back.curve.GetKey(2).time);
        // The error grows with the spread of the slopes. For slopes from -0.2 to 0.4 it is 0.6 /
        // 63, about 0.0095; for equal slopes the range is 0 and the result must be exact.
        const float tolerance = compressed.m_Slopes.m_Range / 63.0f;
        EXPECT_NEAR(c.in.y, back.curve.GetKey(0).inSlope.y, tolerance);
        if (c.differAtOneKey)
        {
            EXPECT_NEAR(-0.5f, back.curve.GetKey(1).outSlope.x, tolerance);
            EXPECT_NEAR(0.1f, back.curve.GetKey(1).inSlope.x, tolerance);
        }
        else
            EXPECT_EQ(back.curve.GetKey(1).inSlope.x, back.curve.GetKey(1).outSlope.x);
        // True just for the case where all components are one value. The range is then 0, no bits
        // per item are needed, the data stays empty and every slope decodes to the start value
        // 0.25.
        if (c.in.x == c.in.y)
        {
            EXPECT_EQ(0, compressed.m_Slopes.m_BitSize);
            EXPECT_TRUE(compressed.m_Slopes.m_Data.empty());
            EXPECT_EQ(0.25f, back.curve.GetKey(2).outSlope.w);
        }
    }
}

TEST_F(AnimationClipTest, NegativeKeyTimesAreShiftedAndReportedOncePerClip)
{
    ScopedObject<AnimationClip> clip;
    clip->SetName("Early");
    clip->GetRotationCurves().push_back(
        RotationCurve("A", {-0.5f, 0.5f}, Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)));
    clip->GetRotationCurves().push_back(
        RotationCurve("B", {-1.0f, 0.0f}, Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)));
    dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
    LogCapture log;
    clip->GetCompressedRotationCurves(compressed);
    EXPECT_EQ(1, log.CountMessages("Animation Clip Early contains negative time keys.", kLogTypeLog));
    // The decoded curves replace the clip's own list, so the checks below see the shifted times
    // and no longer the source.
    clip->SetCompressedRotationCurves(compressed);
    ASSERT_EQ(2u, clip->GetRotationCurves().size());
    EXPECT_EQ(0.0f, clip->GetRotationCurves()[0].curve.GetKey(0).time);
    EXPECT_EQ(1.0f, clip->GetRotationCurves()[0].curve.GetKey(1).time);
    EXPECT_EQ(1.0f, clip->GetRotationCurves()[1].curve.GetKey(1).time);
}

TEST_F(AnimationClipTest, DamagedCompressedCurvesDecodeOnlyWhatTheyHold)
{
    QuaternionCurve source =
        RotationCurve("Arm", {0.0f, 0.5f, 1.0f}, Quaternionf(0.1f, 0, 0, 0), Quaternionf(0.1f, 0, 0, 0));
    CompressedAnimationCurve good;
    CompressedAnimationCurve::CompressRotationCurve(good, source);

    struct Case
    {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*damage)(CompressedAnimationCurve&);
        bool accepted;
        int keys;
    };
    // Two kinds of damage are told apart. If a packed array claims more than its data holds, the
    // curve is refused and left without keys; if just the counts disagree, the keys that have both
    // a time and a value are kept, for example 2 of 3.
    const Case cases[] = {
        {"fewer values than times", [](CompressedAnimationCurve& c) { c.m_Values.m_NumItems = 2; }, true, 2},
        {"more times than the data holds", [](CompressedAnimationCurve& c) { c.m_Times.m_NumItems = 1000; }, false, 0},
        {"time width above 32 bits", [](CompressedAnimationCurve& c) { c.m_Times.m_BitSize = 40; }, false, 0},
        {"slope count matching neither form", [](CompressedAnimationCurve& c) { c.m_Slopes.m_NumItems = 5; }, true, 3},
        {"zero-width times counting far more keys than there are values",
         [](CompressedAnimationCurve& c)
         {
             // Items of zero width need no data, so this huge count passes the check of data
             // against count. The number of values, 3, has to limit the keys, or the loop would
             // run for four thousand million.
             c.m_Times.m_BitSize = 0;
             c.m_Times.m_NumItems = 0xFFFFFFFFu;
             c.m_Times.m_Data.clear();
         },
         true, 3},
        {"value data cut short", [](CompressedAnimationCurve& c) { c.m_Values.m_Data.resize_uninitialized(4); }, false,
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy, so that the faults do not add up.
        CompressedAnimationCurve damaged = good;
        c.damage(damaged);
        // The target starts with three keys. A refused curve must end with none, which shows that
        // old keys are removed, while the path stays.
        QuaternionCurve curve = source;
        EXPECT_EQ(c.accepted, CompressedAnimationCurve::ExpandRotationCurve(damaged, curve));
        EXPECT_EQ(c.keys, curve.curve.GetKeyCount());
        EXPECT_EQ("Arm", curve.path);
    }

    ScopedObject<AnimationClip> clip;
    clip->SetName("Broken");
    dynamic_array<CompressedAnimationCurve> stored(kMemTempAlloc);
    stored.push_back(good);
    stored.push_back(good);
    stored.push_back(good);
    // The first and last of three curves are damaged. The clip logs once for both, keeps three
    // entries so that the positions stay the same, and still decodes the good one between them.
    stored[0].m_Times.m_NumItems = 1000;
    stored[2].m_Times.m_BitSize = 40;
    LogCapture log;
    clip->SetCompressedRotationCurves(stored);
    EXPECT_EQ(1, log.CountMessages("Animation Clip Broken has a damaged compressed rotation curve", kLogTypeError));
    ASSERT_EQ(3u, clip->GetRotationCurves().size());
    EXPECT_EQ(0, clip->GetRotationCurves()[0].curve.GetKeyCount());
    EXPECT_EQ(3, clip->GetRotationCurves()[1].curve.GetKeyCount());
}

TEST_F(AnimationClipTest, RangeCoversCurvesObjectKeysAndEventsAndIsCached)
{
    ScopedObject<AnimationClip> clip;
    // A clip with nothing in it has the range 0 to 1, which gives the default length of one
    // second.
    EXPECT_EQ(std::make_pair(0.0f, 1.0f), clip->GetRange());
    EXPECT_EQ(1.0f, clip->GetClipLength());

    PPtrCurve swaps;
    // An object key holds its value for one frame, so the range ends at 2 + 1/60 at the default
    // rate of 60.
    swaps.curve.push_back(PPtrKeyframe{2.0f, PPtr<Object>()});
    clip->GetPPtrCurves().push_back(swaps);
    // The curve was added directly to the list, which the clip does not notice. This call makes it
    // work out the range again.
    clip->NotifyModified(false);
    EXPECT_EQ(std::make_pair(2.0f, 2.0f + 1.0f / 60.0f), clip->GetRange());

    // Cached: a direct change is not seen until the clip is told.
    clip->GetPPtrCurves()[0].curve[0].time = 3.0f;
    EXPECT_EQ(2.0f, clip->GetRange().first);
    AnimationEvent early;
    early.time = -1.0f;
    // AddEvent drops the cached range. The new one starts at the event's -1 and also picks up the
    // key time 3 that was written past the clip before.
    clip->AddEvent(early);
    EXPECT_EQ(std::make_pair(-1.0f, 3.0f + 1.0f / 60.0f), clip->GetRange());
}

// The floor itself is allowed: 0.00001 is taken and half of it is refused. A refusal logs, keeps
// the old rate and tells no user.
TEST_F(AnimationClipTest, SampleRateBelowTheFloorIsRefused)
{
    ScopedObject<AnimationClip> clip;
    ScopedObject<ClipUser> user;
    clip->AddObjectUser(user->users);
    LogCapture log;
    for (float refused : {0.0f, -5.0f, 0.000005f})
        clip->SetSampleRate(refused);
    EXPECT_EQ(3, log.CountMessages("Framerate of 0 or less is not allowed", kLogTypeLog));
    EXPECT_EQ(60.0f, clip->GetSampleRate());
    EXPECT_EQ(0, user->modified);
    clip->SetSampleRate(0.00001f);
    EXPECT_EQ(0.00001f, clip->GetSampleRate());
    EXPECT_EQ(1, user->modified);
}

// The count of modified messages runs through the whole test. Each accepted change adds one and
// refusals add none, so a new step in the middle shifts the numbers after it.
TEST_F(AnimationClipTest, SetCurvePicksTheListByTypeAndProperty)
{
    const AnimationCurve curve = FloatCurveOf({{0.0f, 1.0f}, {1.0f, 3.0f}});
    const TypeRecord* transform = ENGINE_CLASS_RECORD(Transform);
    const TypeRecord* derived = DerivedTransform::GetClassTypeRecord();

    ScopedObject<AnimationClip> clip;
    ScopedObject<ClipUser> user;
    clip->AddObjectUser(user->users);
    LogCapture log;
    // A clip that is not legacy refuses the curve, and neither the list nor the user sees a
    // change.
    clip->SetCurve("Arm", transform, 0, "localPosition.x", &curve);
    EXPECT_EQ(1, log.CountMessages("Can't use AnimationClip::SetCurve at Runtime on non Legacy", kLogTypeError));
    EXPECT_TRUE(clip->GetPositionCurves().empty());
    EXPECT_EQ(0, user->modified);

    clip->SetLegacy(true);
    // A null type is refused as well. After this call and SetLegacy the count is still 0, because
    // the two accepted curves below bring it to 2.
    clip->SetCurve("Arm", nullptr, 0, "localPosition.x", &curve);
    EXPECT_EQ(1, log.CountMessages("Can't assign curve because the type does not inherit from Object.", kLogTypeError));

    // A position curve keys three components at once. Setting y alone gives 3 at key 1 and leaves
    // x and z at 0.
    clip->SetCurve("Arm", transform, 0, "localPosition.y", &curve);
    ASSERT_EQ(1u, clip->GetPositionCurves().size());
    EXPECT_EQ(Vector3f(0, 3, 0), clip->GetPositionCurves()[0].curve.GetKey(1).value);
    // A Transform subclass animates position as a generic float curve.
    clip->SetCurve("Arm", derived, 0, "localPosition.x", &curve);
    EXPECT_EQ(1u, clip->GetPositionCurves().size());
    ASSERT_EQ(1u, clip->GetFloatCurves().size());
    EXPECT_EQ(derived, clip->GetFloatCurves()[0].classID);
    EXPECT_EQ("localPosition.x", clip->GetFloatCurves()[0].attribute);
    EXPECT_EQ(2, user->modified);

    clip->SetCurve("Arm", transform, 0, "localRotation.w", &curve);
    ASSERT_EQ(1u, clip->GetRotationCurves().size());
    EXPECT_EQ(3.0f, clip->GetRotationCurves()[0].curve.GetKey(1).value.w);
    // The four rotation components share their keys, so one of them cannot be taken out alone. The
    // call is refused, the curve stays and the count remains 3.
    clip->SetCurve("Arm", transform, 0, "localRotation.x", nullptr);
    EXPECT_EQ(1, log.CountMessages("Can't remove individual animation rotation curve localRotation.x you must remove "
                                   "the entire animation curve with m_LocalRotation.",
                                   kLogTypeError));
    EXPECT_EQ(1u, clip->GetRotationCurves().size());
    EXPECT_EQ(3, user->modified);
    // Without a component the name means the whole rotation, which can be removed.
    clip->SetCurve("Arm", transform, 0, "localRotation", nullptr);
    EXPECT_TRUE(clip->GetRotationCurves().empty());
    EXPECT_EQ(4, user->modified);

    // No component letter: an empty entry stays and users still hear.
    clip->SetCurve("Leg", transform, 0, "localScale", &curve);
    EXPECT_EQ(1, log.CountMessages("Can't assign curve because localScale is not a valid Transform property.",
                                   kLogTypeError));
    ASSERT_EQ(1u, clip->GetScaleCurves().size());
    EXPECT_EQ("Leg", clip->GetScaleCurves()[0].path);
    EXPECT_EQ(0, clip->GetScaleCurves()[0].curve.GetKeyCount());
    EXPECT_EQ(5, user->modified);

    // On a derived type the component is a float curve of its own, so here removing a single
    // component works.
    clip->SetCurve("Arm", derived, 0, "localPosition.x", nullptr);
    EXPECT_TRUE(clip->GetFloatCurves().empty());
    EXPECT_EQ(6, user->modified);

    // Renaming to the same name is no change.
    clip->SetName("Clip");
    // The first call counts as a change and the second does not, which brings the count from 6 to
    // 7.
    clip->SetName("Clip");
    EXPECT_EQ(7, user->modified);
    // Clearing all lists at once sends one message, not one for each list.
    clip->ClearCurves();
    EXPECT_TRUE(clip->GetPositionCurves().empty());
    EXPECT_TRUE(clip->GetScaleCurves().empty());
    EXPECT_EQ(8, user->modified);
}

TEST_F(AnimationClipTest, CopyCurvesRangeCutsShiftsAndClosesLoops)
{
    // The ramp reads 5 at 0.5 and 15 at 1.5, both halfway between two keys, so the cut ends have
    // easy values.
    const AnimationCurve ramp = FloatCurveOf({{0.0f, 0.0f}, {1.0f, 10.0f}, {2.0f, 20.0f}});
    const AnimationCurve blip = FloatCurveOf({{0.0f, 0.0f}, {0.0005f, 1.0f}});
    const TypeRecord* transform = ENGINE_CLASS_RECORD(Transform);
    const TypeRecord* derived = DerivedTransform::GetClassTypeRecord();

    ScopedObject<AnimationClip> source;
    source->SetLegacy(true);
    source->SetSampleRate(10.0f);
    source->SetCurve("Arm", transform, 0, "localPosition.x", &ramp);
    source->SetCurve("Arm", derived, 7, "alpha", &ramp);
    source->SetCurve("Tip", derived, 0, "alpha", &blip); // shorter than the cut floor: skipped
    PPtrCurve objects;
    // An object curve and an event are added so that the test can show that the copy leaves both
    // out.
    objects.curve.push_back(PPtrKeyframe{});
    source->GetPPtrCurves().push_back(objects);
    AnimationEvent event;
    source->AddEvent(event);

    // Reversed bounds are put in order; the cut starts at time 0.
    ScopedObject<AnimationClip> plain;
    // The bounds 1.5 and 0.5 are swapped first. The cut then has a new key at each end and the
    // source key at 1 between them, moved back by 0.5: times 0, 0.5 and 1 with values 5, 10 and
    // 15.
    source->CopyCurvesRange(*plain, false, 1.5f, 0.5f);
    ASSERT_EQ(1u, plain->GetPositionCurves().size());
    const AnimationCurveVec3& position = plain->GetPositionCurves()[0].curve;
    ASSERT_EQ(3, position.GetKeyCount());
    EXPECT_FLOAT_EQ(0.0f, position.GetKey(0).time);
    EXPECT_FLOAT_EQ(5.0f, position.GetKey(0).value.x);
    EXPECT_FLOAT_EQ(0.5f, position.GetKey(1).time);
    EXPECT_FLOAT_EQ(1.0f, position.GetKey(2).time);
    EXPECT_FLOAT_EQ(15.0f, position.GetKey(2).value.x);
    // Both ends take the wrap mode that scripting calls 1, whatever the source curve had.
    EXPECT_EQ(AnimationCurveVec3::InternalWrapModeFromScripting(1), position.GetPreInfinityInternal());
    EXPECT_EQ(AnimationCurveVec3::InternalWrapModeFromScripting(1), position.GetPostInfinityInternal());
    ASSERT_EQ(1u, plain->GetFloatCurves().size());
    EXPECT_EQ("alpha", plain->GetFloatCurves()[0].attribute);
    EXPECT_EQ(derived, plain->GetFloatCurves()[0].classID);
    // The script id 7 has to travel with the curve, since type and attribute alone would not name
    // its target.
    EXPECT_EQ(7, plain->GetFloatCurves()[0].script);
    EXPECT_TRUE(plain->GetPPtrCurves().empty());
    EXPECT_TRUE(plain->GetEvents().empty());

    // The loop frame repeats the first value one source frame after the end.
    ScopedObject<AnimationClip> looped;
    // The cut again has three keys up to time 1. At the source rate of 10 one frame is 0.1 s, so a
    // fourth key at 1.1 repeats the first value 5 and closes the loop.
    source->CopyCurvesRange(*looped, true, 0.5f, 1.5f);
    ASSERT_EQ(1u, looped->GetFloatCurves().size());
    const AnimationCurve& alpha = looped->GetFloatCurves()[0].curve;
    ASSERT_EQ(4, alpha.GetKeyCount());
    EXPECT_FLOAT_EQ(1.1f, alpha.GetKey(3).time);
    EXPECT_FLOAT_EQ(5.0f, alpha.GetKey(3).value);
}

// A clip copied into itself appends the cuts of the curves it held before,
// the same cuts a copy into another clip gets.
TEST_F(AnimationClipTest, CopyCurvesRangeIntoItselfAppendsTheCutsOfWhatItHeld)
{
    const AnimationCurve ramp = FloatCurveOf({{0.0f, 0.0f}, {1.0f, 10.0f}, {2.0f, 20.0f}});
    const TypeRecord* transform = ENGINE_CLASS_RECORD(Transform);
    for (bool addLoopFrame : {false, true})
    {
        SCOPED_TRACE(addLoopFrame ? "with a loop frame" : "without a loop frame");
        ScopedObject<AnimationClip> clip;
        clip->SetLegacy(true);
        clip->SetSampleRate(10.0f);
        // Five curves per list, so that the list is likely to grow while its own entries are being
        // copied. Growth can move the elements, and the copy must not go on reading from the old
        // place.
        for (const char* path : {"A", "B", "C", "D", "E"})
        {
            clip->SetCurve(path, transform, 0, "localPosition.x", &ramp);
            clip->SetCurve(path, transform, 0, "localScale.y", &ramp);
        }
        // The copy into another clip runs first, while the source is untouched, and serves as the
        // expected result.
        ScopedObject<AnimationClip> other;
        clip->CopyCurvesRange(*other, addLoopFrame, 0.5f, 1.5f);
        clip->CopyCurvesRange(*clip, addLoopFrame, 0.5f, 1.5f);

        using Lists = std::pair<const dynamic_array<Vector3Curve>*, const dynamic_array<Vector3Curve>*>;
        for (const Lists& lists : {Lists(&clip->GetPositionCurves(), &other->GetPositionCurves()),
                                   Lists(&clip->GetScaleCurves(), &other->GetScaleCurves())})
        {
            const dynamic_array<Vector3Curve>& self = *lists.first;
            const dynamic_array<Vector3Curve>& cuts = *lists.second;
            ASSERT_EQ(5u, cuts.size());
            // The five originals stay in front and the five cuts follow, so cut i is found at
            // index 5 + i.
            ASSERT_EQ(10u, self.size());
            for (size_t i = 0; i < cuts.size(); ++i)
            {
                EXPECT_EQ(3, self[i].curve.GetKeyCount()) << "the original curve is kept";
                const Vector3Curve& appended = self[cuts.size() + i];
                EXPECT_EQ(cuts[i].path, appended.path);
                ASSERT_EQ(cuts[i].curve.GetKeyCount(), appended.curve.GetKeyCount());
                for (int k = 0; k < appended.curve.GetKeyCount(); ++k)
                {
                    // Compared exactly and without tolerance, since both copies do the same
                    // arithmetic on the same keys.
                    EXPECT_EQ(cuts[i].curve.GetKey(k).time, appended.curve.GetKey(k).time);
                    EXPECT_EQ(cuts[i].curve.GetKey(k).value, appended.curve.GetKey(k).value);
                }
            }
        }
    }
}

// A stored rate that SetSampleRate would refuse loads as the default, so
// that frame times (1 / rate) stay finite.
TEST_F(AnimationClipTest, AStoredSampleRateBelowTheFloorLoadsAsTheDefault)
{
    constexpr float kMarker = 12345.5f; // a bit pattern found once in the stored bytes
    // The list has zero, a negative rate and one that is not a number. The last fails every
    // comparison, so a plain test for being below the floor would let it through.
    for (float stored : {0.0f, -30.0f, std::nanf("")})
    {
        SCOPED_TRACE(stored);
        ScopedObject<AnimationClip> clip;
        FillClip(*clip, false);
        // The setter would refuse the bad rates, so a harmless marker is stored and then
        // overwritten in the bytes. Setting it also releases the built data, which leaves the
        // loaded clip with its curves.
        clip->SetSampleRate(kMarker);
        std::vector<UInt8> bytes = WriteClip(*clip, 0, nullptr);
        UInt8 marker[4], damaged[4];
        std::memcpy(marker, &kMarker, 4);
        std::memcpy(damaged, &stored, 4);
        // Finds the first place with the marker's four bytes. If another field held the same
        // pattern earlier in the stream, the wrong one would be overwritten, so the marker must
        // stay unusual.
        auto at = std::search(bytes.begin(), bytes.end(), marker, marker + 4);
        ASSERT_NE(bytes.end(), at);
        std::copy(damaged, damaged + 4, at);

        LogCapture log;
        ScopedObject<AnimationClip> loaded;
        ReadClipPlain(*loaded, bytes, 0);
        EXPECT_EQ(1, log.CountMessages("Animation Clip Walk has a sample rate of", kLogTypeError));
        EXPECT_EQ(60.0f, loaded->GetSampleRate());
        // The object curve's end is one frame after its key.
        EXPECT_TRUE(std::isfinite(loaded->GetRange().second));
        ScopedObject<AnimationClip> looped;
        // The loop frame uses the repaired rate as well: the last key lies at 1 + 1/60 and not at
        // infinity.
        loaded->CopyCurvesRange(*looped, true, 0.0f, 1.0f);
        ASSERT_FALSE(looped->GetPositionCurves().empty());
        const AnimationCurveVec3& curve = looped->GetPositionCurves()[0].curve;
        EXPECT_FLOAT_EQ(1.0f + 1.0f / 60.0f, curve.GetKey(curve.GetKeyCount() - 1).time);
    }
}

TEST_F(AnimationClipTest, EventsStaySortedWithNewEqualTimesFirst)
{
    ScopedObject<AnimationClip> clip;
    AnimationEvent event;
    for (const char* name : {"a", "b", "c"})
    {
        event.functionName = name;
        // Two events at 0.5 and a later one at 0.25. The event b goes before a because the newer
        // of equal times comes first, and c goes to the front, giving c, b, a.
        event.time = std::strcmp(name, "c") == 0 ? 0.25f : 0.5f;
        clip->AddEvent(event);
    }
    ASSERT_EQ(3u, clip->GetEvents().size());
    EXPECT_EQ("c", clip->GetEvents()[0].functionName);
    EXPECT_EQ("b", clip->GetEvents()[1].functionName);
    EXPECT_EQ("a", clip->GetEvents()[2].functionName);

    AnimationEvent unsorted[2];
    unsorted[0].time = 2.0f;
    unsorted[1].time = 1.0f;
    ScopedObject<ClipUser> user;
    clip->AddObjectUser(user->users);
    // SetEvents sorts the array it is given. The user was linked just before, so the three events
    // added earlier do not count.
    clip->SetEvents(unsorted, 2);
    EXPECT_EQ(1.0f, clip->GetEvents()[0].time);
    EXPECT_EQ(2.0f, clip->GetEvents()[1].time);
    // The stop time moved from 1 to 2.
    EXPECT_EQ(1, user->modified);
    // A non-legacy clip whose range stays put is not re-announced.
    clip->SetEvents(unsorted, 2);
    EXPECT_EQ(1, user->modified);

    // Times that are not a number (a script can give any) sort after the
    // others instead of breaking the sort, and new ones join them there.
    AnimationEvent withNaN[5];
    // A value that is not a number compares false with everything, which breaks the ordering a
    // sort relies on. The clip has to give it a fixed place itself.
    const float times[] = {3.0f, NAN, 1.0f, NAN, 2.0f};
    for (int i = 0; i < 5; ++i)
        withNaN[i].time = times[i];
    clip->SetEvents(withNaN, 5);
    event.time = NAN;
    clip->AddEvent(event);
    event.time = 2.5f;
    clip->AddEvent(event);
    // Five events set and two added make seven: 1, 2, 2.5 and 3 in order, then the three without a
    // number.
    ASSERT_EQ(7u, clip->GetEvents().size());
    const float sorted[] = {1.0f, 2.0f, 2.5f, 3.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sorted[i], clip->GetEvents()[i].time) << i;
    for (int i = 4; i < 7; ++i)
        EXPECT_TRUE(std::isnan(clip->GetEvents()[i].time)) << i;
    // The range starts at the first real time, so the times that are not numbers do not spread
    // into it.
    EXPECT_EQ(1.0f, clip->GetRange().first);
}

// The two events sit on the two ends of a clip of length 1, where one loop's end and the next
// one's start meet. That makes it visible which side of the seam a window takes in.
TEST(AnimatorClipEvents, LoopPassesFireEachPassedEventOnce)
{
    AnimationClip::Events events(kMemTempAlloc);
    events.resize_initialized(2);
    events[0].time = 0.0f;
    events[0].functionName = "Zero";
    events[1].time = 1.0f;
    events[1].functionName = "One";
    // From 0.5 to 2.5 the first pass reaches One, the full second pass fires Zero and One, and the
    // third begins at 2 without Zero because the window has no loop start. With a loop start, 0.9
    // to 1.1 fires One and then Zero.
    const struct
    {
        const char* name;
        bool looping;
        float previous, time, direction;
        bool loopStart;
        std::vector<std::string> fired;
    } cases[] = {
        {"forward over the seam", true, 0.9f, 1.1f, 1.0f, false, {"One"}},
        {"forward over the seam from a loop start", true, 0.9f, 1.1f, 1.0f, true, {"One", "Zero"}},
        {"no time passed", true, 0.5f, 0.5f, 1.0f, true, {}},
        {"forward step while playing backwards", true, 0.2f, 0.4f, -1.0f, true, {}},
        {"not looping past the end", false, 0.5f, 3.0f, 1.0f, false, {"One"}},
        {"backward to the start", false, 0.5f, 0.0f, -1.0f, false, {"Zero"}},
        {"two loops ahead", true, 0.5f, 2.5f, 1.0f, false, {"One", "Zero", "One"}},
    };
    for (const auto& c : cases)
    {
        // The collected pointers refer to the events above, so the names are copied into strings
        // for the comparison.
        dynamic_array<const AnimationEvent*> fired(kMemTempAlloc);
        CollectAnimatorClipEvents(events, 1.0f, c.looping, c.previous, c.time, c.direction, c.loopStart, fired);
        std::vector<std::string> names;
        for (const AnimationEvent* e : fired)
            names.push_back(e->functionName.c_str());
        EXPECT_EQ(c.fired, names) << c.name;
    }
}
} // namespace AnimationClipTests

namespace AnimationClipTests
{
// The stored form of compressed rotation curves, written by the clip and
// read back: equal and differing slopes, a NaN in-slope, a negative key
// time, one key and none. The bytes are those clips were stored with.
TEST_F(AnimationClipTest, CompressedRotationCurvesKeepTheirStoredBytes)
{
    // Each curve covers one branch of the packing. A change in rounding, order of fields or
    // padding shows as another size or hash, and clips stored earlier would then read differently.
    ScopedObject<AnimationClip> clip;
    clip->SetName("Probe");
    clip->SetCompressed(true);
    const Quaternionf slope(0.1f, -0.2f, 0.3f, 0.4f);
    clip->GetRotationCurves().push_back(RotationCurve("Eq", {0.0f, 0.5f, 1.25f}, slope, slope));
    // The key at -0.5 moves the whole curve by 0.5, so the times become 0, 0.75 and 2.5. The
    // changed out slope on the next line forces the form with eight slope values per key.
    QuaternionCurve differ = RotationCurve("Diff", {-0.5f, 0.25f, 2.0f}, slope, slope);
    differ.curve.GetKeysForReading()[1].outSlope = Quaternionf(-0.5f, 0, 0, 0.5f);
    clip->GetRotationCurves().push_back(differ);
    clip->GetRotationCurves().push_back(
        RotationCurve("NaN", {0.0f, 1.0f}, Quaternionf(NAN, 0, 0, 0), Quaternionf(1, 1, 1, 1)));
    const Quaternionf flat(0.25f, 0.25f, 0.25f, 0.25f);
    // A single key whose time, 0.015, lies between two hundredths, so the rounding of times is
    // part of the fixed bytes.
    clip->GetRotationCurves().push_back(RotationCurve("One", {0.015f}, flat, flat));
    // A curve without keys must be stored and come back as an entry with its place in the list.
    QuaternionCurve empty;
    empty.path = "Empty";
    clip->GetRotationCurves().push_back(empty);

    // Each byte is mixed in by xor and a multiplication, so bytes that change places alter the
    // result too. The size check alone would miss that.
    const auto fnv = [](const std::vector<UInt8>& bytes)
    {
        UInt64 hash = 1469598103934665603ull;
        for (UInt8 b : bytes)
            hash = (hash ^ b) * 1099511628211ull;
        return hash;
    };
    const std::vector<UInt8> stored = WriteClip(*clip, 0, nullptr);
    EXPECT_EQ(2304u, stored.size());
    EXPECT_EQ(0xd6ea56f2a7922478ull, fnv(stored));
    ScopedObject<AnimationClip> back;
    ReadClipPlain(*back, stored, 0);
    ASSERT_EQ(5u, back->GetRotationCurves().size());
    // The differing curve is the second one. Its middle key at 0.25 is expected at 0.75 after the
    // shift.
    const QuaternionCurve& loaded = back->GetRotationCurves()[1];
    ASSERT_EQ(3, loaded.curve.GetKeyCount());
    EXPECT_EQ(0.75f, loaded.curve.GetKey(1).time);
    EXPECT_EQ(-0.5f, loaded.curve.GetKey(1).outSlope.x);
    EXPECT_EQ(0, back->GetRotationCurves()[4].curve.GetKeyCount());
    // Writing the loaded clip gives other bytes than the first write, as decoding does not restore
    // the source exactly. The second hash therefore fixes the result of the decoder as well.
    EXPECT_EQ(0x57b99bbc0dc122e4ull, fnv(WriteClip(*back, 0, nullptr)));
}
} // namespace AnimationClipTests
