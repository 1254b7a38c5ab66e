// The motion half of the shell's input layer: the motion manager's
// readings, kept per frame, and the accelerometer's sample list.

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ios/CMMotionManager.h"
#include "platform/ios/NSOperationQueue.h"
#include "platform/ios/iPhoneInput.h"

namespace iPhoneInput
{
namespace iPhoneMotionDetail
{
constexpr size_t kMaxAccelerationEvents = 120;
constexpr float kMinGyroInterval = 0.016666668f;

struct MotionState
{
    std::unique_ptr<NSOperationQueue> queue;
    std::unique_ptr<CMMotionManager> manager;
    // 0 until SetGyroUpdateInterval stores a clamped value; StartMotionSensors hands it to the
    // manager as it stands.
    float gyroUpdateInterval = 0.0f;
    bool gyroFeature = true;
    int accelerometerFrequency = 60;
    MotionReadings readings;
    int (*contentOrientation)() = nullptr;
    // The sample list's frame and last timestamp, under the events' lock.
    std::mutex lock;
    std::vector<iPhoneAccelerationEvent> events;
    uint32_t eventsFrame = 0;
    double lastTimestamp = 0.0;
};

// Never deleted, so a late sample or a call during static destruction still finds the state and
// its mutex.
MotionState& Motion()
{
    static MotionState* state = new MotionState();
    return *state;
}

// The accelerometer handler reaches this through CompensateXY, so an installed source must be
// callable from the motion queue as well as from the main thread.
int ContentOrientation()
{
    const MotionState& state = Motion();
    return state.contentOrientation != nullptr ? state.contentOrientation() : 0;
}

// Narrows a sensor vector to float and turns it about z, which is why z passes through unchanged.
void Store(float out[3], double x, double y, double z)
{
    float fx = float(x), fy = float(y);
    CompensateXY(fx, fy);
    out[0] = fx;
    out[1] = fy;
    out[2] = float(z);
}
} // namespace iPhoneMotionDetail
using iPhoneMotionDetail::Motion;
using iPhoneMotionDetail::MotionState;

void CompensateXY(float& x, float& y)
{
    if (!GetSensorCompensation())
        return;
    // Both inputs are copied first, since the quarter turns read each one after the other has been
    // written. With (0.5, 0.2), orientation 3 gives (-0.2, 0.5) and orientation 4 gives (0.2,
    // -0.5); 0 and 1 change nothing.
    const float ox = x, oy = y;
    switch (iPhoneMotionDetail::ContentOrientation())
    {
    case 2:
        x = -ox;
        y = -oy;
        break;
    case 3:
        x = -oy;
        y = ox;
        break;
    case 4:
        x = oy;
        y = -ox;
        break;
    default:
        break;
    }
}

namespace iPhoneLocationDetail
{
int ContentOrientationForHeading()
{
    return iPhoneMotionDetail::ContentOrientation();
}
} // namespace iPhoneLocationDetail

void SetContentOrientationSource(int (*source)())
{
    Motion().contentOrientation = source;
}

int GetContentOrientation()
{
    return iPhoneMotionDetail::ContentOrientation();
}

void AddAccelerationEvent(float x, float y, float z, double timestamp)
{
    MotionState& state = Motion();
    // Held to the end, so frame check, listing and timestamp form one step. The mutex is not
    // recursive: nothing called below may take it again.
    std::lock_guard<std::mutex> lock(state.lock);
    const uint32_t frame = GetTouchFrame();
    // The old list stays readable until the first sample of a new frame replaces it. Clearing also
    // puts the current acceleration back to rest, so it has to come before SetAcceleration below.
    if (state.eventsFrame != frame)
        ClearAccelerationEvents();
    // A last timestamp of 0 means no earlier sample. Samples at 10.00 and 10.02 give 0.02.
    const float deltaTime = state.lastTimestamp > 0.0 ? float(timestamp - state.lastTimestamp) : 0.0f;
    // A sample beyond the 120th is not listed but still updates the current value and the
    // timestamp, so the next deltaTime spans one sample, not the gap since the last listed one.
    // The one-argument call picks the overload that takes a finished event.
    if (GetAccelerationEventCount() < int(iPhoneMotionDetail::kMaxAccelerationEvents))
        AddAccelerationEvent(iPhoneAccelerationEvent{x, y, z, deltaTime});
    SetAcceleration(x, y, z);
    state.lastTimestamp = timestamp;
    state.eventsFrame = frame;
}

// Calling it again restarts gyro and device motion with the stored interval but leaves the
// accelerometer alone, so a new accelerometer frequency takes effect only once
// StopAllMotionSensors has released the manager.
void StartMotionSensors()
{
    MotionState& state = Motion();
    if (!state.queue)
        state.queue = std::make_unique<NSOperationQueue>("motion", 1);
    const bool created = !state.manager;
    if (created)
        state.manager = std::make_unique<CMMotionManager>();
    CMMotionManager& manager = *state.manager;
    if (state.gyroFeature)
    {
        if (manager.isGyroAvailable())
        {
            manager.startGyroUpdates();
            manager.setGyroUpdateInterval(state.gyroUpdateInterval);
        }
        if (manager.isDeviceMotionAvailable())
        {
            manager.startDeviceMotionUpdates();
            manager.setDeviceMotionUpdateInterval(state.gyroUpdateInterval);
        }
    }
    // The positive check also guards the division below; a frequency of 60 gives an interval of
    // 1/60 second.
    if (created && manager.isAccelerometerAvailable() && state.accelerometerFrequency > 0)
    {
        manager.startAccelerometerUpdatesToQueue(
            state.queue.get(),
            [](const CMAccelerometerData& data)
            {
                float x = float(data.acceleration.x), y = float(data.acceleration.y);
                // Turned here because AddAccelerationEvent stores what it is given; samples added
                // by other callers are listed unturned.
                CompensateXY(x, y);
                AddAccelerationEvent(x, y, float(data.acceleration.z), data.timestamp);
            });
        manager.setAccelerometerUpdateInterval(1.0 / state.accelerometerFrequency);
    }
}

// The accelerometer keeps running and the manager stays, so HasMotionManager remains true.
void StopGyroAndDeviceMotion()
{
    MotionState& state = Motion();
    if (!state.manager)
        return;
    state.manager->stopGyroUpdates();
    state.manager->stopDeviceMotionUpdates();
}

// Updates stop first so that no new samples are queued while the queue drains; the manager goes
// last. Without a manager this does nothing harmful, and the next StartMotionSensors builds both
// again.
void StopAllMotionSensors()
{
    MotionState& state = Motion();
    if (state.manager)
    {
        state.manager->stopGyroUpdates();
        state.manager->stopDeviceMotionUpdates();
        state.manager->stopAccelerometerUpdates();
    }
    // Samples already queued finish before the queue goes.
    state.queue.reset();
    state.manager.reset();
}

bool HasMotionManager()
{
    return Motion().manager != nullptr;
}

// 0.001 becomes 1/60 and 5 becomes 1. Without a manager the value is only stored, and
// StartMotionSensors applies it later.
void SetGyroUpdateInterval(float seconds)
{
    MotionState& state = Motion();
    // NaN takes the slowest rate, not the fastest: fmax would drop it for the minimum.
    const float clamped =
        std::isnan(seconds) ? 1.0f : std::fmin(std::fmax(seconds, iPhoneMotionDetail::kMinGyroInterval), 1.0f);
    state.gyroUpdateInterval = clamped;
    if (state.manager)
    {
        state.manager->setGyroUpdateInterval(clamped);
        state.manager->setDeviceMotionUpdateInterval(clamped);
    }
}

float GetGyroUpdateInterval()
{
    return Motion().gyroUpdateInterval;
}

bool IsGyroEnabled()
{
    const MotionState& state = Motion();
    return state.manager && state.manager->isGyroAvailable() && state.manager->isGyroActive();
}

bool IsGyroAvailable()
{
    const MotionState& state = Motion();
    return state.manager && state.manager->isGyroAvailable();
}

// Read only by StartMotionSensors; turning it off does not stop updates already running.
void SetGyroscopeFeatureEnabled(bool enabled)
{
    Motion().gyroFeature = enabled;
}

void SetAccelerometerFrequency(int frequency)
{
    Motion().accelerometerFrequency = frequency;
}

void UpdateMotionSensors()
{
    MotionState& state = Motion();
    // Built from defaults each frame, so a sensor without a sample reads zero instead of keeping
    // last frame's value.
    MotionReadings readings;
    if (state.manager)
    {
        if (const CMGyroData* gyro = state.manager->gyroData())
            iPhoneMotionDetail::Store(readings.rotationRate, gyro->rotationRate.x, gyro->rotationRate.y,
                                      gyro->rotationRate.z);
        if (const CMDeviceMotion* motion = state.manager->deviceMotion())
        {
            iPhoneMotionDetail::Store(readings.rotationRateUnbiased, motion->rotationRate.x, motion->rotationRate.y,
                                      motion->rotationRate.z);
            iPhoneMotionDetail::Store(readings.userAcceleration, motion->userAcceleration.x, motion->userAcceleration.y,
                                      motion->userAcceleration.z);
            iPhoneMotionDetail::Store(readings.gravity, motion->gravity.x, motion->gravity.y, motion->gravity.z);
            float a[4] = {float(motion->attitude.x), float(motion->attitude.y), float(motion->attitude.z),
                          float(motion->attitude.w)};
            // A rotation about z matching the content orientation: a half turn for 2, quarter
            // turns in opposite directions for 3 and 4. Any other orientation leaves the attitude
            // as delivered.
            float q[4] = {0, 0, 0, 1};
            bool turn = GetSensorCompensation();
            switch (iPhoneMotionDetail::ContentOrientation())
            {
            case 2:
                q[0] = 0, q[1] = 0, q[2] = 1, q[3] = 0;
                break;
            case 3:
                q[2] = 0.70710677f, q[3] = -0.70710677f;
                break;
            case 4:
                q[2] = -0.70710677f, q[3] = -0.70710677f;
                break;
            default:
                turn = false;
                break;
            }
            if (turn)
            {
                // The quaternion product a * q, with the turn on the right; the order matters
                // because the product does not commute. The copies are needed as a is overwritten
                // component by component. An identity attitude in orientation 3 becomes q itself,
                // (0, 0, 0.707, -0.707).
                const float ax = a[0], ay = a[1], az = a[2], aw = a[3];
                const float qx = q[0], qy = q[1], qz = q[2], qw = q[3];
                a[0] = qx * aw + qw * ax + qz * ay - qy * az;
                a[1] = qy * aw + qw * ay + qx * az - qz * ax;
                a[2] = qz * aw + qw * az + qy * ax - qx * ay;
                a[3] = qw * aw - qx * ax - qy * ay - qz * az;
            }
            for (int i = 0; i < 4; ++i)
                readings.attitude[i] = a[i];
        }
    }
    state.readings = readings;
}

// The reference stays valid, but the next UpdateMotionSensors overwrites what it shows; copy it to
// keep a frame's readings.
const MotionReadings& GetMotionReadings()
{
    return Motion().readings;
}

namespace iPhoneInputDetail
{
void ResetMotionState()
{
    // Must run before the lock is taken: dropping the queue lets queued samples finish, and their
    // handler needs that same lock, so holding it here would deadlock.
    StopAllMotionSensors();
    MotionState& state = Motion();
    state.gyroUpdateInterval = 0.0f;
    state.gyroFeature = true;
    state.accelerometerFrequency = 60;
    state.readings = MotionReadings();
    state.contentOrientation = nullptr;
    std::lock_guard<std::mutex> lock(state.lock);
    state.eventsFrame = 0;
    // Makes the next sample count as the first, with deltaTime 0.
    state.lastTimestamp = 0.0;
}
} // namespace iPhoneInputDetail
} // namespace iPhoneInput
