/*
 * Checks that stored controller data survives a round trip, that older layouts are upgraded while
 * being read, that damaged values are replaced in place and logged, and that clip bindings follow
 * their clips. The usual path fills a source controller with the builder helpers, may damage its
 * constant, generates a type tree, writes the object to bytes and reads them into a fresh copy
 * with one or all reader kinds. Two tests go through a serialized file on disk and the persistent
 * manager instead. Tests that create engine objects use the fixture, which starts the object
 * world, the converters and the manager; the plain tests work on bare records or allocators
 * without it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ossira/animation/AnimationSet.h"
#include "Runtime/Animation/tests/BlobTestRecords.h"
#include "Runtime/Animation/tests/ControllerTestBuilder.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/serialize/StoredPairs.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "tests/support/BlendingController.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace AnimatorControllerTests
{
using namespace BlobTestRecords;
using namespace ControllerTestBuilder;

// Searches depth first and tests a node before its children, so the result is the first match in
// stored order. A null name or type matches anything; when nothing matches, the result is a null
// iterator, which callers must test before using the node.
TypeTreeIterator FindNode(const TypeTreeIterator& node, const char* name, const char* type)
{
    if ((name == nullptr || std::strcmp(node.Name(), name) == 0) &&
        (type == nullptr || std::strcmp(node.Type(), type) == 0))
        return node;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const TypeTreeIterator found = FindNode(child, name, type);
        if (!found.IsNull())
            return found;
    }
    return TypeTreeIterator();
}

// Serializes the object into a temporary buffer and returns a copy, so that two objects can be
// compared byte by byte. The transfer runs on the object itself and may fill in absent records, so
// a call can change what it writes.
std::vector<UInt8> WriteObject(Object& object)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetWriter().Init(cache);
    object.TransferWrite(transfer);
    // The writer has to be completed before the buffer is copied, since it works through a cache.
    // EXPECT records a failure here but still returns the bytes; ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(transfer.GetWriter().CompleteWriting());
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// Counts the controller messages that reach it through its user list.
class ControllerUser : public NamedObject
{
    REGISTER_CLASS(ControllerUser, NamedObject);

public:
    ControllerUser(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), users(this) {}
    // Clearing the list unlinks this user from whatever it was added to, so no later message is
    // sent to a destroyed object.
    ~ControllerUser() override { users.Clear(); }
    // Reached through the handler that the fixture registers for kDidModifyAnimatorController, not
    // by a direct call. One delivered message adds one, so tests can check exact totals.
    void OnDidModifyAnimatorController() { ++messages; }

    UserList users;
    int messages = 0;
};

class AnimatorControllerTest : public ::testing::Test
{
protected:
    // ControllerUser and its message handler are registered through the callbacks given to
    // StartObjectWorld, so both exist before a test body creates one. The converters and the
    // persistent manager are set up once the world runs.
    void SetUp() override
    {
        StartObjectWorld(
            [](TypeRegistry& registry) { RegisterTestClass<ControllerUser>(registry, 9342); }, []
            { RegisterMessageHandler<&ControllerUser::OnDidModifyAnimatorController>(kDidModifyAnimatorController); });
        RegisterDefaultConverters();
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of setup: the manager goes while the object world is
        // still there.
        CleanupPersistentManager();
        StopObjectWorld();
    }
};

// Writes the same controller in four file formats, the two byte orders with and without type
// trees, and loads each one back. A loaded controller must serialize to the same bytes as the
// source, and a set of fields is then checked one by one, so that a value lost on both sides is
// noticed too.
TEST_F(AnimatorControllerTest, FileReadsWritesAndRereadsToTheSameBytes)
{
    TempFolder folder;
    ScopedObject<AnimatorController> source;
    FillTwoLayerController(*source);
    AddTwoDimensionalStates(*source);
    // The first write completes every absent record, so compare with the
    // second.
    WriteObject(*source);
    const std::vector<UInt8> expected = WriteObject(*source);

    int file = 0;
    for (bool bigEndian : {false, true})
        for (bool typeTrees : {true, false})
        {
            SCOPED_TRACE(std::string(bigEndian ? "big-endian" : "little-endian") +
                         (typeTrees ? ", type trees" : ", no type trees"));
            SerializedFileWriterSettings settings;
            settings.bigEndian = bigEndian;
            settings.enableTypeTree = typeTrees;
            // The counter gives each combination its own file, controller0.assets to
            // controller3.assets. A path therefore cannot lead to an object loaded in an earlier
            // round.
            const std::string path = folder.path() + "/controller" + std::to_string(file++) + ".assets";
            ASSERT_TRUE(WriteObjectsToFile(path.c_str(), {{1, &*source}}, settings));
            LogCapture log;
            // Loading goes by path and local identifier. The 1 here is the identifier paired with
            // the source when the file was written.
            Object* object = PPtr<Object>::Dereference(
                GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1));
            ASSERT_NE(nullptr, object);
            ASSERT_TRUE(object->Is<AnimatorController>());
            AnimatorController& loaded = static_cast<AnimatorController&>(*object);
            // The streamed text is evaluated only when the check fails, that is, when there is at
            // least one message, so indexing the first entry is valid.
            EXPECT_TRUE(log.messages.empty()) << log.messages[0].text;
            // WriteObject uses the same in-memory writer for both sides, so the comparison holds
            // for big-endian files as well: byte order must be gone once the object is loaded.
            EXPECT_EQ(expected, WriteObject(loaded));

            const ControllerConstant* constant = loaded.GetControllerConstant();
            // ASSERT guards pointers and counts that later statements index through, since it
            // leaves the test on failure. The value checks use EXPECT, so one wrong field does not
            // hide the others.
            ASSERT_NE(nullptr, constant);
            ASSERT_EQ(2u, constant->m_LayerCount);
            EXPECT_EQ(1, constant->m_LayerArray[1]->m_LayerBlendingMode);
            EXPECT_EQ(0.5f, constant->m_LayerArray[1]->m_DefaultWeight);
            EXPECT_FALSE(constant->m_LayerArray[1]->m_IKPass);
            EXPECT_EQ(NameID("Hips"), constant->m_LayerArray[1]->m_SkeletonMask->m_Data[0].m_PathHash);
            const StateMachineConstant& machine = *constant->m_StateMachineArray[0];
            ASSERT_EQ(5u, machine.m_StateConstantCount);
            const Blend2dDataConstant& strafe =
                *machine.m_StateConstantArray[2]->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_Blend2dData;
            EXPECT_EQ(16u, strafe.m_ChildPairVectorCount);
            EXPECT_EQ(3u, strafe.m_ChildNeighborListArray[3].m_NeighborCount);
            EXPECT_EQ(kBlendFreeformDirectional2d,
                      machine.m_StateConstantArray[3]->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_BlendType);
            // Destinations from kSelectorStateEncoding upward name selector states, not ordinary
            // states. The bare constant therefore stands for selector 0, which the next check
            // looks at.
            EXPECT_EQ(kSelectorStateEncoding, machine.m_AnyStateTransitionConstantArray[0]->m_DestinationState);
            EXPECT_TRUE(machine.m_SelectorStateConstantArray[0]->m_IsEntry);
            const StateConstant& run = *machine.m_StateConstantArray[1];
            EXPECT_EQ(0.75f, run.m_TransitionConstantArray[0]->m_ExitTime);
            const BlendTreeNodeConstant& root = *run.m_BlendTreeConstantArray[0]->m_NodeArray[0];
            EXPECT_EQ(1.0f, root.m_Blend1dData->m_ChildThresholdArray[1]);
            EXPECT_EQ(2, constant->m_DefaultValues->m_IntValues[0]);
            EXPECT_STREQ("Upper", loaded.StringFromID(NameID("Upper")).c_str());
            EXPECT_EQ(3u, loaded.GetAnimationClipList().size());
            EXPECT_FALSE(loaded.GetMultiThreadedStateMachine());
            EXPECT_EQ(3u, loaded.GetStateMachineBehaviourVectorDescription()->m_StateMachineBehaviourRanges.size());
            // The loaded object is not held by a ScopedObject, unlike the source, so the loop has
            // to delete it before the next round.
            Object::Delete(object);
        }
}

// Pins what the generated tree says about the layout: version numbers and node names. Stored trees
// are matched by name, so renaming a field or changing a version here affects how existing data is
// read.
TEST_F(AnimatorControllerTest, TypeTreeCarriesVersionsAndTheLiteralBlendingModeName)
{
    ScopedObject<AnimatorController> controller;
    FillTwoLayerController(*controller);
    TypeTree tree;
    GenerateTypeTree(*controller, tree, 0);
    EXPECT_EQ(5, tree.Root().Node().m_Version);
    // The node name includes the cast text "(int&)", exactly as it is stored. Searching for the
    // plain member name would not find this node, because FindNode compares whole strings.
    const TypeTreeIterator mode = FindNode(tree.Root(), "(int&)m_LayerBlendingMode", "int");
    ASSERT_FALSE(mode.IsNull());
    // With a null name the search takes the first node of that type, wherever it sits in the tree.
    EXPECT_EQ(3, FindNode(tree.Root(), nullptr, "StateConstant").Node().m_Version);
    EXPECT_EQ(2, FindNode(tree.Root(), nullptr, "BlendTreeNodeConstant").Node().m_Version);
    EXPECT_EQ(1, FindNode(tree.Root(), "m_MultiThreadedStateMachine", "bool").Node().m_MetaFlag & 1);
    EXPECT_FALSE(FindNode(tree.Root(), "m_ChildPositionArray", nullptr).IsNull());

    // A stored tree that uses the literal name reads the mode back.
    const std::vector<UInt8> stored = WriteObject(*controller);
    ScopedObject<AnimatorController> copy;
    // The tree reader finds fields through the names in the tree, so reading 1 back shows that the
    // literal name is matched on the way in as well as written on the way out.
    ASSERT_TRUE(Read(kTypeTreeReader, tree, stored, *copy));
    EXPECT_EQ(1, copy->GetControllerConstant()->m_LayerArray[1]->m_LayerBlendingMode);
}

TEST_F(AnimatorControllerTest, EmptyControllerRoundTripsWithEmptyRecords)
{
    ScopedObject<AnimatorController> controller;
    // The write has to come before the checks below: it is what gives an untouched controller its
    // constant with empty value records. The copies read from these bytes must then have a
    // constant with zero layers and write the same bytes again.
    const std::vector<UInt8> first = WriteObject(*controller);
    ASSERT_NE(nullptr, controller->GetControllerConstant());
    EXPECT_FALSE(controller->GetControllerConstant()->m_Values.IsNull());
    EXPECT_FALSE(controller->GetControllerConstant()->m_DefaultValues.IsNull());
    TypeTree tree;
    GenerateTypeTree(*controller, tree, 0);
    for (ReaderKind kind : kAllReaders)
    {
        ScopedObject<AnimatorController> copy;
        ASSERT_TRUE(Read(kind, tree, first, *copy)) << kind;
        ASSERT_NE(nullptr, copy->GetControllerConstant());
        EXPECT_EQ(0u, copy->GetControllerConstant()->m_LayerCount);
        EXPECT_EQ(first, WriteObject(*copy)) << kind;
    }
}

// Older data: a controller stored before the flag and the constant existed.
struct ControllerWithoutConstant
{
    // Returning the current type name makes the tree written from this struct look like a stored
    // AnimatorController that simply has fewer fields.
    static const char* GetTypeString() { return "AnimatorController"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        // A string can end at any byte, so the stream is aligned before the next integer is
        // written.
        transfer.Align();
        TRANSFER(m_ControllerSize);
    }
    core::string m_Name = "Old";
    UInt32 m_ControllerSize = 16;
};

// A field absent from the stored tree must leave the controller's own value alone. The
// multithreading flag stays true and the constant exists but is empty, while the two fields that
// are present, the name "Old" and the size 16, are taken from the data.
TEST_F(AnimatorControllerTest, FieldsMissingFromStoredTreesKeepTheirValues)
{
    ControllerWithoutConstant old;
    TypeTree tree;
    const std::vector<UInt8> stored = Write(old, &tree);
    ScopedObject<AnimatorController> controller;
    ASSERT_TRUE(Read(kTypeTreeReader, tree, stored, *controller));
    EXPECT_TRUE(controller->GetMultiThreadedStateMachine());
    ASSERT_NE(nullptr, controller->GetControllerConstant());
    EXPECT_EQ(0u, controller->GetControllerConstant()->m_StateMachineCount);
    EXPECT_EQ(16u, controller->GetControllerSize());
    EXPECT_STREQ("Old", controller->GetName());
}

struct StoredNameTable
{
    // As with the older controller above, the current type name lets a tree with one field, the
    // name table, be read into a real controller.
    static const char* GetTypeString() { return "AnimatorController"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(*names, "m_TOS"); }
    // Points at a table owned by the test, which has to outlive the write.
    StoredPairs<UInt32, core::string>* names;
};

TEST_F(AnimatorControllerTest, NameTableKeepsTheFirstNameOfAnId)
{
    StoredPairs<UInt32, core::string> names;
    names.push_back({7, "first"});
    // The pair list keeps both entries for id 7, in the order added, so the stored table really
    // contains a duplicate. On load the first must win, giving "first". Id 3 comes after 7, so
    // lookup may not rely on the stored order being sorted, and the unknown id 4 gives an empty
    // string.
    names.push_back({7, "second"});
    names.push_back({3, "three"});
    StoredNameTable stored{&names};
    TypeTree tree;
    const std::vector<UInt8> bytes = Write(stored, &tree);
    ScopedObject<AnimatorController> controller;
    ASSERT_TRUE(Read(kTypeTreeReader, tree, bytes, *controller));
    EXPECT_STREQ("first", controller->StringFromID(7).c_str());
    EXPECT_STREQ("three", controller->StringFromID(3).c_str());
    EXPECT_STREQ("", controller->StringFromID(4).c_str());
}

// Lookup depends on the ranges being ordered by id as an unsigned number and then by layer as a
// signed one. The keys are chosen so that a comparison with the wrong signedness would disagree
// with the order of the table.
TEST(StateMachineBehaviourVectorDescription, RangesAreFoundByUnsignedIdThenSignedLayer)
{
    StateMachineBehaviourVectorDescription description;
    // Layer -1 stands before 0 and 1, which holds only for a signed comparison. Id 0x7FFFFFFF
    // stands before 0x80000001, which holds only for an unsigned one. Each range is a start and a
    // count into the index array, so {2, 2} covers entries 2 and 3.
    description.m_StateMachineBehaviourRanges = {{StateKey{5, -1}, StateRange{0, 1}},
                                                 {StateKey{5, 0}, StateRange{1, 1}},
                                                 {StateKey{5, 1}, StateRange{2, 2}},
                                                 {StateKey{0x7FFFFFFFu, 0}, StateRange{4, 1}},
                                                 {StateKey{0x80000001u, 0}, StateRange{0, 9}}};
    // Fills the index array with 10, 11, 12, 13 and 14, so a returned value shows its position.
    // Layer 0 of id 5 starts at entry 1 and must give 11; layer 1 starts at entry 2 and must give
    // 12.
    for (UInt32 i = 0; i < 5; ++i)
        description.m_StateMachineBehaviourIndices.push_back(10 + i);
    const auto layer0 = description.FindBehaviours(StateKey{5, 0});
    ASSERT_EQ(1u, layer0.second);
    EXPECT_EQ(11u, layer0.first[0]);
    const auto layer1 = description.FindBehaviours(StateKey{5, 1});
    ASSERT_EQ(2u, layer1.second);
    EXPECT_EQ(12u, layer1.first[0]);
    // A key with no range gives a count of zero. Only the count is checked, so a caller should
    // look at it before using the pointer.
    EXPECT_EQ(0u, description.FindBehaviours(StateKey{5, 2}).second);
    EXPECT_EQ(14u, description.FindBehaviours(StateKey{0x7FFFFFFFu, 0}).first[0]);
    // A range reaching past the indices is cut at their end.
    EXPECT_EQ(5u, description.FindBehaviours(StateKey{0x80000001u, 0}).second);
    // This id lies between two stored ids, so a search that settles for the nearest entry instead
    // of an equal one would fail here.
    EXPECT_EQ(0u, description.FindBehaviours(StateKey{0x80000000u, 0}).second);
}

// Older layouts of states and nodes, stored under the current type names.
template <int Version> struct OldState
{
    // The type name is the current one, so the reader treats this record as a StateConstant and
    // picks the upgrade by its version number.
    static const char* GetTypeString() { return "StateConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version goes into the generated tree and is what tells the reader which older layout
        // it has. The fields are the same for both instantiations, so differences in the result
        // come from the version alone.
        transfer.SetVersion(Version);
        ossira::TransferBlobArray(transfer, indices, indexCount, "m_BlendTreeConstantIndexArray");
        ossira::TransferBlobArray(transfer, trees, treeCount, "m_BlendTreeConstantArray");
        TRANSFER(m_CycleOffset);
        ossira::TransferBlobArray(transfer, leaves, leafCount, "m_LeafInfoArray");
    }
    UInt32 indexCount = 0;
    OffsetPtr<SInt32> indices;
    UInt32 treeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> trees;
    // A value other than zero makes the upgrade visible: version 1 data must come out as 0,
    // version 2 data must keep 0.5.
    float m_CycleOffset = 0.5f;
    UInt32 leafCount = 0;
    OffsetPtr<LeafInfoConstant> leaves;
};

// Builds a state with one blend tree over clips 1001 and 1002, plus two leaf entries that map clip
// ids to clip indices. All of it is allocated from the given arena, so the state lives no longer
// than that arena.
template <int Version> OldState<Version>* MakeOldState(memory::Allocator& arena, UInt32 indexCount)
{
    OldState<Version>* state = BlobNew<OldState<Version>>(arena);
    SInt32* indices = Resize(state->indices, state->indexCount, indexCount, arena);
    // There is a single tree, so each index entry refers to tree 0.
    for (UInt32 i = 0; i < indexCount; ++i)
        indices[i] = 0;
    Resize(state->trees, state->treeCount, 1, arena);
    BlendTreeConstant* tree = BlendOfClips(kBlend1d, 1, {1001, 1002}, arena);
    state->trees[0] = tree;
    LeafInfoConstant* leaves = Resize(state->leaves, state->leafCount, 2, arena);
    // Clip 1001 is listed only in the first leaf entry, at its start, so its offset 3 becomes the
    // clip index. Clip 1002 is listed in both; the second entry is the later match, so its offset
    // 7 is the expected result.
    Fill(leaves[0].m_IDArray, leaves[0].m_IDCount, {1001u, 1002u}, arena);
    leaves[0].m_IndexOffset = 3;
    Fill(leaves[1].m_IDArray, leaves[1].m_IDCount, {1002u}, arena);
    leaves[1].m_IndexOffset = 7;
    return state;
}

TEST(StateConstantUpgrade, OlderStatesGetCycleOffsetZeroAndClipIndicesFromLeafInfo)
{
    Owner<OldState<1>> v1;
    // The state is built in the arena of the same Owner that holds it as root, which keeps the
    // record and its storage together.
    v1.root = MakeOldState<1>(v1.arena, 2);
    TypeTree tree;
    const std::vector<UInt8> bytes = Write(v1, &tree);
    Owner<StateConstant> read;
    ASSERT_TRUE(Read(kTypeTreeReader, tree, bytes, read));
    EXPECT_EQ(0.0f, read.root->m_CycleOffset);
    ASSERT_EQ(1u, read.root->m_BlendTreeConstantCount);
    const BlendTreeConstant& converted = *read.root->m_BlendTreeConstantArray[0];
    // Node 0 is the blend itself and plays no clip, so the conversion has to give it the no-clip
    // marker and not an index from the leaf entries.
    EXPECT_EQ(kBlendNoClip, converted.m_NodeArray[0]->m_ClipID);
    EXPECT_EQ(3u, converted.m_NodeArray[1]->m_ClipID);
    // Both entries name clip B: the last match wins.
    EXPECT_EQ(7u, converted.m_NodeArray[2]->m_ClipID);
    EXPECT_EQ(2u, read.root->m_BlendTreeConstantIndexCount);

    Owner<OldState<2>> v2;
    // More leaf entries than index entries: the index array keeps its own.
    v2.root = MakeOldState<2>(v2.arena, 1);
    // A second tree is needed because the version is part of it; the bytes of one version cannot
    // be read with the tree of the other.
    TypeTree tree2;
    const std::vector<UInt8> bytes2 = Write(v2, &tree2);
    Owner<StateConstant> read2;
    ASSERT_TRUE(Read(kTypeTreeReader, tree2, bytes2, read2));
    EXPECT_EQ(0.5f, read2.root->m_CycleOffset);
    EXPECT_EQ(1u, read2.root->m_BlendTreeConstantIndexCount);
    // The clip lookup still uses the leaf entries even though there are fewer index entries than
    // leaf entries.
    EXPECT_EQ(3u, read2.root->m_BlendTreeConstantArray[0]->m_NodeArray[1]->m_ClipID);
}

struct NodeV1
{
    // Stands for a stored BlendTreeNodeConstant whose thresholds sit directly on the node. The
    // current node keeps them in a separate one-dimensional data record.
    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(m_BlendType);
        ossira::TransferBlobArray(transfer, thresholds, thresholdCount, "m_ChildThresholdArray");
    }
    UInt32 m_BlendType = 0;
    UInt32 thresholdCount = 0;
    OffsetPtr<float> thresholds;
};

TEST(BlendTreeNodeUpgrade, VersionOneThresholdsMoveIntoTheOneDimensionalData)
{
    Owner<NodeV1> old;
    old.root = BlobNew<NodeV1>(old.arena);
    Fill(old.root->thresholds, old.root->thresholdCount, {0.0f, 1.0f}, old.arena);
    TypeTree tree;
    const std::vector<UInt8> bytes = Write(old, &tree);
    Owner<BlendTreeNodeConstant> read;
    ASSERT_TRUE(Read(kTypeTreeReader, tree, bytes, read));
    // The stored data has no such record, so the reader has to create it before the two thresholds
    // can be moved there. A null pointer here would mean that they were lost.
    ASSERT_FALSE(read.root->m_Blend1dData.IsNull());
    ASSERT_EQ(2u, read.root->m_Blend1dData->m_ChildThresholdCount);
    EXPECT_EQ(1.0f, read.root->m_Blend1dData->m_ChildThresholdArray[1]);
}

// Runs a table of single faults. Each entry damages a valid constant, then checks what validation
// left in its place. The function returns false when it had to change something, but the constant
// must be usable afterwards.
TEST(ControllerConstantValidate, DamagedIndicesAreRefusedInPlace)
{
    struct Case
    {
        const char* what;
        void (*damage)(ControllerConstant&);
        bool (*refused)(const ControllerConstant&);
    };
    // These helpers are static so that the lambdas in the table can use them without a capture; a
    // lambda with a capture would not convert to the plain function pointers in Case. They return
    // mutable references from a const constant, so damage and check can share them.
    static auto machine = [](const ControllerConstant& c) -> StateMachineConstant&
    { return *c.m_StateMachineArray[0]; };
    static auto state = [](const ControllerConstant& c, UInt32 i) -> StateConstant&
    { return *machine(c).m_StateConstantArray[i]; };
    static auto runRoot = [](const ControllerConstant& c) -> BlendTreeNodeConstant&
    { return *state(c, 1).m_BlendTreeConstantArray[0]->m_NodeArray[0]; };
    // The replacement depends on the field. A bad state or any-state transition empties its list,
    // a bad default state becomes 0, a bad tree index becomes -1, a bad clip index becomes the
    // no-clip marker, and a node with unusable children or data gets the refused type. Several
    // values sit just past the end: with two states, index 2 is the first invalid one.
    const Case cases[] = {
        {"destination past the states",
         [](ControllerConstant& c) { state(c, 0).m_TransitionConstantArray[0]->m_DestinationState = 2; },
         [](const ControllerConstant& c) { return state(c, 0).m_TransitionConstantCount == 0; }},
        {"selector past the selectors",
         [](ControllerConstant& c) { machine(c).m_AnyStateTransitionConstantArray[0]->m_DestinationState = 30001; },
         [](const ControllerConstant& c) { return machine(c).m_AnyStateTransitionConstantCount == 0; }},
        {"selector transition",
         [](ControllerConstant& c)
         { machine(c).m_SelectorStateConstantArray[0]->m_TransitionConstantArray[0]->m_Destination = 29999; },
         [](const ControllerConstant& c)
         {
             // A selector keeps its bad transition and has it redirected to destination 0, unlike
             // a state, whose transition count drops to 0.
             const SelectorStateConstant& s = *machine(c).m_SelectorStateConstantArray[0];
             return s.m_TransitionConstantCount == 1 && s.m_TransitionConstantArray[0]->m_Destination == 0;
         }},
        {"default state", [](ControllerConstant& c) { machine(c).m_DefaultState = 2; },
         [](const ControllerConstant& c) { return machine(c).m_DefaultState == 0; }},
        {"blend tree index", [](ControllerConstant& c) { state(c, 0).m_BlendTreeConstantIndexArray[0] = 1; },
         [](const ControllerConstant& c) { return state(c, 0).m_BlendTreeConstantIndexArray[0] == -1; }},
        {"clip index",
         [](ControllerConstant& c) { state(c, 1).m_BlendTreeConstantArray[0]->m_NodeArray[2]->m_ClipID = 3; },
         [](const ControllerConstant& c)
         { return state(c, 1).m_BlendTreeConstantArray[0]->m_NodeArray[2]->m_ClipID == kBlendNoClip; }},
        {"child before its parent", [](ControllerConstant& c) { runRoot(c).m_ChildIndices[1] = 0; },
         [](const ControllerConstant& c) { return runRoot(c).m_BlendType == kBlendTypeRefused; }},
        {"child past the nodes", [](ControllerConstant& c) { runRoot(c).m_ChildIndices[1] = 3; },
         [](const ControllerConstant& c) { return runRoot(c).m_BlendType == kBlendTypeRefused; }},
        {"thresholds shorter than the children",
         [](ControllerConstant& c) { runRoot(c).m_Blend1dData->m_ChildThresholdCount = 1; },
         [](const ControllerConstant& c) { return runRoot(c).m_BlendType == kBlendTypeRefused; }},
        {"2D data without neighbours",
         [](ControllerConstant& c) { runRoot(c).m_BlendType = kBlendFreeformCartesian2d; },
         [](const ControllerConstant& c) { return runRoot(c).m_BlendType == kBlendTypeRefused; }},
        {"parameter slot", [](ControllerConstant& c) { c.m_Values->m_ValueArray[2].m_Index = 1; },
         [](const ControllerConstant& c) { return c.m_Values->m_Count == 0; }},
        {"layer state machine", [](ControllerConstant& c) { c.m_LayerArray[1]->m_StateMachineIndex = 2; },
         [](const ControllerConstant& c)
         { return c.m_LayerArray[1]->m_StateMachineIndex == kLayerStateMachineRefused; }},
        {"motion sets past the layers", [](ControllerConstant& c) { machine(c).m_MotionSetCount = 0x7FFFFFFF; },
         [](const ControllerConstant& c) { return machine(c).m_MotionSetCount == 2; }},
        {"layer motion set", [](ControllerConstant& c) { c.m_LayerArray[0]->m_StateMachineMotionSetIndex = 1; },
         [](const ControllerConstant& c)
         { return c.m_LayerArray[0]->m_StateMachineIndex == kLayerStateMachineRefused; }},
    };
    for (const Case& c : cases)
    {
        // Damage and refusal both change the constant in place, so each case builds its own in a
        // new arena.
        memory::ChainedAllocator arena{4096, kMemAnimation};
        ControllerConstant* constant = MakeTwoLayerConstant(arena);
        core::string fault;
        // The untouched constant has to pass first; otherwise the failure below could not be put
        // down to the damage. The 3 is the number of clips, which makes 3 the first clip index to
        // be refused.
        ASSERT_TRUE(ControllerConstantValidate(constant, 3, &fault)) << fault.c_str();
        c.damage(*constant);
        EXPECT_FALSE(ControllerConstantValidate(constant, 3, &fault)) << c.what;
        EXPECT_FALSE(fault.empty()) << c.what;
        EXPECT_TRUE(c.refused(*constant)) << c.what;
        // Refused in place: a second pass finds nothing more.
        EXPECT_TRUE(ControllerConstantValidate(constant, 3, &fault)) << c.what << ": " << fault.c_str();
    }
}

// Two separate faults are planted, a default state of 9 and a state machine index of 4, yet a load
// must report a single error for the controller. The repair is checked for all reader kinds, since
// each takes its own path through the data.
TEST_F(AnimatorControllerTest, DamagedFileDataLogsOneErrorOnLoad)
{
    ScopedObject<AnimatorController> source;
    FillTwoLayerController(*source);
    ControllerConstant* constant = source->GetControllerConstant();
    constant->m_StateMachineArray[0]->m_DefaultState = 9;
    constant->m_LayerArray[1]->m_StateMachineIndex = 4;
    TypeTree tree;
    GenerateTypeTree(*source, tree, 0);
    const std::vector<UInt8> stored = WriteObject(*source);
    for (ReaderKind kind : kAllReaders)
    {
        ScopedObject<AnimatorController> copy;
        LogCapture log;
        Read(kind, tree, stored, *copy);
        // The total is checked as well as the matching error, so that an extra message of another
        // kind also fails the test.
        EXPECT_EQ(1u, log.messages.size()) << kind;
        EXPECT_EQ(1, log.CountMessages("Animator Controller Hero has damaged data", kLogTypeError)) << kind;
        EXPECT_EQ(0u, copy->GetControllerConstant()->m_StateMachineArray[0]->m_DefaultState);
    }
}

// Stored transition and state times and condition thresholds that are not
// finite (a NaN duration leaves the cross-fade unfinished for good) take the
// record's defaults, and a condition, state or blend tree naming a parameter
// the controller lacks is said once; each line names the controller and the
// field.
TEST_F(AnimatorControllerTest, StoredTransitionValuesOutOfTheirContractAreNamedOnLoad)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Path of the transition that several cases damage. Expected lines are built from it, because
    // a message has to name the exact field by its full path in the constant.
    const char* idleToRun = "m_Controller.m_StateMachineArray[0].m_StateConstantArray[0].m_TransitionConstantArray[0]";
    using Damage = void (*)(ControllerConstant&, float);
    struct Case
    {
        Damage damage;
        float value;
        std::string line; // empty: no line
    };
    // Without a capture, the lambda converts to the function pointer type Damage. The value
    // arrives as an argument, so the same lambda serves the cases for 0.5, NaN and -1.
    const Damage duration = [](ControllerConstant& c, float v)
    { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_TransitionDuration = v; };
    const Damage threshold = [](ControllerConstant& c, float v)
    {
        c.m_StateMachineArray[0]
            ->m_StateConstantArray[0]
            ->m_TransitionConstantArray[0]
            ->m_ConditionConstantArray[0]
            ->m_EventThreshold = v;
    };
    // Valid values are included with an empty line, so the test also catches messages that should
    // not appear. A duration must be at least 0, so -1 is refused although it is finite; other
    // fields need only be finite. Each field falls back to its own default, such as 0.9 for an
    // exit time and 1 for a speed.
    const Case cases[] = {
        {duration, 0.5f, ""},
        {duration, nan, std::string(idleToRun) + ".m_TransitionDuration nan is not at least 0; 0 is used"},
        {duration, -1.0f, std::string(idleToRun) + ".m_TransitionDuration -1 is not at least 0; 0 is used"},
        {[](ControllerConstant& c, float v)
         { c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_TransitionConstantArray[0]->m_ExitTime = v; },
         inf,
         "m_Controller.m_StateMachineArray[0].m_StateConstantArray[1].m_TransitionConstantArray[0].m_ExitTime inf "
         "is not finite; 0.9 is used"},
        {threshold, nan,
         std::string(idleToRun) + ".m_ConditionConstantArray[0].m_EventThreshold nan is not finite; 0 is used"},
        {[](ControllerConstant& c, float)
         {
             // "Sprint" is not in the controller's name table, so the message can give only the
             // numeric id.
             c.m_StateMachineArray[0]
                 ->m_StateConstantArray[0]
                 ->m_TransitionConstantArray[0]
                 ->m_ConditionConstantArray[0]
                 ->m_EventID = NameID("Sprint");
         },
         0.0f,
         std::string(idleToRun) + ".m_ConditionConstantArray[0].m_EventID names the parameter id " +
             std::to_string(NameID("Sprint")) + ", which the controller lacks; the condition is never met"},
        {[](ControllerConstant& c, float)
         {
             // "Upper" is in the name table but is not a parameter, so the message can print the
             // name and must still say that the parameter is missing. Being able to resolve a name
             // does not make it a parameter.
             c.m_StateMachineArray[0]
                 ->m_SelectorStateConstantArray[0]
                 ->m_TransitionConstantArray[0]
                 ->m_ConditionConstantArray[0]
                 ->m_EventID = NameID("Upper");
         },
         0.0f,
         "m_Controller.m_StateMachineArray[0].m_SelectorStateConstantArray[0].m_TransitionConstantArray[0]."
         "m_ConditionConstantArray[0].m_EventID names the parameter \"Upper\", which the controller lacks; the "
         "condition is never met"},
        {[](ControllerConstant& c, float v) { c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_Speed = v; }, nan,
         "m_Controller.m_StateMachineArray[0].m_StateConstantArray[1].m_Speed nan is not finite; 1 is used"},
        {[](ControllerConstant& c, float)
         {
             // An unknown parameter on a blend node is reported but reads as 0, whereas in a
             // condition it means that the condition is never met.
             c.m_StateMachineArray[0]
                 ->m_StateConstantArray[1]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_BlendEventID = NameID("Sprint");
         },
         0.0f,
         "m_Controller.m_StateMachineArray[0].m_StateConstantArray[1].m_BlendTreeConstantArray[0].m_NodeArray[0]."
         "m_BlendEventID names the parameter id " +
             std::to_string(NameID("Sprint")) + ", which the controller lacks; it reads as 0"},
        {[](ControllerConstant& c, float)
         {
             // Covers the direct blend, where each child has its own parameter id; the message has
             // to carry the index of the child as well.
             c.m_StateMachineArray[1]
                 ->m_StateConstantArray[0]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_BlendDirectData->m_ChildBlendEventIDArray[1] = NameID("Upper");
         },
         0.0f,
         "m_Controller.m_StateMachineArray[1].m_StateConstantArray[0].m_BlendTreeConstantArray[0].m_NodeArray[0]."
         "m_BlendDirectData.m_ChildBlendEventIDArray[1] names the parameter \"Upper\", which the controller lacks; "
         "it reads as 0"},
        {[](ControllerConstant& c, float v) { c.m_LayerArray[1]->m_DefaultWeight = v; }, nan,
         "m_Controller.m_LayerArray[1].m_DefaultWeight nan is not finite; 1 is used"},
        {[](ControllerConstant& c, float v) { c.m_LayerArray[1]->m_DefaultWeight = v; }, 0.25f, ""},
        {[](ControllerConstant& c, float v) { c.m_DefaultValues->m_FloatValues[1] = v; }, -inf,
         "m_Controller.m_DefaultValues.m_FloatValues[1] -inf is not finite; 0 is used"},
        {[](ControllerConstant& c, float v)
         {
             // A threshold gets no substitute value. The whole node is left out, because the
             // position of a child in the blend depends on it.
             c.m_StateMachineArray[0]
                 ->m_StateConstantArray[1]
                 ->m_BlendTreeConstantArray[0]
                 ->m_NodeArray[0]
                 ->m_Blend1dData->m_ChildThresholdArray[1] = v;
         },
         nan,
         "m_Controller.m_StateMachineArray[0].m_StateConstantArray[1].m_BlendTreeConstantArray[0].m_NodeArray[0]."
         "m_Blend1dData.m_ChildThresholdArray[1] nan is not finite; the node is left out"},
    };
    for (const Case& c : cases)
    {
        // The damage is done to the source itself, so each case starts from a newly filled
        // controller.
        ScopedObject<AnimatorController> source;
        FillTwoLayerController(*source);
        c.damage(*source->GetControllerConstant(), c.value);
        TypeTree tree;
        GenerateTypeTree(*source, tree, 0);
        const std::vector<UInt8> stored = WriteObject(*source);
        for (ReaderKind kind : kAllReaders)
        {
            ScopedObject<AnimatorController> copy;
            // The capture begins before the read and is new for each reader, so the counts below
            // belong to one load only.
            LogCapture log;
            Read(kind, tree, stored, *copy);
            if (c.line.empty())
            {
                EXPECT_TRUE(log.messages.empty()) << kind;
                continue;
            }
            // Must be an ASSERT, because the next check indexes the first message.
            ASSERT_EQ(1u, log.messages.size()) << kind << " " << c.line;
            // The copy was read from bytes in memory, so the place that would otherwise name a
            // file says that there is none.
            EXPECT_EQ("(not from a file): AnimatorController 'Hero': " + c.line, log.messages[0].text) << kind;
        }
    }
}

// Follows repaired values one step further, into the runtime memory built from the constant. A NaN
// layer weight must arrive as 1 and an infinite float default as 0, with one message for each of
// the two.
TEST_F(AnimatorControllerTest, NewMemoriesOfAStoredControllerStartFromFiniteDefaults)
{
    ScopedObject<AnimatorController> source;
    FillTwoLayerController(*source);
    source->GetControllerConstant()->m_LayerArray[1]->m_DefaultWeight = std::numeric_limits<float>::quiet_NaN();
    source->GetControllerConstant()->m_DefaultValues->m_FloatValues[0] = std::numeric_limits<float>::infinity();
    TypeTree tree;
    GenerateTypeTree(*source, tree, 0);
    const std::vector<UInt8> stored = WriteObject(*source);
    for (ReaderKind kind : kAllReaders)
    {
        ScopedObject<AnimatorController> copy;
        LogCapture log;
        Read(kind, tree, stored, *copy);
        EXPECT_EQ(2u, log.messages.size()) << kind;
        ossira::memory::OssiraAllocator allocator(kMemAnimation);
        ControllerMemory* memory = CreateControllerMemory(copy->GetControllerConstant(), allocator);
        ASSERT_NE(nullptr, memory);
        ASSERT_EQ(2u, memory->m_LayerCount);
        EXPECT_EQ(1.0f, memory->m_LayerWeights[0]) << kind;
        EXPECT_EQ(1.0f, memory->m_LayerWeights[1]) << kind;
        // The count is checked before the float values are read, since indexing an empty array
        // would be invalid.
        ASSERT_LE(2u, memory->m_Values->m_FloatCount);
        EXPECT_EQ(0.0f, memory->m_Values->m_FloatValues[0]) << kind;
        // The memory has to be returned to the allocator it was created with, while that allocator
        // is still in scope.
        DestroyControllerMemory(memory, allocator);
    }
}

// Complements the message test above, which damages the second threshold: here the first one is
// NaN, and the check is on the loaded node, which must carry the refused type.
TEST_F(AnimatorControllerTest, AStoredBlendNodeWithAThresholdThatIsNotANumberIsLeftOut)
{
    ScopedObject<AnimatorController> source;
    FillTwoLayerController(*source);
    source->GetControllerConstant()
        ->m_StateMachineArray[0]
        ->m_StateConstantArray[1]
        ->m_BlendTreeConstantArray[0]
        ->m_NodeArray[0]
        ->m_Blend1dData->m_ChildThresholdArray[0] = std::numeric_limits<float>::quiet_NaN();
    TypeTree tree;
    GenerateTypeTree(*source, tree, 0);
    const std::vector<UInt8> stored = WriteObject(*source);
    for (ReaderKind kind : kAllReaders)
    {
        ScopedObject<AnimatorController> copy;
        LogCapture log;
        Read(kind, tree, stored, *copy);
        EXPECT_EQ(1u, log.messages.size()) << kind;
        const ControllerConstant* loaded = copy->GetControllerConstant();
        const BlendTreeNodeConstant* runRoot =
            loaded->m_StateMachineArray[0]->m_StateConstantArray[1]->m_BlendTreeConstantArray[0]->m_NodeArray[0].Get();
        EXPECT_EQ(kBlendTypeRefused, runRoot->m_BlendType) << kind;
        // The direct node of the other machine holds no float data to check.
        EXPECT_EQ(kBlendDirect, loaded->m_StateMachineArray[1]
                                    ->m_StateConstantArray[0]
                                    ->m_BlendTreeConstantArray[0]
                                    ->m_NodeArray[0]
                                    ->m_BlendType)
            << kind;
    }
}

// The two first requests come to 80 bytes, yet 8 more are refused under a budget of 100, so more
// than the plain size is counted. Charging size plus alignment would fit: 48 and 48 make 96,
// another 16 is too much, and the final 2 still fit. A refused request does not block a smaller
// one after it.
TEST(BudgetAllocator, RefusesOnceItsBudgetIsSpent)
{
    memory::ChainedAllocator arena{4096, kMemAnimation};
    ossira::BudgetAllocator budget(arena, 100);
    EXPECT_NE(nullptr, budget.Allocate(40, 8));
    EXPECT_NE(nullptr, budget.Allocate(40, 8));
    EXPECT_EQ(nullptr, budget.Allocate(8, 8));
    EXPECT_NE(nullptr, budget.Allocate(1, 1));
}
// Writes a controller and its clips to one file, loads the controller and checks that it builds
// shared bindings once. It then checks that messages from a clip pass through the controller to
// the controller's own users.
TEST_F(AnimatorControllerTest, ALoadedControllerBindsItsClipsAndPassesTheirChangesOn)
{
    blending_controller::BlendingController blend(2, false);
    // Each clip gets the same two bindings, attributes 100 and 101. Equal bindings are merged, so
    // the loaded set must hold two float entries, not two for each clip.
    for (UInt32 k = 0; k < blending_controller::kClipCount; ++k)
        for (UInt32 c = 0; c < 2; ++c)
        {
            GenericBinding binding;
            binding.path = 0;
            binding.attribute = 100 + c;
            binding.typeID = 108;
            blend.Clip(k).GetBindingConstant().genericBindings.push_back(binding);
        }
    TempFolder folder;
    const std::string path = folder.path() + "/controller.assets";
    {
        std::vector<std::pair<SInt64, Object*>> objects = {{1, &blend.Controller()}};
        // Clips take the identifiers after the controller's 1, starting at 2. They are written to
        // the same file, so the controller's references to them can be resolved on load.
        for (UInt32 k = 0; k < blending_controller::kClipCount; ++k)
            objects.push_back({SInt64(2 + k), &blend.Clip(k)});
        ASSERT_TRUE(WriteObjectsToFile(path.c_str(), objects));
    }
    EXPECT_EQ(nullptr, blend.Controller().GetAnimationSetBindings()) << "a controller made in code builds none";
    Object* object =
        PPtr<Object>::Dereference(GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1));
    ASSERT_NE(nullptr, object);
    AnimatorController& loaded = static_cast<AnimatorController&>(*object);
    AnimationSetBindings* bindings = loaded.GetAnimationSetBindings();
    ASSERT_NE(nullptr, bindings);
    EXPECT_EQ(2u, bindings->floatBindingCount) << "the four clips drive the same two properties";
    ASSERT_EQ(blending_controller::kClipCount, bindings->animationSet->m_ClipCount);
    // The bindings keep the order of the controller's clip list, so the same index can be used in
    // both.
    EXPECT_EQ(loaded.GetClips()[3].Get(), bindings->animationSet->m_ClipConstant[3].m_Clip);
    // The second curve of the last clip leads to shared float 1, the entry that the other clips
    // use for that attribute.
    EXPECT_EQ(1, bindings->animationSet->m_ClipConstant[3].m_FloatIndex[1]);
    // A second awake must return the same pointer. Rebuilding without a change would leave holders
    // of the earlier pointer with stale data.
    loaded.AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(bindings, loaded.GetAnimationSetBindings()) << "built once";

    ControllerUser* user = CreateObject<ControllerUser>();
    // Adds the user to the controller's list of users, which is the only link the messages below
    // can travel along.
    user->users.AddUser(loaded.GetObjectUsers());
    // The clip notifies its own users, among them the controller, which passes the news on as its
    // own message. Both a changed and a deleted clip count as a change of the controller.
    loaded.GetClips()[1]->NotifyObjectUsers(kDidModifyMotion);
    EXPECT_EQ(1, user->messages);
    loaded.GetClips()[2]->NotifyObjectUsers(kDidDeleteMotion);
    EXPECT_EQ(2, user->messages);
    // Going away, the controller tells its users first.
    std::vector<Object*> clips;
    // The clip pointers are collected now because the list belongs to the controller and goes away
    // with it.
    for (const PPtr<AnimationClip>& clip : loaded.GetClips())
        clips.push_back(clip.Get());
    Object::Delete(&loaded);
    EXPECT_EQ(3, user->messages);
    Object::Delete(user);
    // Loaded objects would outlive the world and hold instance ids a later
    // load may be given.
    for (Object* clip : clips)
        Object::Delete(clip);
}

// The clip bindings follow their clips: a changed clip's new curve is bound,
// and a deleted clip is left out rather than kept by its old address.
TEST_F(AnimatorControllerTest, ClipBindingsAreBuiltAgainAfterAClipChangesOrGoes)
{
    blending_controller::BlendingController blend(2, false);
    AnimatorController& controller = blend.Controller();
    AnimationClip* extra = CreateObject<AnimationClip>();
    // The extra clip is appended after the built-in ones, so its index in the clip list and in the
    // bindings is kClipCount.
    controller.GetClips().push_back(PPtr<AnimationClip>(extra));
    // A controller made in code has no bindings until this call builds them.
    controller.AwakeAfterLoad(kDefaultAwakeFromLoad);
    const AnimationSetBindings* built = controller.GetAnimationSetBindings();
    ASSERT_NE(nullptr, built);
    // The count is copied now because the rebuild further down replaces the set; the old pointer
    // should not be read after that.
    const UInt64 floats = built->floatBindingCount;
    ASSERT_EQ(extra, built->animationSet->m_ClipConstant[blending_controller::kClipCount].m_Clip);
    ControllerUser* user = CreateObject<ControllerUser>();
    user->users.AddUser(controller.GetObjectUsers());

    GenericBinding added;
    // Attribute 200 is meant to match no existing binding, so exactly one float entry should be
    // added.
    added.attribute = 200;
    added.typeID = 108;
    blend.Clip(1).GetBindingConstant().genericBindings.push_back(added);
    // Editing the clip's binding constant does not tell anyone. The notification is what makes the
    // controller discard its bindings, so that the next request builds them again.
    blend.Clip(1).NotifyObjectUsers(kDidModifyMotion);
    EXPECT_EQ(1, user->messages);
    const AnimationSetBindings* changed = controller.GetAnimationSetBindings();
    ASSERT_NE(nullptr, changed);
    EXPECT_EQ(floats + 1, changed->floatBindingCount) << "the changed clip's new curve";
    EXPECT_EQ(changed, controller.GetAnimationSetBindings()) << "built once per change";

    // No explicit notification is needed here: deleting the clip sends its own message, which
    // brings the user's total to 2.
    Object::Delete(extra);
    EXPECT_EQ(2, user->messages);
    const AnimationSetBindings* after = controller.GetAnimationSetBindings();
    ASSERT_NE(nullptr, after);
    // The slot of the deleted clip stays, with a null clip, so the count is unchanged and the
    // indices of the remaining clips do not shift.
    ASSERT_EQ(blending_controller::kClipCount + 1, after->animationSet->m_ClipCount);
    EXPECT_EQ(nullptr, after->animationSet->m_ClipConstant[blending_controller::kClipCount].m_Clip);
    EXPECT_EQ(&blend.Clip(0), after->animationSet->m_ClipConstant[0].m_Clip);
    Object::Delete(user);
}
} // namespace AnimatorControllerTests
