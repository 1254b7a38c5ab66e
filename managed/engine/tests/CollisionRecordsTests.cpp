// The collision records hand scripts the body, or the collider when the body
// is gone; the 2D record turns its stored ids into objects on demand. The
// seam wrappers pass their handle or pointer through as stored.
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Physics2D.h"
#include "managed/engine/PlayableHandle.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"

namespace collision_records_tests
{
using namespace DazazEngine;
using DazazEngine::Experimental::Director::AnimationClipPlayable;
using DazazEngine::Experimental::Director::PlayableHandle;

// Instance id -> the managed component the 2D lookups answer with.
std::map<int32_t, DazazEngine::Component*> gById;
// Counts every call of RigidbodyById, including those that find nothing, so a test can check how
// often a record asks for its body.
int gRigidbodyLookups = 0;

// An id that is not in the map gives null, which is how a test expresses an object that does not
// exist. The cast only relabels the pointer: the stored components are really transforms, so
// nothing specific to a collider may be used on them.
Collider2D* ColliderById(int32_t id)
{
    auto found = gById.find(id);
    return found == gById.end() ? nullptr : static_cast<Collider2D*>(found->second);
}
Rigidbody2D* RigidbodyById(int32_t id)
{
    ++gRigidbodyLookups;
    auto found = gById.find(id);
    return found == gById.end() ? nullptr : static_cast<Rigidbody2D*>(found->second);
}

// What the clip playable's calls saw: the handle address and the value.
std::vector<std::string> gClipCalls;
// SetUp does not reset this, so it means something only after a clip call made in the same test.
const PlayableHandle* gLastHandle = nullptr;
float ClipGetSpeed(PlayableHandle* h)
{
    gLastHandle = h;
    gClipCalls.push_back("GetSpeed");
    // 2.5 has an exact float form, so the test can compare it with plain equality.
    return 2.5f;
}
void ClipSetSpeed(PlayableHandle* h, float v)
{
    gLastHandle = h;
    // std::to_string writes six decimals, so 0.5 is logged as "SetSpeed 0.500000" and the expected
    // strings have to be spelled that way.
    gClipCalls.push_back("SetSpeed " + std::to_string(v));
}
bool ClipGetFootIK(PlayableHandle* h)
{
    gLastHandle = h;
    gClipCalls.push_back("GetApplyFootIK");
    // Answers true while the start offset getter answers false, so wiring the two getters the
    // wrong way round would show in the results as well as in the log.
    return true;
}
void ClipSetFootIK(PlayableHandle* h, bool v)
{
    gLastHandle = h;
    gClipCalls.push_back(std::string("SetApplyFootIK ") + (v ? "1" : "0"));
}
bool ClipGetStartOffset(PlayableHandle* h)
{
    gLastHandle = h;
    gClipCalls.push_back("GetRemoveStartOffset");
    return false;
}
void ClipSetStartOffset(PlayableHandle* h, bool v)
{
    gLastHandle = h;
    gClipCalls.push_back(std::string("SetRemoveStartOffset ") + (v ? "1" : "0"));
}
AnimationClip* ClipGetClip(PlayableHandle* h)
{
    gLastHandle = h;
    gClipCalls.push_back("GetAnimationClip");
    return nullptr;
}

class CollisionRecordsTest : public EngineWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the one in the base class, so the base set-up has to be
        // called by hand, and it comes first.
        EngineWorldTest::SetUpTestSuite();
        RegisterScriptingInternalCall("DazazEngine.Physics2D::GetColliderFromInstanceID(System.Int32)", &ColliderById);
        RegisterScriptingInternalCall("DazazEngine.Physics2D::GetRigidbodyFromInstanceID(System.Int32)",
                                      &RigidbodyById);
        const std::string p = "DazazEngine.Experimental.Director.AnimationClipPlayable::INTERNAL_CALL_";
        // The parenthesis is left open on purpose: each registration adds its remaining parameters
        // and closes it. For SetSpeed the tail is ",System.Single)", for a getter just ")".
        const std::string h = "(DazazEngine.Experimental.Director.PlayableHandle&";
        RegisterScriptingInternalCall((p + "GetAnimationClip" + h + ")").c_str(), &ClipGetClip);
        RegisterScriptingInternalCall((p + "GetSpeed" + h + ")").c_str(), &ClipGetSpeed);
        RegisterScriptingInternalCall((p + "SetSpeed" + h + ",System.Single)").c_str(), &ClipSetSpeed);
        RegisterScriptingInternalCall((p + "GetApplyFootIK" + h + ")").c_str(), &ClipGetFootIK);
        RegisterScriptingInternalCall((p + "SetApplyFootIK" + h + ",System.Boolean)").c_str(), &ClipSetFootIK);
        RegisterScriptingInternalCall((p + "GetRemoveStartOffset" + h + ")").c_str(), &ClipGetStartOffset);
        RegisterScriptingInternalCall((p + "SetRemoveStartOffset" + h + ",System.Boolean)").c_str(),
                                      &ClipSetStartOffset);
        // Calls that were resolved earlier in the process are dropped, so the next use looks the
        // names up again and finds the functions registered above.
        ro2ded::ForgetResolvedInternalCalls();
    }
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        gById.clear();
        gRigidbodyLookups = 0;
        gClipCalls.clear();
    }
    void TearDown() override
    {
        // The map holds pointers to components of this test's world, so it is emptied before the
        // base class takes that world down.
        gById.clear();
        EngineWorldTest::TearDown();
    }

    // A game object's transform wrapper standing in for a collider or body
    // (the records only ask a component for its transform and game object).
    DazazEngine::Component* Part(const char* name, ::Transform*& native)
    {
        native = Make(name);
        return Managed(native);
    }
};

// Runs the callable and turns a managed exception into "ClassName: message". An exception without
// a message gives "ClassName: ", and no exception gives an empty string, so comparing with ""
// tells whether anything was raised. C++ exceptions of other types pass through.
template <typename F> std::string Raised(F&& f)
{
    try
    {
        f();
    }
    catch (const ro2ded::ManagedException& e)
    {
        auto* raised = e.GetException();
        return std::string(reinterpret_cast<Ro2DedObject*>(raised)->klass->name) + ": " +
               (raised->get_Message() != nullptr ? ro2ded::ToUtf8(raised->get_Message()) : std::string());
    }
    return "";
}

// Takes one record through four states: collider only, collider and live body, body destroyed, and
// neither left. The body is preferred while it lives, and the collider answers otherwise.
TEST_F(CollisionRecordsTest, ACollisionWithoutALiveBodyAnswersFromItsCollider)
{
    ::Transform *bodyNative = nullptr, *colliderNative = nullptr;
    auto* body = Part("body", bodyNative);
    auto* collider = Part("collider", colliderNative);

    auto* hit = ro2ded::New<Collision>();
    hit->m_Impulse = {1, 2, 3};
    hit->m_RelativeVelocity = {4, 5, 6};
    hit->m_Collider = static_cast<Collider*>(collider);
    EXPECT_EQ(collider, hit->CollisionGetBody());
    EXPECT_EQ(collider->get_gameObject(), hit->CollisionGetGameObject());
    EXPECT_EQ((Vector3{1, 2, 3}), hit->CollisionGetFirstVector());
    EXPECT_EQ((Vector3{4, 5, 6}), hit->CollisionGetSecondVector());
    // Stays zero even though the impulse and the relative velocity were both filled in above.
    EXPECT_EQ((Vector3{}), hit->CollisionGetZeroForce());
    EXPECT_EQ(collider->get_transform(), hit->CollisionGetTransform());
    // Only the body, game object and transform getters fall back to the collider. The rigidbody
    // getter reports the missing body as null.
    EXPECT_EQ(nullptr, hit->CollisionGetRigidbody());
    EXPECT_EQ(collider, hit->CollisionGetCollider());

    hit->m_Rigidbody = static_cast<Rigidbody*>(body);
    EXPECT_EQ(body, hit->CollisionGetBody());
    EXPECT_EQ(body->get_gameObject(), hit->CollisionGetGameObject());
    EXPECT_EQ(body->get_transform(), hit->CollisionGetTransform());
    EXPECT_EQ(body, hit->CollisionGetRigidbody());

    // Only the native side is destroyed. The record's rigidbody field still points at the managed
    // wrapper, so a plain null check on that field would not notice that the body is gone.
    Destroy(bodyNative);
    EXPECT_EQ(collider, hit->CollisionGetBody());
    EXPECT_EQ(collider->get_gameObject(), hit->CollisionGetGameObject());
    EXPECT_EQ(collider->get_transform(), hit->CollisionGetTransform());

    // Now neither a live body nor a collider is left to answer, and both getters must raise
    // instead of returning null.
    hit->m_Collider = nullptr;
    for (auto ask : {std::function<void()>([&] { hit->CollisionGetGameObject(); }),
                     std::function<void()>([&] { hit->CollisionGetTransform(); })})
        EXPECT_EQ("NullReferenceException: ", Raised(ask).substr(0, std::string("NullReferenceException: ").size()));

    // Scripts reach the record's getters by name.
    for (const char* getter : {"get_relativeVelocity", "get_rigidbody", "get_collider", "get_transform"})
        EXPECT_NE(nullptr, ro2ded::FindMethod(ro2ded::ClassOf<Collision>(), getter, 0)) << getter;
}

TEST_F(CollisionRecordsTest, ACollisionEnumeratesItsContactsAndRefusesWithoutThem)
{
    auto* hit = ro2ded::New<Collision>();
    // The new record has no contact array yet, so asking for an enumerator must already raise,
    // before any MoveNext.
    EXPECT_NE("", Raised([&] { hit->CollisionGetEnumerator(); }));

    hit->m_Contacts = System::ArrayOf<ContactPoint>::New(2);
    hit->m_Contacts->At(0).m_Separation = 0.5f;
    hit->m_Contacts->At(1).m_Separation = 1.5f;
    auto* walk = hit->CollisionGetEnumerator();
    std::vector<float> seen;
    // Current comes back as a boxed contact point, so ValueData is needed to reach the struct
    // inside the box before its separation can be read.
    while (walk->MoveNext())
        seen.push_back(static_cast<ContactPoint*>(ro2ded::ValueData(walk->get_Current()))->m_Separation);
    EXPECT_EQ((std::vector<float>{0.5f, 1.5f}), seen);
    // MoveNext has returned false by now, so the enumerator stands past its last element and
    // Current must raise.
    EXPECT_NE("", Raised([&] { walk->get_Current(); }));
}

TEST_F(CollisionRecordsTest, A2DCollisionWhoseBodyIsGoneAnswersFromTheCollider)
{
    ::Transform *bodyNative = nullptr, *colliderNative = nullptr;
    gById[10] = Part("body", bodyNative);
    gById[20] = Part("collider", colliderNative);

    auto* hit = ro2ded::New<Collision2D>();
    hit->m_Collider = 20;
    hit->m_Rigidbody = 10;
    EXPECT_EQ(gById[10]->get_transform(), hit->Collision2DGetTransform());
    EXPECT_EQ(gById[10]->get_gameObject(), hit->Collision2DGetGameObject());

    Destroy(bodyNative);
    // The two getters above have already used the lookup, so the count restarts to cover just the
    // next call.
    gRigidbodyLookups = 0;
    EXPECT_EQ(Managed(colliderNative), hit->Collision2DGetTransform());
    EXPECT_EQ(1, gRigidbodyLookups) << "a dead body is looked up once";
    EXPECT_EQ(gById[20]->get_gameObject(), hit->Collision2DGetGameObject());

    // The lookup gives null for 99, unlike the destroyed body, which is still found but is dead.
    // Both cases must end at the collider.
    hit->m_Rigidbody = 99; // no such body
    EXPECT_EQ(Managed(colliderNative), hit->Collision2DGetTransform());
}

TEST_F(CollisionRecordsTest, A2DCollisionIsEnabledOnlyByAStoredOne)
{
    const struct
    {
        // Exactly 1 counts as enabled. The values 2 and -1 are there to catch a check that merely
        // tests for non-zero.
        int32_t stored;
        bool enabled;
    } cases[] = {{0, false}, {1, true}, {2, false}, {-1, false}};
    for (const auto& c : cases)
    {
        auto* hit = ro2ded::New<Collision2D>();
        hit->m_Enabled = c.stored;
        EXPECT_EQ(c.enabled, hit->Collision2DGetEnabled()) << c.stored;
    }
}

TEST_F(CollisionRecordsTest, A2DCollisionNeverCrossesToNativeByValue)
{
    const std::string expected = "MarshalDirectiveException: Cannot marshal field 'm_Contacts' of type 'Collision2D'.";
    // Both directions are refused with the same text even for null pointers, so the refusal does
    // not depend on what the record contains.
    EXPECT_EQ(expected, Raised([] { Collision2D::Collision2DToNative(nullptr, nullptr); }));
    EXPECT_EQ(expected, Raised([] { Collision2D::Collision2DFromNative(nullptr, nullptr); }));
}

TEST_F(CollisionRecordsTest, AClipPlayablePassesTheAddressOfItsOwnHandle)
{
    AnimationClipPlayable& playable = *ro2ded::New<AnimationClipPlayable>();
    playable.m_PlayableHandle.m_SlotVersion = 7;
    EXPECT_EQ(2.5f, playable.get_speed());
    // Compares addresses, not contents: a wrapper that passed a copy of the handle would fail here
    // even though the copy held the same values.
    EXPECT_EQ(&playable.m_PlayableHandle, gLastHandle);
    playable.set_speed(0.5f);
    EXPECT_TRUE(playable.get_applyFootIK());
    playable.set_applyFootIK(false);
    EXPECT_FALSE(playable.get_removeStartOffset());
    playable.set_removeStartOffset(true);
    EXPECT_EQ(nullptr, playable.get_clip());
    // Checked again after the last of the seven calls. The natives overwrite the pointer each
    // time, so this covers the clip getter.
    EXPECT_EQ(&playable.m_PlayableHandle, gLastHandle);
    EXPECT_EQ((std::vector<std::string>{"GetSpeed", "SetSpeed 0.500000", "GetApplyFootIK", "SetApplyFootIK 0",
                                        "GetRemoveStartOffset", "SetRemoveStartOffset 1", "GetAnimationClip"}),
              gClipCalls);
}
// A script's speed that is no finite number is refused with one warning and
// never reaches the clip; a finite one, negative too, does.
TEST_F(CollisionRecordsTest, AClipPlayableRefusesASpeedThatIsNotFinite)
{
    AnimationClipPlayable& playable = *ro2ded::New<AnimationClipPlayable>();
    const struct
    {
        float speed;
        const char* warning;
    } kCases[] = {
        {std::numeric_limits<float>::quiet_NaN(), "AnimationClipPlayable.speed: nan is not finite"},
        {-std::numeric_limits<float>::infinity(), "AnimationClipPlayable.speed: -inf is not finite"},
    };
    for (const auto& c : kCases)
    {
        // A new capture for each case keeps the first warning out of the second count.
        LogCapture log;
        playable.set_speed(c.speed);
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << log.ConsoleText();
    }
    // Covers both refused speeds at once, because nothing in this test has cleared the log in
    // between.
    EXPECT_TRUE(gClipCalls.empty());
    playable.set_speed(-3.0f);
    EXPECT_EQ(std::vector<std::string>{"SetSpeed -3.000000"}, gClipCalls);
}
} // namespace collision_records_tests
