/*
 * Gives managed code its view of keys, buttons, mouse, touches, motion sensors, text composition,
 * location and compass, by forwarding to engine internal calls. Plain members pass straight
 * through, while those prefixed with Input first make sure the class is set up and then call a
 * plain member or have the engine fill a value. The gyroscope, location service and compass are
 * objects made on first request and kept in static fields of Input, so later requests return the
 * same ones. The DefineClass functions tie the C++ members to the names managed code uses.
 */
#include "managed/engine/Input.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Gyroscope.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace InputCalls
{
// Each object declared with this alias pairs a C++ signature with a managed one in text. The
// compiler cannot compare the two, so a change to one has to be made by hand in the other.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Joins the class prefix and the member name as adjacent string literals:
// INPUT_CALL("get_anyKey()") becomes "DazazEngine.Input::get_anyKey()".
#define INPUT_CALL(name) "DazazEngine.Input::" name
Call<float(System::String*)> getAxis(INPUT_CALL("GetAxis(System.String)"));
Call<float(System::String*)> getAxisRaw(INPUT_CALL("GetAxisRaw(System.String)"));
Call<bool(System::String*)> getButton(INPUT_CALL("GetButton(System.String)"));
Call<bool(System::String*)> getButtonDown(INPUT_CALL("GetButtonDown(System.String)"));
Call<bool(System::String*)> getButtonUp(INPUT_CALL("GetButtonUp(System.String)"));
Call<bool(int32_t)> getKeyInt(INPUT_CALL("GetKeyInt(System.Int32)"));
Call<bool(System::String*)> getKeyString(INPUT_CALL("GetKeyString(System.String)"));
Call<bool(int32_t)> getKeyDownInt(INPUT_CALL("GetKeyDownInt(System.Int32)"));
Call<bool(System::String*)> getKeyDownString(INPUT_CALL("GetKeyDownString(System.String)"));
Call<bool(int32_t)> getKeyUpInt(INPUT_CALL("GetKeyUpInt(System.Int32)"));
Call<bool(System::String*)> getKeyUpString(INPUT_CALL("GetKeyUpString(System.String)"));
Call<bool()> anyKey(INPUT_CALL("get_anyKey()"));
Call<bool()> anyKeyDown(INPUT_CALL("get_anyKeyDown()"));
Call<System::String*()> inputString(INPUT_CALL("get_inputString()"));
Call<System::ArrayOf<System::String*>*()> joystickNames(INPUT_CALL("GetJoystickNames()"));
Call<void()> resetInputAxes(INPUT_CALL("ResetInputAxes()"));
Call<bool(int32_t)> getMouseButton(INPUT_CALL("GetMouseButton(System.Int32)"));
Call<bool(int32_t)> getMouseButtonDown(INPUT_CALL("GetMouseButtonDown(System.Int32)"));
Call<bool(int32_t)> getMouseButtonUp(INPUT_CALL("GetMouseButtonUp(System.Int32)"));
// Vectors come back through a pointer, written as & in the managed signature, and not as a return
// value. The single pointer parameter is what lets Filled below serve this call.
Call<void(Vector3*)> mousePosition(INPUT_CALL("INTERNAL_get_mousePosition(DazazEngine.Vector3&)"));
Call<void(Vector2*)> mouseScrollDelta(INPUT_CALL("INTERNAL_get_mouseScrollDelta(DazazEngine.Vector2&)"));
Call<bool()> mousePresent(INPUT_CALL("get_mousePresent()"));
Call<bool()> getSimulateMouse(INPUT_CALL("get_simulateMouseWithTouches()"));
Call<void(bool)> setSimulateMouse(INPUT_CALL("set_simulateMouseWithTouches(System.Boolean)"));
Call<void(Vector3*)> acceleration(INPUT_CALL("INTERNAL_get_acceleration(DazazEngine.Vector3&)"));
Call<int32_t()> accelerationEventCount(INPUT_CALL("get_accelerationEventCount()"));
Call<void(int32_t, AccelerationEvent*)>
    accelerationEvent(INPUT_CALL("INTERNAL_CALL_GetAccelerationEvent(System.Int32,DazazEngine.AccelerationEvent&)"));
Call<int32_t()> touchCount(INPUT_CALL("get_touchCount()"));
// The engine writes a whole Touch through this pointer, so the order, types and sizes of the
// fields in the C++ struct have to agree with the engine's record. Adding or moving a field would
// shift everything after it.
Call<void(int32_t, Touch*)> touch(INPUT_CALL("INTERNAL_CALL_GetTouch(System.Int32,DazazEngine.Touch&)"));
Call<bool()> touchSupported(INPUT_CALL("get_touchSupported()"));
Call<bool()> touchPressureSupported(INPUT_CALL("get_touchPressureSupported()"));
Call<bool()> stylusTouchSupported(INPUT_CALL("get_stylusTouchSupported()"));
Call<bool()> getMultiTouch(INPUT_CALL("get_multiTouchEnabled()"));
Call<void(bool)> setMultiTouch(INPUT_CALL("set_multiTouchEnabled(System.Boolean)"));
Call<int32_t()> deviceOrientation(INPUT_CALL("get_deviceOrientation()"));
Call<bool()> getCompensateSensors(INPUT_CALL("get_compensateSensors()"));
Call<void(bool)> setCompensateSensors(INPUT_CALL("set_compensateSensors(System.Boolean)"));
Call<int32_t()> mainGyroIndex(INPUT_CALL("mainGyroIndex_Internal()"));
Call<System::String*()> compositionString(INPUT_CALL("get_compositionString()"));
Call<int32_t()> getImeCompositionMode(INPUT_CALL("get_imeCompositionMode()"));
// The mode is one of Auto (0), On (1) and Off (2); the cursor a position on
// a screen that still converts to a whole pixel.
ro2ded::CheckedInternalCall<void(int32_t)>
    setImeCompositionMode(INPUT_CALL("set_imeCompositionMode(DazazEngine.IMECompositionMode)"), "[range 0 2]");
Call<bool()> imeIsSelected(INPUT_CALL("get_imeIsSelected()"));
Call<void(Vector2*)> getCompositionCursorPos(INPUT_CALL("INTERNAL_get_compositionCursorPos(DazazEngine.Vector2&)"));
ro2ded::CheckedInternalCall<void(Vector2*)>
    setCompositionCursorPos(INPUT_CALL("INTERNAL_set_compositionCursorPos(DazazEngine.Vector2&)"),
                            "compositionCursorPos[range -pixels pixels]");
Call<bool()> getBackButtonLeavesApp(INPUT_CALL("get_backButtonLeavesApp()"));
Call<void(bool)> setBackButtonLeavesApp(INPUT_CALL("set_backButtonLeavesApp(System.Boolean)"));
#undef INPUT_CALL

// A zeroed value the engine fills through its address.
template <typename V> V Filled(Call<void(V*)>& call)
{
    // The braces zero every member of a plain record such as a vector, so a component the engine
    // leaves unwritten reads as 0 and not as leftover stack content.
    V value{};
    call(&value);
    return value;
}
// The records of one kind the engine holds this frame, copied one by one.
template <typename R> System::ArrayOf<R>* Records(int32_t count, R (*read)(int32_t))
{
    // The count is taken once, before the loop, and fixes the length of the array. With a count of
    // 3 the reader is called for indices 0, 1 and 2; with 0 the loop does not run and the result
    // is an empty array, not null.
    auto* array = System::ArrayOf<R>::New(count);
    for (int32_t i = 0; i < count; ++i)
        array->At(i) = read(i);
    return array;
}
} // namespace InputCalls

// Sets the cached gyroscope back to null, so the next InputGetGyro makes a new one. The location
// service and compass fields are not touched here.
void Input::InputStaticInit()
{
    m_MainGyro = nullptr;
}

// From here down to set_backButtonLeavesApp, each member only forwards to its internal call. None
// of them reads a static field of Input, and none calls EnsureClassConstructed.
float Input::GetAxis(System::String* axisName)
{
    return InputCalls::getAxis(axisName);
}
float Input::GetAxisRaw(System::String* axisName)
{
    return InputCalls::getAxisRaw(axisName);
}
bool Input::GetButton(System::String* buttonName)
{
    return InputCalls::getButton(buttonName);
}
bool Input::GetButtonDown(System::String* buttonName)
{
    return InputCalls::getButtonDown(buttonName);
}
bool Input::GetButtonUp(System::String* buttonName)
{
    return InputCalls::getButtonUp(buttonName);
}
// Keys can be asked for by number or by name, and each form has its own internal call.
// InputGetKeyCode and InputGetKey are the members that bring both forms under the one managed name
// GetKey.
bool Input::GetKeyInt(int32_t key)
{
    return InputCalls::getKeyInt(key);
}
bool Input::GetKeyString(System::String* name)
{
    return InputCalls::getKeyString(name);
}
bool Input::GetKeyDownInt(int32_t key)
{
    return InputCalls::getKeyDownInt(key);
}
bool Input::GetKeyDownString(System::String* name)
{
    return InputCalls::getKeyDownString(name);
}
bool Input::GetKeyUpInt(int32_t key)
{
    return InputCalls::getKeyUpInt(key);
}
bool Input::GetKeyUpString(System::String* name)
{
    return InputCalls::getKeyUpString(name);
}
bool Input::get_anyKey()
{
    return InputCalls::anyKey();
}
bool Input::get_anyKeyDown()
{
    return InputCalls::anyKeyDown();
}
System::String* Input::get_inputString()
{
    return InputCalls::inputString();
}
// The array comes from the engine call and is passed on without a copy or a cache, so each call
// here asks the engine again.
System::ArrayOf<System::String*>* Input::GetJoystickNames()
{
    return InputCalls::joystickNames();
}
void Input::ResetInputAxes()
{
    InputCalls::resetInputAxes();
}
bool Input::GetMouseButton(int32_t button)
{
    return InputCalls::getMouseButton(button);
}
bool Input::GetMouseButtonDown(int32_t button)
{
    return InputCalls::getMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int32_t button)
{
    return InputCalls::getMouseButtonUp(button);
}
bool Input::get_mousePresent()
{
    return InputCalls::mousePresent();
}
bool Input::get_simulateMouseWithTouches()
{
    return InputCalls::getSimulateMouse();
}
void Input::set_simulateMouseWithTouches(bool value)
{
    InputCalls::setSimulateMouse(value);
}
// Also gives InputGetAccelerationEvents its array length, and so the upper bound of the indices it
// reads.
int32_t Input::get_accelerationEventCount()
{
    return InputCalls::accelerationEventCount();
}
// InputGetTouches sizes its array by this number and then reads touches 0 to count - 1.
int32_t Input::get_touchCount()
{
    return InputCalls::touchCount();
}
bool Input::get_touchSupported()
{
    return InputCalls::touchSupported();
}
bool Input::get_touchPressureSupported()
{
    return InputCalls::touchPressureSupported();
}
bool Input::get_stylusTouchSupported()
{
    return InputCalls::stylusTouchSupported();
}
bool Input::get_multiTouchEnabled()
{
    return InputCalls::getMultiTouch();
}
void Input::set_multiTouchEnabled(bool value)
{
    InputCalls::setMultiTouch(value);
}
int32_t Input::get_deviceOrientation()
{
    return InputCalls::deviceOrientation();
}
bool Input::get_compensateSensors()
{
    return InputCalls::getCompensateSensors();
}
void Input::set_compensateSensors(bool value)
{
    InputCalls::setCompensateSensors(value);
}
// The number goes to the Gyroscope constructor in InputGetGyro, which asks for it only when no
// gyroscope is cached yet.
int32_t Input::mainGyroIndex_Internal()
{
    return InputCalls::mainGyroIndex();
}
System::String* Input::get_compositionString()
{
    return InputCalls::compositionString();
}
// The mode crosses as a plain integer, with the same numbering as the setter: 0 is Auto, 1 is On
// and 2 is Off.
int32_t Input::get_imeCompositionMode()
{
    return InputCalls::getImeCompositionMode();
}
// The parameter is any int32_t as far as C++ is concerned; the limit lives in the rule text of the
// checked call. With "[range 0 2]", 2 is within the rule and 3 is not.
void Input::set_imeCompositionMode(int32_t value)
{
    InputCalls::setImeCompositionMode(value);
}
bool Input::get_imeIsSelected()
{
    return InputCalls::imeIsSelected();
}
bool Input::get_backButtonLeavesApp()
{
    return InputCalls::getBackButtonLeavesApp();
}
void Input::set_backButtonLeavesApp(bool value)
{
    InputCalls::setBackButtonLeavesApp(value);
}

// The managed members make sure the class is set up first.
bool Input::InputGetKey(System::String* name)
{
    EnsureClassConstructed();
    return GetKeyString(name);
}
// The integer form of GetKey. It needs a C++ name of its own because DefineClass takes the address
// of each member, and an overloaded name would be ambiguous there.
bool Input::InputGetKeyCode(int32_t key)
{
    EnsureClassConstructed();
    return GetKeyInt(key);
}
bool Input::InputGetKeyDown(System::String* name)
{
    EnsureClassConstructed();
    return GetKeyDownString(name);
}
bool Input::InputGetKeyDownCode(int32_t key)
{
    EnsureClassConstructed();
    return GetKeyDownInt(key);
}
bool Input::InputGetKeyUp(System::String* name)
{
    EnsureClassConstructed();
    return GetKeyUpString(name);
}
bool Input::InputGetKeyUpCode(int32_t key)
{
    EnsureClassConstructed();
    return GetKeyUpInt(key);
}
// The engine's vector is first written into a zeroed local inside Filled and then returned by
// value, so the caller gets a copy which later mouse movement does not change.
Vector3 Input::InputGetMousePosition()
{
    EnsureClassConstructed();
    return InputCalls::Filled(InputCalls::mousePosition);
}
Vector2 Input::InputGetMouseScrollDelta()
{
    EnsureClassConstructed();
    return InputCalls::Filled(InputCalls::mouseScrollDelta);
}
Vector3 Input::InputGetAcceleration()
{
    EnsureClassConstructed();
    return InputCalls::Filled(InputCalls::acceleration);
}
// The index is passed on as given, with no range check at this level. InputGetAccelerationEvents
// keeps it between 0 and the event count less one.
AccelerationEvent Input::InputGetAccelerationEvent(int32_t index)
{
    EnsureClassConstructed();
    // Filled cannot be used here, because it accepts only calls whose single parameter is the
    // pointer, and this one takes an index as well. The local is zeroed for the same reason as in
    // Filled.
    AccelerationEvent event{};
    InputCalls::accelerationEvent(index, &event);
    return event;
}
System::ArrayOf<AccelerationEvent>* Input::InputGetAccelerationEvents()
{
    EnsureClassConstructed();
    // The single-event reader is a static member, so its address is an ordinary function pointer
    // and fits the reader parameter of Records. Each element therefore takes the same path as a
    // direct GetAccelerationEvent call, class check included.
    return InputCalls::Records(get_accelerationEventCount(), &Input::InputGetAccelerationEvent);
}
Touch Input::InputGetTouch(int32_t index)
{
    EnsureClassConstructed();
    // Zeroed first, so that fields the engine does not fill for this touch hold 0 when the copy is
    // returned.
    Touch touch{};
    InputCalls::touch(index, &touch);
    return touch;
}
System::ArrayOf<Touch>* Input::InputGetTouches()
{
    EnsureClassConstructed();
    // Makes one engine call for the count and one for each touch. Two touches mean three calls and
    // an array of length 2.
    return InputCalls::Records(get_touchCount(), &Input::InputGetTouch);
}
Gyroscope* Input::InputGetGyro()
{
    // Comes before the null test because class setup may change the static field. If
    // InputStaticInit ran after the gyroscope had been stored, it would clear the field again.
    EnsureClassConstructed();
    // Only the first request makes the object and asks the engine for the gyroscope index. Later
    // requests return the same pointer, so scripts can compare or keep it.
    if (m_MainGyro == nullptr)
        m_MainGyro = ro2ded::New<Gyroscope>(mainGyroIndex_Internal());
    return m_MainGyro;
}
LocationService* Input::InputGetLocation()
{
    EnsureClassConstructed();
    // Made on first use like the gyroscope, but without an index. One instance serves all callers,
    // so a Start made through one reference and a Stop made through another act on the same
    // object.
    if (locationServiceInstance == nullptr)
        locationServiceInstance = ro2ded::New<LocationService>();
    return locationServiceInstance;
}
Compass* Input::InputGetCompass()
{
    EnsureClassConstructed();
    // The same make-once pattern, so enabling the compass through one reference acts on the object
    // that the next get_compass returns.
    if (compassInstance == nullptr)
        compassInstance = ro2ded::New<Compass>();
    return compassInstance;
}
Vector2 Input::InputGetCompositionCursorPos()
{
    EnsureClassConstructed();
    return InputCalls::Filled(InputCalls::getCompositionCursorPos);
}
void Input::InputSetCompositionCursorPos(Vector2 value)
{
    EnsureClassConstructed();
    // The vector was taken by value, so this is the address of a local copy. It lives for the
    // length of the call, and the caller's own vector is not exposed to the engine.
    InputCalls::setCompositionCursorPos(&value);
}

// Ties each of the fourteen private fields to its managed name and adds a getter and a setter for
// each. Several C++ names differ from the managed ones: touchId is m_FingerId, kind is m_Type and
// radiusTolerance is m_RadiusVariance. The quoted names are the ones managed code sees, so a C++
// member can be renamed while its string stays. Note the word order as well: the field
// m_PositionDelta is reached through get_deltaPosition.
void Touch::DefineClass(ro2ded::ClassBuilder<Touch>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Touch")
        .Field("m_FingerId", &Touch::touchId, ro2ded::kFieldPrivate)
        .Field("m_Position", &Touch::position, ro2ded::kFieldPrivate)
        .Field("m_RawPosition", &Touch::rawPosition, ro2ded::kFieldPrivate)
        .Field("m_PositionDelta", &Touch::positionDelta, ro2ded::kFieldPrivate)
        .Field("m_TimeDelta", &Touch::timeDelta, ro2ded::kFieldPrivate)
        .Field("m_TapCount", &Touch::tapCount, ro2ded::kFieldPrivate)
        .Field("m_Phase", &Touch::phase, ro2ded::kFieldPrivate)
        .Field("m_Type", &Touch::kind, ro2ded::kFieldPrivate)
        .Field("m_Pressure", &Touch::pressure, ro2ded::kFieldPrivate)
        .Field("m_maximumPossiblePressure", &Touch::maximumPressure, ro2ded::kFieldPrivate)
        .Field("m_Radius", &Touch::radius, ro2ded::kFieldPrivate)
        .Field("m_RadiusVariance", &Touch::radiusTolerance, ro2ded::kFieldPrivate)
        .Field("m_AltitudeAngle", &Touch::altitudeAngle, ro2ded::kFieldPrivate)
        .Field("m_AzimuthAngle", &Touch::azimuthAngle, ro2ded::kFieldPrivate)
        .Method("get_fingerId", &Touch::TouchGetTouchId)
        .Method("set_fingerId", &Touch::TouchSetTouchId)
        .Method("get_position", &Touch::TouchGetPosition)
        .Method("set_position", &Touch::TouchSetPosition)
        .Method("get_rawPosition", &Touch::TouchGetRawPosition)
        .Method("set_rawPosition", &Touch::TouchSetRawPosition)
        .Method("get_deltaPosition", &Touch::TouchGetPositionDelta)
        .Method("set_deltaPosition", &Touch::TouchSetPositionDelta)
        .Method("get_deltaTime", &Touch::TouchGetTimeDelta)
        .Method("set_deltaTime", &Touch::TouchSetTimeDelta)
        .Method("get_tapCount", &Touch::TouchGetTapCount)
        .Method("set_tapCount", &Touch::TouchSetTapCount)
        .Method("get_phase", &Touch::TouchGetPhase)
        .Method("set_phase", &Touch::TouchSetPhase)
        .Method("get_type", &Touch::TouchGetKind)
        .Method("set_type", &Touch::TouchSetKind)
        .Method("get_pressure", &Touch::TouchGetPressure)
        .Method("set_pressure", &Touch::TouchSetPressure)
        .Method("get_maximumPossiblePressure", &Touch::TouchGetMaximumPressure)
        .Method("set_maximumPossiblePressure", &Touch::TouchSetMaximumPressure)
        .Method("get_radius", &Touch::TouchGetRadius)
        .Method("set_radius", &Touch::TouchSetRadius)
        .Method("get_radiusVariance", &Touch::TouchGetRadiusTolerance)
        .Method("set_radiusVariance", &Touch::TouchSetRadiusTolerance)
        .Method("get_altitudeAngle", &Touch::TouchGetAltitudeAngle)
        .Method("set_altitudeAngle", &Touch::TouchSetAltitudeAngle)
        .Method("get_azimuthAngle", &Touch::TouchGetAzimuthAngle)
        .Method("set_azimuthAngle", &Touch::TouchSetAzimuthAngle);
}

// The three components are registered as separate fields, while managed code reads them together
// through get_acceleration. Only getters are registered, so an event is read-only through its
// managed methods.
void AccelerationEvent::DefineClass(ro2ded::ClassBuilder<AccelerationEvent>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "AccelerationEvent")
        .Field("x", &AccelerationEvent::x, ro2ded::kFieldPrivate)
        .Field("y", &AccelerationEvent::y, ro2ded::kFieldPrivate)
        .Field("z", &AccelerationEvent::z, ro2ded::kFieldPrivate)
        .Field("m_TimeDelta", &AccelerationEvent::timeDelta, ro2ded::kFieldPrivate)
        .Method("get_acceleration", &AccelerationEvent::AccelerationEventGetAcceleration)
        .Method("get_deltaTime", &AccelerationEvent::AccelerationEventGetDeltaTime);
}

// Registers six private fields and one getter for each, with no setters. Here the C++ and managed
// names are the same. Filled records reach scripts as the result of LocationService::get_lastData.
void LocationInfo::DefineClass(ro2ded::ClassBuilder<LocationInfo>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "LocationInfo")
        .Field("m_Timestamp", &LocationInfo::m_Timestamp, ro2ded::kFieldPrivate)
        .Field("m_Latitude", &LocationInfo::m_Latitude, ro2ded::kFieldPrivate)
        .Field("m_Longitude", &LocationInfo::m_Longitude, ro2ded::kFieldPrivate)
        .Field("m_Altitude", &LocationInfo::m_Altitude, ro2ded::kFieldPrivate)
        .Field("m_HorizontalAccuracy", &LocationInfo::m_HorizontalAccuracy, ro2ded::kFieldPrivate)
        .Field("m_VerticalAccuracy", &LocationInfo::m_VerticalAccuracy, ro2ded::kFieldPrivate)
        .Method("get_latitude", &LocationInfo::get_latitude)
        .Method("get_longitude", &LocationInfo::get_longitude)
        .Method("get_altitude", &LocationInfo::get_altitude)
        .Method("get_horizontalAccuracy", &LocationInfo::get_horizontalAccuracy)
        .Method("get_verticalAccuracy", &LocationInfo::get_verticalAccuracy)
        .Method("get_timestamp", &LocationInfo::get_timestamp);
}

namespace LocationServiceCalls
{
#define LOCATION_CALL(member) "DazazEngine.LocationService::" member
// The service is passed as an extra first argument, which the managed signature does not mention.
// So Start below has three C++ parameters but only two System.Single in its string.
ro2ded::InternalCall<bool(LocationService*)> isEnabledByUser(LOCATION_CALL("get_isEnabledByUser()"));
ro2ded::InternalCall<int32_t(LocationService*)> status(LOCATION_CALL("get_status()"));
// The whole record is returned by value, unlike the vectors of Input and Compass, which the engine
// writes through a pointer.
ro2ded::InternalCall<LocationInfo(LocationService*)> lastData(LOCATION_CALL("get_lastData()"));
// The shell hands both distances to the location manager as they are.
ro2ded::CheckedInternalCall<void(LocationService*, float, float)>
    start(LOCATION_CALL("Start(System.Single,System.Single)"),
          "Start(desiredAccuracyInMeters)[finite] Start(updateDistanceInMeters)[finite]");
ro2ded::InternalCall<void(LocationService*)> stop(LOCATION_CALL("Stop()"));
#undef LOCATION_CALL
} // namespace LocationServiceCalls

bool LocationService::get_isEnabledByUser()
{
    return LocationServiceCalls::isEnabledByUser(this);
}
int32_t LocationService::get_status()
{
    return LocationServiceCalls::status(this);
}
LocationInfo LocationService::get_lastData()
{
    return LocationServiceCalls::lastData(this);
}
// Both distances go on unchanged to the checked call, whose rule asks for each to be finite. NaN
// and the infinities fall outside it, while 0 and negative numbers are finite and so within it.
void LocationService::Start(float desiredAccuracyInMeters, float updateDistanceInMeters)
{
    LocationServiceCalls::start(this, desiredAccuracyInMeters, updateDistanceInMeters);
}
void LocationService::Stop()
{
    LocationServiceCalls::stop(this);
}

void LocationService::DefineClass(ro2ded::ClassBuilder<LocationService>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "LocationService").Constructor<>();
    // Three C++ members share the managed name Start and are told apart by their parameters. The
    // one taking both distances is the one bound directly to the engine call.
    c.Method("get_isEnabledByUser", &LocationService::get_isEnabledByUser)
        .Method("get_status", &LocationService::get_status)
        .Method("get_lastData", &LocationService::get_lastData)
        .Method("Start", &LocationService::Start)
        .Method("Start", &LocationService::LocationServiceStartWithAccuracy)
        .Method("Start", &LocationService::LocationServiceStartDefault)
        .Method("Stop", &LocationService::Stop);
}
namespace CompassCalls
{
#define COMPASS_CALL(member) "DazazEngine.Compass::" member
ro2ded::InternalCall<float(Compass*)> magneticHeading(COMPASS_CALL("get_magneticHeading()"));
ro2ded::InternalCall<float(Compass*)> trueHeading(COMPASS_CALL("get_trueHeading()"));
ro2ded::InternalCall<float(Compass*)> headingAccuracy(COMPASS_CALL("get_headingAccuracy()"));
// Takes the compass as well as the vector pointer, a shape that Filled does not accept, so
// get_rawVector prepares its own local.
ro2ded::InternalCall<void(Compass*, Vector3*)> rawVector(COMPASS_CALL("INTERNAL_get_rawVector(DazazEngine.Vector3&)"));
ro2ded::InternalCall<double(Compass*)> timestamp(COMPASS_CALL("get_timestamp()"));
ro2ded::InternalCall<bool(Compass*)> getEnabled(COMPASS_CALL("get_enabled()"));
ro2ded::InternalCall<void(Compass*, bool)> setEnabled(COMPASS_CALL("set_enabled(System.Boolean)"));
#undef COMPASS_CALL
} // namespace CompassCalls

float Compass::get_magneticHeading()
{
    return CompassCalls::magneticHeading(this);
}
float Compass::get_trueHeading()
{
    return CompassCalls::trueHeading(this);
}
float Compass::get_headingAccuracy()
{
    return CompassCalls::headingAccuracy(this);
}
Vector3 Compass::get_rawVector()
{
    // Starts at zero, so a component that the engine does not write is returned as 0.
    Vector3 value{0.0f, 0.0f, 0.0f};
    CompassCalls::rawVector(this, &value);
    return value;
}
// A double, unlike the float headings. Storing it in a float would drop digits and could make two
// close readings look equal.
double Compass::get_timestamp()
{
    return CompassCalls::timestamp(this);
}
bool Compass::get_enabled()
{
    return CompassCalls::getEnabled(this);
}
// Acts on the engine's state through the call; no flag is kept in this member, and get_enabled
// asks the engine afresh each time.
void Compass::set_enabled(bool enabled)
{
    CompassCalls::setEnabled(this, enabled);
}

// The parameterless constructor matches how InputGetCompass makes its instance. Of the registered
// properties only enabled has a setter; the readings have getters alone.
void Compass::DefineClass(ro2ded::ClassBuilder<Compass>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Compass").Constructor<>();
    c.Method("get_magneticHeading", &Compass::get_magneticHeading)
        .Method("get_trueHeading", &Compass::get_trueHeading)
        .Method("get_headingAccuracy", &Compass::get_headingAccuracy)
        .Method("get_rawVector", &Compass::get_rawVector)
        .Method("get_timestamp", &Compass::get_timestamp)
        .Method("get_enabled", &Compass::get_enabled)
        .Method("set_enabled", &Compass::set_enabled);
}

// Registers the static cache fields and the members of Input. GetKey, GetKeyDown and GetKeyUp are
// each entered twice, once for a key name and once for a key number, beside the separate Int and
// String members they call. Members with the Input prefix appear under shorter managed names, so
// InputGetTouches is get_touches. A new member has to be added here as well as defined above to be
// registered with the class.
void Input::DefineClass(ro2ded::ClassBuilder<Input>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Input")
        .StaticField("m_MainGyro", &Input::m_MainGyro, ro2ded::kFieldPrivate)
        .StaticField("locationServiceInstance", &Input::locationServiceInstance, ro2ded::kFieldPrivate)
        .StaticField("compassInstance", &Input::compassInstance, ro2ded::kFieldPrivate)
        .Method("GetAxis", &Input::GetAxis)
        .Method("GetAxisRaw", &Input::GetAxisRaw)
        .Method("GetButton", &Input::GetButton)
        .Method("GetButtonDown", &Input::GetButtonDown)
        .Method("GetButtonUp", &Input::GetButtonUp)
        .Method("GetKeyInt", &Input::GetKeyInt)
        .Method("GetKeyString", &Input::GetKeyString)
        .Method("GetKeyDownInt", &Input::GetKeyDownInt)
        .Method("GetKeyDownString", &Input::GetKeyDownString)
        .Method("GetKeyUpInt", &Input::GetKeyUpInt)
        .Method("GetKeyUpString", &Input::GetKeyUpString)
        .Method("GetKey", &Input::InputGetKey)
        .Method("GetKey", &Input::InputGetKeyCode)
        .Method("GetKeyDown", &Input::InputGetKeyDown)
        .Method("GetKeyDown", &Input::InputGetKeyDownCode)
        .Method("GetKeyUp", &Input::InputGetKeyUp)
        .Method("GetKeyUp", &Input::InputGetKeyUpCode)
        .Method("get_anyKey", &Input::get_anyKey)
        .Method("get_anyKeyDown", &Input::get_anyKeyDown)
        .Method("get_inputString", &Input::get_inputString)
        .Method("GetJoystickNames", &Input::GetJoystickNames)
        .Method("ResetInputAxes", &Input::ResetInputAxes)
        .Method("GetMouseButton", &Input::GetMouseButton)
        .Method("GetMouseButtonDown", &Input::GetMouseButtonDown)
        .Method("GetMouseButtonUp", &Input::GetMouseButtonUp)
        .Method("get_mousePosition", &Input::InputGetMousePosition)
        .Method("get_mouseScrollDelta", &Input::InputGetMouseScrollDelta)
        .Method("get_mousePresent", &Input::get_mousePresent)
        .Method("get_simulateMouseWithTouches", &Input::get_simulateMouseWithTouches)
        .Method("set_simulateMouseWithTouches", &Input::set_simulateMouseWithTouches)
        .Method("get_acceleration", &Input::InputGetAcceleration)
        .Method("get_accelerationEventCount", &Input::get_accelerationEventCount)
        .Method("GetAccelerationEvent", &Input::InputGetAccelerationEvent)
        .Method("get_accelerationEvents", &Input::InputGetAccelerationEvents)
        .Method("get_touchCount", &Input::get_touchCount)
        .Method("GetTouch", &Input::InputGetTouch)
        .Method("get_touches", &Input::InputGetTouches)
        .Method("get_touchSupported", &Input::get_touchSupported)
        .Method("get_touchPressureSupported", &Input::get_touchPressureSupported)
        .Method("get_stylusTouchSupported", &Input::get_stylusTouchSupported)
        .Method("get_multiTouchEnabled", &Input::get_multiTouchEnabled)
        .Method("set_multiTouchEnabled", &Input::set_multiTouchEnabled)
        .Method("get_deviceOrientation", &Input::get_deviceOrientation)
        .Method("get_compensateSensors", &Input::get_compensateSensors)
        .Method("set_compensateSensors", &Input::set_compensateSensors)
        .Method("mainGyroIndex_Internal", &Input::mainGyroIndex_Internal)
        .Method("get_gyro", &Input::InputGetGyro)
        .Method("get_location", &Input::InputGetLocation)
        .Method("get_compass", &Input::InputGetCompass)
        .Method("get_compositionString", &Input::get_compositionString)
        .Method("get_imeCompositionMode", &Input::get_imeCompositionMode)
        .Method("set_imeCompositionMode", &Input::set_imeCompositionMode)
        .Method("get_imeIsSelected", &Input::get_imeIsSelected)
        .Method("get_compositionCursorPos", &Input::InputGetCompositionCursorPos)
        .Method("set_compositionCursorPos", &Input::InputSetCompositionCursorPos)
        .Method("get_backButtonLeavesApp", &Input::get_backButtonLeavesApp)
        .Method("set_backButtonLeavesApp", &Input::set_backButtonLeavesApp);
}
} // namespace DazazEngine
