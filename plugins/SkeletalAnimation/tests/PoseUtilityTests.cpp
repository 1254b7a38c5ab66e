// The setup-pose and pose utilities, and the setup data's event and clip
// finds.
#include <gtest/gtest.h>

#include <string>

#include "plugins/SkeletalAnimation/BoneTimelines.h"
#include "plugins/SkeletalAnimation/SkeletonPoseUtility.h"
#include "plugins/SkeletalAnimation/SlotTimelines.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"
#include "tests/support/ManagedRaise.h"

namespace pose_utility_tests
{
using namespace skeletal_test_support;
// Checks that parts of a posed skeleton can be put back to their setup values by property id, by
// slot or by clip, and that names are looked up in the setup data. The tests start from the same
// small setup built in SetUp; a typical one disturbs bones, slots or constraints, calls the
// utility and compares with the setup values. The numeric indices follow the order in which SetUp
// adds bones and slots, so adding one earlier would shift them.
typedef SkeletonPoseUtility Pose;

// Bones root, a, b (b at setup x 3, y 4, rotation 30); slot "s" on b
// showing "img", slot "e" with an empty setup name; one IK constraint.
class PoseUtilityTest : public ::testing::Test
{
protected:
    DataBuilder builder;
    Skeleton* skeleton = nullptr;
    SkeletonClip* clip = nullptr;

    void SetUp() override
    {
        builder.AddBone("root");
        builder.AddBone("a", "root");
        // Third bone added, so its index is 2; the rotate timeline, B() and the property ids in
        // the tests all rely on that.
        BoneData* b = builder.AddBone("b", "a");
        b->x = 3.0f;
        b->y = 4.0f;
        b->rotation = 30.0f;
        SlotData* s = builder.AddSlot("s", "b", "img");
        s->r = 0.5f;
        builder.AddSlot("e", "root", "");
        Skin* skin = builder.AddSkin("default");
        skin->AddAttachment(0, S("img"), MakeAttachment("img"));
        skin->AddAttachment(0, S("alt"), MakeAttachment("alt"));
        skin->AddAttachment(1, S(""), MakeAttachment(""));
        builder.data->defaultSkin = skin;
        builder.AddIk("ik", {"b"}, "root", 0)->weight = 0.5f;
        auto* rotate = ro2ded::New<RotateTimeline>(1);
        rotate->boneIndex = 2;
        // A single key at time 0 adds 60 to the setup rotation of 30, so from then on the clip
        // poses b at 90.
        rotate->SetFrame(0, 0.0f, 60.0f);
        auto* timelines = ro2ded::New<ItemArrayList<Timeline*>>();
        timelines->Add(rotate);
        clip = ro2ded::New<SkeletonClip>(S("turn"), timelines, 1.0f);
        builder.data->animations->Add(clip);
        skeleton = Keep(ro2ded::New<Skeleton>(builder.data));
    }
    Bone* B() { return skeleton->bones->Items->Data()[2]; }
    Slot* SlotAt(int32_t i) { return skeleton->slots->Items->Data()[i]; }
};

TEST_F(PoseUtilityTest, InheritanceModesAndWeights)
{
    struct Case
    {
        BoneTransformMode mode;
        bool rotation, scale;
    } cases[] = {
        {BoneTransformMode::InheritAll, true, true},
        {BoneTransformMode::NoParentRotationOrReflection, false, true},
        {BoneTransformMode::NoParentScale, true, false},
        {BoneTransformMode::NoParentScaleOrReflection, true, false},
        {BoneTransformMode::TranslationOnly, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.rotation, Pose::InheritsRotation(c.mode)) << static_cast<int>(c.mode);
        EXPECT_EQ(c.scale, Pose::InheritsScale(c.mode)) << static_cast<int>(c.mode);
    }
    auto* attachment = ro2ded::New<VertexAttachment>(S("v"));
    EXPECT_FALSE(Pose::IsWeighted(attachment));
    // An empty bone list counts as unweighted just like a null one; only a list with entries makes
    // the vertices weighted.
    attachment->bones = System::ArrayOf<int32_t>::New(0);
    EXPECT_FALSE(Pose::IsWeighted(attachment));
    attachment->bones = System::ArrayOf<int32_t>::New(2);
    EXPECT_TRUE(Pose::IsWeighted(attachment));
}

TEST_F(PoseUtilityTest, SetPropertyToSetupPoseRestoresOnlyThatProperty)
{
    Bone* b = B();
    b->x = 10.0f;
    b->y = 11.0f;
    b->rotation = 12.0f;
    // An id holds the property kind from bit 24 up and the item index in the lower 24 bits:
    // 16777218 is (1 << 24) + 2, kind 1 of index 2. Rotation keeps its 12 because it is a separate
    // kind.
    Pose::SetPropertyToSetupPose(skeleton, 16777218); // translate of bone 2
    EXPECT_EQ(3.0f, b->x);
    EXPECT_EQ(4.0f, b->y);
    EXPECT_EQ(12.0f, b->rotation);
    // Kind 0 is rotation, so the bare index 2 is already the whole id.
    Pose::SetPropertyToSetupPose(skeleton, 2);
    EXPECT_EQ(30.0f, b->rotation);

    Slot* shown = SlotAt(0);
    Slot* empty = SlotAt(1);
    ASSERT_NE(nullptr, empty->attachment); // the slot's own setup finds the skin's "" entry
    Pose::SetPropertyToSetupPose(skeleton, (4 << 24) + 1);
    EXPECT_EQ(nullptr, empty->attachment); // the utility clears a slot with an empty setup name
    shown->r = 0.0f;
    shown->deformVertices->Add(1.0f);
    Pose::SetPropertyToSetupPose(skeleton, (5 << 24) + 0);
    Pose::SetPropertyToSetupPose(skeleton, (6 << 24) + 0);
    EXPECT_EQ(0.5f, shown->r);
    EXPECT_EQ(0, shown->deformVertices->Count);

    IkConstraint* ik = skeleton->ikConstraints->Items->Data()[0];
    ik->weight = 0.0f;
    ik->bendSign = -1;
    Pose::SetPropertyToSetupPose(skeleton, 9 << 24);
    EXPECT_EQ(0.5f, ik->weight);
    EXPECT_EQ(1, ik->bendSign);

    // The list now holds slot 1 twice; the restore must bring slot 0 back to the front.
    skeleton->drawOrder->Items->Data()[0] = empty;
    Pose::SetPropertyToSetupPose(skeleton, 8 << 24);
    EXPECT_EQ(shown, skeleton->drawOrder->Items->Data()[0]);

    // Kinds 14 and above, and negative ids, do nothing; a bad index is the
    // platform's index error.
    b->x = 10.0f;
    // 234881024 is 14 << 24, and -16777215 is -16777216 + 1, which gives kind -1 with index 1.
    Pose::SetPropertyToSetupPose(skeleton, 234881024 + 1);
    Pose::SetPropertyToSetupPose(skeleton, -16777215);
    Pose::SetPropertyToSetupPose(skeleton, 7 << 24);
    EXPECT_EQ(10.0f, b->x);
    // Kind 1 is handled, so its index is used; the skeleton has three bones and 9 lies outside
    // them.
    EXPECT_EQ("System.IndexOutOfRangeException",
              ManagedRaiseOf([&] { Pose::SetPropertyToSetupPose(skeleton, (1 << 24) + 9); }).className);
}

TEST_F(PoseUtilityTest, SlotAttachmentsColoursAndDrawOrder)
{
    Slot* shown = SlotAt(0);
    Attachment* img = shown->attachment;
    shown->set_Attachment(nullptr);
    Pose::SetAttachmentToSetupPose(shown);
    EXPECT_EQ(img, shown->attachment);
    EXPECT_EQ("System.ArgumentNullException", ManagedRaiseOf(
                                                  [&]
                                                  {
                                                      // The null name is written to the setup data and
                                                      // stays there for the call after this one. Restoring
                                                      // through the slot raises on it, while restoring by
                                                      // slot index takes it as no attachment and leaves
                                                      // the slot empty.
                                                      shown->data->attachmentName = nullptr;
                                                      Pose::SetAttachmentToSetupPose(shown);
                                                  })
                                                  .className);
    Pose::SetSlotAttachmentToSetupPose(skeleton, 0);
    EXPECT_EQ(nullptr, shown->attachment);

    // Starting from an empty list shows that the draw order is rebuilt with both slots, not merely
    // sorted.
    skeleton->drawOrder->Clear(true);
    Pose::SetDrawOrderToSetupPose(skeleton);
    ASSERT_EQ(2, skeleton->drawOrder->Count);
    EXPECT_EQ(SlotAt(1), skeleton->drawOrder->Items->Data()[1]);
}

TEST_F(PoseUtilityTest, PosingWithClipsAndRestoringWhatTheyKey)
{
    Bone* b = B();
    // An unknown clip name is ignored without raising, so the pose stays at setup.
    Pose::PoseWithAnimation(skeleton, S("none such"), 0.5f, false);
    EXPECT_EQ(30.0f, b->rotation);
    Pose::PoseWithAnimation(skeleton, S("turn"), 0.5f, false);
    EXPECT_EQ(90.0f, b->rotation);
    b->x = 9.0f;
    Pose::SetKeyedItemsToSetupPose(clip, skeleton);
    EXPECT_EQ(30.0f, b->rotation); // keyed: back to setup
    EXPECT_EQ(9.0f, b->x);         // not keyed: untouched
    // Rotation is back at 30 here, so reaching 30 + 60 = 90 again must come from this call; time
    // 2.5 lies past the clip's length of 1, yet the single key still applies.
    Pose::ApplyClip(clip, skeleton, -1.0f, 2.5f, true, nullptr);
    EXPECT_EQ(90.0f, b->rotation);

    auto* names = ro2ded::New<ItemArrayList<System::String*>>();
    Pose::FindNamesForSlot(builder.data->defaultSkin, S("s"), builder.data, names);
    ASSERT_EQ(2, names->Count);
    EXPECT_EQ("img", names->Items->Data()[0]->ToUtf8());
    EXPECT_EQ("alt", names->Items->Data()[1]->ToUtf8());
    auto* attachments = ro2ded::New<ItemArrayList<Attachment*>>();
    Pose::FindAttachmentsForSlot(builder.data->defaultSkin, S("e"), builder.data, attachments);
    EXPECT_EQ(1, attachments->Count);
}

TEST_F(PoseUtilityTest, SetupDataFindsEventsAndClipsByName)
{
    SkeletonData* data = builder.data;
    auto* first = ro2ded::New<SkeletonEventData>(S("hit"));
    data->events->Add(first);
    data->events->Add(ro2ded::New<SkeletonEventData>(S("hit")));
    // Same name as the clip from SetUp but added later, so a find by name must return the earlier
    // one.
    data->animations->Add(ro2ded::New<SkeletonClip>(S("turn"), ro2ded::New<ItemArrayList<Timeline*>>(), 2.0f));
    EXPECT_EQ(first, data->FindEvent(S("hit")));
    EXPECT_EQ(nullptr, data->FindEvent(S("miss")));
    EXPECT_EQ(clip, data->FindAnimation(S("turn"))); // the first of two
    EXPECT_EQ(nullptr, data->FindAnimation(S("walk")));
    // A null name is an error, whereas a name that matches nothing merely returns null.
    EXPECT_EQ("System.ArgumentNullException", ManagedRaiseOf([&] { data->FindEvent(nullptr); }).className);
    EXPECT_EQ("System.ArgumentNullException", ManagedRaiseOf([&] { data->FindAnimation(nullptr); }).className);
    EXPECT_EQ("hit", first->ToString()->ToUtf8());
    EXPECT_EQ("turn", clip->ToString()->ToUtf8());
}
} // namespace pose_utility_tests
