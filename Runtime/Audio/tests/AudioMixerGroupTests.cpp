/*
 * Checks that an audio mixer group survives a binary write and read, that its references are
 * visited in order, and that its type tree lists the serialized fields. The fixture starts an
 * object world for each test, and groups made through its helper are deleted before that world
 * stops. The two tests cover opposite wake-up paths: a loaded group must keep the identifier it
 * was stored with, while a group instantiated at run time must be given a new one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Audio/mixer/AudioMixerGroup.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "tests/support/ObjectWorld.h"

namespace audio_mixer_group_tests
{
class AudioMixerGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
    }
    void TearDown() override
    {
        // Objects go first, while the world that StartObjectWorld set up still exists.
        for (Object* object : made)
            Object::Delete(object);
        StopObjectWorld();
    }
    AudioMixerGroup* Make()
    {
        AudioMixerGroup* group = CreateObject<AudioMixerGroup>();
        made.push_back(group);
        return group;
    }
    std::vector<Object*> made;
};

// Records every reference the remap pass visits, in order.
struct VisitLog : GenerateIDFunctor
{
    InstanceID GenerateInstanceID(InstanceID id, SInt32) override
    {
        visited.push_back(id);
        // Returning the same id leaves the references unchanged, so the pass only observes.
        return id;
    }
    std::vector<InstanceID> visited;
};

TEST_F(AudioMixerGroupTest, RoundTripsItsMixerIdentifierAndChildrenInOrder)
{
    const TypeRecord* record = GetTypeRegistry()->FindTypeByName("AudioMixerGroup");
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(273, record->persistentTypeID);

    AudioMixerGroup* stored = Make();
    EXPECT_FALSE(stored->GetGroupID().IsValid());
    EXPECT_TRUE(stored->GetChildren().empty());
    stored->SetName("Music");
    stored->m_AudioMixer.SetInstanceID(InstanceID(40));
    stored->m_GroupID = GUID(1, 2, 3, 0xdeadbeef);
    // The ids are deliberately unsorted: after loading, index 1 must hold 8, whereas a sorted list
    // would hold 10 there.
    for (int id : {12, 8, 10})
    {
        PPtr<AudioMixerGroup> child;
        child.SetInstanceID(InstanceID(id));
        stored->m_Children.push_back(child);
    }

    dynamic_array<UInt8> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer writer;
        writer.GetWriter().Init(sink);
        static_cast<Object*>(stored)->TransferWrite(writer);
        // Writing has to be completed before the buffer is read back or its size is used.
        ASSERT_TRUE(writer.GetWriter().CompleteWriting());
    }
    AudioMixerGroup* loaded = Make();
    MemoryCacheReader cache(bytes);
    BinaryReadTransfer reader;
    reader.GetReader().Init(cache, 0, bytes.size());
    static_cast<Object*>(loaded)->TransferRead(reader);
    // The reader must stop exactly at the end of the data, so a field written but not read, or the
    // reverse, shows up here.
    EXPECT_EQ(bytes.size(), reader.GetReader().End());
    EXPECT_STREQ("Music", loaded->GetName());
    EXPECT_EQ(GUID(1, 2, 3, 0xdeadbeef), loaded->GetGroupID());
    ASSERT_EQ(3u, loaded->GetChildren().size());
    EXPECT_EQ(InstanceID(8), loaded->GetChildren()[1].GetInstanceID());

    // A loaded group keeps its identifier.
    loaded->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(GUID(1, 2, 3, 0xdeadbeef), loaded->GetGroupID());

    VisitLog log;
    PPtrRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&log);
    loaded->TransferRemapPPtrs(remap);
    // The mixer reference comes first, then the children in stored order, matching the field order
    // checked below.
    EXPECT_EQ((std::vector<InstanceID>{InstanceID(40), InstanceID(12), InstanceID(8), InstanceID(10)}), log.visited);

    TypeTree tree;
    GenerateTypeTree(*loaded, tree, 0);
    TypeTreeIterator field = tree.Root().FirstChild();
    const char* expected[][2] = {
        {"m_Name", "string"}, {"m_AudioMixer", "PPtr<AudioMixer>"}, {"m_GroupID", "GUID"}, {"m_Children", "vector"}};
    for (const auto& row : expected)
    {
        ASSERT_FALSE(field.IsNull());
        EXPECT_STREQ(row[0], field.Name());
        EXPECT_STREQ(row[1], field.Type());
        field = field.NextSibling();
    }
    // Null after four steps proves that no fifth field follows.
    EXPECT_TRUE(field.IsNull());
    // Two sibling steps from m_Name reach m_GroupID, whose first child is the first of its four
    // words; three more steps give data[3].
    TypeTreeIterator word = tree.Root().FirstChild().NextSibling().NextSibling().FirstChild();
    EXPECT_STREQ("data[3]", word.NextSibling().NextSibling().NextSibling().Name());
    EXPECT_STREQ("unsigned int", word.Type());
}

TEST_F(AudioMixerGroupTest, GroupsMadeAtRunTimeGetFreshIdentifiers)
{
    AudioMixerGroup* first = Make();
    AudioMixerGroup* second = Make();
    // The instantiate mode is what makes waking assign an identifier; the default mode above left
    // the loaded one alone.
    first->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    second->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    EXPECT_TRUE(first->GetGroupID().IsValid());
    EXPECT_TRUE(second->GetGroupID().IsValid());
    EXPECT_FALSE(first->GetGroupID() == second->GetGroupID());
    EXPECT_EQ(0, first->GetAudioMixer().GetInstanceID());
}
} // namespace audio_mixer_group_tests
