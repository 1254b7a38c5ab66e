// The 2D settings: the world the class creates, the clamping setters, the
// solver tunables they write, gravity wake-ups and the stored form.
#include <limits>

#include "Runtime/Physics2D/tests/Physics2DFileAccess.h"
#include "Runtime/Physics2D/tests/Physics2DTestWorld.h"
#include "Runtime/Physics2DSolver/b2Settings.h"
#include "Runtime/serialize/TypeTree.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace physics2d_settings_tests
{
// Adds nothing to Physics2DWorldTest but a suite name. Each test starts with a new world and with
// a settings object in its manager slot that has been through Reset.
class Physics2DSettingsTest : public Physics2DWorldTest
{
};

// A world with no colliders or bodies of its own is not empty for the solver: the ground body is
// already in it, which is why the body count below is 1 and not 0.
TEST_F(Physics2DSettingsTest, TheClassCreatesAWorldWithASleepingStaticGround)
{
    ASSERT_NE(nullptr, GetWorld2D());
    EXPECT_EQ(0.0f, World().GetGravity().x);
    EXPECT_FLOAT_EQ(-9.81f, World().GetGravity().y);
    ASSERT_NE(nullptr, GetGroundBody2D());
    EXPECT_EQ(b2_staticBody, GetGroundBody2D()->GetType());
    EXPECT_FALSE(GetGroundBody2D()->IsAwake());
    EXPECT_EQ(1, World().GetBodyCount());
    // The world record points back at the manager. Addresses are compared, so a copy of the
    // manager would fail.
    EXPECT_EQ(&Manager(), GetPhysicsWorld2D()->manager);
}

// The setters take any number and store the nearest value in range, so the getter may return
// something other than what was passed. The tunables they write live in the global
// b2_solverSettings, not in the settings object.
TEST_F(Physics2DSettingsTest, SettersClampAndWriteTheSolverTunables)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        int iterations;
        int expected;
    };
    // The lower bound is 1 iteration: 0 and -3 both become 1, while 1, 2 and 12 pass unchanged.
    for (const Case& c : {Case{0, 1}, Case{-3, 1}, Case{1, 1}, Case{2, 2}, Case{12, 12}})
    {
        settings->SetVelocityIterations(c.iterations);
        EXPECT_EQ(c.expected, settings->GetVelocityIterations()) << c.iterations;
    }
    // The contact offset is held to the range 0.0001 to 1, so 5 becomes 1 and 0 becomes 0.0001.
    // The bound itself is stored, which is why exact comparison works here.
    settings->SetDefaultContactOffset(5);
    EXPECT_EQ(1.0f, settings->GetDefaultContactOffset());
    EXPECT_EQ(1.0f, b2_solverSettings.contactOffset);
    settings->SetDefaultContactOffset(0);
    EXPECT_EQ(0.0001f, settings->GetDefaultContactOffset());
    // Infinity is clamped like any large number and gives the upper bound.
    settings->SetMaxRotationSpeed(inf);
    EXPECT_EQ(1000000.0f, settings->GetMaxRotationSpeed());
    // The setter takes degrees and the solver holds radians: 180 gives 3.1415927. The square is
    // stored beside it, so the two have to change together.
    settings->SetMaxRotationSpeed(180);
    EXPECT_FLOAT_EQ(3.1415927f, b2_solverSettings.maxRotation);
    EXPECT_FLOAT_EQ(3.1415927f * 3.1415927f, b2_solverSettings.maxRotationSquared);
    settings->SetAngularSleepTolerance(-1);
    EXPECT_EQ(0.0001f, settings->GetAngularSleepTolerance());
    settings->SetContactArrowScale(7);
    EXPECT_EQ(1.0f, settings->GetContactArrowScale());
    // The asleep colour is the awake one in 8-bit steps.
    const ColorRGBA awake = settings->GetColliderAwakeColor(), asleep = settings->GetColliderAsleepColor();
    // Converting to 8 bits moves a channel by less than one step of 1/255. The next check finds
    // green on a whole step: times 255 it is an integer.
    EXPECT_LT(std::fabs(awake.r - asleep.r), 1.0f / 255);
    EXPECT_FLOAT_EQ(asleep.g * 255.0f, std::round(asleep.g * 255.0f));
    // Reset writes the solver's tunables as well as the object's fields: the global offset goes
    // from 0.0001, left by the setter above, to the default 0.01.
    settings->Reset();
    EXPECT_EQ(0.01f, b2_solverSettings.contactOffset);
}

// Gravity reaches a body through its gravity scale, so a change matters to a sleeping body only
// when its scale is not 0. The crate keeps its default scale and the floating box gets 0.
TEST_F(Physics2DSettingsTest, ZeroGravityWakesNobodyAndOtherGravityWakesDynamicBodies)
{
    BoxCollider2D* crate = AddBox("crate", Vector3f(0, 0, 0), Vector2f(1, 1), true);
    BoxCollider2D* floating = AddBox("floating", Vector3f(5, 0, 0), Vector2f(1, 1), true);
    Rigidbody2D* body = crate->GetAttachedRigidbody(false);
    Rigidbody2D* weightless = floating->GetAttachedRigidbody(false);
    weightless->SetGravityScale(0);
    // Both bodies are put to sleep by hand, so that a body found awake later was woken by
    // SetGravity.
    body->GetBody()->SetAwake(false);
    weightless->GetBody()->SetAwake(false);
    // Zero gravity pulls on nothing, so the sleeping crate may stay asleep.
    settings->SetGravity(Vector2f(0, 0));
    EXPECT_FALSE(body->GetBody()->IsAwake());
    settings->SetGravity(Vector2f(0, -1));
    EXPECT_TRUE(body->GetBody()->IsAwake());
    EXPECT_FALSE(weightless->GetBody()->IsAwake());
    EXPECT_EQ(-1.0f, World().GetGravity().y);
}

// Writes settings to a file in a temporary folder and reads them back into a new object.
class Physics2DSettingsFileTest : public Physics2DSettingsTest
{
protected:
    // Replaces the fixture's settings object with one read from the file. Pointers to the former
    // object dangle afterwards, so tests go on with the returned one; the member is updated too,
    // and TearDown deletes the new object.
    Physics2DSettings* ReadSettings(SInt64 id)
    {
        physics2d_file::FileReader file;
        // The ASSERT macros return without a value and cannot be used in a function that returns
        // one. A failed open is therefore recorded here and the function goes on.
        EXPECT_EQ(0, file.Open(path));
        // The slot is emptied before the deletion, so that it does not point at a deleted object
        // in between.
        SetManagerPtrInContext(kPhysics2DSettings, nullptr);
        Object::Delete(settings);
        settings = CreateObject<Physics2DSettings>();
        SetManagerPtrInContext(kPhysics2DSettings, settings);
        file.Read(id, *settings);
        // The order matters: the values just read are checked before AwakeAfterLoad puts them to
        // use in the world and the solver.
        settings->CheckConsistency();
        settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return settings;
    }
    TempFolder folder;
    // Members are initialised in the order of their declaration, so folder has to stay above path.
    std::string path = folder.path() + "/globalgamemanagers";
};

TEST_F(Physics2DSettingsFileTest, StoredSettingsApplyGravityAndTunablesOnLoad)
{
    settings->SetGravity(Vector2f(1, -3));
    settings->SetPositionIterations(7);
    settings->SetTimeToSleep(2.5f);
    settings->SetDefaultContactOffset(0.05f);
    settings->SetQueriesStartInColliders(false);
    settings->SetCallbacksOnDisable(false);
    Manager().IgnoreLayerCollision(4, 9, true);
    ASSERT_TRUE(physics2d_file::WriteObjectsFile(path, {{10, settings}}));
    // The setter above has already written 0.05 to the global. It is put back to 0.01 by hand, so
    // that the 0.05 found after the read must come from the load.
    b2_solverSettings.contactOffset = 0.01f;

    Physics2DSettings* read = ReadSettings(10);
    EXPECT_EQ(Vector2f(1, -3), read->GetGravity());
    EXPECT_EQ(-3.0f, World().GetGravity().y);
    EXPECT_EQ(7, read->GetPositionIterations());
    EXPECT_EQ(2.5f, b2_solverSettings.timeToSleep);
    EXPECT_EQ(0.05f, b2_solverSettings.contactOffset);
    EXPECT_FALSE(read->GetQueriesStartInColliders());
    EXPECT_FALSE(read->GetCallbacksOnDisable());
    // The pair was ignored as (4, 9) and is asked for as (9, 4): the order of the two layers makes
    // no difference.
    EXPECT_TRUE(Manager().GetIgnoreLayerCollision(9, 4));
}

// Stored gravity that is not finite, or past a million in a component, loads
// as the default with a line naming the settings and the field.
TEST_F(Physics2DSettingsFileTest, StoredGravityOutOfItsRangeLoadsAsTheDefaultNamingTheField)
{
    struct Case
    {
        Vector2f stored, kept;
        const char* line; // empty: no line
    };
    const Case cases[] = {
        {Vector2f(1, -3), Vector2f(1, -3), ""},
        {Vector2f(std::numeric_limits<float>::quiet_NaN(), -3), Vector2f(0, -9.81f),
         "m_Gravity (nan, -3) is not finite; (0, -9.81) is used"},
        {Vector2f(0, -1e30f), Vector2f(0, -9.81f),
         "m_Gravity (0, -1e+30) is not in [-1e+06, 1e+06] in every component; (0, -9.81) is used"},
    };
    // Each row starts from the settings object that the row before it loaded, since ReadSettings
    // replaces the member.
    for (const Case& c : cases)
    {
        // The setter lets NaN and -1e30 through and the file stores them, as the expected messages
        // show by quoting them. The range is applied on load.
        settings->SetGravity(c.stored);
        ASSERT_TRUE(physics2d_file::WriteObjectsFile(path, {{10, settings}}));
        // The capture starts after the write, so the messages counted are those of the load.
        LogCapture log;
        Physics2DSettings* read = ReadSettings(10);
        EXPECT_EQ(c.kept, read->GetGravity()) << c.line;
        EXPECT_EQ(c.kept.y, World().GetGravity().y) << c.line;
        // A refused value must be reported exactly once. For a good value no error may mention the
        // field at all.
        if (c.line[0] != '\0')
            EXPECT_EQ(1, log.CountMessages(c.line, kLogTypeError)) << c.line;
        else
            EXPECT_EQ(0, log.CountMessages("m_Gravity", kLogTypeError));
    }
}

// The settings of an older build: former field names and a short matrix.
struct StoredSettingsOld
{
    static const char* GetTypeString() { return "Physics2DSettings"; }
    Physics2DStoredVector2 m_Gravity;
    int m_VelocityIterations = 0;
    float m_MinPenetrationForPenalty = 0.25f;
    bool m_RaycastsHitTriggers = false;
    bool m_DeleteStopsCallbacks = true;
    dynamic_array<UInt32> m_LayerCollisionMatrix = dynamic_array<UInt32>(kMemTempAlloc);
    // TRANSFER stores each member under its own name, so the member names here are the stored
    // field names and must not be tidied up.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TRANSFER(m_Gravity);
        TRANSFER(m_VelocityIterations);
        TRANSFER(m_MinPenetrationForPenalty);
        TRANSFER(m_RaycastsHitTriggers);
        TRANSFER(m_DeleteStopsCallbacks);
        // The two bools take one byte each, so two bytes of padding bring the matrix count back to
        // a multiple of four.
        transfer.Align();
        TRANSFER(m_LayerCollisionMatrix);
    }
};

TEST_F(Physics2DSettingsFileTest, OldNamesLoadAndAShortLayerMatrixIsPadded)
{
    StoredSettingsOld stored;
    stored.m_Gravity.x = 0;
    stored.m_Gravity.y = -2;
    // Five rows of zeros are stored where 32 are expected. Rows 0 to 4 must keep the zeros and
    // rows 5 to 31 must be filled with all bits set, so the checks below look at both sides of the
    // seam, 4 and 5, and at the last row.
    stored.m_LayerCollisionMatrix.resize_initialized(5, 0);
    TypeTree tree(kMemTypeTree);
    ASSERT_TRUE(physics2d_file::WriteObjectsFile(path, {}, {physics2d_file::StandIn(10, 19, stored, tree)}));

    Physics2DSettings* read = ReadSettings(10);
    EXPECT_EQ(-2.0f, read->GetGravity().y);
    // The stored 0 is raised to 1, so the lower bound of the setter also holds for loaded values.
    EXPECT_EQ(1, read->GetVelocityIterations());
    // The 0.25 was stored as m_MinPenetrationForPenalty. The two bools below likewise arrive from
    // m_RaycastsHitTriggers and m_DeleteStopsCallbacks.
    EXPECT_EQ(0.25f, read->GetDefaultContactOffset());
    EXPECT_FALSE(read->GetQueriesHitTriggers());
    EXPECT_TRUE(read->GetChangeStopsCallbacks());
    ASSERT_EQ(32u, read->GetLayerCollisionMatrix().size());
    EXPECT_EQ(0u, read->GetLayerCollisionMatrix()[4]);
    EXPECT_EQ(0xFFFFFFFFu, read->GetLayerCollisionMatrix()[5]);
    EXPECT_EQ(0xFFFFFFFFu, read->GetLayerCollisionMatrix()[31]);
}

// Pins the byte layout, in which a moved or added field would shift everything after it. The two
// values set here differ, so swapped neighbours are noticed.
TEST_F(Physics2DSettingsFileTest, TheBinaryFormWritesTheContactOffsetLast)
{
    settings->SetDefaultContactOffset(0.5f);
    settings->SetAngularSleepTolerance(3.0f);
    const std::vector<UInt8> bytes = physics2d_file::WriteStructure(*settings);
    // 2 floats, a PPtr (int32 + int64), 2 int32, 11 floats, 4 bools, then
    // the matrix count and 32 rows.
    ASSERT_EQ(8u + 12 + 8 + 44 + 4 + 4 + 32 * 4, bytes.size());
    float angularTolerance = 0, contactOffset = 0;
    // The floats start at byte 28, after 8 + 12 + 8 bytes. The tenth is at 28 + 36 and the
    // eleventh, the last, at 28 + 40. Copying the bytes out avoids reading a float through a byte
    // pointer.
    std::memcpy(&angularTolerance, bytes.data() + 28 + 36, 4);
    std::memcpy(&contactOffset, bytes.data() + 28 + 40, 4);
    EXPECT_EQ(3.0f, angularTolerance);
    EXPECT_EQ(0.5f, contactOffset);
    // The 11 floats end at 28 + 44 = 72, which makes this the first of the four bools.
    EXPECT_EQ(1, bytes[72]); // m_QueriesHitTriggers
}
} // namespace physics2d_settings_tests
