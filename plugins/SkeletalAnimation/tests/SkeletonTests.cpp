// The posed skeleton: construction, the update order, lookups, slots and
// skin switching, and a skeleton that survives a full collection.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/Heap.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace skeleton_tests
{
using namespace skeletal_test_support;

// Builds small skeletons from setup data made in code and compares the resulting objects by
// pointer, count and exact value. A test fills the DataBuilder first and then constructs a
// Skeleton from it, because bones, slots, the update order and the first attachments are worked
// out from the data at construction. Raised managed errors are checked by class name, and refused
// values by the logged warning. The last test works without the fixture: it holds its skeleton
// through a GC handle, forces collections and compares the pose before and after.
class SkeletonTest : public ::testing::Test
{
protected:
    // googletest creates a new fixture object for every test, so the data starts empty each time.
    // The builder passes its SkeletonData through Keep, since the collector does not scan the
    // fixture's own memory.
    DataBuilder builder;

    // root, a (child of root), b (child of a), t (child of root).
    void AddChain()
    {
        // AddBone looks its parent up by name at once, so a parent has to be added before its
        // children. The resulting indices are root 0, a 1, b 2, t 3.
        builder.AddBone("root");
        builder.AddBone("a", "root");
        builder.AddBone("b", "a")->x = 10.0f;
        builder.AddBone("t", "root");
        builder.data->FindBone(S("b"))->length = 10.0f;
    }
};

TEST_F(SkeletonTest, EmptyDataGivesNoRootAndAnEmptyOrder)
{
    Skeleton* skeleton = ro2ded::New<Skeleton>(builder.data);
    EXPECT_EQ(nullptr, skeleton->get_RootBone());
    EXPECT_EQ(0, skeleton->updateCache->Count);
    // Nothing is compared after this call: it is enough that updating a skeleton without bones
    // neither raises nor crashes.
    skeleton->UpdateWorldPose();
    EXPECT_EQ("System.ArgumentNullException", ManagedRaiseOf([] { ro2ded::New<Skeleton>(nullptr); }).className);
}

// Placement, colour and time set from a script take no NaN or infinity.
TEST_F(SkeletonTest, NonFiniteSettingsAreRefusedWithAWarning)
{
    builder.data->name = S("keeper");
    Skeleton* skeleton = ro2ded::New<Skeleton>(builder.data);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        // Plain function pointers suffice because the lambdas in the table capture nothing.
        // AdvanceTime has no getter of its own, so its row reads the time it would have changed.
        void (*set)(Skeleton*, float);
        float (*get)(Skeleton*);
        float value;
        const char* warning;
    };
    const Case cases[] = {
        {[](Skeleton* s, float v) { s->set_X(v); }, [](Skeleton* s) { return s->get_X(); }, nan,
         "Skeleton.X of 'keeper' is left unchanged: (nan) is not finite"},
        {[](Skeleton* s, float v) { s->set_Y(v); }, [](Skeleton* s) { return s->get_Y(); }, -inf,
         "Skeleton.Y of 'keeper' is left unchanged: (-inf) is not finite"},
        {[](Skeleton* s, float v) { s->set_R(v); }, [](Skeleton* s) { return s->get_R(); }, nan,
         "Skeleton.R of 'keeper' is left unchanged: (nan) is not finite"},
        {[](Skeleton* s, float v) { s->set_A(v); }, [](Skeleton* s) { return s->get_A(); }, inf,
         "Skeleton.A of 'keeper' is left unchanged: (inf) is not finite"},
        {[](Skeleton* s, float v) { s->set_Time(v); }, [](Skeleton* s) { return s->get_Time(); }, nan,
         "Skeleton.Time of 'keeper' is left unchanged: (nan) is not finite"},
        {[](Skeleton* s, float v) { s->AdvanceTime(v); }, [](Skeleton* s) { return s->get_Time(); }, nan,
         "Skeleton.AdvanceTime delta of 'keeper' is left unchanged: (nan) is not finite"},
    };
    for (const Case& c : cases)
    {
        const float before = c.get(skeleton);
        // A new capture in each pass limits the count to the warning from this one call.
        LogCapture log;
        c.set(skeleton, c.value);
        // This also catches a NaN that was stored, because NaN compares unequal to everything,
        // itself included.
        EXPECT_EQ(before, c.get(skeleton)) << c.warning;
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
    }
    // A finite delta still works after the refusals: 0 + 0.5 gives 0.5. Had a NaN got into the
    // time, every later sum would be NaN too.
    skeleton->AdvanceTime(0.5f);
    EXPECT_EQ(0.5f, skeleton->get_Time());
}

TEST_F(SkeletonTest, IkChainSortsTargetFirstAndResetsTheChild)
{
    AddChain();
    builder.AddIk("ik", {"a", "b"}, "t", 0);
    // Added after the constraint, c gets index 4 and hangs below the constrained bone b, so its
    // world pose depends on the result of the constraint.
    builder.AddBone("c", "b");
    Skeleton* skeleton = ro2ded::New<Skeleton>(builder.data);
    Bone* root = skeleton->FindBone(S("root"));
    Bone* a = skeleton->FindBone(S("a"));
    Bone* b = skeleton->FindBone(S("b"));
    Bone* t = skeleton->FindBone(S("t"));
    Bone* c = skeleton->FindBone(S("c"));
    // The data order is root, a, b, t, c, but the update order is root, t, a, ik, c. The target t
    // moves ahead of the chain so that its pose is current when the constraint reads it.
    ASSERT_EQ(5, skeleton->updateCache->Count);
    EXPECT_EQ(root, UpdateEntry(skeleton, 0));
    EXPECT_EQ(t, UpdateEntry(skeleton, 1));
    EXPECT_EQ(a, UpdateEntry(skeleton, 2));
    EXPECT_EQ(skeleton->ikConstraints->Items->Data()[0], UpdateEntry(skeleton, 3));
    // b has no entry of its own; its child comes after the constraint.
    EXPECT_EQ(c, UpdateEntry(skeleton, 4));
    // The chain's child b is listed here in place of an entry in the update order.
    ASSERT_EQ(1, skeleton->resetBones->Count);
    EXPECT_EQ(b, skeleton->resetBones->Items->Data()[0]);
    EXPECT_EQ(a, b->parent);
    EXPECT_EQ(1, a->children->Count);
}

TEST_F(SkeletonTest, DuplicateOrOutOfRangeOrderNeverRuns)
{
    AddChain();
    builder.AddIk("first", {"a"}, "t", 0);
    // Both constraints claim order 0, and the one added first gets the place. With four
    // constraints in this test, order 7 lies beyond the values 0 to 3.
    builder.AddIk("duplicate", {"a"}, "t", 0);
    builder.AddIk("outside", {"a"}, "t", 7);
    // IK comes before transform for the same order value.
    builder.AddTransform("shadowed", {"b"}, "t", 0);
    Skeleton* skeleton = ro2ded::New<Skeleton>(builder.data);
    IkConstraint* first = skeleton->FindIkConstraint(S("first"));
    int32_t placed = 0;
    for (int32_t i = 0; i < skeleton->updateCache->Count; ++i)
    {
        System::Object* entry = UpdateEntry(skeleton, i);
        if (entry == skeleton->FindIkConstraint(S("duplicate")) || entry == skeleton->FindIkConstraint(S("outside")) ||
            entry == skeleton->FindTransformConstraint(S("shadowed")))
            ADD_FAILURE() << "a constraint without its own order value was placed";
        // The comparison adds 1 for a match and 0 otherwise, so the final count shows that the
        // winner is placed once, neither dropped nor repeated.
        placed += entry == first;
    }
    EXPECT_EQ(1, placed);
}

TEST_F(SkeletonTest, FindsReturnFirstMatchAndRejectNull)
{
    builder.AddBone("root");
    builder.AddBone("twin", "root");
    builder.AddBone("twin", "root");
    builder.AddSlot("slot", "twin");
    Skeleton* skeleton = ro2ded::New<Skeleton>(builder.data);
    // The two bones named twin have indices 1 and 2, and the lower one is returned. Names are case
    // sensitive: "Twin" finds nothing, which gives -1 from an index lookup and null from an object
    // lookup.
    EXPECT_EQ(1, skeleton->FindBoneIndex(S("twin")));
    EXPECT_EQ(skeleton->bones->Items->Data()[1], skeleton->FindBone(S("twin")));
    EXPECT_EQ(1, builder.data->FindBoneIndex(S("twin")));
    EXPECT_EQ(-1, skeleton->FindBoneIndex(S("Twin")));
    EXPECT_EQ(nullptr, skeleton->FindBone(S("absent")));
    EXPECT_EQ(0, skeleton->FindSlotIndex(S("slot")));
    EXPECT_EQ(nullptr, builder.data->FindSkin(S("skin")));
    // A null name is an error, unlike an unknown name, which merely reports that nothing was
    // found.
    EXPECT_EQ("System.ArgumentNullException", ManagedRaiseOf([&] { skeleton->FindBone(nullptr); }).className);
    EXPECT_EQ("System.ArgumentNullException", ManagedRaiseOf([&] { builder.data->FindSlotIndex(nullptr); }).className);
}

TEST_F(SkeletonTest, SkinSwitchReplacesOnlyTheOldSkinsAttachments)
{
    builder.AddBone("root");
    builder.AddSlot("s0", "root", "x");
    builder.AddSlot("s1", "root", "y");
    Skin* defaults = builder.AddSkin("default");
    // AddSkin just appends to the skin list; the fallback for lookups is this separate field, and
    // it must be set before the skeleton is built for s1 to find its setup attachment.
    builder.data->defaultSkin = defaults;
    Attachment* defaultY = MakeAttachment("y");
    defaults->AddAttachment(1, S("y"), defaultY);
    Skin* skinA = builder.AddSkin("A");
    // Both skins use the key (0, "x") with different objects, so comparing pointers tells which
    // skin supplied the attachment.
    Attachment* ax = MakeAttachment("x");
    skinA->AddAttachment(0, S("x"), ax);
    Skin* skinB = builder.AddSkin("B");
    Attachment* bx = MakeAttachment("x");
    Attachment* by = MakeAttachment("y");
    skinB->AddAttachment(0, S("x"), bx);
    skinB->AddAttachment(1, S("y"), by);

    Skeleton* skeleton = ro2ded::New<Skeleton>(builder.data);
    Slot* s0 = skeleton->slots->Items->Data()[0];
    Slot* s1 = skeleton->slots->Items->Data()[1];
    // The setup name "x" exists in neither an active skin nor the default one, so the slot starts
    // empty without an error.
    EXPECT_EQ(nullptr, s0->attachment);
    EXPECT_EQ(defaultY, s1->attachment);

    // With no skin active before, slots take their setup names from the new skin: s0 gets ax,
    // while s1 keeps defaultY because A has no "y".
    skeleton->SetSkinByName(S("A"));
    EXPECT_EQ(ax, s0->attachment);
    EXPECT_EQ(defaultY, s1->attachment);
    // The active skin wins over the default one.
    EXPECT_EQ(ax, skeleton->GetAttachmentByName(S("s0"), S("x")));

    // From one skin to another, a slot changes if it shows an attachment of the old skin. s0 holds
    // ax from A and moves to bx; s1 holds defaultY, which is not from A, and stays although B has
    // a "y". A direct lookup still finds by.
    skeleton->SetSkin(skinB);
    EXPECT_EQ(bx, s0->attachment);
    EXPECT_EQ(defaultY, s1->attachment) << "an attachment of the default skin stays";
    EXPECT_EQ(by, skeleton->GetAttachment(1, S("y")));

    // Clearing the skin affects later lookups but leaves the slots showing what they had.
    skeleton->SetSkin(nullptr);
    EXPECT_EQ(nullptr, skeleton->skin);
    EXPECT_EQ(bx, s0->attachment);

    EXPECT_EQ("System.ArgumentException", ManagedRaiseOf([&] { skeleton->SetSkinByName(S("C")); }).className);
    EXPECT_EQ(nullptr, skeleton->skin);
}

TEST_F(SkeletonTest, SetAttachmentByNamesAndItsErrors)
{
    builder.AddBone("root");
    builder.AddSlot("s0", "root");
    Skin* defaults = builder.AddSkin("default");
    builder.data->defaultSkin = defaults;
    Attachment* hand = MakeAttachment("hand");
    defaults->AddAttachment(0, S("hand"), hand);
    Skeleton* skeleton = ro2ded::New<Skeleton>(builder.data);
    Slot* slot = skeleton->slots->Items->Data()[0];
    skeleton->SetAttachment(S("s0"), S("hand"));
    EXPECT_EQ(hand, slot->attachment);
    ManagedRaise missing = ManagedRaiseOf([&] { skeleton->SetAttachment(S("s0"), S("foot")); });
    EXPECT_EQ("System.Exception", missing.className);
    EXPECT_NE(std::string::npos, missing.message.find("foot"));
    EXPECT_NE(std::string::npos, missing.message.find("s0"));
    // The failed call leaves the slot's attachment as it was.
    EXPECT_EQ(hand, slot->attachment);
    ManagedRaise noSlot = ManagedRaiseOf([&] { skeleton->SetAttachment(S("s9"), S("hand")); });
    EXPECT_EQ("System.Exception", noSlot.className);
    EXPECT_NE(std::string::npos, noSlot.message.find("s9"));
    // A null attachment name is a valid request that empties the slot.
    skeleton->SetAttachment(S("s0"), nullptr);
    EXPECT_EQ(nullptr, slot->attachment);
    // No active skin and no default skin: nothing is found.
    builder.data->defaultSkin = nullptr;
    EXPECT_EQ(nullptr, skeleton->GetAttachment(0, S("hand")));
}

TEST_F(SkeletonTest, SkinTableKeepsInsertionOrderAndKeyEquality)
{
    Skin* skin = ro2ded::New<Skin>(S("skin"));
    Attachment* first = MakeAttachment("c");
    Attachment* replaced = MakeAttachment("c2");
    skin->AddAttachment(2, S("c"), first);
    skin->AddAttachment(0, S("a"), MakeAttachment("a"));
    skin->AddAttachment(2, S("b"), MakeAttachment("b"));
    // Adding an existing key replaces the attachment but keeps the key's first position, so slot 2
    // lists c before b.
    skin->AddAttachment(2, S("c"), replaced);
    auto* names = ro2ded::New<ItemArrayList<System::String*>>();
    skin->FindNamesForSlot(2, names);
    ASSERT_EQ(2, names->Count);
    EXPECT_EQ("c", names->Items->Data()[0]->ToUtf8());
    EXPECT_EQ("b", names->Items->Data()[1]->ToUtf8());
    EXPECT_EQ(replaced, skin->GetAttachment(2, S("c")));
    EXPECT_EQ(nullptr, skin->GetAttachment(1, S("c")));
    // Each S call makes its own string, so equal keys show that names are compared by text and not
    // by reference.
    EXPECT_EQ(SkinAttachmentKey(3, S("k")), SkinAttachmentKey(3, S("k")));
    EXPECT_FALSE(SkinAttachmentKey(3, S("k")) == SkinAttachmentKey(4, S("k")));
    // The hash of this key equals its slot index, so equality has to tell apart names within one
    // slot.
    EXPECT_EQ(3, SkinAttachmentKey(3, S("k")).GetHashCode());
    auto* none = ro2ded::New<ItemArrayList<System::String*>>();
    skin->FindNamesForSlot(7, none);
    EXPECT_EQ(0, none->Count);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { skin->AddAttachment(0, S("n"), nullptr); }).className);
}

TEST_F(SkeletonTest, SlotAttachmentClockAndSetupReset)
{
    builder.AddBone("root");
    SlotData* data = builder.AddSlot("s0", "root", "hand");
    EXPECT_EQ(1.0f, data->a);
    Skin* defaults = builder.AddSkin("default");
    builder.data->defaultSkin = defaults;
    Attachment* hand = MakeAttachment("hand");
    defaults->AddAttachment(0, S("hand"), hand);
    Skeleton* skeleton = ro2ded::New<Skeleton>(builder.data);
    Slot* slot = skeleton->slots->Items->Data()[0];
    skeleton->time = 10.0f;
    // The slot stores a start time, not an age: 10 - 4 = 6. After the clock advances to 11, the
    // getter returns 11 - 6 = 5.
    slot->set_AttachmentTime(4.0f);
    EXPECT_EQ(6.0f, slot->attachmentTime);
    skeleton->AdvanceTime(1.0f);
    EXPECT_EQ(5.0f, slot->get_AttachmentTime());
    slot->set_Attachment(hand);
    EXPECT_EQ(6.0f, slot->attachmentTime) << "the same attachment keeps its time";

    // A stray deform vertex and an empty draw order give the reset something to undo. It also
    // stamps the attachment time with the current clock, 11.
    slot->deformVertices->Add(1.0f);
    skeleton->drawOrder->Clear(true);
    skeleton->ResetSlotsToSetupPose();
    EXPECT_EQ(1, skeleton->drawOrder->Count);
    // The reset runs the setter in full even for the same attachment.
    EXPECT_EQ(11.0f, slot->attachmentTime);
    EXPECT_EQ(0, slot->deformVertices->Count);
    EXPECT_EQ("System.ArgumentException",
              ManagedRaiseOf([&] { ro2ded::New<SlotData>(-1, S("s"), data->boneData); }).className);
}

// Builds a deep skeleton whose only reference is a GC handle.
uint32_t MakeHeldSkeleton(int32_t boneCount)
{
    // Keep holds the setup data for good, but not the Skeleton, whose own bones and slots
    // therefore depend on the returned handle.
    DataBuilder builder;
    builder.AddBone("b0")->rotation = 3.0f;
    for (int32_t i = 1; i < boneCount; ++i)
    {
        BoneData* bone = builder.AddBone(("b" + std::to_string(i)).c_str(), ("b" + std::to_string(i - 1)).c_str());
        bone->x = 1.5f;
        // Rotation differs from bone to bone, 8 for b1 up to 46 for b39, so mixed-up bones would
        // show in the pose.
        bone->rotation = 7.0f + static_cast<float>(i);
        bone->scaleX = 1.01f;
        bone->length = 2.0f;
    }
    Skin* defaults = builder.AddSkin("default");
    builder.data->defaultSkin = defaults;
    for (int32_t i = 0; i < boneCount; i += 4)
    {
        std::string name = "att" + std::to_string(i);
        builder.AddSlot(("s" + std::to_string(i)).c_str(), ("b" + std::to_string(i)).c_str(), name.c_str());
        // The index is that of the slot just added, so AddSlot has to run first. Forty bones give
        // ten slots, on b0, b4 and so on to b36.
        defaults->AddAttachment(builder.data->slots->Count - 1, S(name.c_str()), MakeAttachment(name.c_str()));
    }
    // The target makes this helper need more than 20 bones.
    builder.AddIk("ik", {"b10", "b11"}, "b20", 0);
    // The caller owns the handle and has to free it.
    return ro2ded::GCHandleNew(ro2ded::New<Skeleton>(builder.data));
}

std::vector<float> WorldPose(Skeleton* skeleton)
{
    std::vector<float> pose;
    for (int32_t i = 0; i < skeleton->bones->Count; ++i)
    {
        Bone* bone = skeleton->bones->Items->Data()[i];
        // Six floats per bone in bone order, so 40 bones give 240 values that can be compared
        // position by position.
        pose.insert(pose.end(), {bone->a, bone->b, bone->c, bone->d, bone->worldX, bone->worldY});
    }
    return pose;
}

TEST(SkeletonOnManagedHeap, SurvivesFullCollectionWithIdenticalPose)
{
    const int32_t boneCount = 40;
    uint32_t handle = MakeHeldSkeleton(boneCount);
    auto* skeleton = static_cast<Skeleton*>(ro2ded::GCHandleGetTarget(handle));
    // The pose is read without an update first, so the final comparison also requires the
    // constructor to have computed it.
    const std::vector<float> before = WorldPose(skeleton);
    CollectAndOverwrite();
    skeleton = static_cast<Skeleton*>(ro2ded::GCHandleGetTarget(handle));
    ASSERT_EQ(boneCount, skeleton->bones->Count);
    for (int32_t i = 0; i < boneCount; ++i)
        EXPECT_EQ("b" + std::to_string(i), skeleton->bones->Items->Data()[i]->data->name->ToUtf8());
    for (int32_t i = 0; i < skeleton->slots->Count; ++i)
    {
        Slot* slot = skeleton->slots->Items->Data()[i];
        ASSERT_NE(nullptr, slot->attachment);
        // Slot i sits on bone 4 * i, so slot 3 must show att12.
        EXPECT_EQ("att" + std::to_string(i * 4), slot->attachment->name->ToUtf8());
    }
    skeleton->UpdateWorldPose();
    // Exact float equality is intended: the same inputs in the same order must give the same bits,
    // and a second update must not drift.
    EXPECT_EQ(before, WorldPose(skeleton));
    ro2ded::GCHandleFree(handle);
}
} // namespace skeleton_tests
