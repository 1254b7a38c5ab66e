#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Game controllers as the controller framework reports them. The framework
// is missing until a test or the command line attaches a controller; the
// controllers' elements hold what the feed last set. Main thread.
struct GCControllerButtonInput
{
    float value = 0.0f;
    bool pressed = false;
};

struct GCControllerDirectionPad
{
    float x = 0.0f, y = 0.0f;
    GCControllerButtonInput up, down, left, right;
};

struct GCExtendedGamepad
{
    GCControllerDirectionPad dpad, leftThumbstick, rightThumbstick;
    GCControllerButtonInput leftShoulder, rightShoulder, leftTrigger, rightTrigger;
    GCControllerButtonInput buttonA, buttonB, buttonX, buttonY;
};

struct GCGamepad
{
    GCControllerDirectionPad dpad;
    GCControllerButtonInput leftShoulder, rightShoulder;
    GCControllerButtonInput buttonA, buttonB, buttonX, buttonY;
};

struct GCMotion
{
    struct Vector
    {
        double x = 0, y = 0, z = 0;
    };
    struct Quaternion
    {
        double x = 0, y = 0, z = 0, w = 1;
    };
    Vector gravity, userAcceleration, rotationRate;
    Quaternion attitude;
    // Unset: the motion object does not answer the question (older
    // systems), which counts as having both.
    std::optional<bool> hasAttitudeAndRotationRate;
};

class GCController
{
public:
    std::string vendorName;
    bool attachedToDevice = false;
    std::optional<GCExtendedGamepad> extendedGamepad;
    std::optional<GCGamepad> gamepad;
    std::optional<GCMotion> motion;
    std::function<void(GCController&)> controllerPausedHandler;

    // Whether the framework and its controller class are there.
    static bool IsFrameworkAvailable();
    // The connected controllers in the framework's order.
    static const std::vector<std::shared_ptr<GCController>>& controllers();
    // Attaching makes the framework available.
    static void Attach(std::shared_ptr<GCController> controller);
    // No framework, no controllers (tests).
    static void Reset();
};
