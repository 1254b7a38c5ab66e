/*
 * Keeps one process-wide feed of sensor flags, latest samples and live managers, which the static
 * setters fill. Gyro and device-motion samples wait in the feed to be polled, while an
 * accelerometer sample is pushed at once to each manager that has a queue and handler. Where both
 * locks are held, the feed's is taken before the target's.
 */
#include "platform/ios/CMMotionManager.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/ios/NSOperationQueue.h"

namespace
{
struct MotionFeed
{
    std::mutex lock;
    bool accelerometer = false, gyro = false, deviceMotion = false;
    std::optional<CMGyroData> gyroSample;
    std::optional<CMDeviceMotion> motionSample;
    std::vector<CMMotionManager*> managers;
};

MotionFeed& Feed()
{
    // Never destroyed, so a manager with static lifetime can still unregister while the process
    // exits.
    static MotionFeed* feed = new MotionFeed();
    return *feed;
}
} // namespace

CMMotionManager::CMMotionManager() : m_Accelerometer(std::make_shared<AccelerometerTarget>())
{
    MotionFeed& feed = Feed();
    std::lock_guard<std::mutex> lock(feed.lock);
    feed.managers.push_back(this);
}

CMMotionManager::~CMMotionManager()
{
    // Runs before the feed lock is taken: holding the target's lock while waiting for the feed's
    // would reverse the order in FeedAccelerometer and could deadlock.
    stopAccelerometerUpdates();
    MotionFeed& feed = Feed();
    std::lock_guard<std::mutex> lock(feed.lock);
    feed.managers.erase(std::remove(feed.managers.begin(), feed.managers.end(), this), feed.managers.end());
}

bool CMMotionManager::isAccelerometerAvailable() const
{
    return Feed().accelerometer;
}
bool CMMotionManager::isGyroAvailable() const
{
    return Feed().gyro;
}
bool CMMotionManager::isDeviceMotionAvailable() const
{
    return Feed().deviceMotion;
}

void CMMotionManager::startAccelerometerUpdatesToQueue(NSOperationQueue* queue, AccelerometerHandler handler)
{
    // Without the sensor nothing changes, and a handler set earlier stays in place. Otherwise a
    // second start replaces both queue and handler.
    if (!isAccelerometerAvailable())
        return;
    std::lock_guard<std::mutex> lock(m_Accelerometer->lock);
    m_Accelerometer->queue = queue;
    m_Accelerometer->handler = std::move(handler);
}

void CMMotionManager::stopAccelerometerUpdates()
{
    std::lock_guard<std::mutex> lock(m_Accelerometer->lock);
    m_Accelerometer->queue = nullptr;
    m_Accelerometer->handler = nullptr;
}

const CMGyroData* CMMotionManager::gyroData() const
{
    const MotionFeed& feed = Feed();
    // The pointer leads into the feed's own storage, so the next FeedGyro changes the sample it
    // shows and ResetFeed ends its life.
    return m_GyroActive && feed.gyroSample ? &*feed.gyroSample : nullptr;
}

const CMDeviceMotion* CMMotionManager::deviceMotion() const
{
    const MotionFeed& feed = Feed();
    return m_DeviceMotionActive && feed.motionSample ? &*feed.motionSample : nullptr;
}

void CMMotionManager::SetHardware(bool accelerometer, bool gyro, bool deviceMotion)
{
    MotionFeed& feed = Feed();
    feed.accelerometer = accelerometer;
    feed.gyro = gyro;
    feed.deviceMotion = deviceMotion;
}

void CMMotionManager::FeedGyro(const CMGyroData& sample)
{
    Feed().gyroSample = sample;
}

void CMMotionManager::FeedDeviceMotion(const CMDeviceMotion& sample)
{
    Feed().motionSample = sample;
}

void CMMotionManager::FeedAccelerometer(const CMAccelerometerData& sample)
{
    MotionFeed& feed = Feed();
    std::lock_guard<std::mutex> lock(feed.lock);
    for (CMMotionManager* manager : feed.managers)
    {
        std::shared_ptr<AccelerometerTarget> target = manager->m_Accelerometer;
        std::lock_guard<std::mutex> targetLock(target->lock);
        if (target->queue == nullptr || !target->handler)
            continue;
        // The operation owns copies of handler and sample, so one already queued when updates stop
        // still has what it needs to run.
        AccelerometerHandler handler = target->handler;
        target->queue->AddOperation([handler, sample]() { handler(sample); });
    }
}

void CMMotionManager::ResetFeed()
{
    MotionFeed& feed = Feed();
    // Managers stay registered and their handlers stay set; polling gives null until a new sample
    // is fed.
    feed.accelerometer = feed.gyro = feed.deviceMotion = false;
    feed.gyroSample.reset();
    feed.motionSample.reset();
}
