// The event, lens and speed tracks of a camera path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Motion/CameraPathEventTrack.h"
#include "game/Motion/CameraPathLensTrack.h"
#include "game/Motion/CameraPathSpeedTrack.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "game/Motion/tests/TestPathDirector.h"
#include "tests/support/LogCapture.h"

namespace camera_path_track_kind_tests
{
class CameraPathTrackKindTest : public MotionWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        MotionWorldTest::SetUpTestSuite();
        TestPathDirector::Register();
    }
    void SetUp() override
    {
        MotionWorldTest::SetUp();
        m_Director = TestPathDirector::Make("Path");
    }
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

    TestPathDirector* m_Director = nullptr;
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
