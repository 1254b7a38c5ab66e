// Followers of a skeleton: the bone follower puts its Transform on a bone
// (as a child of the skeleton or elsewhere, mirroring the flip), and the
// bounding-box follower gives a slot one disabled 2D polygon collider per
// bounding box and keeps the shown box's collider enabled.
#include <gtest/gtest.h>

#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Transform.h"
#include "plugins/SkeletalAnimation/BoneFollower.h"
#include "plugins/SkeletalAnimation/BoundingBoxFollower.h"
#include "plugins/SkeletalAnimation/Skin.h"
#include "plugins/SkeletalAnimation/tests/SkeletonSceneTest.h"
#include "tests/support/LogCapture.h"

namespace follower_tests
{
using namespace skeletal_test_support;
using DazazEngine::GameObject;
using DazazEngine::Object;
using DazazEngine::PolygonCollider2D;
using DazazEngine::Transform;
using DazazEngine::Vector3;

// The tests attach a follower to the fixture's skeleton, let Frame() run one update, then compare
// the follower's Transform or colliders with the skeleton's own bones and attachments. Bone
// followers are bound as soon as the helper returns, while box followers only get their fields
// there and build colliders in the next frame or on an explicit Initialize. The rebuild tests rely
// on the renderer's Rebuilt delegate, whose invocation list shows how often a follower is
// subscribed.
class FollowerTest : public SkeletonSceneTest
{
protected:
    // A null parent leaves the new object at the root of the scene, which the tests use for a
    // follower outside the skeleton.
    GameObject* Child(const char* name, Transform* parent)
    {
        auto* go = ro2ded::New<GameObject>(S(name));
        if (parent != nullptr)
            go->get_transform()->TransformSetParent(parent);
        return go;
    }
    // The renderer is set last because its setter binds at once: the first test finds valid and
    // bone filled in before any frame, so boneName must already hold the name by then.
    BoneFollower* Follower(const char* bone, Transform* parent)
    {
        auto* follower = Keep(Child("follower", parent)->AddComponent<BoneFollower>());
        follower->boneName = S(bone);
        follower->set_SkeletonRenderer(m_Animation);
        return follower;
    }
    // Only assigns fields. A test that wants another slot can still change slotName before the
    // first frame or Initialize builds the colliders.
    BoundingBoxFollower* BoxFollower(GameObject* host)
    {
        auto* follower = Keep(host->AddComponent<BoundingBoxFollower>());
        follower->skeletonRenderer = m_Animation;
        follower->slotName = S("body");
        return follower;
    }
    // Returns the attachment object itself, because colliderTable and nameTable are keyed by that
    // object and not by its name. The skin must exist, since the lookup result is used without a
    // null check.
    BoundingBoxAttachment* Box(const char* skin, const char* name)
    {
        Skin* found = SkeletonOf()->data->FindSkin(S(skin));
        return ro2ded::Cast<BoundingBoxAttachment>(
            found->GetAttachment(SkeletonOf()->FindSlotIndex(S("body")), S(name)));
    }
    // Counts over colliderTable, so a collider on the host that the follower does not track would
    // not show up here.
    static int Enabled(BoundingBoxFollower* follower)
    {
        int n = 0;
        for (auto entry : *follower->colliderTable)
            n += entry.value->get_enabled() ? 1 : 0;
        return n;
    }
};

// One flip mirrors the bone, and the follower shows that as local y scale -1 with x kept at 1. Two
// flips together amount to a half turn, which rotation alone can express, so y goes back to 1.
TEST_F(FollowerTest, AChildFollowerSitsOnTheBoneAndMirrorsOneFlip)
{
    struct Case
    {
        bool flipX, flipY;
        float scaleY;
    };
    const Case cases[] = {{false, false, 1.0f}, {true, false, -1.0f}, {false, true, -1.0f}, {true, true, 1.0f}};
    BoneFollower* follower = Follower("hip", Owner()->get_transform());
    ASSERT_TRUE(follower->valid);
    ASSERT_EQ(BoneNamed("hip"), follower->bone);
    // Binding finds the bone, but the Transform is only compared after a frame has applied the
    // pose.
    Frame();
    Transform* t = follower->get_transform();
    EXPECT_NEAR(2.0f, t->TransformGetLocalPosition().x, 1e-5f);
    EXPECT_NEAR(3.0f, t->TransformGetLocalPosition().y, 1e-5f);
    EXPECT_EQ(0.0f, t->TransformGetLocalPosition().z);
    EXPECT_NEAR(BoneNamed("hip")->get_WorldRotationX(), t->TransformGetLocalEulerAngles().z, 1e-3f);
    for (const Case& c : cases)
    {
        SkeletonOf()->flipX = c.flipX;
        SkeletonOf()->flipY = c.flipY;
        Frame();
        EXPECT_EQ(c.scaleY, t->TransformGetLocalScale().y) << c.flipX << c.flipY;
        EXPECT_EQ(1.0f, t->TransformGetLocalScale().x);
    }
}

TEST_F(FollowerTest, LocalScaleAndKeptDepthInAndOutOfTheSkeleton)
{
    struct Case
    {
        const char* what;
        bool child;
    };
    const Case cases[] = {{"child of the skeleton", true}, {"elsewhere", false}};
    // Moves the skeleton off the origin so that skeleton space and world space differ; at the
    // origin, a follower elsewhere that skipped the conversion would still pass.
    Owner()->get_transform()->TransformSetPosition(Vector3{10.0f, 0.0f, 0.0f});
    for (const Case& c : cases)
    {
        BoneFollower* follower = Follower("arm", c.child ? Owner()->get_transform() : nullptr);
        follower->followZPosition = false;
        follower->followLocalScale = true;
        Transform* t = follower->get_transform();
        // Depth 7 is set in world space and must survive the frame because followZPosition is off,
        // while x and y are overwritten by the bone.
        t->TransformSetPosition(Vector3{0.0f, 0.0f, 7.0f});
        Frame();
        const Vector3 world = t->TransformGetPosition();
        EXPECT_NEAR(10.0f + BoneNamed("arm")->worldX, world.x, 1e-4f) << c.what;
        EXPECT_NEAR(BoneNamed("arm")->worldY, world.y, 1e-4f) << c.what;
        EXPECT_NEAR(7.0f, world.z, 1e-4f) << c.what;
        EXPECT_NEAR(2.0f, t->TransformGetLocalScale().x, 1e-5f) << c.what;
        EXPECT_NEAR(0.5f, t->TransformGetLocalScale().y, 1e-5f) << c.what;
    }
}

TEST_F(FollowerTest, AnUnknownBoneIsReportedEveryFrameAndNothingMoves)
{
    BoneFollower* follower = Follower("tail", Owner()->get_transform());
    follower->get_transform()->TransformSetLocalPosition(Vector3{1.0f, 1.0f, 1.0f});
    // The capture starts after the follower is bound, so the count of 2 below comes from the two
    // frames alone, one message each.
    LogCapture log;
    Frame();
    Frame();
    EXPECT_EQ(2, log.CountMessages("Bone not found: tail", kLogTypeError));
    EXPECT_EQ(1.0f, follower->get_transform()->TransformGetLocalPosition().x);
}

TEST_F(FollowerTest, EveryBoundingBoxOfTheSlotGetsADisabledColliderAndTheShownOneIsEnabled)
{
    GameObject* host = Child("boxes", Owner()->get_transform());
    BoundingBoxFollower* follower = BoxFollower(host);
    Frame();
    // The three boxes are b1 and b2 of the default skin and b3 of the extra skin, so skins that
    // are not shown are covered too.
    ASSERT_EQ(3, follower->colliderTable->get_Count());
    EXPECT_EQ(3, host->GetComponents<PolygonCollider2D>()->get_Length());
    // The setup shows b1.
    EXPECT_EQ(1, Enabled(follower));
    EXPECT_EQ(Box("default", "b1"), follower->get_CurrentAttachment());
    EXPECT_EQ("b1", follower->get_CurrentAttachmentName()->ToUtf8());
    EXPECT_EQ(follower->colliderTable->get_Item(Box("default", "b1")), follower->get_CurrentCollider());
    EXPECT_EQ(8, follower->get_CurrentCollider()->get_hideFlags());

    struct Case
    {
        const char* skin;
        const char* shown;
        bool collider;
    };
    // a1 sits in the same slot but has no collider, so showing it must clear the current name and
    // collider instead of leaving those of b3.
    const Case cases[] = {{"default", "b2", true}, {"extra", "b3", true}, {"default", "a1", false}};
    for (const Case& c : cases)
    {
        Slot* slot = SkeletonOf()->FindSlot(S("body"));
        slot->set_Attachment(
            SkeletonOf()->data->FindSkin(S(c.skin))->GetAttachment(SkeletonOf()->FindSlotIndex(S("body")), S(c.shown)));
        // The follower notices a changed attachment during the frame, so the checks have to come
        // after it.
        Frame();
        EXPECT_EQ(c.collider ? 1 : 0, Enabled(follower)) << c.shown;
        if (c.collider)
        {
            EXPECT_EQ(c.shown, follower->get_CurrentAttachmentName()->ToUtf8());
            EXPECT_TRUE(follower->get_CurrentCollider()->get_enabled()) << c.shown;
        }
        else
        {
            EXPECT_EQ(nullptr, follower->get_CurrentAttachmentName());
            EXPECT_EQ(nullptr, follower->get_CurrentCollider());
        }
    }

    // Built already: a second Initialize keeps the colliders.
    PolygonCollider2D* kept = follower->colliderTable->get_Item(Box("default", "b2"));
    follower->Initialize();
    EXPECT_EQ(kept, follower->colliderTable->get_Item(Box("default", "b2")));

    // Disabled: every collider off; enabled again: the shown one comes back.
    SkeletonOf()->FindSlot(S("body"))->set_Attachment(Box("default", "b2"));
    // The last case left a1 shown, so b2 is put back and given a frame; otherwise no collider
    // would be on before the disable.
    Frame();
    // Disabling acts at once, without a frame, whereas the check after enabling again waits for
    // one.
    follower->set_enabled(false);
    EXPECT_EQ(0, Enabled(follower));
    follower->set_enabled(true);
    Frame();
    EXPECT_EQ(1, Enabled(follower));
    EXPECT_EQ(kept, follower->get_CurrentCollider());
}

TEST_F(FollowerTest, ABoxReachableUnderTwoNamesOrSkinsGetsOneCollider)
{
    const int32_t body = SkeletonOf()->FindSlotIndex(S("body"));
    BoundingBoxAttachment* b1 = Box("default", "b1");
    // Both extra entries go in before the follower exists, because colliders that are already
    // built are not built again. They lead to the same object b1, so the table still holds three
    // keys: b1, b2 and b3.
    SkeletonOf()->data->defaultSkin->AddAttachment(body, S("b1 again"), b1);
    SkeletonOf()->data->FindSkin(S("extra"))->AddAttachment(body, S("b1"), b1);
    GameObject* host = Child("boxes", Owner()->get_transform());
    BoundingBoxFollower* follower = BoxFollower(host);
    Frame();
    EXPECT_EQ(3, follower->colliderTable->get_Count());
    EXPECT_EQ(3, host->GetComponents<PolygonCollider2D>()->get_Length());
    // The name stays b1 although the skin also lists the box as "b1 again".
    EXPECT_EQ("b1", follower->nameTable->get_Item(b1)->ToUtf8());
    ASSERT_TRUE(follower->colliderTable->ContainsKey(Box("extra", "b3")));
    EXPECT_EQ(b1, follower->get_CurrentAttachment());
}

TEST_F(FollowerTest, AnInactiveObjectOrAnUnknownSlotGetsNoCollidersAndAWarning)
{
    LogCapture log;
    GameObject* host = Child("boxes", Owner()->get_transform());
    host->SetActive(false);
    BoundingBoxFollower* follower = BoxFollower(host);
    // Initialize is called directly because an inactive object gets no frame updates. The table
    // exists but stays empty.
    follower->Initialize();
    EXPECT_EQ(0, follower->colliderTable->get_Count());
    EXPECT_EQ(1, log.CountMessages("its game object is not active", kLogTypeWarning));

    BoundingBoxFollower* lost = BoxFollower(Child("lost", nullptr));
    lost->slotName = S("tail");
    lost->Initialize();
    EXPECT_EQ(0, lost->colliderTable->get_Count());
    EXPECT_EQ(1, log.CountMessages("Slot 'tail' not found for BoundingBoxFollower on 'lost'", kLogTypeWarning));
}
// A rebuild of the renderer (a new skeleton) reaches the followers through its
// rebuild event: the bone follower re-finds its bone in the new skeleton and
// follows it, subscribed once however often it was bound; a destroyed
// follower is no longer called.
TEST_F(FollowerTest, ARendererRebuildRebindsTheBoneFollowerToTheNewSkeleton)
{
    BoneFollower* follower = Follower("hip", Owner()->get_transform());
    // Binds twice more on top of the helper's bind; the invocation list must still have length 1,
    // or one rebuild would call the follower several times.
    follower->Initialize();
    follower->Initialize();
    Bone* before = follower->bone;
    ASSERT_NE(nullptr, before);
    ASSERT_NE(nullptr, m_Animation->Rebuilt);
    EXPECT_EQ(1, m_Animation->Rebuilt->GetInvocationList()->get_Length());

    m_Animation->Initialize(true);
    // The old bone still points to its old skeleton, which proves that the renderer made a new
    // one. The rebind is checked before any frame, so it happens inside Initialize(true).
    ASSERT_NE(before->skeleton, SkeletonOf());
    EXPECT_EQ(BoneNamed("hip"), follower->bone);
    EXPECT_EQ(1, m_Animation->Rebuilt->GetInvocationList()->get_Length());
    // The new skeleton's bone moves the follower in the next frame.
    BoneNamed("hip")->x = 5.0f;
    Frame();
    EXPECT_NEAR(5.0f, follower->get_transform()->TransformGetLocalPosition().x, 1e-4f);

    // The follower was the only subscriber, so removing it leaves the delegate null, and the
    // rebuild that follows has to cope with no handler.
    Object::DestroyImmediate(follower, false);
    EXPECT_EQ(nullptr, m_Animation->Rebuilt);
    m_Animation->Initialize(true);
}

// The bounding-box follower subscribes when enabled; a rebuild gives the new
// skeleton's slot fresh colliders, and the shown box's is enabled again.
TEST_F(FollowerTest, ARendererRebuildGivesTheBoxFollowerTheNewSkeletonsSlot)
{
    GameObject* host = Child("boxes", Owner()->get_transform());
    // The host is inactive while the fields are set, so the follower is first enabled with its
    // renderer known and can subscribe to it.
    host->SetActive(false);
    BoundingBoxFollower* follower = BoxFollower(host);
    host->SetActive(true);
    Frame();
    ASSERT_EQ(3, follower->colliderTable->get_Count());
    PolygonCollider2D* before = follower->get_CurrentCollider();
    ASSERT_NE(nullptr, before);
    ASSERT_NE(nullptr, m_Animation->Rebuilt);
    EXPECT_EQ(1, m_Animation->Rebuilt->GetInvocationList()->get_Length());

    m_Animation->Initialize(true);
    // Slot and table are already renewed when Initialize(true) returns; the frame after that
    // selects the shown box.
    EXPECT_EQ(SkeletonOf()->FindSlot(S("body")), follower->get_Slot());
    ASSERT_EQ(3, follower->colliderTable->get_Count());
    Frame();
    EXPECT_EQ(1, Enabled(follower));
    EXPECT_EQ(Box("default", "b1"), follower->get_CurrentAttachment());
    EXPECT_NE(before, follower->get_CurrentCollider());
    EXPECT_FALSE(Object::ObjectToBool(before)); // the old colliders are destroyed
}
} // namespace follower_tests
