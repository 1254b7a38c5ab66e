#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"

namespace DazazEngine
{
struct Transform;
}

// The options records that typed tweens keep for their plug-ins. Every
// default is zero, false or null.
namespace Tweening
{
// Axes named by options. Plug-in options compare with exactly one value:
// none or a combination of bits means every component.
enum class AxisMask : int32_t
{
    None = 0,
    X = 2,
    Y = 4,
    Z = 8,
    W = 16,
};
void DefineClass(ro2ded::ClassBuilder<AxisMask>& c);

enum class RotationMode : int32_t
{
    Shortest = 0,
    Full = 1,
    AddWorld = 2,
    AddLocal = 3,
};
void DefineClass(ro2ded::ClassBuilder<RotationMode>& c);

enum class ScrambleSet : int32_t
{
    None = 0,
    All = 1,
    Uppercase = 2,
    Lowercase = 3,
    Digits = 4,
    Custom = 5,
};
void DefineClass(ro2ded::ClassBuilder<ScrambleSet>& c);

struct EmptyOptions
{
    uint8_t unused = 0;
    static void DefineClass(ro2ded::ClassBuilder<EmptyOptions>& c);
};

struct FloatOptions
{
    bool snap = false;
    static void DefineClass(ro2ded::ClassBuilder<FloatOptions>& c);
};

struct UnsignedOptions
{
    bool negativeDelta = false;
    static void DefineClass(ro2ded::ClassBuilder<UnsignedOptions>& c);
};

struct VectorOptions
{
    AxisMask axes = AxisMask::None;
    bool snapping = false;
    static void DefineClass(ro2ded::ClassBuilder<VectorOptions>& c);
};

struct ColorOptions
{
    bool alphaOnly = false;
    static void DefineClass(ro2ded::ClassBuilder<ColorOptions>& c);
};

struct RotationOptions
{
    RotationMode mode = RotationMode::Shortest;
    AxisMask axis = AxisMask::None;
    DazazEngine::Vector3 up{};
    static void DefineClass(ro2ded::ClassBuilder<RotationOptions>& c);
};

struct RectOptions
{
    bool snap = false;
    static void DefineClass(ro2ded::ClassBuilder<RectOptions>& c);
};

struct PointListOptions
{
    AxisMask axes = AxisMask::None;
    bool snapping = false;
    // Seconds per segment; the loop lasts their sum.
    System::ArrayOf<float>* durations = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<PointListOptions>& c);
};

struct TextOptions
{
    bool richText = false;
    ScrambleSet scrambleMode = ScrambleSet::None;
    System::ArrayOf<char16_t>* scrambleChars = nullptr;
    int32_t beginPlainLength = 0;
    int32_t deltaPlainLength = 0;
    static void DefineClass(ro2ded::ClassBuilder<TextOptions>& c);
};

// How a path tween turns its target: never, in 3D, or about z only.
enum class PathPlaneMode : int32_t
{
    Ignore = 0,
    Full3D = 1,
    TopDown2D = 2,
    SideScroller2D = 3,
};
void DefineClass(ro2ded::ClassBuilder<PathPlaneMode>& c);

enum class PathFacing : int32_t
{
    None = 0,
    AlongPath = 1,
    TowardTransform = 2,
    TowardPosition = 3,
};
void DefineClass(ro2ded::ClassBuilder<PathFacing>& c);

// Holds references, so it travels by value inside managed code only.
struct PathOptions
{
    PathPlaneMode mode = PathPlaneMode::Ignore;
    PathFacing facing = PathFacing::None;
    AxisMask lockPositionAxes = AxisMask::None;
    AxisMask lockRotationAxes = AxisMask::None;
    bool closed = false;
    DazazEngine::Vector3 lookAtPosition{};
    DazazEngine::Transform* lookAtTransform = nullptr;
    float lookAhead = 0.0f;
    bool hasCustomForward = false;
    DazazEngine::Quaternion customForward{};
    bool localSpace = false;
    DazazEngine::Transform* parent = nullptr;
    DazazEngine::Quaternion startupRotation{};
    float startupZRotation = 0.0f;
    static void DefineClass(ro2ded::ClassBuilder<PathOptions>& c);
};
} // namespace Tweening
