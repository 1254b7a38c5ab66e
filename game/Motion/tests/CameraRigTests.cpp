// The camera rig over modes of the test: configuration, the capped move, the
// smoothed provider offset, aiming, and switching modes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/Motion/CameraRig.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SettableTimeManager.h"

namespace camera_rig_tests
{
using DazazEngine::GameObject;
using DazazEngine::Quaternion;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// Drives a camera rig with modes and an offset provider defined here, so that each expected
// position, angle and time can be worked out by hand. The fixture registers the test classes once,
// fills the rig's static table of mode makers before every test and empties it afterwards. A test
// sets a target, switches following on, adjusts the mode the rig holds and calls Step or runs
// player loop frames. Modes record their enter and exit calls in one shared list, which is cleared
// before each test and which the tests compare in order.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Stands behind the target by `behind` and looks at it (or, with no look,
// gives a fixed rotation).
struct TestMode : System::Object
{
    int32_t key = 0;
    // In these tests kind 0 puts the rig at the computed position in one step, 1 moves it there at
    // a capped speed and 7 leaves it in place.
    int32_t kind = 0;
    bool look = true;
    Vector3 behind{0, 2, -5};

    int32_t MoveKindImpl() { return kind; }
    void EnterImpl(Transform*, Transform*) { Calls().push_back("enter " + std::to_string(key)); }
    void ExitImpl(Transform*, Transform*) { Calls().push_back("exit " + std::to_string(key)); }
    // With look off, lookPoint keeps the value the caller passed in, and the rig then takes the
    // rotation. The rotation is written in both cases, so the look tests also show that a look
    // point wins over it.
    void ComputeImpl(Transform* target, Transform*, Vector3& position, Vector3& lookPoint, Quaternion& rotation)
    {
        position = target->TransformGetPosition() + behind;
        if (look)
            lookPoint = target->TransformGetPosition();
        rotation = Quaternion::QuaternionEuler(0, 90, 0);
    }
    static void DefineClass(ro2ded::ClassBuilder<TestMode>& c)
    {
        c.Name("CameraRigTests.dll", "", "TestMode")
            .Implements<ICameraMode>()
            .Override(ICameraMode::MoveKindSlot, &TestMode::MoveKindImpl)
            .Override(ICameraMode::EnterSlot, &TestMode::EnterImpl)
            .Override(ICameraMode::ExitSlot, &TestMode::ExitImpl)
            .Override(ICameraMode::ComputeSlot, &TestMode::ComputeImpl);
    }
};

// Ignores its input and gives the same offset each time, so any gradual change seen in a test
// comes from the rig's smoothing.
struct ConstantOffset : ICameraOffsetProvider
{
    Vector2 value{};
    Vector2 EvaluateImpl(Vector2) { return value; }
    static void DefineClass(ro2ded::ClassBuilder<ConstantOffset>& c)
    {
        c.Name("CameraRigTests.dll", "", "ConstantOffset")
            .Parent<ICameraOffsetProvider>()
            .Override(ICameraOffsetProvider::EvaluateSlot, &ConstantOffset::EvaluateImpl);
    }
};

// The maker table holds plain function pointers that receive only the rig, so the key has to be a
// template argument: each key gets a function of its own.
template <int Key> ICameraMode* MakeMode(CameraRig*)
{
    auto* mode = ro2ded::New<TestMode>();
    mode->key = Key;
    return ro2ded::AsInterface<ICameraMode>(mode);
}

bool Near(Vector3 a, Vector3 b, float tolerance = 1e-4f)
{
    return Vector3::Vector3Distance(a, b) <= tolerance;
}

class CameraRigTest : public MotionWorldTest
{
protected:
    // The assembly has to be registered before it can be opened, and both must happen before a
    // test creates a TestMode or a ConstantOffset.
    static void SetUpTestSuite()
    {
        MotionWorldTest::SetUpTestSuite();
        ro2ded::RegisterAssembly("CameraRigTests.dll", [] { ro2ded::DefineClasses<TestMode, ConstantOffset>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("CameraRigTests.dll"));
    }
    void SetUp() override
    {
        MotionWorldTest::SetUp();
        // The makers must be in place before the rig builds its modes, hence before the component
        // is added.
        CameraRig::modeMakers[0] = &MakeMode<0>;
        CameraRig::modeMakers[1] = &MakeMode<1>;
        CameraRig::modeMakers[2] = &MakeMode<2>;
        Calls().clear();
        m_Rig = AddTo<CameraRig>("rig");
        m_Target = ro2ded::New<GameObject>(System::String::New("target"))->get_transform();
    }
    void TearDown() override
    {
        // The table is static and outlives the fixture, so leaving these makers in it would carry
        // test modes over into later tests.
        for (auto& maker : CameraRig::modeMakers)
            maker = nullptr;
        MotionWorldTest::TearDown();
    }
    // Undoes the conversion made in MakeMode. It relies on the interface reference having the
    // object's own address and on the rig's modes all coming from MakeMode.
    TestMode* Mode(int32_t key) { return reinterpret_cast<TestMode*>(m_Rig->modes->get_Item(key)); }
    Vector3 RigPosition() { return m_Rig->get_transform()->TransformGetPosition(); }

    CameraRig* m_Rig = nullptr;
    Transform* m_Target = nullptr;
};

TEST_F(CameraRigTest, ConfiguringSplitsTheOffsetIntoHeightAndDistance)
{
    EXPECT_TRUE(m_Rig->Configure({3, -2, 4}, 30));
    // The horizontal distance is the length of x and z, sqrt(3 * 3 + 4 * 4) = 5, and a y of -2
    // gives the height 2. The relative offset still keeps its sign.
    EXPECT_EQ(m_Rig->height, 2.0f);
    EXPECT_EQ(m_Rig->horizontalDistance, 5.0f);
    EXPECT_EQ(m_Rig->get_relative(), (Vector3{3, -2, 4}));
    // A refused configuration returns false and leaves the earlier offset as it was.
    EXPECT_FALSE(m_Rig->Configure({0, 1, 1}, 0));
    EXPECT_EQ(m_Rig->get_relative(), (Vector3{3, -2, 4}));
    m_Rig->zoom = 2;
    EXPECT_FLOAT_EQ(m_Rig->GetDistance(), 2);
    EXPECT_FLOAT_EQ(m_Rig->GetHeight(), 2);
}

TEST_F(CameraRigTest, SettingATargetSnapsToItsOffsetAndFollowingEntersTheMode)
{
    m_Rig->Configure({0, 3, -4}, 0);
    m_Target->TransformSetPosition({10, 0, 0});
    m_Rig->SetTarget(m_Target);
    // The snap uses the configured offset and not the mode's: (10, 0, 0) + (0, 3, -4). The mode is
    // entered even though following is still off.
    EXPECT_TRUE(Near(RigPosition(), {10, 3, -4}));
    EXPECT_TRUE(Near(m_Rig->get_relative(), {0, 3, -4}));
    EXPECT_TRUE(Near(m_Rig->get_transform()->TransformGetForward(), Vector3{0, -3, 4}.Vector3Normalized()));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"enter 0"}));

    // Nothing moves until following is switched on.
    m_Rig->Step(0.1f);
    EXPECT_TRUE(Near(RigPosition(), {10, 3, -4}));
    m_Rig->set_following(true);
    EXPECT_EQ(Calls().size(), 2u);
    m_Rig->Step(0.1f);
    // Now the mode decides: the target plus its behind vector (0, 2, -5), reached in a single step
    // because the kind is 0.
    EXPECT_TRUE(Near(RigPosition(), {10, 2, -5}));
    EXPECT_TRUE(Near(m_Rig->get_transform()->TransformGetForward(), Vector3{0, -2, 5}.Vector3Normalized()));
}

// The rig moves in the frame's LateUpdate with the frame's delta time.
TEST_F(CameraRigTest, PlayerLoopFramesMoveTheRigAtTheMaximumSpeed)
{
    SettableTimeManager time;
    m_Rig->SetTarget(m_Target);
    m_Rig->set_following(true);
    Mode(0)->kind = 1;
    // The mode's position becomes (100, 0, 0), far enough away that the cap applies in all three
    // frames.
    m_Target->TransformSetPosition({100, -2, 5});
    const Vector3 start = RigPosition();
    for (int frame = 0; frame < 3; ++frame)
    {
        // The clock advances before the world's frame, so that LateUpdate reads this frame's delta
        // time.
        time.Frame(0.05);
        m_World.Frame(0.05);
    }
    // Three frames of 0.05 at a maximum speed of 4 make 0.6 units.
    EXPECT_NEAR(Vector3::Vector3Distance(start, RigPosition()), 4.0f * 0.15f, 1e-4f);
    // Not following: the frames leave it.
    m_Rig->set_following(false);
    const Vector3 still = RigPosition();
    time.Frame(0.05);
    m_World.Frame(0.05);
    EXPECT_EQ(RigPosition(), still);
}

TEST_F(CameraRigTest, MoveKindOneIsCappedAtTheMaximumSpeed)
{
    m_Rig->SetTarget(m_Target);
    m_Rig->set_following(true);
    Mode(0)->kind = 1;
    m_Target->TransformSetPosition({100, -2, 5});
    const Vector3 start = RigPosition();
    m_Rig->Step(1.0f / 60.0f);
    // One frame of 1/60 at speed 4 allows about 0.067 units.
    EXPECT_NEAR(Vector3::Vector3Distance(start, RigPosition()), 4.0f / 60.0f, 1e-5f);
    // Closer than a frame's step: reached exactly.
    m_Target->TransformSetPosition(RigPosition() - Mode(0)->behind + Vector3{0.01f, 0, 0});
    // The mode's position is now 0.01 away, less than the 0.067 a frame allows, so the rig must
    // land on it without overshooting.
    m_Rig->Step(1.0f / 60.0f);
    EXPECT_TRUE(Near(RigPosition(), m_Target->TransformGetPosition() + Mode(0)->behind, 1e-5f));
    // Other kinds do not move the rig.
    Mode(0)->kind = 7;
    const Vector3 still = RigPosition();
    m_Target->TransformSetPosition({0, 0, 0});
    m_Rig->Step(0.5f);
    EXPECT_EQ(RigPosition(), still);
}

TEST_F(CameraRigTest, ProviderOffsetsAreSmoothedOverTheirLengthOverTheSpeed)
{
    m_Rig->Configure({0, 0, -5}, 0);
    m_Rig->SetTarget(m_Target);
    m_Rig->set_following(true);
    auto* provider = ro2ded::New<ConstantOffset>();
    provider->value = {2, 0};
    m_Rig->AddOffsetProvider(provider);
    m_Rig->Step(0.1f);
    // The smoothing time starts as the offset's change over the speed, 2 / 5 = 0.4, and this step
    // has already used 0.1 of it.
    EXPECT_NEAR(m_Rig->smoothTime, 0.4f - 0.1f, 1e-6f);
    const float first = m_Rig->smoothedOffset.x;
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 2.0f);
    // Thirty steps make 3 seconds, well past the 0.4 needed, so the offset settles and the
    // remaining time stops at exactly zero.
    for (int i = 0; i < 30; ++i)
        m_Rig->Step(0.1f);
    EXPECT_NEAR(m_Rig->smoothedOffset.x, 2.0f, 1e-3f);
    EXPECT_EQ(m_Rig->smoothTime, 0.0f);
    // The smoothed x adds to the configured distance: 5 + 2 = 7.
    EXPECT_NEAR(m_Rig->GetDistance(), 7.0f, 1e-3f);
    m_Rig->RemoveOffsetProvider(provider);
    m_Rig->Step(0.1f);
    // Removing the provider sends the offset back to zero over the same length of 2, so a new
    // smoothing time of 0.4 starts and loses one step.
    EXPECT_NEAR(m_Rig->smoothTime, 2.0f / 5.0f - 0.1f, 1e-3f);
}

TEST_F(CameraRigTest, AModeWithoutALookPointGivesItsRotation)
{
    m_Rig->SetTarget(m_Target);
    m_Rig->set_following(true);
    Mode(0)->look = false;
    m_Rig->Step(0.1f);
    // A turn of 90 degrees about y takes the forward axis (0, 0, 1) to (1, 0, 0).
    EXPECT_TRUE(Near(m_Rig->get_transform()->TransformGetForward(), {1, 0, 0}));
}

TEST_F(CameraRigTest, ModesSwitchWithExitAndEnterAndUnknownKeysChangeNothing)
{
    m_Rig->SetTarget(m_Target);
    // Setting the target has already entered mode 0, and that entry would otherwise head the list
    // compared below.
    Calls().clear();
    m_Rig->ToggleMode();
    EXPECT_EQ(m_Rig->currentModeKey, 1);
    m_Rig->SetMode(2);
    // Toggling from mode 2 leads to 0, as the call list confirms. In each switch the old mode
    // exits before the new one enters.
    m_Rig->ToggleMode();
    EXPECT_EQ(m_Rig->currentModeKey, 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"exit 0", "enter 1", "exit 1", "enter 2", "exit 2", "enter 0"}));
    // No maker exists for key 5, so the lookup raises, and both the current key and the current
    // mode must still be those of mode 0.
    EXPECT_EQ(ManagedRaiseOf([&] { m_Rig->SetMode(5); }).className, "System.Collections.Generic.KeyNotFoundException");
    EXPECT_EQ(m_Rig->currentModeKey, 0);
    EXPECT_EQ(m_Rig->currentMode, m_Rig->modes->get_Item(0));
}
} // namespace camera_rig_tests
