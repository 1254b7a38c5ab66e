// The animator's body and IK goal members over their internal calls: each
// reaches its own call with the goal and value, getters hand the engine a
// zeroed local, the public forms run the IK-pass check and the internal forms
// do not; the clip-info list forms refuse a null list before any call. Root
// motion, targets and settings read and write the component through the
// engine's own calls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/AnimationRecords.h"
#include "managed/engine/Animator.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SwappedInternalCalls.h"

namespace AnimatorBodyAndIKTests
{
using DazazEngine::Quaternion;
using DazazEngine::Vector3;

// What the fake bodies saw, in call order.
struct Seen
{
    // Each Note call appends one entry here and one to goals, so the entry at an index in one
    // belongs to the same index in the other. The values list has no such pairing: a getter adds
    // nothing to it and a rotation setter adds four numbers.
    std::vector<std::string> calls;
    std::vector<int> goals;
    std::vector<float> values;
    // Starts true and is and-ed by each getter fake, so a single nonzero local turns it false for
    // good, until gSeen is reset.
    bool zeroedLocal = true;
    int ikChecks = 0;
    int warnings = 0;
};
// Global because the fakes are plain functions installed by address and can carry no state of
// their own. Whoever counts from zero has to reset it first.
Seen gSeen;

// A goal of -1 marks a call that has no goal argument, which keeps goals as long as calls.
void Note(const char* call, int goal, std::initializer_list<float> values)
{
    gSeen.calls.push_back(call);
    gSeen.goals.push_back(goal);
    gSeen.values.insert(gSeen.values.end(), values);
}
void GetVector(const char* call, int goal, Vector3* out)
{
    // Has to read the output before the assignment below overwrites it with 1, 2, 3; after that
    // the caller's starting value is gone.
    gSeen.zeroedLocal = gSeen.zeroedLocal && out->x == 0.0f && out->y == 0.0f && out->z == 0.0f;
    Note(call, goal, {});
    *out = Vector3{1.0f, 2.0f, 3.0f};
}
void GetRotation(const char* call, int goal, Quaternion* out)
{
    // The w component is the telling one: a local that starts as the identity rotation holds 1
    // there and turns the flag false, so the caller has to pass plain zeros.
    gSeen.zeroedLocal = gSeen.zeroedLocal && out->x == 0.0f && out->w == 0.0f;
    Note(call, goal, {});
    *out = Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
}
void GetBodyPosition(ScriptingObjectPtr, Vector3* out)
{
    GetVector("GetBodyPosition", -1, out);
}
void SetBodyPosition(ScriptingObjectPtr, Vector3* value)
{
    Note("SetBodyPosition", -1, {value->x, value->y, value->z});
}
void GetBodyRotation(ScriptingObjectPtr, Quaternion* out)
{
    GetRotation("GetBodyRotation", -1, out);
}
void SetBodyRotation(ScriptingObjectPtr, Quaternion* value)
{
    Note("SetBodyRotation", -1, {value->x, value->y, value->z, value->w});
}
void GetIKPosition(ScriptingObjectPtr, SInt32 goal, Vector3* out)
{
    GetVector("GetIKPosition", goal, out);
}
void SetIKPosition(ScriptingObjectPtr, SInt32 goal, Vector3* value)
{
    Note("SetIKPosition", goal, {value->x, value->y, value->z});
}
void GetIKRotation(ScriptingObjectPtr, SInt32 goal, Quaternion* out)
{
    GetRotation("GetIKRotation", goal, out);
}
void SetIKRotation(ScriptingObjectPtr, SInt32 goal, Quaternion* value)
{
    Note("SetIKRotation", goal, {value->x, value->y, value->z, value->w});
}
float GetIKPositionWeight(ScriptingObjectPtr, SInt32 goal)
{
    Note("GetIKPositionWeight", goal, {});
    // A quarter has an exact float form, so the test can compare the returned weight with
    // EXPECT_EQ and no tolerance.
    return 0.25f;
}
void SetIKPositionWeight(ScriptingObjectPtr, SInt32 goal, float value)
{
    Note("SetIKPositionWeight", goal, {value});
}
float GetIKRotationWeight(ScriptingObjectPtr, SInt32 goal)
{
    Note("GetIKRotationWeight", goal, {});
    return 0.25f;
}
void SetIKRotationWeight(ScriptingObjectPtr, SInt32 goal, float value)
{
    Note("SetIKRotationWeight", goal, {value});
}
void GetIKHintPosition(ScriptingObjectPtr, SInt32 hint, Vector3* out)
{
    GetVector("GetIKHintPosition", hint, out);
}
void SetIKHintPosition(ScriptingObjectPtr, SInt32 hint, Vector3* value)
{
    Note("SetIKHintPosition", hint, {value->x, value->y, value->z});
}
float GetHintWeight(ScriptingObjectPtr, SInt32 hint)
{
    // The recorded text is the label the case table expects. It differs both from this function's
    // name and from the engine call it replaces, so a change here needs the same change in the
    // table.
    Note("GetIKHintPositionWeight", hint, {});
    return 0.25f;
}
void SetHintWeight(ScriptingObjectPtr, SInt32 hint, float value)
{
    Note("SetIKHintPositionWeight", hint, {value});
}
void SetLookAtPosition(ScriptingObjectPtr, Vector3* value)
{
    Note("SetLookAtPosition", -1, {value->x, value->y, value->z});
}
void SetBoneLocalRotation(ScriptingObjectPtr, SInt32 bone, Quaternion* value)
{
    Note("SetBoneLocalRotation", bone, {value->x, value->y, value->z, value->w});
}
bool LogWarningsOn(ScriptingObjectPtr)
{
    // The warning depends on this answer as well as on the IK-pass check: with warnings off the
    // guard logs nothing, and the count of one expected for each public form would fail.
    return true;
}
bool OutsideTheIKPass(ScriptingObjectPtr)
{
    // Answers that the pass is not running, which drives the public forms down their warning path,
    // and counts the question, which tells public from internal forms.
    ++gSeen.ikChecks;
    return false;
}
void CountWarning(SInt32 type, System::String*, ScriptingObjectPtr)
{
    // Other log types are swallowed without a trace; the message text is not looked at here.
    if (type == kLogTypeWarning)
        ++gSeen.warnings;
}
// Holds the arguments of the latest call and a running count, so two calls with different layers
// have to be checked one after the other.
struct ClipListCall
{
    int calls = 0;
    SInt32 layer = 0;
    bool current = false;
    ScriptingObjectPtr list = nullptr;
};
ClipListCall gClipList;
void FillClipList(ScriptingObjectPtr, SInt32 layer, bool current, ScriptingObjectPtr list)
{
    // The old count is read while the new value is being built, before the assignment replaces the
    // whole struct, so calls goes on rising while the other fields are overwritten.
    gClipList = {gClipList.calls + 1, layer, current, list};
}

class AnimatorBodyAndIKTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // The swaps keep the name pointers: literals only.
        bodies.Swap("DazazEngine.Animator::INTERNAL_CALL_GetBodyPositionInternal", &GetBodyPosition);
        // The names here carry no parameter list, unlike the full signatures used to resolve an
        // internal call elsewhere. Each fake has to have the parameter and return types of the
        // call it stands in for.
        bodies.Swap("DazazEngine.Animator::INTERNAL_CALL_SetBodyPositionInternal", &SetBodyPosition);
        bodies.Swap("DazazEngine.Animator::INTERNAL_CALL_GetBodyRotationInternal", &GetBodyRotation);
        bodies.Swap("DazazEngine.Animator::INTERNAL_CALL_SetBodyRotationInternal", &SetBodyRotation);
        bodies.Swap("DazazEngine.Animator::INTERNAL_CALL_GetIKPositionInternal", &GetIKPosition);
        bodies.Swap("DazazEngine.Animator::INTERNAL_CALL_SetIKPositionInternal", &SetIKPosition);
        bodies.Swap("DazazEngine.Animator::INTERNAL_CALL_GetIKRotationInternal", &GetIKRotation);
        bodies.Swap("DazazEngine.Animator::INTERNAL_CALL_SetIKRotationInternal", &SetIKRotation);
        // The weight calls pass plain floats and go by their bare names. The calls that pass a
        // vector or a rotation take a pointer and carry the INTERNAL_CALL_ prefix.
        bodies.Swap("DazazEngine.Animator::GetIKPositionWeightInternal", &GetIKPositionWeight);
        bodies.Swap("DazazEngine.Animator::SetIKPositionWeightInternal", &SetIKPositionWeight);
        bodies.Swap("DazazEngine.Animator::GetIKRotationWeightInternal", &GetIKRotationWeight);
        bodies.Swap("DazazEngine.Animator::SetIKRotationWeightInternal", &SetIKRotationWeight);
        bodies.Swap("DazazEngine.Animator::INTERNAL_CALL_GetIKHintPositionInternal", &GetIKHintPosition);
        bodies.Swap("DazazEngine.Animator::INTERNAL_CALL_SetIKHintPositionInternal", &SetIKHintPosition);
        // The getter and the setter of the hint weight are not named alike: one is
        // GetHintWeightPositionInternal, the other SetIKHintPositionWeightInternal. The strings
        // follow the calls, not a pattern.
        bodies.Swap("DazazEngine.Animator::GetHintWeightPositionInternal", &GetHintWeight);
        bodies.Swap("DazazEngine.Animator::SetIKHintPositionWeightInternal", &SetHintWeight);
        bodies.Swap("DazazEngine.Animator::INTERNAL_CALL_SetLookAtPositionInternal", &SetLookAtPosition);
        bodies.Swap("DazazEngine.Animator::INTERNAL_CALL_SetBoneLocalRotationInternal", &SetBoneLocalRotation);
        // This swap, the IK-pass check and the log sink below work as a set: warnings on, outside
        // the pass, and a counter where the message ends up.
        bodies.Swap("DazazEngine.Animator::get_logWarnings", &LogWarningsOn);
        bodies.Swap("DazazEngine.Animator::CheckIfInIKPassInternal", &OutsideTheIKPass);
        bodies.Swap("DazazEngine.Animator::GetAnimatorClipInfoInternal", &FillClipList);
        bodies.Swap("DazazEngine.DebugLogHandler::Internal_Log", &CountWarning);
        native = CreateObject<::Animator>();
        animator = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(native));
        // Cleared last, so that whatever the creation of the animator or its wrapper may have
        // recorded does not count in the test.
        gSeen = {};
        gClipList = {};
    }
    void TearDown() override
    {
        // The native object goes while the engine world is still up; the base teardown comes after
        // it.
        Object::Delete(native);
        EngineWorldTest::TearDown();
    }
    // Held by the fixture and not by SetUp, so the swapped bodies are still in place when the test
    // itself runs.
    SwappedInternalCalls bodies;
    ::Animator* native = nullptr;
    DazazEngine::Animator* animator = nullptr;
};

// Each row runs a public form and then its internal form against the same recorder. The public
// form should raise both the check count and the warning count to one, and the internal form
// should leave them there while still reaching the same call with the same goal and values.
TEST_F(AnimatorBodyAndIKTest, EachMemberReachesItsCallAndOnlyThePublicFormsCheckTheIKPass)
{
    // The lambdas in the table capture this variable by reference, so they see the value it has
    // when they run. It is set to the fixture's animator after the table is built and before the
    // first row is called.
    DazazEngine::Animator* a = nullptr;
    const Vector3 v{4.0f, 5.0f, 6.0f};
    const Quaternion q{0.0f, 1.0f, 0.0f, 0.0f};
    struct Case
    {
        // Serves as the trace label and as the exact text the fake is expected to record.
        const char* call;
        std::function<void()> publicForm;
        std::function<void()> internalForm;
        int goal;
        // What one call records. Getters leave it empty, since their fakes note no values.
        std::vector<float> values;
    };
    // The goals differ between neighbouring rows and the bone index 10 lies outside the goal
    // range, so a goal that is dropped or replaced by a constant shows up in the comparison.
    const Case cases[] = {
        {"GetBodyPosition",
         [&] { EXPECT_EQ(2.0f, a->AnimatorGetBodyPosition().y); },
         [&] { a->GetBodyPositionInternal(); },
         -1,
         {}},
        {"SetBodyPosition",
         [&] { a->AnimatorSetBodyPosition(v); },
         [&] { a->SetBodyPositionInternal(v); },
         -1,
         {4.0f, 5.0f, 6.0f}},
        {"GetBodyRotation",
         [&] { EXPECT_EQ(1.0f, a->AnimatorGetBodyRotation().w); },
         [&] { a->GetBodyRotationInternal(); },
         -1,
         {}},
        {"SetBodyRotation",
         [&] { a->AnimatorSetBodyRotation(q); },
         [&] { a->SetBodyRotationInternal(q); },
         -1,
         {0.0f, 1.0f, 0.0f, 0.0f}},
        {"GetIKPosition",
         [&] { EXPECT_EQ(3.0f, a->AnimatorGetIKPosition(2).z); },
         [&] { a->GetIKPositionInternal(2); },
         2,
         {}},
        {"SetIKPosition",
         [&] { a->AnimatorSetIKPosition(3, v); },
         [&] { a->SetIKPositionInternal(3, v); },
         3,
         {4.0f, 5.0f, 6.0f}},
        {"GetIKRotation", [&] { a->AnimatorGetIKRotation(1); }, [&] { a->GetIKRotationInternal(1); }, 1, {}},
        {"SetIKRotation",
         [&] { a->AnimatorSetIKRotation(0, q); },
         [&] { a->SetIKRotationInternal(0, q); },
         0,
         {0.0f, 1.0f, 0.0f, 0.0f}},
        {"GetIKPositionWeight",
         [&] { EXPECT_EQ(0.25f, a->AnimatorGetIKPositionWeight(1)); },
         [&] { a->GetIKPositionWeightInternal(1); },
         1,
         {}},
        {"SetIKPositionWeight",
         [&] { a->AnimatorSetIKPositionWeight(2, 0.5f); },
         [&] { a->SetIKPositionWeightInternal(2, 0.5f); },
         2,
         {0.5f}},
        {"GetIKRotationWeight",
         [&] { a->AnimatorGetIKRotationWeight(3); },
         [&] { a->GetIKRotationWeightInternal(3); },
         3,
         {}},
        {"SetIKRotationWeight",
         [&] { a->AnimatorSetIKRotationWeight(0, 0.75f); },
         [&] { a->SetIKRotationWeightInternal(0, 0.75f); },
         0,
         {0.75f}},
        {"GetIKHintPosition",
         [&] { a->AnimatorGetIKHintPosition(1); },
         [&] { a->GetIKHintPositionInternal(1); },
         1,
         {}},
        {"SetIKHintPosition",
         [&] { a->AnimatorSetIKHintPosition(2, v); },
         [&] { a->SetIKHintPositionInternal(2, v); },
         2,
         {4.0f, 5.0f, 6.0f}},
        {"GetIKHintPositionWeight",
         [&] { EXPECT_EQ(0.25f, a->AnimatorGetIKHintPositionWeight(3)); },
         [&] { a->GetHintWeightPositionInternal(3); },
         3,
         {}},
        {"SetIKHintPositionWeight",
         [&] { a->AnimatorSetIKHintPositionWeight(0, 0.5f); },
         [&] { a->SetIKHintPositionWeightInternal(0, 0.5f); },
         0,
         {0.5f}},
        {"SetLookAtPosition",
         [&] { a->AnimatorSetLookAtPosition(v); },
         [&] { a->SetLookAtPositionInternal(v); },
         -1,
         {4.0f, 5.0f, 6.0f}},
        {"SetBoneLocalRotation",
         [&] { a->AnimatorSetBoneLocalRotation(10, q); },
         [&] { a->SetBoneLocalRotationInternal(10, q); },
         10,
         {0.0f, 1.0f, 0.0f, 0.0f}},
    };
    a = animator;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        // Without this reset the counts and lists of earlier rows would add up, and the expected
        // count of one would hold for the first row alone.
        gSeen = {};
        c.publicForm();
        // Outside the pass with warnings on: one warning, and the call goes
        // through.
        EXPECT_EQ(1, gSeen.ikChecks);
        EXPECT_EQ(1, gSeen.warnings);
        // Runs without a reset in between: the two counts still being one afterwards is the proof
        // that the internal form neither checks nor warns.
        c.internalForm();
        EXPECT_EQ(1, gSeen.ikChecks);
        EXPECT_EQ(1, gSeen.warnings);
        // Comparing the whole list also rules out a stray third call, or a form that reaches a
        // neighbouring call.
        EXPECT_EQ((std::vector<std::string>{c.call, c.call}), gSeen.calls);
        EXPECT_EQ((std::vector<int>{c.goal, c.goal}), gSeen.goals);
        // Both forms append to one flat list, so the expected values are doubled: 4, 5, 6 becomes
        // 4, 5, 6, 4, 5, 6, and an empty getter list stays empty.
        std::vector<float> twice = c.values;
        twice.insert(twice.end(), c.values.begin(), c.values.end());
        EXPECT_EQ(twice, gSeen.values);
        EXPECT_TRUE(gSeen.zeroedLocal);
    }
}

TEST_F(AnimatorBodyAndIKTest, ClipInfoListFormsRefuseANullListBeforeAnyCall)
{
    // Covers both entry points with one body; the flag picks the current or the next form.
    for (bool current : {true, false})
    {
        SCOPED_TRACE(current);
        const ManagedRaise raise = ManagedRaiseOf(
            [&]
            {
                if (current)
                    animator->AnimatorGetCurrentAnimatorClipInfoList(0, nullptr);
                else
                    animator->AnimatorGetNextAnimatorClipInfoList(0, nullptr);
            });
        EXPECT_EQ("System.ArgumentNullException", raise.className);
        EXPECT_EQ("clips", raise.parameter);
    }
    // The fake counts every time it is entered, so zero means that the exception came before the
    // engine call and not out of it.
    EXPECT_EQ(0, gClipList.calls);

    auto* list = ro2ded::New<DazazEngine::Animator::ClipInfoList>();
    animator->AnimatorGetCurrentAnimatorClipInfoList(2, list);
    EXPECT_EQ(2, gClipList.layer);
    EXPECT_TRUE(gClipList.current);
    // Compares addresses: the script's own list object is handed on, not a copy of it.
    EXPECT_EQ(static_cast<ScriptingObjectPtr>(list), gClipList.list);
    animator->AnimatorGetNextAnimatorClipInfoList(1, list);
    EXPECT_EQ(1, gClipList.layer);
    EXPECT_FALSE(gClipList.current);
    // Two calls in all, one for each use of the real list; the null attempts above added none.
    EXPECT_EQ(2, gClipList.calls);
}

// The engine's own calls behind the root motion, target and settings members.
class AnimatorStateMembersTest : public EngineWorldTest
{
protected:
    // Nothing is swapped in this fixture, so the managed members run the engine's real bodies and
    // their effect can be read from the native fields.
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        native = CreateObject<::Animator>();
        animator = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(native));
    }
    void TearDown() override
    {
        Object::Delete(native);
        EngineWorldTest::TearDown();
    }
    ::Animator* native = nullptr;
    DazazEngine::Animator* animator = nullptr;
};

TEST_F(AnimatorStateMembersTest, RootMotionTargetsAndSettingsReachTheComponent)
{
    // Each field gets a different number in the component that is read back: 3, 4, 5, 6 and 7 for
    // the vectors. A getter wired to a neighbouring field would return 0 or another number and
    // fail.
    native->m_DeltaPosition = Vector3f(1.0f, 2.0f, 3.0f);
    native->m_DeltaRotation = Quaternionf(0.0f, 1.0f, 0.0f, 0.0f);
    native->m_Velocity = Vector3f(4.0f, 0.0f, 0.0f);
    native->m_AngularVelocity = Vector3f(0.0f, 5.0f, 0.0f);
    native->m_PivotPosition = Vector3f(0.0f, 0.0f, 6.0f);
    native->m_TargetPosition = Vector3f(7.0f, 0.0f, 0.0f);
    native->m_TargetRotation = Quaternionf(1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(3.0f, animator->AnimatorGetDeltaPosition().z);
    EXPECT_EQ(1.0f, animator->AnimatorGetDeltaRotation().y);
    EXPECT_EQ(4.0f, animator->AnimatorGetVelocity().x);
    EXPECT_EQ(5.0f, animator->AnimatorGetAngularVelocity().y);
    EXPECT_EQ(6.0f, animator->AnimatorGetPivotPosition().z);
    EXPECT_EQ(7.0f, animator->AnimatorGetTargetPosition().x);
    // The target rotation comes back exactly as stored because no avatar is bound; with a bound
    // avatar and a goal as target it would be turned by the goal's axis.
    EXPECT_EQ(1.0f, animator->AnimatorGetTargetRotation().x);
    // Not initialised: the root pose is the origin and the identity.
    animator->AnimatorSetRootPosition(Vector3{1.0f, 1.0f, 1.0f});
    // The write of 1, 1, 1 was dropped: an animator that is not initialised has no root pose to
    // keep it in.
    EXPECT_EQ(0.0f, animator->AnimatorGetRootPosition().x);
    EXPECT_EQ(1.0f, animator->AnimatorGetRootRotation().w);

    animator->set_linearVelocityBlending(true);
    EXPECT_TRUE(native->m_LinearVelocityBlending);
    EXPECT_TRUE(animator->get_linearVelocityBlending());
    animator->set_fireEvents(false);
    EXPECT_FALSE(native->m_FireEvents);
    EXPECT_FALSE(animator->get_fireEvents());
    // From here to the playback time these are the answers of a fresh component: null references,
    // no root motion, a neutral scale of 1 and a time of -1.
    EXPECT_EQ(nullptr, animator->get_runtimeAnimatorController());
    EXPECT_EQ(nullptr, animator->get_avatar());
    EXPECT_FALSE(animator->get_hasRootMotion());
    EXPECT_EQ(1.0f, animator->get_humanScale());
    EXPECT_EQ(-1.0f, animator->get_playbackTime());

    // A match never starts without a human pose; an interruption without
    // completion ends one, the short form completes it.
    EXPECT_FALSE(animator->get_isMatchingTarget());
    // A start time in this field is enough for the getter to report a match, so the test can enter
    // that state directly.
    native->m_MatchStart = 0.5f;
    EXPECT_TRUE(animator->get_isMatchingTarget());
    animator->InterruptMatchTarget(false);
    EXPECT_FALSE(animator->get_isMatchingTarget());
    // The flag is set although the line before already ended the match, which shows that the short
    // form passes completion as true whether or not a match is running.
    animator->AnimatorInterruptMatchTarget();
    EXPECT_TRUE(native->m_CompleteMatch);
}

float gMatchEnd = 0.0f;
void RecordMatchTarget(ScriptingObjectPtr, Vector3*, Quaternion*, SInt32, DazazEngine::MatchTargetWeightMask*, float,
                       float end)
{
    // Keeps the end time alone, the one argument in which the short and the full form differ.
    gMatchEnd = end;
}

TEST_F(AnimatorStateMembersTest, TheShortMatchTargetFormEndsAtTimeOne)
{
    SwappedInternalCalls bodies;
    bodies.Swap("DazazEngine.Animator::INTERNAL_CALL_MatchTarget", &RecordMatchTarget);
    DazazEngine::MatchTargetWeightMask mask{};
    // Starts from 0, which neither form passes, so a call that never arrives cannot look like a
    // pass.
    gMatchEnd = 0.0f;
    animator->AnimatorMatchTargetShort(Vector3{}, Quaternion{}, 2, mask, 0.25f);
    EXPECT_EQ(1.0f, gMatchEnd);
    // The full form hands on its own 0.75, so the 1 seen above is the default of the short form
    // and not a constant of the shared path.
    animator->AnimatorMatchTarget(Vector3{}, Quaternion{}, 2, mask, 0.25f, 0.75f);
    EXPECT_EQ(0.75f, gMatchEnd);
}
} // namespace AnimatorBodyAndIKTests

namespace AnimatorBodyAndIKTests
{
// The recorder's members reach the component's recorder; with nothing
// recorded both ends stay -1 whatever a script sets them to.
TEST_F(AnimatorStateMembersTest, RecorderMembersReachTheComponentsRecorder)
{
    animator->StartRecording(10);
    // Compared with the component's own answer and not with a fixed number, since the point is
    // that both sides read the same recorder.
    EXPECT_EQ(native->GetRecorderMode(), animator->get_recorderMode());
    animator->StopRecording();
    // Mode 0 is the recorder switched off; stopping brings it back there from recording, and
    // stopping playback does the same further down.
    EXPECT_EQ(0, animator->get_recorderMode());
    animator->StartPlayback();
    EXPECT_EQ(native->GetRecorderMode(), animator->get_recorderMode());
    animator->set_playbackTime(2.0f);
    EXPECT_EQ(native->GetPlaybackTime(), animator->get_playbackTime());
    animator->StopPlayback();
    EXPECT_EQ(0, animator->get_recorderMode());
    EXPECT_EQ(-1.0f, animator->get_playbackTime());
    animator->set_recorderStartTime(3.0f);
    animator->set_recorderStopTime(4.0f);
    EXPECT_EQ(-1.0f, animator->get_recorderStartTime());
    EXPECT_EQ(-1.0f, animator->get_recorderStopTime());
    // Outside the move step the built-in root motion leaves the transform.
    animator->ApplyBuiltinRootMotion();
    EXPECT_EQ(native->GetRecorderMode(), animator->get_recorderMode());
}
} // namespace AnimatorBodyAndIKTests
