/*
 * Drives the motion, heading and location input through fed samples instead of real sensors.
 * Samples enter either straight through iPhoneInput or through CMMotionManager's feed, are turned
 * by the content orientation, and are read back from iPhoneInput. The hardware and the feed are
 * set up before the sensors start, and the readings follow once they are updated or stopped. All
 * of this state is static, as is the command line that some tests replace, so each test starts
 * from a reset and puts a plain command line back after using its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/core/utilities/CommandLine.h"
#include "platform/ios/CMMotionManager.h"
#include "platform/ios/iPhoneInput.h"
#include "tests/support/LogCapture.h"

namespace
{
// The orientation source is a plain function pointer, so tests steer it through this variable. It
// must be set before a sample is fed or updated, since the turn is part of the stored reading.
int g_Orientation = 0;
int Orientation()
{
    return g_Orientation;
}

// Resets both the input state and the manager's feed, before and after each test, because either
// one would carry samples or hardware into the next test.
class MotionSensorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        iPhoneInput::Reset();
        CMMotionManager::ResetFeed();
        g_Orientation = 0;
        iPhoneInput::SetContentOrientationSource(&Orientation);
    }
    void TearDown() override
    {
        iPhoneInput::Reset();
        CMMotionManager::ResetFeed();
    }
};

TEST_F(MotionSensorTest, AFrameListsAtMost120SamplesButTheLastIsCurrent)
{
    // Each sample's x is its number, so the reading tells which one was kept. The list ends with
    // sample 120 at index 119; sample 121 is left out of it but still becomes the current
    // acceleration.
    for (int i = 1; i <= 121; ++i)
        iPhoneInput::AddAccelerationEvent(float(i), 0.0f, 0.0f, 10.0 + i * 0.01);
    EXPECT_EQ(iPhoneInput::GetAccelerationEventCount(), 120);
    iPhoneAccelerationEvent first, last;
    ASSERT_TRUE(iPhoneInput::GetAccelerationEvent(0, first));
    ASSERT_TRUE(iPhoneInput::GetAccelerationEvent(119, last));
    // The first sample has no predecessor and so no time step; the later ones are 0.01 seconds
    // apart.
    EXPECT_EQ(first.deltaTime, 0.0f);
    EXPECT_NEAR(last.deltaTime, 0.01f, 1e-5f);
    EXPECT_EQ(last.x, 120.0f);
    float x, y, z;
    iPhoneInput::GetAcceleration(x, y, z);
    EXPECT_EQ(x, 121.0f);

    // The first sample after the touch frame changed starts a new list.
    iPhoneInput::UpdateTouches();
    iPhoneInput::AddAccelerationEvent(5.0f, 0.0f, 0.0f, 20.0);
    EXPECT_EQ(iPhoneInput::GetAccelerationEventCount(), 1);
}

TEST_F(MotionSensorTest, ClearingTheSamplesPutsTheAccelerationBackToRest)
{
    const struct
    {
        const char* route;
        void (*clear)();
    } routes[] = {
        {"clear", &iPhoneInput::ClearAccelerationEvents},
        {"input reset", &iPhoneInput::ResetInputState},
        {"input shutdown", &iPhoneInput::ShutdownInputState},
    };
    // At rest a device reads 0; one the command line holds still reads what
    // it was given, whatever clears the samples.
    const struct
    {
        const char* argument;
        float restX, restZ;
    } devices[] = {{nullptr, 0.0f, 0.0f}, {"0.25,0,-0.5", 0.25f, -0.5f}};
    for (const auto& device : devices)
        for (const auto& c : routes)
        {
            // Runs for each pair of device and route, so an acceleration held for one device
            // cannot reach the next.
            iPhoneInput::Reset();
            if (device.argument != nullptr)
            {
                const char* argv[] = {"player", "-acceleration", device.argument};
                InitCommandLine(3, argv);
                iPhoneInput::ApplyCommandLineFeed();
                // The feed is already applied, so the plain command line does not undo it; it only
                // keeps the option away from later tests.
                const char* plain[] = {"player"};
                InitCommandLine(1, plain);
            }
            // Differs from both rest positions on all three axes, so a route that left the sample
            // in place would be noticed.
            iPhoneInput::AddAccelerationEvent(0.5f, -0.25f, -1.0f, 4.0);
            c.clear();
            EXPECT_EQ(iPhoneInput::GetAccelerationEventCount(), 0) << c.route;
            float x, y, z;
            iPhoneInput::GetAcceleration(x, y, z);
            EXPECT_EQ(x, device.restX) << c.route;
            EXPECT_EQ(y, 0.0f) << c.route;
            EXPECT_EQ(z, device.restZ) << c.route;
        }
}

TEST_F(MotionSensorTest, CompensationTurnsReadingsByTheContentOrientation)
{
    // The reading (1, 0) stays as it is for 1, is reversed for 2, and is turned a quarter to (0,
    // 1) for 3 and to (0, -1) for 4.
    const struct
    {
        int orientation;
        float x, y;
    } cases[] = {{1, 1, 0}, {2, -1, 0}, {3, 0, 1}, {4, 0, -1}};
    for (const auto& c : cases)
    {
        g_Orientation = c.orientation;
        float x = 1.0f, y = 0.0f;
        iPhoneInput::CompensateXY(x, y);
        EXPECT_EQ(x, c.x) << c.orientation;
        EXPECT_EQ(y, c.y) << c.orientation;
    }
    // The orientation is still 4 from the last case, so an unchanged x shows that compensation is
    // off, not that there was nothing to turn.
    iPhoneInput::SetSensorCompensation(false);
    float x = 1.0f, y = 0.0f;
    iPhoneInput::CompensateXY(x, y);
    EXPECT_EQ(x, 1.0f);
}

TEST_F(MotionSensorTest, GyroIntervalIsClampedAndTheReadingsFollowTheSamples)
{
    // Too short an interval is raised to a sixtieth of a second, too long a one is cut to one
    // second.
    iPhoneInput::SetGyroUpdateInterval(0.001f);
    EXPECT_EQ(iPhoneInput::GetGyroUpdateInterval(), 0.016666668f);
    iPhoneInput::SetGyroUpdateInterval(5.0f);
    EXPECT_EQ(iPhoneInput::GetGyroUpdateInterval(), 1.0f);

    // No manager: zero readings and the identity attitude.
    iPhoneInput::UpdateMotionSensors();
    // The attitude is stored as x, y, z, w, so the identity has its 1 at index 3.
    EXPECT_EQ(iPhoneInput::GetMotionReadings().attitude[3], 1.0f);
    EXPECT_FALSE(iPhoneInput::IsGyroAvailable());

    // Gyroscope and device motion are present without an accelerometer. This comes before the
    // start, which can only enable hardware that is there.
    CMMotionManager::SetHardware(false, true, true);
    iPhoneInput::StartMotionSensors();
    EXPECT_TRUE(iPhoneInput::IsGyroEnabled());
    CMGyroData gyro;
    gyro.rotationRate = CMRotationRate{0.5, 0.25, 2.0};
    CMMotionManager::FeedGyro(gyro);
    CMDeviceMotion motion;
    motion.attitude = CMQuaternion{0.1, 0.2, 0.3, 0.9};
    motion.gravity = CMAcceleration{1.0, 0.0, -1.0};
    CMMotionManager::FeedDeviceMotion(motion);
    g_Orientation = 3;
    iPhoneInput::UpdateMotionSensors();
    const iPhoneInput::MotionReadings& r = iPhoneInput::GetMotionReadings();
    // Orientation 3 maps (x, y) to (-y, x): the rate (0.5, 0.25) becomes (-0.25, 0.5) and gravity
    // (1, 0) becomes (0, 1), while z is untouched.
    EXPECT_EQ(r.rotationRate[0], -0.25f);
    EXPECT_EQ(r.rotationRate[1], 0.5f);
    EXPECT_EQ(r.rotationRate[2], 2.0f);
    EXPECT_EQ(r.gravity[0], 0.0f);
    EXPECT_EQ(r.gravity[1], 1.0f);
    // a * q with q = (0, 0, 0.70710677, -0.70710677).
    const float s = 0.70710677f;
    // With a = (0.1, 0.2, 0.3, 0.9) this gives about (0.071, -0.212, 0.424, -0.849). The fed
    // quaternion has length sqrt(0.95), not 1, and the result keeps it: this path does not
    // normalise, unlike the command line's feed.
    EXPECT_FLOAT_EQ(r.attitude[0], s * 0.2f - s * 0.1f);
    EXPECT_FLOAT_EQ(r.attitude[1], -s * 0.2f - s * 0.1f);
    EXPECT_FLOAT_EQ(r.attitude[2], s * 0.9f - s * 0.3f);
    EXPECT_FLOAT_EQ(r.attitude[3], -s * 0.9f - s * 0.3f);

    iPhoneInput::StopGyroAndDeviceMotion();
    EXPECT_FALSE(iPhoneInput::IsGyroEnabled());
    // Stopping ends the updates but not the hardware, so the gyroscope is still available.
    EXPECT_TRUE(iPhoneInput::IsGyroAvailable());
}

// The command line's motion feeds: a device with a gyroscope whose one
// sample the readings show, or a held acceleration; a value that is not
// exactly the finite numbers asked for is reported and feeds nothing.
TEST_F(MotionSensorTest, TheCommandLineFeedsMotionOnlyFromFiniteValues)
{
    // Device motion takes seven numbers, three for the rotation rate and four for the attitude;
    // acceleration takes three. 1e300 is a finite double but does not fit a float. The squares of
    // 1e19 add up to 4e38, more than a float can hold, so the length has to be worked out in
    // double for that case to pass.
    const struct
    {
        const char* option;
        const char* value;
        bool fed;
    } cases[] = {
        {"-device-motion", "0.5,0.25,2,0.1,0.2,0.3,0.9", true},
        {"-device-motion", "0.5,0.25,2,0.1,0.2,0.3", false},
        {"-device-motion", "0.5,0.25,2,0.1,0.2,0.3,0.9x", false},
        {"-device-motion", "nan,0.25,2,0.1,0.2,0.3,0.9", false},
        {"-device-motion", "0.5,inf,2,0.1,0.2,0.3,0.9", false},
        {"-device-motion", "0.5,0.25,1e300,0.1,0.2,0.3,0.9", false},
        // The attitude is made a unit quaternion; one without a direction is
        // refused.
        {"-device-motion", "0.5,0.25,2,0,0,0,0", false},
        {"-device-motion", "0.5,0.25,2,1e-30,0,0,1e-30", false},
        {"-device-motion", "0.5,0.25,2,1e19,1e19,1e19,1e19", true},
        {"-acceleration", "0.25,0,-0.5", true},
        {"-acceleration", "0.25,nan,-0.5", false},
        {"-acceleration", "0.25,0,-inf", false},
        {"-acceleration", "0.25,0,-0.5,1", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.option) + " " + c.value);
        iPhoneInput::Reset();
        CMMotionManager::ResetFeed();
        LogCapture log;
        const char* argv[] = {"player", c.option, c.value};
        InitCommandLine(3, argv);
        iPhoneInput::ApplyCommandLineFeed();
        const char* plain[] = {"player"};
        InitCommandLine(1, plain);
        EXPECT_EQ(
            c.fed ? 0 : 1,
            log.CountMessages(std::string("Ignoring the input feed value ") + c.option + " " + c.value, kLogTypeError));
        if (std::string(c.option) == "-device-motion")
        {
            iPhoneInput::StartMotionSensors();
            iPhoneInput::UpdateMotionSensors();
            const iPhoneInput::MotionReadings& r = iPhoneInput::GetMotionReadings();
            EXPECT_EQ(c.fed, iPhoneInput::IsGyroAvailable());
            // The orientation is 0 here, so the rate arrives unturned. A refused value leaves no
            // gyroscope, and the readings stay at zero.
            EXPECT_EQ(c.fed ? 2.0f : 0.0f, r.rotationRate[2]);
            const double length =
                std::sqrt(double(r.attitude[0]) * r.attitude[0] + double(r.attitude[1]) * r.attitude[1] +
                          double(r.attitude[2]) * r.attitude[2] + double(r.attitude[3]) * r.attitude[3]);
            // Holds for refused values too, since the identity attitude has length 1.
            EXPECT_NEAR(1.0, length, 1e-6);
            // Picks the expected w: 0.9 / sqrt(0.95), about 0.923, for the ordinary sample; 1e19 /
            // 2e19 = 0.5 for the huge one; and the identity's 1 for a refused value.
            if (c.fed && std::string(c.value).find("0.9") != std::string::npos)
                EXPECT_FLOAT_EQ(float(0.9 / std::sqrt(0.01 + 0.04 + 0.09 + 0.81)), r.attitude[3]);
            else
                EXPECT_FLOAT_EQ(c.fed ? 0.5f : 1.0f, r.attitude[3]);
            iPhoneInput::StopGyroAndDeviceMotion();
        }
        else
        {
            float x, y, z;
            iPhoneInput::GetAcceleration(x, y, z);
            EXPECT_EQ(c.fed ? 0.25f : 0.0f, x);
            EXPECT_EQ(c.fed ? -0.5f : 0.0f, z);
        }
    }
}

TEST_F(MotionSensorTest, HeadingsFollowTheContentOrientation)
{
    // No compass hardware: enabling does nothing, updates are ignored.
    iPhoneInput::SetCompassEnabled(true);
    // Status 0 is off, 1 is waiting for the first heading and 3 is failed.
    EXPECT_EQ(iPhoneInput::GetHeadingStatus(), 0);
    iPhoneInput::DidUpdateHeading(30, 40, 1, 0, 5, 100.0);
    EXPECT_EQ(iPhoneInput::GetLastHeading().magneticHeading, 0.0f);

    iPhoneInput::SetHeadingAvailable(true);
    iPhoneInput::SetCompassEnabled(true);
    EXPECT_EQ(iPhoneInput::GetHeadingStatus(), 1);
    // Switching the compass on is only a request; it counts as enabled once the first heading has
    // arrived.
    EXPECT_FALSE(iPhoneInput::IsCompassEnabled());
    g_Orientation = 4;
    iPhoneInput::DidUpdateHeading(30, 40, 1, 0, 5, 100.0);
    EXPECT_TRUE(iPhoneInput::IsCompassEnabled());
    const iPhoneInput::HeadingRecord& h = iPhoneInput::GetLastHeading();
    // Orientation 4 takes 90 degrees off and wraps below zero: 30 - 90 = -60 becomes 300, and 40 -
    // 90 = -50 becomes 310. The raw field turns with it, from (1, 0) to (0, -1), and z stays 5.
    EXPECT_EQ(h.magneticHeading, 300.0f);
    EXPECT_EQ(h.trueHeading, 310.0f);
    EXPECT_EQ(h.rawX, 0.0f);
    EXPECT_EQ(h.rawY, -1.0f);
    EXPECT_EQ(h.rawZ, 5.0f);
    EXPECT_EQ(h.headingAccuracy, 0.0f);
    EXPECT_EQ(h.timestamp, 100.0);
    iPhoneInput::DidFailLocationUpdates();
    EXPECT_EQ(iPhoneInput::GetHeadingStatus(), 3);
    iPhoneInput::SetCompassEnabled(false);
    EXPECT_EQ(iPhoneInput::GetHeadingStatus(), 0);
}

// The status runs from 0, stopped, to 1 on start, 2 on the first fix and 3 on failure; stopping
// leads back to 0.
TEST_F(MotionSensorTest, LocationUpdatesRunFromStartToTheFirstFixAndStop)
{
    iPhoneInput::LocationRecord fix;
    fix.timestamp = 1.5e9;
    // Both coordinates are exact as floats, so they can be compared for equality.
    fix.latitude = 52.5f;
    fix.longitude = 13.25f;
    fix.horizontalAccuracy = 5.0f;

    // Stopping a service that never started does nothing; no fix arrives
    // while stopped.
    iPhoneInput::StopLocationService();
    EXPECT_EQ(iPhoneInput::GetLocationStatus(), 0);
    iPhoneInput::DidUpdateLocation(fix);
    EXPECT_EQ(iPhoneInput::GetLastLocation().latitude, 0.0f);
    // The accuracy and the distance filter have defaults that can be read before any start.
    EXPECT_EQ(iPhoneInput::GetLocationDesiredAccuracy(), 1000.0f);
    EXPECT_EQ(iPhoneInput::GetLocationDistanceFilter(), 500.0f);
    EXPECT_FALSE(iPhoneInput::WasLocationAuthorizationRequested());

    iPhoneInput::StartLocationService(10.0f, 20.0f);
    EXPECT_EQ(iPhoneInput::GetLocationStatus(), 1);
    EXPECT_TRUE(iPhoneInput::WasLocationAuthorizationRequested());
    EXPECT_EQ(iPhoneInput::GetLocationDesiredAccuracy(), 10.0f);
    EXPECT_EQ(iPhoneInput::GetLocationDistanceFilter(), 20.0f);
    iPhoneInput::DidUpdateLocation(fix);
    EXPECT_EQ(iPhoneInput::GetLocationStatus(), 2);
    EXPECT_EQ(iPhoneInput::GetLastLocation().timestamp, 1.5e9);
    EXPECT_EQ(iPhoneInput::GetLastLocation().longitude, 13.25f);

    // Starting a running service stores the values but keeps it running.
    iPhoneInput::StartLocationService(100.0f, 200.0f);
    EXPECT_EQ(iPhoneInput::GetLocationStatus(), 2);
    EXPECT_EQ(iPhoneInput::GetLocationDistanceFilter(), 200.0f);

    iPhoneInput::DidFailLocationUpdates();
    EXPECT_EQ(iPhoneInput::GetLocationStatus(), 3);
    iPhoneInput::StopLocationService();
    EXPECT_EQ(iPhoneInput::GetLocationStatus(), 0);
    // Neither the failure nor the stop wipes the last fix.
    EXPECT_EQ(iPhoneInput::GetLastLocation().latitude, 52.5f);
}

TEST_F(MotionSensorTest, AccelerometerSamplesArriveOnTheMotionQueue)
{
    // Only the accelerometer is present, so the sample can come from nowhere else.
    CMMotionManager::SetHardware(true, false, false);
    g_Orientation = 4;
    iPhoneInput::StartMotionSensors();
    CMAccelerometerData sample;
    sample.acceleration = CMAcceleration{1.0, 0.0, -1.0};
    sample.timestamp = 3.0;
    CMMotionManager::FeedAccelerometer(sample);
    // Stopping lets the queued samples finish.
    iPhoneInput::StopAllMotionSensors();
    // Samples are delivered on a queue of their own, so counting them before the stop could miss
    // this one.
    ASSERT_EQ(iPhoneInput::GetAccelerationEventCount(), 1);
    iPhoneAccelerationEvent event;
    ASSERT_TRUE(iPhoneInput::GetAccelerationEvent(0, event));
    // Orientation 4 turns (1, 0) into (0, -1) before the event is stored; z passes through.
    EXPECT_EQ(event.x, 0.0f);
    EXPECT_EQ(event.y, -1.0f);
    EXPECT_EQ(event.z, -1.0f);
    EXPECT_FALSE(iPhoneInput::HasMotionManager());
}
} // namespace

// The command line's device motion makes a device with a gyroscope and
// device motion holding that one sample; a value that does not parse is
// named in a line and leaves the device without them.
TEST_F(MotionSensorTest, TheCommandLinesDeviceMotionGivesTheGyroscopeItsSample)
{
    // The attitude already has length 1, as 0.36 + 0.64 = 1, so normalising leaves its w at 0.8.
    const char* argv[] = {"player", "-device-motion", "0.5,-1,2,0,0,0.6,0.8"};
    InitCommandLine(3, argv);
    iPhoneInput::ApplyCommandLineFeed();
    {
        CMMotionManager manager;
        EXPECT_TRUE(manager.isGyroAvailable());
        EXPECT_TRUE(manager.isDeviceMotionAvailable());
        manager.startGyroUpdates();
        manager.startDeviceMotionUpdates();
        ASSERT_NE(manager.gyroData(), nullptr);
        EXPECT_EQ(-1.0, manager.gyroData()->rotationRate.y);
        ASSERT_NE(manager.deviceMotion(), nullptr);
        EXPECT_EQ(2.0, manager.deviceMotion()->rotationRate.z);
        EXPECT_EQ(0.8, manager.deviceMotion()->attitude.w);
    }
    // Without this the first sample's hardware would still be there, and the check below could not
    // tell that the second value was refused.
    CMMotionManager::ResetFeed();
    const char* bad[] = {"player", "-device-motion", "0.5,-1"};
    InitCommandLine(3, bad);
    {
        LogCapture log;
        iPhoneInput::ApplyCommandLineFeed();
        EXPECT_EQ(1, log.CountMessages("Ignoring the input feed value -device-motion 0.5,-1", kLogTypeError));
    }
    CMMotionManager manager;
    EXPECT_FALSE(manager.isDeviceMotionAvailable());
    const char* plain[] = {"player"};
    InitCommandLine(1, plain);
}
