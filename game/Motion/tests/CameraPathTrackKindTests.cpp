// The six kinds of camera-path track.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/Motion/CameraPathBankTrack.h"
#include "game/Motion/CameraPathEventTrack.h"
#include "game/Motion/CameraPathLensTrack.h"
#include "game/Motion/CameraPathRotationTrack.h"
#include "game/Motion/CameraPathSpeedTrack.h"
#include "game/Motion/CameraPathWeightTrack.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "game/Motion/tests/TestPathDirector.h"
#include "managed/engine/AnimationCurve.h"
#include "tests/support/LogCapture.h"

namespace camera_path_track_kind_tests
{
class CameraPathTrackKindTest : public PathDirectorTest
{
protected:
    template <typename T> T* NewTrack()
    {
        auto* track = m_Director->get_gameObject()->AddComponent<T>();
        track->Bind(m_Director->Api());
        return track;
    }
    template <typename K> K* KeyAt(CameraPathTrack* track, float position)
    {
        K* key = track->NewKey<K>();
        track->AddKeyAt(key, position);
        return key;
    }
};

TEST_F(CameraPathTrackKindTest, EventsFireAlongTheMoveAndNotOnAJump)
{
    auto* track = NewTrack<CameraPathEventTrack>();
    EXPECT_EQ("Events", track->trackName->ToUtf8());
    for (float p : {0.30f, 0.40f, 0.45f, 0.60f})
        KeyAt<CameraPathEventKey>(track, p)->argument = System::String::New(std::to_string(int(p * 100)).c_str());
    std::vector<std::string> fired;
    track->AddEventListener(
        CameraPathEventCallback::FromLambda([&](System::String* argument) { fired.push_back(argument->ToUtf8()); }));
    track->lastPosition = 0.30f;
    track->OnPlayHeadMoved(0.45f);
    EXPECT_EQ((std::vector<std::string>{"30", "40", "45"}), fired);
    // Moving back away from the key at the last position fires it again.
    fired.clear();
    track->OnPlayHeadMoved(0.42f);
    EXPECT_EQ((std::vector<std::string>{"45"}), fired);
    fired.clear();
    track->OnPlayHeadMoved(0.95f); // a jump over half the path
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(0.95f, track->lastPosition);
    track->lastPosition = 0.30f;
    track->OnPlayHeadMoved(0.90f);
    EXPECT_TRUE(fired.empty());
}

TEST_F(CameraPathTrackKindTest, MessageKeysLogMissingTargetsAndBadIntegers)
{
    auto* track = NewTrack<CameraPathEventTrack>();
    CameraPathEventKey* key = KeyAt<CameraPathEventKey>(track, 0.5f);
    key->action = CameraPathEventKey::kSendMessage;
    key->customName = System::String::New("Gate");
    key->methodName = System::String::New("OnGate");
    LogCapture log;
    track->lastPosition = 0.4f;
    track->OnPlayHeadMoved(0.6f);
    EXPECT_EQ(1, log.CountMessages("Gate has no target", kLogTypeError));

    key->target = ro2ded::New<DazazEngine::GameObject>(System::String::New("receiver"));
    key->parameterType = CameraPathEventKey::kInteger;
    key->parameterText = System::String::New("twelve");
    track->OnPlayHeadMoved(0.4f);
    EXPECT_EQ(1, log.CountMessages("not an integer", kLogTypeError));
    key->parameterType = CameraPathEventKey::kFloat;
    key->parameterText = System::String::New("NaN");
    track->OnPlayHeadMoved(0.6f);
    EXPECT_EQ(1, log.CountMessages("not a number", kLogTypeError));
}

TEST_F(CameraPathTrackKindTest, LensValuesInterpolateAcrossTheEndOfALoop)
{
    auto* track = NewTrack<CameraPathLensTrack>();
    EXPECT_EQ(60.0f, track->GetValue(0.5f, false)); // no key, no camera
    EXPECT_EQ(5.0f, track->GetValue(0.5f, true));
    KeyAt<CameraPathLensKey>(track, 0.2f)->fieldOfView = 40;
    EXPECT_EQ(40.0f, track->GetValue(0.9f, false));
    KeyAt<CameraPathLensKey>(track, 0.8f)->fieldOfView = 60;
    m_Director->loop = true;
    // From the 0.8 key towards the 0.2 key: a quarter of the way, smoothed.
    EXPECT_FLOAT_EQ(60.0f - 20.0f * 0.15625f, track->GetValue(0.9f, false));
    track->interpolation = 1;
    EXPECT_FLOAT_EQ(55.0f, track->GetValue(0.9f, false));
    EXPECT_FLOAT_EQ(50.0f, track->GetValue(0.5f, false));
    // On an open path, at the last key both ends of the segment are that
    // key: its value, not a NaN, smoothed or not.
    m_Director->loop = false;
    for (int32_t interpolation : {1, CameraPathLensTrack::kSmooth})
    {
        track->interpolation = interpolation;
        EXPECT_EQ(60.0f, track->GetValue(0.8f, false)) << interpolation;
    }
    m_Director->loop = true;
    track->interpolation = 1;
    // The lens track follows the sixth notification too.
    EXPECT_NE(nullptr, m_Director->Handler(CameraPathDirector::kCameraChanged));
    track->Unbind();
    EXPECT_EQ(nullptr, m_Director->Handler(CameraPathDirector::kCameraChanged));
}

TEST_F(CameraPathTrackKindTest, SpeedTrackValuesAndItsSmallestSpeed)
{
    auto* track = NewTrack<CameraPathSpeedTrack>();
    LogCapture log;
    EXPECT_EQ(0.0f, track->GetSpeed(0.5f));
    EXPECT_EQ(1, log.CountMessages("no keys", kLogTypeLog));
    EXPECT_FALSE(track->IsActive());
    CameraPathSpeedKey* a = KeyAt<CameraPathSpeedKey>(track, 0.0f);
    CameraPathSpeedKey* b = KeyAt<CameraPathSpeedKey>(track, 1.0f);
    a->SetSpeed(0);
    EXPECT_EQ(1e-7f, a->speed);
    a->SetSpeed(2);
    b->SetSpeed(4);
    track->interpolation = 1;
    EXPECT_FLOAT_EQ(3.0f, track->GetSpeed(0.5f));
    EXPECT_FLOAT_EQ(4.0f, track->GetSpeed(1.0f));
    track->interpolation = CameraPathSpeedTrack::kHold;
    EXPECT_FLOAT_EQ(4.0f, track->GetSpeed(0.2f)); // the next key's speed
    EXPECT_FLOAT_EQ(2.0f, track->GetMinimumSpeed());
    EXPECT_TRUE(track->IsActive());
}
} // namespace camera_path_track_kind_tests

namespace camera_path_track_kind_tests
{
using DazazEngine::Quaternion;

TEST_F(CameraPathTrackKindTest, WeightEasesIntoKeysAndCallsBackWithTheirValues)
{
    auto* track = NewTrack<CameraPathWeightTrack>();
    ASSERT_EQ(2, track->GetKeyCount());
    EXPECT_EQ("Start", track->startKey->customName->ToUtf8());
    EXPECT_EQ(1.0f, track->endKey->GetPosition());
    for (float x : {0.0f, 0.3f, 0.99f})
        EXPECT_FLOAT_EQ(1.0f, track->GetWeight(x)) << x;
    track->Bind(m_Director->Api()); // bound once: no second pair of keys
    EXPECT_EQ(2, track->GetKeyCount());

    auto* key = KeyAt<CameraPathWeightKey>(track, 0.5f);
    key->value = 0.7f;
    key->easeInCurve = ro2ded::New<DazazEngine::AnimationCurve>();
    key->easeInCurve->AddKey(0, 0);
    key->easeInCurve->AddKey(1, 1);
    EXPECT_NEAR(0.5f, track->GetWeight(0.475f), 1e-3f); // the last tenth before the key
    EXPECT_FLOAT_EQ(0.01f, track->GetWeight(0.4501f));  // never below the floor
    EXPECT_FLOAT_EQ(1.0f, track->GetWeight(0.3f));
    // A ramp length or a curve value that is not finite leaves the weight as
    // it was, with a line naming it.
    {
        LogCapture log;
        key->easeIn = std::nanf("");
        EXPECT_FLOAT_EQ(1.0f, track->GetWeight(0.475f));
        key->easeIn = 0.1f;
        // Keys this far apart overflow between them.
        DazazEngine::AnimationCurve* broken = ro2ded::New<DazazEngine::AnimationCurve>();
        broken->AddKey(0, 3e38f);
        broken->AddKey(1, -3e38f);
        key->easeInCurve = broken;
        EXPECT_FLOAT_EQ(1.0f, track->GetWeight(0.475f));
        key->easeOut = INFINITY;
        EXPECT_FLOAT_EQ(1.0f, track->GetWeight(0.51f));
        key->easeOut = 0.1f;
        for (const char* member :
             {"CameraPathWeightKey.easeIn ", "CameraPathWeightKey.easeInCurve ", "CameraPathWeightKey.easeOut "})
            EXPECT_EQ(1, log.CountMessages(member, kLogTypeWarning)) << member;
    }
    key->easeInCurve = ro2ded::New<DazazEngine::AnimationCurve>();
    key->easeInCurve->AddKey(0, 0);
    key->easeInCurve->AddKey(1, 1);

    std::vector<float> values;
    track->AddValueListener(CameraPathWeightCallback::FromLambda([&](float v) { values.push_back(v); }));
    track->lastPosition = 0.46f;
    track->OnPlayHeadMoved(0.54f);
    EXPECT_EQ((std::vector<float>{0.7f}), values);
    track->OnPlayHeadMoved(0.40f); // a jump of more than a tenth
    EXPECT_EQ(1u, values.size());
    EXPECT_EQ(0.40f, track->lastPosition);
}

TEST_F(CameraPathTrackKindTest, RotationAndBankBlendBetweenKeys)
{
    auto* rotation = NewTrack<CameraPathRotationTrack>();
    const Quaternion quarter = Quaternion::QuaternionAngleAxis(90, {0, 1, 0});
    KeyAt<CameraPathRotationKey>(rotation, 0.0f);
    KeyAt<CameraPathRotationKey>(rotation, 1.0f)->rotation = quarter;
    for (int32_t mode : {1, 2, 3, 4})
    {
        rotation->interpolation = mode;
        const Quaternion half = rotation->GetRotation(0.5f);
        EXPECT_NEAR(45.0f, Quaternion::QuaternionAngle(Quaternion::identity(), half), 0.5f) << mode;
    }
    rotation->interpolation = 0;
    EXPECT_EQ(quarter, rotation->GetRotation(0.2f));
    rotation->interpolation = 9;
    EXPECT_EQ(Quaternion::identity(), rotation->GetRotation(0.2f));
    rotation->interpolation = 1;
    EXPECT_EQ(Quaternion::identity(), rotation->GetRotation(std::nanf("")));

    auto* bank = NewTrack<CameraPathBankTrack>();
    EXPECT_EQ(0.0f, bank->GetAngle(0.5f));
    KeyAt<CameraPathBankKey>(bank, 0.2f)->angle = 10;
    KeyAt<CameraPathBankKey>(bank, 0.8f)->angle = 30;
    bank->interpolation = 1;
    EXPECT_FLOAT_EQ(20.0f, bank->GetAngle(0.5f));
    bank->interpolation = 0;
    EXPECT_FLOAT_EQ(30.0f, bank->GetAngle(0.5f));
}

// Automatic banking tilts each key by the angle between the view's up and the
// bend of the path seen from behind: a quarter turn where the path bends
// sideways, less where its bend leans up.
TEST_F(CameraPathTrackKindTest, AutomaticBankingFollowsTheBendOfACurvedPath)
{
    auto* bank = NewTrack<CameraPathBankTrack>();
    CameraPathBankKey* start = KeyAt<CameraPathBankKey>(bank, 0.0f);
    CameraPathBankKey* middle = KeyAt<CameraPathBankKey>(bank, 0.5f);
    struct Case
    {
        bool curved;
        float tilt, factor, atStart, atMiddle;
    };
    const Case cases[] = {
        // Turning in the ground plane: sideways at both keys.
        {true, 0.0f, 1.0f, -90.0f, -90.0f},
        // Turning towards a direction 30 degrees up: at the start the bend
        // leans up by 30 degrees; halfway it points back along x, sideways.
        {true, 30.0f, 1.0f, -60.0f, -90.0f},
        {true, 30.0f, 0.5f, -30.0f, -45.0f},
    };
    for (const Case& c : cases)
    {
        m_Director->curved = c.curved;
        m_Director->tiltDegrees = c.tilt;
        bank->bankFactor = c.factor;
        bank->AutoBank();
        EXPECT_NEAR(c.atStart, start->angle, 0.05f) << c.tilt << " x" << c.factor;
        EXPECT_NEAR(c.atMiddle, middle->angle, 0.05f) << c.tilt << " x" << c.factor;
    }
    bank->interpolation = 1; // between the last case's keys
    EXPECT_NEAR(-37.5f, bank->GetAngle(0.25f), 0.05f);
}

TEST_F(CameraPathTrackKindTest, AutoBankLeavesAStraightPathLevel)
{
    // The test path is a straight line, so no key may lean, whatever the factor.
    struct Case
    {
        float position;
        float bankFactor;
    };
    for (const Case c : {Case{0.0f, 1.0f}, Case{0.3f, 1.0f}, Case{0.5f, 2.5f}, Case{1.0f, -1.0f}})
    {
        auto* bank = NewTrack<CameraPathBankTrack>();
        bank->bankFactor = c.bankFactor;
        CameraPathBankKey* key = KeyAt<CameraPathBankKey>(bank, c.position);
        key->angle = 45.0f;
        bank->AutoBank();
        EXPECT_FLOAT_EQ(0.0f, key->angle) << c.position << " " << c.bankFactor;
    }
}
} // namespace camera_path_track_kind_tests
