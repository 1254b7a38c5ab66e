/*
 * Links motions, controllers and recording users in a small object world and checks how change
 * messages travel over those links. A notification runs over the sender's user list and calls the
 * handler registered for the receiver's class, and that handler may unlink users or notify again
 * while delivery is still running. The tests therefore check both who hears how often and whether
 * the two ends of each link still agree afterwards. A controller sits in the middle: it is a user
 * of its clips and passes their changes on to its own users as a different message. The last test
 * is separate and covers the table that maps a name's CRC to its text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include <zlib.h>

#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "tests/support/ObjectWorld.h"

namespace MotionTests
{
// The least motion that can be created: its answers are fixed, since the tests use only the user
// links it inherits.
class TestMotion : public Motion
{
    REGISTER_CLASS(TestMotion, Motion);

public:
    TestMotion(MemoryLabel label, ObjectCreationMode mode) : Motion(label, mode) {}
    float GetLength() override { return 1.0f; }
    float GetAverageAngularSpeed() override { return 0.0f; }
    Vector3f GetAverageSpeed() override { return Vector3f(0, 0, 0); }
    float GetApparentSpeed() override { return 0.0f; }
    bool IsHumanMotion() override { return false; }
    bool IsLooping() override { return false; }
    bool IsLegacy() override { return false; }
};

// Records the messages it receives; a test may hook extra work on delivery.
class TestUser : public NamedObject
{
    REGISTER_CLASS(TestUser, NamedObject);

public:
    TestUser(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), users(this) {}
    // Unlinks the user from its peers before it goes away, so that none of them keeps a link to a
    // destroyed list.
    ~TestUser() override { users.Clear(); }
    void OnDidModifyMotion()
    {
        // Counted before the hook runs, so a hook that unlinks this user or starts another
        // delivery does not lose the message in progress.
        ++motionMessages;
        if (onMotionMessage)
            onMotionMessage(this);
    }
    void OnDidModifyController()
    {
        ++controllerMessages;
        if (onControllerMessage)
            onControllerMessage(this);
    }

    UserList users;
    int motionMessages = 0;
    int controllerMessages = 0;
    std::function<void(TestUser*)> onMotionMessage;
    std::function<void(TestUser*)> onControllerMessage;
};

// A controller whose clip list the test sets; it forwards clip changes to
// its own users.
class TestController : public RuntimeAnimatorController
{
    REGISTER_CLASS(TestController, RuntimeAnimatorController);

public:
    TestController(MemoryLabel label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode) {}
    ossira::ControllerConstant* GetControllerConstant(bool = false) override { return nullptr; }
    AnimationSetBindings* GetAnimationSetBindings() override { return nullptr; }
    // Both clip getters return the same vector, so it makes no difference to a test which of them
    // the base class reads.
    AnimationClipVector GetAnimationClipList() override { return clips; }
    core::string StringFromID(UInt32) const override { return core::string(); }
    dynamic_array<InstanceID> GetStateMachineBehaviours() override { return dynamic_array<InstanceID>(); }
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() override
    {
        return nullptr;
    }
    bool GetMultiThreadedStateMachine() const override { return false; }
    AnimationClipVector GetAnimationClips() override { return clips; }
    // Turns a motion message into a controller message. Users of the controller hear that the
    // controller changed and do not receive the clip's own message.
    void OnDidModifyMotion() { NotifyObjectUsers(kDidModifyAnimatorController); }

    AnimationClipVector clips;
};

class MotionUsersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld(
            [](TypeRegistry& registry)
            {
                RegisterTestClass<TestMotion>(registry, 9301);
                RegisterTestClass<TestUser>(registry, 9302);
                RegisterTestClass<TestController>(registry, 9303);
            },
            []
            {
                // The handlers are ordinary methods and not overrides, so a message reaches them
                // only through these registrations.
                RegisterMessageHandler<&TestUser::OnDidModifyMotion>(kDidModifyMotion);
                RegisterMessageHandler<&TestUser::OnDidModifyController>(kDidModifyAnimatorController);
                RegisterMessageHandler<&TestController::OnDidModifyMotion>(kDidModifyMotion);
            });
    }
    void TearDown() override { StopObjectWorld(); }
};

TEST_F(MotionUsersTest, EveryUserHearsOnceWhileHandlersUnlinkPeers)
{
    ScopedObject<TestMotion> motion;
    std::vector<ScopedObject<TestUser>> users(5);
    for (auto& user : users)
        motion->AddObjectUser(user->users);
    // Delivery runs from the last link down: the first receiver drops two
    // peers that were not reached yet and one that was (the last link moves).
    users[4]->onMotionMessage = [&](TestUser*)
    {
        users[4]->users.Clear();
        users[1]->users.Clear();
    };
    users[2]->onMotionMessage = [&](TestUser*) { users[0]->users.Clear(); };
    motion->NotifyObjectUsers(kDidModifyMotion);
    // Delivery goes 4, 3, 2. User 4 removes itself and user 1, user 3 does nothing, and user 2
    // removes user 0, so users 1 and 0 hear nothing. Users 2 and 3 are the two links left.
    EXPECT_EQ(1, users[4]->motionMessages);
    EXPECT_EQ(1, users[3]->motionMessages);
    EXPECT_EQ(1, users[2]->motionMessages);
    EXPECT_EQ(0, users[1]->motionMessages);
    EXPECT_EQ(0, users[0]->motionMessages);
    EXPECT_EQ(2u, motion->GetObjectUsers().GetLinkCount());

    // Without unlinking every user hears exactly once.
    for (auto& user : users)
    {
        // The hooks would unlink peers again, so they are dropped before the second round.
        user->onMotionMessage = nullptr;
        user->motionMessages = 0;
        // Users 2 and 3 are still linked at this point. Clearing each list first makes all five
        // start from no link and get exactly one.
        user->users.Clear();
        motion->AddObjectUser(user->users);
    }
    motion->NotifyObjectUsers(kDidModifyMotion);
    for (auto& user : users)
        EXPECT_EQ(1, user->motionMessages);
}

TEST_F(MotionUsersTest, DeliveryStartedByAHandlerLeavesTheOuterOneWhole)
{
    ScopedObject<TestMotion> motion;
    std::vector<ScopedObject<TestUser>> users(5);
    for (auto& user : users)
        motion->AddObjectUser(user->users);
    // The first receiver unlinks a peer not reached yet, then notifies
    // again: the inner delivery reaches every user still linked, and the
    // outer one still reaches each of its remaining users once.
    bool resent = false;
    users[4]->onMotionMessage = [&](TestUser*)
    {
        // User 4 is still linked and hears the inner delivery as well. Without this check it would
        // notify again from inside its own handler without end.
        if (resent)
            return;
        resent = true;
        users[1]->users.Clear();
        motion->NotifyObjectUsers(kDidModifyMotion);
    };
    motion->NotifyObjectUsers(kDidModifyMotion);
    // The inner delivery reaches 4, 3, 2 and 0, one message each. The outer one had already
    // reached 4 and goes on to 3, 2 and 0, which makes two each; user 1 was unlinked before either
    // got to it.
    const int expected[] = {2, 0, 2, 2, 2};
    for (size_t i = 0; i < users.size(); ++i)
        EXPECT_EQ(expected[i], users[i]->motionMessages) << i;
    // The links moved while deliveries ran still pair up both ways.
    const UserList& links = motion->GetObjectUsers();
    ASSERT_EQ(4u, links.GetLinkCount());
    for (size_t i = 0; i < links.GetLinkCount(); ++i)
    {
        const UserList::Link& link = links.GetLink(i);
        // The cast to a user list below is valid only for a link that is not a node.
        ASSERT_FALSE(link.IsNode());
        const UserList* peer = static_cast<const UserList*>(link.peer);
        // The back index is checked against the peer's size before it is used to look up a link
        // there.
        ASSERT_LT(static_cast<size_t>(link.backIndex), peer->GetLinkCount());
        // Link i names an entry in the peer's list, and that entry must name this list and i
        // again. Had a link moved from slot 4 to slot 1 without its peer being updated, the peer
        // would still say 4 and the next comparison would fail.
        EXPECT_EQ(&links, peer->GetLink(link.backIndex).peer);
        EXPECT_EQ(static_cast<SInt32>(i), peer->GetLink(link.backIndex).backIndex);
    }
}

TEST_F(MotionUsersTest, DestroyedMotionLeavesNoLinks)
{
    ScopedObject<TestUser> user;
    // Held by a plain pointer because the test deletes the motion itself, while the user has to
    // outlive it.
    TestMotion* motion = CreateObject<TestMotion>();
    motion->AddObjectUser(user->users);
    EXPECT_EQ(1u, user->users.GetLinkCount());
    Object::Delete(motion);
    EXPECT_EQ(0u, user->users.GetLinkCount());
}

TEST_F(MotionUsersTest, ControllerForwardsClipChangesAndWarnsUsersOnDestruction)
{
    ScopedObject<TestMotion> clip;
    ScopedObject<TestUser> animator;
    TestController* controller = CreateObject<TestController>();
    controller->clips.push_back(clip->GetInstanceID());
    controller->clips.push_back(kInstanceIDNone); // does not resolve: skipped
    controller->CollectAnimationClips();
    // Collecting a second time must not link the clip twice, so both ends still count one link.
    controller->CollectAnimationClips();
    EXPECT_EQ(1u, clip->GetObjectUsers().GetLinkCount());
    EXPECT_EQ(1u, controller->GetClipDependencies().GetLinkCount());
    controller->GetObjectUsers().AddUser(animator->users);

    // The clip's message reaches the controller through the link made by collecting, and the
    // controller's handler sends its own message on. The animator therefore counts one controller
    // message and no motion message.
    clip->NotifyObjectUsers(kDidModifyMotion);
    EXPECT_EQ(1, animator->controllerMessages);
    EXPECT_EQ(0, animator->motionMessages);

    // The animator hears of the destruction while it is still linked.
    size_t linksDuringMessage = 0;
    animator->onControllerMessage = [&](TestUser* self) { linksDuringMessage = self->users.GetLinkCount(); };
    Object::Delete(controller);
    // One message was forwarded from the clip and one was sent by the destruction.
    EXPECT_EQ(2, animator->controllerMessages);
    EXPECT_EQ(1u, linksDuringMessage);
    EXPECT_EQ(0u, animator->users.GetLinkCount());
    // Destruction also removes the controller from its clip's users, so a later change of the clip
    // has nobody left to call.
    EXPECT_EQ(0u, clip->GetObjectUsers().GetLinkCount());
}

TEST(AddToStringTable, FirstTextStaysAndIdIsTheCrc)
{
    NameIDTable table;
    const UInt32 id = AddToStringTable(table, "Speed");
    // The checksum covers the five letters without the terminating zero, starting from 0.
    EXPECT_EQ(static_cast<UInt32>(crc32(0, reinterpret_cast<const Bytef*>("Speed"), 5)), id);
    EXPECT_EQ(id, AddToStringTable(table, "Speed"));
    EXPECT_EQ(1u, table.size());
    // The stored text is changed by hand so that a rewrite would show. Adding the same name again
    // must return the same id and leave this text in place.
    table[id] = "Kept";
    EXPECT_EQ(id, AddToStringTable(table, "Speed"));
    EXPECT_STREQ("Kept", table[id].c_str());
}
} // namespace MotionTests
