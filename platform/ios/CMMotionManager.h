#pragma once

#include <functional>
#include <memory>
#include <mutex>

class NSOperationQueue;

// The motion sensors: accelerometer, gyroscope and device motion. Nothing
// here is hardware: the device has the sensors a test or the command line
// says (none by default) and their samples are fed. Gyro and device-motion
// data are polled on the main thread; accelerometer samples go to the
// handler on the given queue's worker thread.
struct CMAcceleration
{
    double x = 0, y = 0, z = 0;
};
struct CMRotationRate
{
    double x = 0, y = 0, z = 0;
};
struct CMQuaternion
{
    double x = 0, y = 0, z = 0, w = 1;
};
struct CMGyroData
{
    CMRotationRate rotationRate;
    double timestamp = 0;
};
struct CMDeviceMotion
{
    CMRotationRate rotationRate;
    CMAcceleration gravity;
    CMAcceleration userAcceleration;
    CMQuaternion attitude;
    double timestamp = 0;
};
struct CMAccelerometerData
{
    CMAcceleration acceleration;
    double timestamp = 0;
};

class CMMotionManager
{
public:
    typedef std::function<void(const CMAccelerometerData&)> AccelerometerHandler;

    CMMotionManager();
    ~CMMotionManager();
    CMMotionManager(const CMMotionManager&) = delete;
    CMMotionManager& operator=(const CMMotionManager&) = delete;

    bool isAccelerometerAvailable() const;
    bool isGyroAvailable() const;
    bool isDeviceMotionAvailable() const;

    void startGyroUpdates() { m_GyroActive = isGyroAvailable(); }
    void stopGyroUpdates() { m_GyroActive = false; }
    bool isGyroActive() const { return m_GyroActive; }
    void setGyroUpdateInterval(double seconds) { m_GyroInterval = seconds; }

    void startDeviceMotionUpdates() { m_DeviceMotionActive = isDeviceMotionAvailable(); }
    void stopDeviceMotionUpdates() { m_DeviceMotionActive = false; }
    void setDeviceMotionUpdateInterval(double seconds) { m_DeviceMotionInterval = seconds; }

    void startAccelerometerUpdatesToQueue(NSOperationQueue* queue, AccelerometerHandler handler);
    void stopAccelerometerUpdates();
    void setAccelerometerUpdateInterval(double seconds) { m_AccelerometerInterval = seconds; }

    // The latest samples while updates run; null before the first.
    const CMGyroData* gyroData() const;
    const CMDeviceMotion* deviceMotion() const;

    // The device's sensors (process-wide; none until set) and the samples
    // it delivers. An accelerometer sample reaches every running
    // accelerometer handler on its queue.
    static void SetHardware(bool accelerometer, bool gyro, bool deviceMotion);
    static void FeedGyro(const CMGyroData& sample);
    static void FeedDeviceMotion(const CMDeviceMotion& sample);
    static void FeedAccelerometer(const CMAccelerometerData& sample);
    // No sensors, no samples (tests).
    static void ResetFeed();

private:
    bool m_GyroActive = false, m_DeviceMotionActive = false;
    double m_GyroInterval = 0, m_DeviceMotionInterval = 0, m_AccelerometerInterval = 0;
    // Shared with the feed, which may deliver while the manager stops.
    struct AccelerometerTarget
    {
        std::mutex lock;
        NSOperationQueue* queue = nullptr;
        AccelerometerHandler handler;
    };
    std::shared_ptr<AccelerometerTarget> m_Accelerometer;
};
