/*
 * Checks what an override controller answers about its clips, its wrapped controller's data and
 * its stored form, and which messages it passes on. The fixture joins a plain controller, an
 * override controller and a counter registered as a user of the override, so a test changes one
 * side and then reads the clip lists or the counts. Clip lists are cached, which is why some tests
 * read a list before making a change: the next read then shows whether the cache was dropped.
 * Stored data is written from a live object, in some tests patched, then read into another object
 * and woken before its clips are asked for.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/ossira/animation/AnimationSet.h"
#include "Runtime/Animation/tests/BlobTestRecords.h"
#include "Runtime/Animation/tests/ControllerTestBuilder.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"

namespace AnimatorOverrideControllerTests
{
// Counts the messages that reach it through its user list.
class MessageCounter : public NamedObject
{
    REGISTER_CLASS(MessageCounter, NamedObject);

public:
    MessageCounter(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), users(this) {}
    // Clearing the list ends the counter's registration with the objects it was added to, so no
    // message is sent to it after its death.
    ~MessageCounter() override { users.Clear(); }
    void OnOverrideClip() { ++overrideMessages; }
    void OnController() { ++controllerMessages; }

    // This is the entry handed to AddUser. It is built with this object as its owner, so messages
    // sent to the list arrive at the handlers above.
    UserList users;
    // Neither count is ever reset, so a test compares with a value taken earlier unless it knows
    // the full number sent since SetUp.
    int overrideMessages = 0;
    int controllerMessages = 0;
};

// A controller that notes the build flag of every constant request.
class BuildFlagRecorder : public AnimatorController
{
    REGISTER_CLASS(BuildFlagRecorder, AnimatorController);

public:
    BuildFlagRecorder(MemoryLabel label, ObjectCreationMode mode) : AnimatorController(label, mode) {}
    // Notes the flag and then forwards it unchanged, so callers get the same constant a plain
    // controller would give.
    ossira::ControllerConstant* GetControllerConstant(bool build = false) override
    {
        builds.push_back(build);
        return AnimatorController::GetControllerConstant(build);
    }
    std::vector<bool> builds;
};

class OverrideControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first callback registers the test classes and the second their message handlers.
        // Both are needed before the objects below are created and notified.
        StartObjectWorld(
            [](TypeRegistry& registry)
            {
                RegisterTestClass<MessageCounter>(registry, 9320);
                RegisterTestClass<BuildFlagRecorder>(registry, 9321);
            },
            []
            {
                RegisterMessageHandler<&MessageCounter::OnOverrideClip>(kDidModifyOverrideClip);
                RegisterMessageHandler<&MessageCounter::OnController>(kDidModifyAnimatorController);
            });
        RegisterDefaultConverters();
        c1 = CreateObject<AnimationClip>();
        c2 = CreateObject<AnimationClip>();
        x = CreateObject<AnimationClip>();
        c1->SetName("Walk");
        c2->SetName("Run");
        x->SetName("Limp");
        controller = CreateObject<AnimatorController>();
        controller->SetName("Base");
        controller->SetControllerConstant(ControllerTestBuilder::MakeTwoLayerConstant(controller->GetAllocator()), 0);
        // c1 is listed twice on purpose: the effective list must keep three entries in this order,
        // while the list of originals must show two.
        for (AnimationClip* clip : {c1, c2, c1})
            controller->GetClips().push_back(PPtr<AnimationClip>(clip));
        // Only the wrapped controller's table gets this name, so an override that can turn its id
        // back into text must have asked that controller.
        AddToStringTable(controller->GetNameTable(), "Speed");
        // The override starts without a wrapped controller; each test decides when to set one.
        override = CreateObject<AnimatorOverrideController>();
        override->SetName("A");
        counter = CreateObject<MessageCounter>();
        // The counter is a user of the override and not of the controller, so a change to the
        // controller is counted only if the override passes it on.
        override->GetObjectUsers().AddUser(counter->users);
    }
    void TearDown() override
    {
        // Users go before what they use: the counter before the override, the override before the
        // controller, and the clips last.
        for (Object* object : std::vector<Object*>{counter, override, controller, c1, c2, x})
            Object::Delete(object);
        StopObjectWorld();
    }

    AnimationClip* c1 = nullptr;
    AnimationClip* c2 = nullptr;
    AnimationClip* x = nullptr;
    AnimatorController* controller = nullptr;
    AnimatorOverrideController* override = nullptr;
    MessageCounter* counter = nullptr;
};

// A null entry becomes kInstanceIDNone, so an expected list can spell out an empty slot.
std::vector<InstanceID> Ids(std::initializer_list<Object*> objects)
{
    std::vector<InstanceID> ids;
    for (Object* object : objects)
        ids.push_back(object == nullptr ? kInstanceIDNone : object->GetInstanceID());
    return ids;
}

// Copies the ids into a plain vector, which can be compared with the result of Ids.
std::vector<InstanceID> V(const AnimationClipVector& clips)
{
    return std::vector<InstanceID>(clips.begin(), clips.end());
}

TEST_F(OverrideControllerTest, ResolvedOriginalAndOverrideLists)
{
    override->SetAnimatorController(controller->GetInstanceID());
    EXPECT_EQ(1, counter->controllerMessages);
    override->SetClip(c1->GetInstanceID(), x->GetInstanceID(), true);
    // Both entries of c1 become x and c2 stays, so c1, c2, c1 turns into x, c2, x.
    EXPECT_EQ(Ids({x, c2, x}), V(override->GetAnimationClipList()));
    AnimationClip* low = c1->GetInstanceID() < c2->GetInstanceID() ? c1 : c2;
    AnimationClip* high = low == c1 ? c2 : c1;
    // Duplicates are dropped and the rest is sorted by instance id, hence the low and high pair
    // instead of c1 and c2.
    EXPECT_EQ(Ids({low, high}), V(override->GetOriginalClips()));
    EXPECT_EQ(2u, override->GetOverridesCount());
    // This list runs parallel to the originals and holds raw overrides. If c1 has the lower id it
    // is x, none; otherwise none, x. c2 has no override and is not filled in with itself.
    EXPECT_EQ(Ids({low == c1 ? x : nullptr, low == c1 ? nullptr : x}), V(override->GetAnimationClips()));
    EXPECT_EQ(kInstanceIDNone, override->GetOriginalClip(-1));
    EXPECT_EQ(kInstanceIDNone, override->GetOriginalClip(2));
    EXPECT_EQ(low->GetInstanceID(), override->GetOriginalClip(0));
    // Everything else is the wrapped controller's answer.
    EXPECT_EQ(controller->GetControllerConstant(), override->GetControllerConstant());
    EXPECT_STREQ("Speed", override->StringFromID(ControllerTestBuilder::NameID("Speed")).c_str());
    EXPECT_EQ(controller->GetMultiThreadedStateMachine(), override->GetMultiThreadedStateMachine());
    // A plain controller returns null here, so the result also tells the two kinds apart.
    EXPECT_NE(nullptr, override->GetOverrideClips());
    EXPECT_EQ(nullptr, controller->GetOverrideClips());
}

TEST_F(OverrideControllerTest, LookupsByClipAndByName)
{
    override->SetAnimatorController(controller->GetInstanceID());
    // The name is that of the original clip, so this stores x for c1.
    override->SetClipByName("Walk", x->GetInstanceID(), true);
    EXPECT_EQ(x->GetInstanceID(), override->GetClip(c1->GetInstanceID(), true));
    EXPECT_EQ(x->GetInstanceID(), override->GetClipByName("Walk", false));
    EXPECT_EQ(c2->GetInstanceID(), override->GetClip(c2->GetInstanceID(), true));
    // x is in use as a replacement, but lookups start from the wrapped controller's own clips and
    // x is not among them.
    EXPECT_EQ(kInstanceIDNone, override->GetClip(x->GetInstanceID(), true)) << "not an original";
    EXPECT_EQ(kInstanceIDNone, override->GetClipByName("walk", true)) << "names compare case-sensitively";
    EXPECT_EQ(kInstanceIDNone, override->FindOriginalClipByName(""));
    // A setter given a clip that is not an original does nothing.
    const int before = counter->overrideMessages;
    override->SetClip(x->GetInstanceID(), c2->GetInstanceID(), true);
    EXPECT_EQ(before, counter->overrideMessages);
    // The one record is still the pair of c1 and x from the first set.
    EXPECT_EQ(1u, override->GetClips().size());
    // An override that does not resolve: the original plays, the raw getter
    // keeps the stored id.
    override->SetClip(c2->GetInstanceID(), 987654, true);
    // No object has the id 987654. Passing true asks for a clip that can be played and falls back
    // to c2; passing false returns the stored id as it is.
    EXPECT_EQ(c2->GetInstanceID(), override->GetClip(c2->GetInstanceID(), true));
    EXPECT_EQ(987654, override->GetClip(c2->GetInstanceID(), false));
    EXPECT_EQ(987654, override->GetOverrideClip(c2->GetInstanceID()));
}

// Two records for c1 are pushed straight into the list, past the setter. Both reading and writing
// must settle on the first of them.
TEST_F(OverrideControllerTest, FirstRecordOfAnOriginalIsTheOneUsed)
{
    override->SetAnimatorController(controller->GetInstanceID());
    AnimationClipOverride first, second;
    first.m_OriginalClip = c1;
    first.m_OverrideClip = x;
    second.m_OriginalClip = c1;
    second.m_OverrideClip = c2;
    override->GetClips().push_back(first);
    override->GetClips().push_back(second);
    EXPECT_EQ(x->GetInstanceID(), override->GetClip(c1->GetInstanceID(), true));
    // Clearing an override empties the first matching record but does not remove it. Record 0
    // stays with a null override, and record 1 keeps c2 without being touched.
    override->SetClip(c1->GetInstanceID(), kInstanceIDNone, true);
    EXPECT_TRUE(override->GetClips()[0].m_OverrideClip.IsNull());
    EXPECT_EQ(c2->GetInstanceID(), override->GetClips()[1].m_OverrideClip.GetInstanceID());
}

TEST_F(OverrideControllerTest, NestingIsRefusedAndSettingTheSameControllerSendsNothing)
{
    override->SetAnimatorController(controller->GetInstanceID());
    ScopedObject<AnimatorOverrideController> other;
    other->SetName("B");
    {
        LogCapture log;
        override->SetAnimatorController(other->GetInstanceID());
        EXPECT_EQ(1, log.CountMessages("Cannot nest AnimatorOverrideController 'B' with 'A'.", kLogTypeError));
    }
    // The refused call leaves the earlier controller in place instead of clearing it.
    EXPECT_EQ(controller->GetInstanceID(), override->GetControllerID());
    // Fills the cache, so that there is something the repeated set below could wrongly drop.
    override->GetAnimationClipList();
    const int messages = counter->controllerMessages;
    override->SetAnimatorController(controller->GetInstanceID());
    EXPECT_EQ(messages, counter->controllerMessages);
    // The caches survived: no recomputation needed to answer.
    EXPECT_EQ(3u, override->GetAnimationClipList().size());
    // An override made from an override wraps the innermost plain controller.
    other->SetAnimatorController(controller->GetInstanceID());
    // The search walks through other to the controller it wraps. A plain controller is its own
    // answer, and null gives null.
    EXPECT_EQ(controller, AnimatorOverrideController::FindInnermostController(&*other));
    EXPECT_EQ(controller, AnimatorOverrideController::FindInnermostController(controller));
    EXPECT_EQ(nullptr, AnimatorOverrideController::FindInnermostController(nullptr));
}

// Stored data of an override controller that wraps the given controller,
// which no setter would accept when it is an override controller itself.
std::vector<UInt8> StoredWrapping(const char* name, const AnimatorController& plain, const Object& wrapped,
                                  TypeTree& tree)
{
    // The source is linked through the setter, which accepts the plain controller, and the
    // reference is changed afterwards in the written bytes.
    ScopedObject<AnimatorOverrideController> source;
    source->SetName(name);
    source->SetAnimatorController(plain.GetInstanceID());
    std::vector<UInt8> stored = BlobTestRecords::Write(*source, &tree);
    // The reference is stored as the instance id: point it elsewhere.
    const InstanceID from = plain.GetInstanceID();
    // The offset of the reference is not known, so the loop tries every byte position and replaces
    // the first match. For the right field to change, the plain controller's id must not occur
    // earlier in the data. The bound i + 4 keeps each four-byte comparison inside the buffer.
    const InstanceID to = wrapped.GetInstanceID();
    for (size_t i = 0; i + 4 <= stored.size(); ++i)
        if (std::memcmp(&stored[i], &from, 4) == 0)
        {
            std::memcpy(&stored[i], &to, 4);
            return stored;
        }
    // Reached only when no position matched. The test is marked as failed, and the caller still
    // gets the unpatched bytes.
    ADD_FAILURE() << "the wrapped controller's id is not in the stored data";
    return stored;
}

TEST_F(OverrideControllerTest, StoredOverrideControllersThatWrapEachOtherWrapNothing)
{
    using namespace BlobTestRecords;
    // Created before the data is written, because its instance id goes into the first blob. One
    // type tree serves both blobs, as both hold the same class.
    ScopedObject<AnimatorOverrideController> other;
    TypeTree tree;
    const std::vector<UInt8> a = StoredWrapping("A", *controller, *other, tree);
    const std::vector<UInt8> b = StoredWrapping("B", *controller, *override, tree);
    LogCapture log;
    // Both objects are read before either is woken, so the ring of A to B and back to A is
    // complete when the first one looks for its controller.
    ASSERT_TRUE(Read(kPlain, tree, a, *override));
    ASSERT_TRUE(Read(kPlain, tree, b, *other));
    override->AwakeAfterLoad(kDefaultAwakeFromLoad);
    other->AwakeAfterLoad(kDefaultAwakeFromLoad);

    for (AnimatorOverrideController* ring : {override, &*other})
    {
        EXPECT_EQ(nullptr, ring->GetAnimatorController()) << ring->GetName();
        EXPECT_EQ(nullptr, ring->GetControllerConstant(true)) << ring->GetName();
        EXPECT_EQ(nullptr, ring->GetAnimationSetBindings()) << ring->GetName();
        EXPECT_TRUE(ring->GetAnimationClipList().empty()) << ring->GetName();
        // The plain controller knows this id, so an empty answer shows that neither member of the
        // ring reaches it.
        EXPECT_EQ("", ring->StringFromID(AddToStringTable(controller->GetNameTable(), "Speed")));
        EXPECT_FALSE(ring->HasControllerLink()) << ring->GetName();
        // Each controller reports the ring once, although it is woken and then queried several
        // times. The message names the object it wraps: B for the override and A for the other.
        EXPECT_EQ(1, log.CountMessages(FormatString("%s': m_Controller '%s' leads back to this override controller; "
                                                    "no controller is used",
                                                    ring->GetName(), ring == override ? "B" : "A")
                                           .c_str(),
                                       kLogTypeError))
            << ring->GetName();
    }
    EXPECT_EQ(nullptr, AnimatorOverrideController::FindInnermostController(override));
    // Telling the users of one of them reaches its own users once.
    const int messages = counter->overrideMessages;
    override->SendNotification();
    // Exactly one more message: the notification does not travel round the ring and come back.
    EXPECT_EQ(messages + 1, counter->overrideMessages);
}

TEST_F(OverrideControllerTest, AStoredChainOfOverrideControllersReachesThePlainController)
{
    using namespace BlobTestRecords;
    // B wraps the plain controller; A, as stored, wraps B.
    ScopedObject<AnimatorOverrideController> other;
    other->SetName("B");
    other->SetAnimatorController(controller->GetInstanceID());
    TypeTree tree;
    const std::vector<UInt8> a = StoredWrapping("A", *controller, *other, tree);
    LogCapture log;
    // Reading fills the reference directly and so gets past the setter's refusal to nest, which is
    // how such a chain can arise.
    ASSERT_TRUE(Read(kPlain, tree, a, *override));
    override->AwakeAfterLoad(kDefaultAwakeFromLoad);
    // The direct answer is B, the next link. The constant and the clips below come from the plain
    // controller at the end of the chain.
    EXPECT_EQ(&*other, override->GetAnimatorController());
    EXPECT_EQ(controller->GetControllerConstant(), override->GetControllerConstant());
    EXPECT_EQ(Ids({c1, c2, c1}), V(override->GetAnimationClipList()));
    EXPECT_TRUE(override->HasControllerLink());
    EXPECT_EQ(controller, AnimatorOverrideController::FindInnermostController(override));
    // A chain that ends at a plain controller must not be taken for a ring.
    EXPECT_EQ(0, log.CountMessages("leads back", kLogTypeError));
}

TEST_F(OverrideControllerTest, SetClipWithoutNotifyKeepsTheCachesButTellsUsers)
{
    override->SetAnimatorController(controller->GetInstanceID());
    // This read fills the cache that the next steps depend on.
    EXPECT_EQ(Ids({c1, c2, c1}), V(override->GetAnimationClipList()));
    override->SetClip(c1->GetInstanceID(), x->GetInstanceID(), false);
    // With false the users are still told; what is skipped is dropping the cached list.
    EXPECT_EQ(1, counter->overrideMessages);
    EXPECT_EQ(Ids({c1, c2, c1}), V(override->GetAnimationClipList())) << "cached list kept";
    override->SendNotification();
    EXPECT_EQ(2, counter->overrideMessages);
    // SendNotification dropped the cache, so the override stored earlier now shows: c1, c2, c1
    // becomes x, c2, x.
    EXPECT_EQ(Ids({x, c2, x}), V(override->GetAnimationClipList()));
}

TEST_F(OverrideControllerTest, WrappedControllerChangesReachTheOverrideUsers)
{
    override->SetAnimatorController(controller->GetInstanceID());
    EXPECT_TRUE(override->HasControllerLink());
    // Without this read there would be no cached list to drop, and the check of the new clip would
    // prove nothing.
    override->GetAnimationClipList();
    const int messages = counter->controllerMessages;
    controller->NotifyObjectUsers(kDidModifyAnimatorController);
    // The message was sent to the controller's users, and the override, being one of them,
    // repeated it to its own.
    EXPECT_EQ(messages + 1, counter->controllerMessages);
    // The caches were dropped: a new clip of the wrapped controller shows.
    controller->GetClips().push_back(PPtr<AnimationClip>(c2));
    // The clip was added after the notification and without another one. It still shows, because
    // the list is rebuilt at this read: three entries plus one.
    EXPECT_EQ(4u, override->GetAnimationClipList().size());
    // Building makes the override a user of its override clips, whose
    // changes then reach its users too.
    override->SetClip(c1->GetInstanceID(), x->GetInstanceID(), true);
    override->BuildAsset();
    // Taken after the set and the build, so that messages sent by those two are not counted.
    const int before = counter->controllerMessages;
    x->NotifyObjectUsers(kDidModifyMotion);
    // The clip's motion message reaches the counter as a controller message.
    EXPECT_EQ(before + 1, counter->controllerMessages);
}

TEST_F(OverrideControllerTest, WithoutAWrappedControllerAnswersAreEmptyAndOverridesStay)
{
    EXPECT_EQ(nullptr, override->GetControllerConstant());
    EXPECT_TRUE(override->GetAnimationClipList().empty());
    EXPECT_STREQ("", override->StringFromID(1).c_str());
    EXPECT_FALSE(override->GetMultiThreadedStateMachine());
    EXPECT_TRUE(override->GetStateMachineBehaviours().empty());
    // The description itself is not null without a controller; it is there with no ranges.
    EXPECT_TRUE(override->GetStateMachineBehaviourVectorDescription()->m_StateMachineBehaviourRanges.empty());
    // Woken before its wrapped controller exists (bundle order): the
    // override records are kept for when it does.
    AnimationClipOverride record;
    record.m_OriginalClip = c1;
    record.m_OverrideClip = x;
    // Pushed directly, since the setter ignores clips that are not originals and without a
    // controller there are none.
    override->GetClips().push_back(record);
    override->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1u, override->GetClips().size());
    EXPECT_EQ(nullptr, override->GetAnimationSetBindings());
    override->SetAnimatorController(controller->GetInstanceID());
    // The record kept from before takes effect once c1 is known as an original.
    EXPECT_EQ(Ids({x, c2, x}), V(override->GetAnimationClipList()));
    // With the wrapped controller the binding set is built over the
    // effective clips.
    AnimationSetBindings* bindings = override->GetAnimationSetBindings();
    ASSERT_NE(nullptr, bindings);
    // The binding set keeps the duplicate of c1, so it counts three clips, with x and c2 in the
    // first two slots.
    ASSERT_EQ(3u, bindings->animationSet->m_ClipCount);
    EXPECT_EQ(x, bindings->animationSet->m_ClipConstant[0].m_Clip);
    EXPECT_EQ(c2, bindings->animationSet->m_ClipConstant[1].m_Clip);
}

TEST_F(OverrideControllerTest, TheBuildFlagOfAConstantRequestReachesTheWrappedController)
{
    ScopedObject<BuildFlagRecorder> wrapped;
    wrapped->SetControllerConstant(ControllerTestBuilder::MakeTwoLayerConstant(wrapped->GetAllocator()), 0);
    wrapped->GetClips().push_back(PPtr<AnimationClip>(c1));
    // This request is noted as well, so the notes are cleared once the controller has been set.
    const ossira::ControllerConstant* constant = wrapped->GetControllerConstant();
    override->SetAnimatorController(wrapped->GetInstanceID());
    wrapped->builds.clear();
    EXPECT_EQ(constant, override->GetControllerConstant(true));
    EXPECT_EQ(constant, override->GetControllerConstant(false));
    // Each request leads to exactly one on the wrapped controller, in the same order and with its
    // flag unchanged.
    EXPECT_EQ((std::vector<bool>{true, false}), wrapped->builds);
    // Building the binding set asks with the flag set.
    wrapped->builds.clear();
    ASSERT_NE(nullptr, override->GetAnimationSetBindings());
    // Calling front on an empty vector is undefined, so this check has to stop the test first.
    ASSERT_FALSE(wrapped->builds.empty());
    EXPECT_TRUE(wrapped->builds.front());
    // The wrapped controller dies at the end of this scope while the override lives until
    // TearDown, so the link is cut here.
    override->SetAnimatorController(kInstanceIDNone);
}

TEST_F(OverrideControllerTest, StoredFormRoundTripsThroughEveryReader)
{
    using namespace BlobTestRecords;
    override->SetAnimatorController(controller->GetInstanceID());
    override->SetClip(c1->GetInstanceID(), x->GetInstanceID(), true);
    TypeTree tree;
    const std::vector<UInt8> stored = Write(*override, &tree);
    // The same bytes go through each kind of reader, with a fresh copy each time so that nothing
    // carries over from the last one.
    for (ReaderKind kind : kAllReaders)
    {
        ScopedObject<AnimatorOverrideController> copy;
        ASSERT_TRUE(Read(kind, tree, stored, *copy)) << kind;
        // Ids and records are checked before the wake-up, because they come straight from the
        // stored data.
        EXPECT_EQ(controller->GetInstanceID(), copy->GetControllerID());
        ASSERT_EQ(1u, copy->GetClips().size());
        EXPECT_EQ(x->GetInstanceID(), copy->GetClips()[0].m_OverrideClip.GetInstanceID());
        // The link and the effective clips are checked after waking, when the copy has connected
        // itself to the controller.
        copy->AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_TRUE(copy->HasControllerLink());
        EXPECT_EQ(Ids({x, c2, x}), V(copy->GetAnimationClipList()));
    }
}
} // namespace AnimatorOverrideControllerTests
