/*
 * Builds LOD groups over real mesh renderers and checks that the group, its record in the manager
 * and the renderers' scene nodes agree after every change. A level list goes in through SetLODs,
 * registration turns it into a group index and a level mask on each node, and culling reads those
 * two values. The second half needs no renderers: it writes a group to bytes, reads them into a
 * fresh one and checks conversion, repair and the script entry points. The manager is shared by
 * the whole process, so tests compare record counts relatively and undo what they leave in it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Graphics/Mesh/MeshSerialize.h"
#include "Runtime/Renderers/LODGroup.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/CullingLODSelection.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedInternalCalls.h"

namespace lod_group_tests
{
using renderer_test::RendererWorldTest;

// Fixture for both namespaces. Its two node readers return what registration wrote, so a test can
// tell the group's own view from what culling will see.
class LODGroupTest : public RendererWorldTest
{
protected:
    // A group on its own game object; levels list the renderers given.
    LODGroup* MakeGroup(const char* name, const std::vector<std::vector<Renderer*>>& levels,
                        std::vector<float> heights = {0.6f, 0.3f, 0.1f})
    {
        GameObject* go = scene_test::MakeGameObject(name);
        LODGroup* group = CreateObject<LODGroup>();
        go->AddComponentInternal(group);
        std::vector<LOD> lods(levels.size());
        for (size_t i = 0; i < levels.size(); ++i)
        {
            // Heights are indexed by level without a check, so a caller giving more than the three
            // default levels must pass its own heights.
            lods[i].screenRelativeHeight = heights[i];
            for (Renderer* renderer : levels[i])
                lods[i].renderers.push_back(LODRenderer{PPtr<Renderer>(renderer)});
        }
        // Joining an active game object registers the group; new levels
        // register it again.
        EXPECT_TRUE(group->IsRegistered());
        group->SetLODs(lods);
        return group;
    }

    // Only the index bits of the flags are kept, so the result compares directly with
    // GetManagerIndex; 0 means the renderer is in no LOD group.
    static UInt32 GroupIndex(Renderer* renderer)
    {
        return renderer->GetSceneNode()->flags & SceneNode::kLODGroupIndexMask;
    }
    // Bit i is set when the renderer belongs to level i, so a renderer listed in several levels
    // has several bits.
    static int Mask(Renderer* renderer) { return renderer->GetSceneNode()->lodMask; }
};

TEST_F(LODGroupTest, RegistrationWritesGroupIndexAndLevelMasksIntoSceneEntries)
{
    MeshRenderer* a = MakeRenderer("A", MakeMesh());
    MeshRenderer* b = MakeRenderer("B", MakeMesh());
    MeshRenderer* c = MakeRenderer("C", MakeMesh());
    LODGroup* group = MakeGroup("G", {{a}, {b}, {b, c}});
    // Must hold before the cast below: -1, the index of an unregistered group, would turn into a
    // huge unsigned number, and 0 would match a renderer without a group.
    ASSERT_GT(group->GetManagerIndex(), 0);
    const UInt32 index = UInt32(group->GetManagerIndex());
    EXPECT_EQ(a->GetLODGroup(), group);
    EXPECT_EQ(GroupIndex(a), index);
    // A is in level 0 only, 1 << 0 = 1. B is in levels 1 and 2, 2 | 4 = 6. C is in level 2 only,
    // 4.
    EXPECT_EQ(Mask(a), 1);
    EXPECT_EQ(Mask(b), 6);
    EXPECT_EQ(Mask(c), 4);
    // The levels hold four entries, but B appears twice and is registered once.
    EXPECT_EQ(group->GetRegisteredRenderers().size(), 3u);

    // The camera's arrays decide what culling shows: level 1 at distance 2.
    CameraLODParameters camera;
    // A level ends at world size / height. For size 1 that is 1 / 0.6 = 1.67 for level 0 and 1 /
    // 0.3 = 3.33 for level 1, so distance 2 falls in level 1.
    camera.position = Vector3f(0.0f, 0.0f, 2.0f);
    LODDataArrays arrays = GetLODGroupManager().UpdateCamera(camera, nullptr, 0.0f);
    EXPECT_FALSE(culling_lod::CullingKeeps(*a->GetSceneNode(), &arrays, 1));
    // Level 1 is bit 2. B's mask 6 contains it; A's 1 and C's 4 do not.
    EXPECT_TRUE(culling_lod::CullingKeeps(*b->GetSceneNode(), &arrays, 1));
    EXPECT_FALSE(culling_lod::CullingKeeps(*c->GetSceneNode(), &arrays, 1));
    // UpdateCamera was given a null camera as its key, so the same key removes that entry from the
    // shared manager.
    GetLODGroupManager().RemoveCamera(nullptr);

    // Leaving and re-entering the scene asks the group again.
    b->SetEnabled(false);
    b->SetEnabled(true);
    EXPECT_EQ(GroupIndex(b), index);
    EXPECT_EQ(Mask(b), 6);

    // Unregistering must also clear the renderers: a leftover index in a node would point at a
    // slot that another group may take later.
    group->Unregister();
    EXPECT_EQ(group->GetManagerIndex(), -1);
    EXPECT_EQ(a->GetLODGroup(), nullptr);
    EXPECT_EQ(GroupIndex(a), 0u);
    EXPECT_EQ(Mask(b), 0);
}

TEST_F(LODGroupTest, RendererOfAnotherGroupWarnsAndStaysWhereItWas)
{
    MeshRenderer* a = MakeRenderer("A", MakeMesh());
    MeshRenderer* b = MakeRenderer("B", MakeMesh());
    LODGroup* first = MakeGroup("First", {{a}});
    LogCapture log;
    LODGroup* second = MakeGroup("Second", {{a, b}});
    // The capture starts before the second group is made because the warning comes while its
    // levels are registered. The group being registered is named first, the one that keeps the
    // renderer second.
    EXPECT_EQ(log.CountMessages("Renderer 'A' is registered with more than one LODGroup ('Second' and 'First').",
                                kLogTypeWarning),
              1);
    EXPECT_EQ(a->GetLODGroup(), first);
    // The conflict costs the second group only the contested renderer; B still joins.
    EXPECT_EQ(b->GetLODGroup(), second);

    // Removing the first record moves the second group's record into its
    // slot, and its renderers follow.
    const int firstIndex = first->GetManagerIndex();
    // The index is saved first because unregistering resets it to -1. Code that holds a manager
    // index across another group's removal can therefore be left with a stale one.
    first->Unregister();
    EXPECT_EQ(second->GetManagerIndex(), firstIndex);
    EXPECT_EQ(GroupIndex(b), UInt32(firstIndex));
    EXPECT_EQ(Mask(b), 1);
}

TEST_F(LODGroupTest, DisabledGroupLeavesRenderersOutsideLOD)
{
    MeshRenderer* a = MakeRenderer("A", MakeMesh());
    LODGroup* group = MakeGroup("G", {{a}});
    // Counted after the group has registered, so the difference of one holds whatever other
    // records the manager has.
    const int records = GetLODGroupManager().GetRecordCount();
    group->SetEnabled(false);
    // Index 0 marks a group that is disabled but still registered, unlike -1 after Unregister.
    // That is why A still names its group below although its node carries no index.
    EXPECT_EQ(group->GetManagerIndex(), 0);
    EXPECT_EQ(GetLODGroupManager().GetRecordCount(), records - 1);
    EXPECT_EQ(GroupIndex(a), 0u);
    EXPECT_EQ(a->GetLODGroup(), group);
    group->SetEnabled(true);
    EXPECT_GT(GroupIndex(a), 0u);
}

TEST_F(LODGroupTest, ForceLODChecksTheLevelRange)
{
    MeshRenderer* a = MakeRenderer("A", MakeMesh());
    // The empty second level still counts, which makes 1 the highest level that can be forced.
    LODGroup* group = MakeGroup("G", {{a}, {}});
    const int index = group->GetManagerIndex();
    group->ForceLOD(1);
    // The forced level is kept as a mask, 1 << 1 = 2; forcing -1 clears it to 0, which means no
    // level is forced.
    EXPECT_EQ(GetLODGroupManager().GetRecord(index).forcedMask, 2);
    group->ForceLOD(-1);
    EXPECT_EQ(GetLODGroupManager().GetRecord(index).forcedMask, 0);
    LogCapture log;
    // With two levels, 2 is the first index out of range: the call warns and leaves the mask at 0.
    group->ForceLOD(2);
    EXPECT_EQ(
        log.CountMessages("SetLODs: Attempting to force a LOD outside the number available LODs", kLogTypeWarning), 1);
    EXPECT_EQ(GetLODGroupManager().GetRecord(index).forcedMask, 0);
}

TEST_F(LODGroupTest, DestroyedRendererLeavesTheGroupList)
{
    MeshRenderer* a = MakeRenderer("A", MakeMesh());
    MeshRenderer* b = MakeRenderer("B", MakeMesh());
    LODGroup* group = MakeGroup("G", {{a, b}});
    // Runs the renderer's teardown without freeing it; the group must drop its pointer at this
    // point, or its list would refer to a dead renderer.
    a->CleanupBeforeDestroy();
    ASSERT_EQ(group->GetRegisteredRenderers().size(), 1u);
    EXPECT_EQ(group->GetRegisteredRenderers()[0], b);
}

TEST_F(LODGroupTest, WorldPlacementFollowsTransformAndBoundsFitTheRenderers)
{
    MeshRenderer* a = MakeRenderer("A", MakeMesh());
    LODGroup* group = MakeGroup("G", {{a}});
    Transform* transform = group->GetGameObject().GetTransform();
    // The negative axis shows that the largest absolute scale counts: 1 * |-3| = 3 world units,
    // and 3 / 0.6 = 5 for the first threshold.
    transform->SetLocalScale(Vector3f(1.0f, -3.0f, 2.0f));
    transform->SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
    // Scale changes rebuild the record; a move only updates the point.
    group->OnTransformChanged(kScaleChanged);
    // The index is fetched again for each check, so nothing here relies on a rebuilt record
    // keeping its slot.
    EXPECT_FLOAT_EQ(GetLODGroupManager().GetRecord(group->GetManagerIndex()).worldSize, 3.0f);
    EXPECT_FLOAT_EQ(GetLODGroupManager().GetRecord(group->GetManagerIndex()).thresholds[0], 5.0f);
    group->OnTransformChanged(kPositionChanged);
    EXPECT_FLOAT_EQ(GetLODGroupManager().GetRecord(group->GetManagerIndex()).worldReferencePoint.y, 5.0f);

    // Back to the identity, so the local bounds can be read straight from the mesh: centre z (0 +
    // 0.5) / 2 = 0.25, and size 2 from the longest side.
    transform->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    transform->SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    group->RecalculateBounds();
    // The quad spans x and y -1..1 and z 0..0.5.
    EXPECT_NEAR(group->GetLocalReferencePoint().z, 0.25f, 1e-5f);
    EXPECT_NEAR(group->GetLocalReferencePoint().x, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(group->GetSize(), 2.0f);
    EXPECT_GT(group->GetManagerIndex(), 0);

    // Without renderers there are no bounds to fit, and the group falls back to size 1 around its
    // own origin.
    group->SetLODs({});
    group->RecalculateBounds();
    EXPECT_FLOAT_EQ(group->GetSize(), 1.0f);
    EXPECT_EQ(group->GetLocalReferencePoint().z, 0.0f);
}

TEST_F(LODGroupTest, ContextResetGivesThreeLevelsAndConsistencyCutsToEight)
{
    // This group never joins a game object, so nothing else owns it and the test deletes it
    // itself.
    LODGroup* group = CreateObject<LODGroup>();
    group->ResetFromContext();
    ASSERT_EQ(group->GetLODCount(), 3);
    EXPECT_FLOAT_EQ(group->GetLODs()[1].screenRelativeHeight, 0.3f);
    group->SetLODs(std::vector<LOD>(10));
    EXPECT_EQ(group->GetLODCount(), 8);
    Object::Delete(group);
}
} // namespace lod_group_tests

namespace lod_group_stored_form_tests
{
using lod_group_tests::LODGroupTest;

// Refers to a renderer by number alone. No such object has to exist, since these tests compare
// only the ID.
LODRenderer RendererRef(InstanceID id)
{
    LODRenderer entry;
    entry.renderer.SetInstanceID(id);
    return entry;
}

// A level as the first stored version kept it.
struct OldLevel
{
    float screenRelativeHeight = 0.0f;
    // The fade mode was kept per level here; when read, the group's single mode is taken from it.
    int fadeMode = 0;
    float fadeTransitionWidth = 0.0f;
    std::vector<LODRenderer> renderers;

    static const char* GetTypeString() { return "LODStruct50"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(fadeMode, "fadeMode");
        transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
        transfer.Transfer(renderers, "renderers");
    }
};

// A group as the first stored version kept it.
struct LODGroupVersion1
{
    // Declared under the real class's name, so the type tree made from this struct describes a
    // LODGroup.
    DECLARE_SERIALIZE(LODGroup)
    PPtr<Object> m_GameObject;
    MeshSerializedVector3f m_LocalReferencePoint;
    // Differs from the fallback size 1, so reading 4 back proves that the stored value was used.
    float m_Size = 4.0f;
    int m_FadeMode = 0;
    bool m_AnimateCrossFading = false;
    std::vector<OldLevel> m_LODs;
    bool m_Enabled = true;
};

template <class TransferFunction> void LODGroupVersion1::Transfer(TransferFunction& transfer)
{
    // Marks the data as version 1, which is what leads the reader to convert the levels. The
    // fields below must keep this order, as it is the stored layout.
    transfer.SetVersion(1);
    TRANSFER(m_GameObject);
    TRANSFER(m_LocalReferencePoint);
    TRANSFER(m_Size);
    TRANSFER(m_FadeMode);
    TRANSFER(m_AnimateCrossFading);
    // Pads after the one-byte bool so that the level array starts aligned.
    transfer.Align();
    TRANSFER(m_LODs);
    TRANSFER(m_Enabled);
    transfer.Align();
}

TEST_F(LODGroupTest, StoredFormRoundTripsItsFields)
{
    LODGroup* source = CreateObject<LODGroup>();
    source->SetLocalReferencePoint(Vector3f(1.0f, 2.0f, 3.0f));
    source->SetSize(7.0f);
    source->SetFadeMode(1);
    source->SetAnimateCrossFading(true);
    std::vector<LOD> lods(2);
    lods[0].screenRelativeHeight = 0.5f;
    lods[1].screenRelativeHeight = 0.2f;
    lods[1].fadeTransitionWidth = 0.25f;
    lods[1].renderers.push_back(RendererRef(1234));
    source->SetLODs(lods);

    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*source), tree, 0);
    std::vector<std::string> names;
    // Walks only the direct children, so the fields inside a level do not appear; the comparison
    // covers order as well as names.
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.Name());
    const std::vector<std::string> expected = {
        "m_GameObject", "m_LocalReferencePoint", "m_Size", "m_FadeMode", "m_AnimateCrossFading", "m_LODs", "m_Enabled"};
    EXPECT_EQ(names, expected);

    LODGroup* read = CreateObject<LODGroup>();
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*read, serialize_test::WriteObjectBytes(*source)));
    EXPECT_EQ(read->GetLocalReferencePoint().z, 3.0f);
    EXPECT_EQ(read->GetSize(), 7.0f);
    EXPECT_EQ(read->GetFadeMode(), 1);
    EXPECT_TRUE(read->GetAnimateCrossFading());
    ASSERT_EQ(read->GetLODCount(), 2);
    EXPECT_EQ(read->GetLODs()[1].fadeTransitionWidth, 0.25f);
    ASSERT_EQ(read->GetLODs()[1].renderers.size(), 1u);
    EXPECT_EQ(read->GetLODs()[1].renderers[0].renderer.GetInstanceID(), InstanceID(1234));
    Object::Delete(read);
    Object::Delete(source);
}

TEST_F(LODGroupTest, StoredValuesOutsideTheirContractTakeTheDefaultsWithALine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    LODGroup* source = CreateObject<LODGroup>();
    source->SetLocalReferencePoint(Vector3f(1.0f, nan, 3.0f));
    // The bad values have to survive the setters and the write, or the read group would have
    // nothing to repair.
    source->SetSize(inf);
    source->SetFadeMode(7);
    std::vector<LOD> lods(2);
    // Level 0 is valid throughout, to show that repair touches only the bad fields.
    lods[0].screenRelativeHeight = 0.5f;
    lods[0].fadeTransitionWidth = 0.25f;
    lods[1].screenRelativeHeight = nan;
    lods[1].fadeTransitionWidth = -inf;
    source->SetLODs(lods);

    LODGroup* read = CreateObject<LODGroup>();
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*read, serialize_test::WriteObjectBytes(*source)));
    // Capturing starts after the read, so the count of five below covers CheckConsistency alone:
    // one line for each bad field.
    LogCapture log;
    read->CheckConsistency();
    for (const char* line :
         {"m_LocalReferencePoint (1, nan, 3) is not finite; (0, 0, 0) is used", "m_Size inf is not finite; 1 is used",
          "m_FadeMode 7 is not in [0, 2]; 0 is used", "m_LODs[1].screenRelativeHeight nan is not finite; 0 is used",
          "m_LODs[1].fadeTransitionWidth -inf is not finite; 0 is used"})
        EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line;
    EXPECT_EQ(5u, log.messages.size());
    // One bad component replaces the whole vector; the finite 1 and 3 are not kept.
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), read->GetLocalReferencePoint());
    EXPECT_EQ(1.0f, read->GetSize());
    EXPECT_EQ(0, read->GetFadeMode());
    ASSERT_EQ(2, read->GetLODCount());
    EXPECT_EQ(0.5f, read->GetLODs()[0].screenRelativeHeight);
    EXPECT_EQ(0.25f, read->GetLODs()[0].fadeTransitionWidth);
    EXPECT_EQ(0.0f, read->GetLODs()[1].screenRelativeHeight);
    EXPECT_EQ(0.0f, read->GetLODs()[1].fadeTransitionWidth);
    Object::Delete(read);
    Object::Delete(source);
}

TEST_F(LODGroupTest, FirstVersionLevelsAreConvertedWithTheFadeModeSwapped)
{
    struct Case
    {
        int oldMode;
        // Level modes 1 and 2 trade places and override the group's mode. Level mode 0 overrides
        // nothing, so the group's own 3 stays.
        int expected;
    } cases[] = {{1, 2}, {2, 1}, {0, 3}};
    for (const Case& c : cases)
    {
        LODGroupVersion1 old;
        // Outside the [0, 2] that CheckConsistency accepts, so it cannot be mistaken for a
        // converted mode.
        old.m_FadeMode = 3;
        old.m_LODs.resize(2);
        old.m_LODs[0].screenRelativeHeight = 0.4f;
        old.m_LODs[0].fadeMode = c.oldMode;
        old.m_LODs[1].fadeTransitionWidth = 0.3f;
        old.m_LODs[1].renderers.push_back(RendererRef(88));
        TypeTree tree;
        // The tree and the bytes come from the same old struct, so the reader sees the layout as
        // version 1 stored it.
        GenerateTypeTree(old, tree, 0);
        const dynamic_array<UInt8> written = serialize_test::WriteBinary(old);
        LODGroup* read = CreateObject<LODGroup>();
        ASSERT_TRUE(
            serialize_test::ReadObjectWithTypeTree(*read, tree, std::vector<UInt8>(written.begin(), written.end())));
        EXPECT_EQ(read->GetFadeMode(), c.expected) << c.oldMode;
        EXPECT_EQ(read->GetSize(), 4.0f);
        ASSERT_EQ(read->GetLODCount(), 2);
        EXPECT_EQ(read->GetLODs()[0].screenRelativeHeight, 0.4f);
        EXPECT_EQ(read->GetLODs()[1].fadeTransitionWidth, 0.3f);
        ASSERT_EQ(read->GetLODs()[1].renderers.size(), 1u);
        EXPECT_EQ(read->GetLODs()[1].renderers[0].renderer.GetInstanceID(), InstanceID(88));
        Object::Delete(read);
    }
}

TEST_F(LODGroupTest, ScriptCallsAreRegisteredUnderTheirManagedNames)
{
    // The outer scope stands for a script world already running in the
    // process: the test's own registration must leave it as it was.
    ScopedInternalCalls running;
    // Taken while the outer registration is active; the inner scope must bring the count back to
    // exactly this.
    const size_t registered = GetScriptingInternalCallCount();
    {
        ScopedInternalCalls calls;
        for (const char* name : {"INTERNAL_get_localReferencePoint", "INTERNAL_set_localReferencePoint", "get_size",
                                 "set_size", "get_lodCount", "get_fadeMode", "set_fadeMode", "get_animateCrossFading",
                                 "set_animateCrossFading", "get_enabled", "set_enabled", "RecalculateBounds",
                                 "ForceLOD", "get_crossFadeAnimationDuration", "set_crossFadeAnimationDuration"})
            EXPECT_NE(nullptr, FindScriptingInternalCall((std::string("DazazEngine.LODGroup::") + name).c_str()))
                << name;
        // The static duration reaches the process's manager.
        auto set = reinterpret_cast<void (*)(float)>(
            const_cast<void*>(FindScriptingInternalCall("DazazEngine.LODGroup::set_crossFadeAnimationDuration")));
        auto get = reinterpret_cast<float (*)()>(
            const_cast<void*>(FindScriptingInternalCall("DazazEngine.LODGroup::get_crossFadeAnimationDuration")));
        // The casts above are unchecked, so the signatures must match the registered functions,
        // and a missing entry has to stop the test before it is called.
        ASSERT_TRUE(set != nullptr && get != nullptr);
        // The duration lives in the shared manager and would outlast this test, so it is saved
        // here and put back at the end.
        const float before = get();
        set(0.25f);
        EXPECT_EQ(0.25f, GetLODGroupManager().GetCrossFadeAnimationDuration());
        EXPECT_EQ(0.25f, get());
        set(before);
    }
    EXPECT_EQ(registered, GetScriptingInternalCallCount());
    // An equal count alone would not show that the outer scope's entries are still the ones found
    // by name.
    EXPECT_NE(nullptr, FindScriptingInternalCall("DazazEngine.LODGroup::get_size"));
}
} // namespace lod_group_stored_form_tests
