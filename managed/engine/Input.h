/*
 * Declares the static input class together with the records and sensor objects its calls hand
 * back. Touch, AccelerationEvent and LocationInfo travel by value and have their sizes pinned at
 * compile time, so a caller holds a snapshot and has to ask again for newer data. LocationService,
 * Compass and Gyroscope are managed objects instead, reached through pointers that Input keeps in
 * static fields and shares among its callers. Input also carries the state for its class
 * constructor, which EnsureClassConstructed passes to the runtime together with the initializer.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// Player input as scripts read it: axes, buttons, keys, the pointer, the
// touch list, accelerometer samples, orientation and input-method state, all
// kept by the engine's input manager and read through internal calls; the
// managed side adds the key overloads, the value getters, the arrays and the
// sensor objects made on first request.
namespace DazazEngine
{
// Only pointers to Gyroscope appear in this header, so the forward declaration is enough; code
// that uses its members has to include the full definition.
struct Gyroscope;

// One finger's contact as the engine recorded it for this frame; a copy.
struct Touch
{
    // The members need no padding: eleven 4-byte numbers take 44 bytes and three Vector2 values
    // take 24, which gives the 68 asserted below. Swapping two members of equal size keeps that
    // total, so the assertion guards the size and not the order.
    int32_t touchId;
    Vector2 position;
    Vector2 rawPosition;
    Vector2 positionDelta;
    float timeDelta;
    int32_t tapCount;
    int32_t phase;
    int32_t kind;
    float pressure;
    float maximumPressure;
    float radius;
    float radiusTolerance;
    float altitudeAngle;
    float azimuthAngle;

// Each use pastes Name into a getter and setter pair, so the tapCount line yields TouchGetTapCount
// and TouchSetTapCount. The setters write to this struct alone; a changed Touch has to be passed
// on by the caller to have an effect elsewhere. The macro is undefined after the last field so
// that it does not leak into files that include this header.
#define DAZAZ_TOUCH_FIELD(T, field, Name)                                                                              \
    T TouchGet##Name() const                                                                                           \
    {                                                                                                                  \
        return field;                                                                                                  \
    }                                                                                                                  \
    void TouchSet##Name(T value)                                                                                       \
    {                                                                                                                  \
        field = value;                                                                                                 \
    }
    DAZAZ_TOUCH_FIELD(int32_t, touchId, TouchId)
    DAZAZ_TOUCH_FIELD(Vector2, position, Position)
    DAZAZ_TOUCH_FIELD(Vector2, rawPosition, RawPosition)
    DAZAZ_TOUCH_FIELD(Vector2, positionDelta, PositionDelta)
    DAZAZ_TOUCH_FIELD(float, timeDelta, TimeDelta)
    DAZAZ_TOUCH_FIELD(int32_t, tapCount, TapCount)
    DAZAZ_TOUCH_FIELD(int32_t, phase, Phase)
    DAZAZ_TOUCH_FIELD(int32_t, kind, Kind)
    DAZAZ_TOUCH_FIELD(float, pressure, Pressure)
    DAZAZ_TOUCH_FIELD(float, maximumPressure, MaximumPressure)
    DAZAZ_TOUCH_FIELD(float, radius, Radius)
    DAZAZ_TOUCH_FIELD(float, radiusTolerance, RadiusTolerance)
    DAZAZ_TOUCH_FIELD(float, altitudeAngle, AltitudeAngle)
    DAZAZ_TOUCH_FIELD(float, azimuthAngle, AzimuthAngle)
#undef DAZAZ_TOUCH_FIELD

    static void DefineClass(ro2ded::ClassBuilder<Touch>& c);
};
static_assert(sizeof(Touch) == 68, "the touch record is 68 bytes");

// One accelerometer sample and the seconds since the one before.
struct AccelerationEvent
{
    // Three floats for the axes and one for the time make the 16 bytes asserted below, and the
    // same 16 bytes are the element size in an array of events.
    float x, y, z;
    float timeDelta;

    // Builds a new vector from the three axes, so changing the result leaves the event as it was.
    Vector3 AccelerationEventGetAcceleration() const { return Vector3{x, y, z}; }
    float AccelerationEventGetDeltaTime() const { return timeDelta; }

    static void DefineClass(ro2ded::ClassBuilder<AccelerationEvent>& c);
};
static_assert(sizeof(AccelerationEvent) == 16, "the acceleration event is 16 bytes");

// The last location fix, as the engine keeps it.
struct LocationInfo
{
    // The double gives the record 8-byte alignment: 8 bytes plus five floats is 28, rounded up to
    // 32. With the double placed last the size would be 32 as well, so the assertion does not
    // notice a reordering; keep the order by hand.
    double m_Timestamp;
    float m_Latitude, m_Longitude, m_Altitude;
    float m_HorizontalAccuracy, m_VerticalAccuracy;

    float get_latitude() const { return m_Latitude; }
    float get_longitude() const { return m_Longitude; }
    float get_altitude() const { return m_Altitude; }
    float get_horizontalAccuracy() const { return m_HorizontalAccuracy; }
    float get_verticalAccuracy() const { return m_VerticalAccuracy; }
    double get_timestamp() const { return m_Timestamp; }

    static void DefineClass(ro2ded::ClassBuilder<LocationInfo>& c);
};
static_assert(sizeof(LocationInfo) == 32, "the location record is 32 bytes");

// The location service and the compass: made by Input on first request.
struct LocationService : System::Object
{
    bool get_isEnabledByUser();
    // 0 stopped, 1 initializing, 2 running, 3 failed.
    int32_t get_status();
    // Returned by value: a stored LocationInfo does not follow later fixes.
    LocationInfo get_lastData();
    // Both parameters are floats in metres, accuracy first and update distance second, so the
    // compiler accepts them in either order.
    void Start(float desiredAccuracyInMeters, float updateDistanceInMeters);
    // The short forms fill what is missing with 10 metres.
    void LocationServiceStartWithAccuracy(float desiredAccuracyInMeters) { Start(desiredAccuracyInMeters, 10.0f); }
    // Equal to Start(10, 10). Both short forms end in Start, which keeps a single path into the
    // service.
    void LocationServiceStartDefault() { Start(10.0f, 10.0f); }
    void Stop();
    static void DefineClass(ro2ded::ClassBuilder<LocationService>& c);
};
struct Compass : System::Object
{
    float get_magneticHeading();
    float get_trueHeading();
    float get_headingAccuracy();
    // The engine's vector copied into a zeroed local: changing the result
    // does not reach the engine.
    Vector3 get_rawVector();
    double get_timestamp();
    bool get_enabled();
    void set_enabled(bool enabled);
    static void DefineClass(ro2ded::ClassBuilder<Compass>& c);
};

struct Input : System::Object
{
    // These three pointers are one set for the whole program, because an inline static member has
    // a single definition however many files include the header. Null means that the object has
    // not been made yet.
    static inline Gyroscope* m_MainGyro = nullptr;
    static inline LocationService* locationServiceInstance = nullptr;
    static inline Compass* compassInstance = nullptr;
    // Has to be one shared object, since it is what the runtime is given on each
    // EnsureClassConstructed call to go with InputStaticInit.
    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void InputStaticInit();
    // The ro2ded qualifier is needed: without it the name would resolve to this member, which
    // takes no arguments, and the call would not compile.
    static void EnsureClassConstructed() { ro2ded::EnsureClassConstructed(s_ClassConstructor, &InputStaticInit); }

    // Internal calls.
    static float GetAxis(System::String* axisName);
    static float GetAxisRaw(System::String* axisName);
    static bool GetButton(System::String* buttonName);
    static bool GetButtonDown(System::String* buttonName);
    static bool GetButtonUp(System::String* buttonName);
    // Key queries come in pairs, one by integer code and one by name. The managed overloads
    // further down pair up the same way: InputGetKeyCode takes an int32_t like GetKeyInt, and
    // InputGetKey takes a string like GetKeyString.
    static bool GetKeyInt(int32_t key);
    static bool GetKeyString(System::String* name);
    static bool GetKeyDownInt(int32_t key);
    static bool GetKeyDownString(System::String* name);
    static bool GetKeyUpInt(int32_t key);
    static bool GetKeyUpString(System::String* name);
    static bool get_anyKey();
    static bool get_anyKeyDown();
    static System::String* get_inputString();
    static System::ArrayOf<System::String*>* GetJoystickNames();
    static void ResetInputAxes();
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    static bool get_mousePresent();
    static bool get_simulateMouseWithTouches();
    static void set_simulateMouseWithTouches(bool value);
    static int32_t get_accelerationEventCount();
    static int32_t get_touchCount();
    static bool get_touchSupported();
    static bool get_touchPressureSupported();
    static bool get_stylusTouchSupported();
    static bool get_multiTouchEnabled();
    static void set_multiTouchEnabled(bool value);
    static int32_t get_deviceOrientation();
    static bool get_compensateSensors();
    static void set_compensateSensors(bool value);
    static int32_t mainGyroIndex_Internal();
    static System::String* get_compositionString();
    static int32_t get_imeCompositionMode();
    // The mode is a plain int32_t here, so the compiler does not restrict which numbers are
    // passed.
    static void set_imeCompositionMode(int32_t value);
    static bool get_imeIsSelected();
    static bool get_backButtonLeavesApp();
    static void set_backButtonLeavesApp(bool value);

    // Managed members.
    static bool InputGetKey(System::String* name);
    static bool InputGetKeyCode(int32_t key);
    static bool InputGetKeyDown(System::String* name);
    static bool InputGetKeyDownCode(int32_t key);
    static bool InputGetKeyUp(System::String* name);
    static bool InputGetKeyUpCode(int32_t key);
    static Vector3 InputGetMousePosition();
    static Vector2 InputGetMouseScrollDelta();
    static Vector3 InputGetAcceleration();
    static AccelerationEvent InputGetAccelerationEvent(int32_t index);
    static System::ArrayOf<AccelerationEvent>* InputGetAccelerationEvents();
    // Gives one record by value, while InputGetTouches gives a managed array whose elements are
    // the 68-byte records themselves, not pointers to them.
    static Touch InputGetTouch(int32_t index);
    static System::ArrayOf<Touch>* InputGetTouches();
    static Gyroscope* InputGetGyro();
    static LocationService* InputGetLocation();
    static Compass* InputGetCompass();
    static Vector2 InputGetCompositionCursorPos();
    static void InputSetCompositionCursorPos(Vector2 value);

    static void DefineClass(ro2ded::ClassBuilder<Input>& c);
};
} // namespace DazazEngine
