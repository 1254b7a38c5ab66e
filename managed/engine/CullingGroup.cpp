/*
 * Forwards a script's culling group to the engine through internal calls and brings the engine's
 * state events back to the script's handler. A group starts with Init in the constructor and is
 * meant to end with Dispose; one that reaches finalisation with m_Ptr still set is reported as an
 * error and released through FinalizerFailure. The query overloads share one engine call and
 * differ in the option they send. SendEvents is the way back, walking the engine's event block and
 * invoking the stored handler for each entry.
 */
#include "managed/engine/CullingGroup.h"

#include <exception>

#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace CullingGroupCalls
{
// The C++ signature and the text name of a slot have to agree by hand, as the compiler cannot
// compare them. Instance calls take the group as an extra first argument that the text does not
// list, and enums travel as int32_t.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Relies on the joining of adjacent string literals, so the argument must itself be a literal:
// GROUP_CALL("Init()") becomes "DazazEngine.CullingGroup::Init()".
#define GROUP_CALL(name) "DazazEngine.CullingGroup::" name
Call<void(CullingGroup*)> init(GROUP_CALL("Init()"));
Call<void(CullingGroup*)> dispose(GROUP_CALL("Dispose()"));
Call<void(CullingGroup*)> finalizerFailure(GROUP_CALL("FinalizerFailure()"));
Call<bool(CullingGroup*)> getEnabled(GROUP_CALL("get_enabled()"));
Call<void(CullingGroup*, bool)> setEnabled(GROUP_CALL("set_enabled(System.Boolean)"));
Call<Camera*(CullingGroup*)> getTargetCamera(GROUP_CALL("get_targetCamera()"));
Call<void(CullingGroup*, Camera*)> setTargetCamera(GROUP_CALL("set_targetCamera(DazazEngine.Camera)"));
Call<void(CullingGroup*, System::ArrayOf<BoundingSphere>*)>
    setBoundingSpheres(GROUP_CALL("SetBoundingSpheres(DazazEngine.BoundingSphere[])"));
Call<void(CullingGroup*, int32_t)> setBoundingSphereCount(GROUP_CALL("SetBoundingSphereCount(System.Int32)"));
Call<void(CullingGroup*, int32_t)> eraseSwapBack(GROUP_CALL("EraseSwapBack(System.Int32)"));
// Six C++ parameters answer to five in the text, the group being the extra one. The third, the
// options value, tells the engine which of the two filters before it counts.
Call<int32_t(CullingGroup*, bool, int32_t, int32_t, System::ArrayOf<int32_t>*, int32_t)> queryIndices(GROUP_CALL(
    "QueryIndices(System.Boolean,System.Int32,DazazEngine.CullingQueryOptions,System.Int32[],System.Int32)"));
Call<bool(CullingGroup*, int32_t)> isVisible(GROUP_CALL("IsVisible(System.Int32)"));
Call<int32_t(CullingGroup*, int32_t)> getDistance(GROUP_CALL("GetDistance(System.Int32)"));
Call<void(CullingGroup*, System::ArrayOf<float>*)>
    setBoundingDistances(GROUP_CALL("SetBoundingDistances(System.Single[])"));
// The transform form is an instance call, while the point form below names the group in its text
// and takes the vector by address, which is what the & there stands for.
Call<void(CullingGroup*, Transform*)>
    setReferenceTransform(GROUP_CALL("SetDistanceReferencePoint(DazazEngine.Transform)"));
// A non-finite reference point would put every sphere in no distance band.
ro2ded::CheckedInternalCall<void(CullingGroup*, Vector3*)> setReferencePoint(
    GROUP_CALL("INTERNAL_CALL_SetDistanceReferencePoint(DazazEngine.CullingGroup,DazazEngine.Vector3&)"),
    "SetDistanceReferencePoint(point)[finite]");
#undef GROUP_CALL
} // namespace CullingGroupCalls

// The handler is null before Init sees the object, so events sent before a script sets one make
// SendEvents return quietly.
CullingGroup::CullingGroup()
{
    m_OnStateChanged = nullptr;
    CullingGroupCalls::init(this);
}

// An undisposed group is released here, with the error, and the base
// finalisation still runs when that fails.
void CullingGroup::CullingGroupFinalize()
{
    // Holds an error from the release until the base finalisation is over, which gives the effect
    // of a finally block.
    std::exception_ptr failure;
    // A disposed group has a null m_Ptr, so it skips both the error message and the second
    // release.
    if (m_Ptr.m_value != nullptr)
    {
        try
        {
            FinalizerFailure();
        }
        catch (...)
        {
            // Keeps the exception object alive after the handler ends; any type is caught, so
            // nothing can leave before the base call.
            failure = std::current_exception();
        }
    }
    // Must stay between the catch and the rethrow. If this call throws as well, its exception is
    // the one that leaves and the saved one is dropped.
    System::Object::FinalizeImpl();
    if (failure)
        std::rethrow_exception(failure);
}
// The message goes through the shared logger, so disabling that logger silences it while the
// engine call below still runs.
void CullingGroup::FinalizerFailure()
{
    using namespace ro2ded::literals;
    Debug::DebugLogError("Culling group was not disposed. You have to call Dispose explicitly from the main thread. "
                         "This will likely result in a crash."_s);
    CullingGroupCalls::finalizerFailure(this);
}

// clang-format off
void CullingGroup::Dispose() { CullingGroupCalls::dispose(this); }
bool CullingGroup::get_enabled() { return CullingGroupCalls::getEnabled(this); }
void CullingGroup::set_enabled(bool value) { CullingGroupCalls::setEnabled(this, value); }
Camera* CullingGroup::get_targetCamera() { return CullingGroupCalls::getTargetCamera(this); }
void CullingGroup::set_targetCamera(Camera* value) { CullingGroupCalls::setTargetCamera(this, value); }
// Hands over the array without saying how many of its entries are in use; that number travels
// separately through SetBoundingSphereCount.
void CullingGroup::SetBoundingSpheres(System::ArrayOf<BoundingSphere>* array) { CullingGroupCalls::setBoundingSpheres(this, array); }
void CullingGroup::SetBoundingSphereCount(int32_t count) { CullingGroupCalls::setBoundingSphereCount(this, count); }
void CullingGroup::EraseSwapBack(int32_t index) { CullingGroupCalls::eraseSwapBack(this, index); }
bool CullingGroup::IsVisible(int32_t index) { return CullingGroupCalls::isVisible(this, index); }
int32_t CullingGroup::GetDistance(int32_t index) { return CullingGroupCalls::getDistance(this, index); }
void CullingGroup::SetBoundingDistances(System::ArrayOf<float>* distances) { CullingGroupCalls::setBoundingDistances(this, distances); }
void CullingGroup::SetDistanceReferencePoint(Transform* transform) { CullingGroupCalls::setReferenceTransform(this, transform); }
// The address is that of the by-value parameter, so it is valid only until this call returns. The
// finite check belongs to this slot and does not apply to the transform overload.
void CullingGroup::CullingGroupSetDistanceReferencePoint(Vector3 point) { CullingGroupCalls::setReferencePoint(this, &point); }
// clang-format on

int32_t CullingGroup::CullingGroupQueryIndices(bool visible, System::ArrayOf<int32_t>* result, int32_t firstIndex)
{
    // The -1 only fills the distance slot, which IgnoreDistance switches off. A query for visible
    // spheres from index 0 is sent as (true, -1, 2, result, 0).
    return CullingGroupCalls::queryIndices(this, visible, -1, int32_t(CullingQueryOptions::IgnoreDistance), result,
                                           firstIndex);
}
// The type of the first argument alone separates this overload from the one above: passing 1 asks
// for distance band 1, passing true asks for visible spheres.
int32_t CullingGroup::CullingGroupQueryIndices(int32_t distanceIndex, System::ArrayOf<int32_t>* result,
                                               int32_t firstIndex)
{
    // Here false is the filler, switched off by IgnoreVisibility. A query for band 2 from index 0
    // is sent as (false, 2, 1, result, 0).
    return CullingGroupCalls::queryIndices(this, false, distanceIndex, int32_t(CullingQueryOptions::IgnoreVisibility),
                                           result, firstIndex);
}
int32_t CullingGroup::CullingGroupQueryIndices(bool visible, int32_t distanceIndex, System::ArrayOf<int32_t>* result,
                                               int32_t firstIndex)
{
    // Normal has the value 0 and ignores neither filter, so visibility and band both count.
    return CullingGroupCalls::queryIndices(this, visible, distanceIndex, int32_t(CullingQueryOptions::Normal), result,
                                           firstIndex);
}

// The callback is read again before every event: clearing it from a
// callback stops the rest with NullReferenceException.
void CullingGroup::SendEvents(CullingGroup* group, System::IntPtr eventsPtr, int32_t count)
{
    // Indexing relies on the 8-byte event size asserted in the header: events[2] is read 16 bytes
    // after the address. The cast itself reads nothing.
    const CullingStateEvent* events = static_cast<const CullingStateEvent*>(eventsPtr.m_value);
    ro2ded::NullCheck(group);
    // Leaves before the event memory is touched, so the address does not matter when the count is
    // zero or negative.
    if (group->m_OnStateChanged == nullptr || count <= 0)
        return;
    // Events go out in the engine's order, each passed by value. A handler replaced during the
    // loop receives the remaining events, and an exception from a handler leaves the rest
    // undelivered.
    for (int32_t i = 0; i < count; ++i)
        ro2ded::NullCheck(group->m_OnStateChanged)->Invoke(events[i]);
}

// Only three fields are stored; the properties are worked out from them. With m_PrevState 2 and
// m_ThisState 131, 131 & 128 is non-zero, so the sphere is visible now; 2 & 128 is zero, so it
// became visible; and its band went from 2 to 131 & 127 = 3.
void CullingStateEvent::DefineClass(ro2ded::ClassBuilder<CullingStateEvent>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "CullingStateEvent")
        .Field("m_Index", &CullingStateEvent::m_Index, ro2ded::kFieldPrivate)
        .Field("m_PrevState", &CullingStateEvent::m_PrevState, ro2ded::kFieldPrivate)
        .Field("m_ThisState", &CullingStateEvent::m_ThisState, ro2ded::kFieldPrivate)
        .Method("get_index", &CullingStateEvent::get_index)
        .Method("get_visibleNow", &CullingStateEvent::get_visibleNow)
        .Method("get_visibleBefore", &CullingStateEvent::get_visibleBefore)
        .Method("get_becameVisible", &CullingStateEvent::get_becameVisible)
        .Method("get_becameInvisible", &CullingStateEvent::get_becameInvisible)
        .Method("get_distanceBandNow", &CullingStateEvent::get_distanceBandNow)
        .Method("get_distanceBandBefore", &CullingStateEvent::get_distanceBandBefore);
}

// A free function, since an enum cannot have a static member; the ClassBuilder argument type
// selects it among the overloads.
void DefineClass(ro2ded::ClassBuilder<CullingQueryOptions>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "CullingQueryOptions")
        .Value("Normal", CullingQueryOptions::Normal)
        .Value("IgnoreVisibility", CullingQueryOptions::IgnoreVisibility)
        .Value("IgnoreDistance", CullingQueryOptions::IgnoreDistance);
}

void CullingStateChangedHandler::DefineClass(ro2ded::ClassBuilder<CullingStateChangedHandler>& c)
{
    DefineDelegate(c, kEngineAssembly, kEngineNamespace, "CullingStateChangedHandler");
}

// Entries that share a script name are told apart by their parameter types. The QueryIndices
// entries need a cast because their C++ name is overloaded too and its bare address would be
// ambiguous; the two SetDistanceReferencePoint methods have different C++ names and need none. The
// finaliser is bound by overriding the Object slot, not by name.
void CullingGroup::DefineClass(ro2ded::ClassBuilder<CullingGroup>& c)
{
    using Ints = System::ArrayOf<int32_t>*;
    c.Name(kEngineAssembly, kEngineNamespace, "CullingGroup")
        .Field("m_Ptr", &CullingGroup::m_Ptr, ro2ded::kFieldPrivate)
        .Field("m_OnStateChanged", &CullingGroup::m_OnStateChanged, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Override(System::Object::FinalizeSlot, &CullingGroup::CullingGroupFinalize)
        .Method("Dispose", &CullingGroup::Dispose)
        .Method("get_onStateChanged", &CullingGroup::CullingGroupGetStateChanged)
        .Method("set_onStateChanged", &CullingGroup::CullingGroupSetStateChanged)
        .Method("get_enabled", &CullingGroup::get_enabled)
        .Method("set_enabled", &CullingGroup::set_enabled)
        .Method("get_targetCamera", &CullingGroup::get_targetCamera)
        .Method("set_targetCamera", &CullingGroup::set_targetCamera)
        .Method("SetBoundingSpheres", &CullingGroup::SetBoundingSpheres)
        .Method("SetBoundingSphereCount", &CullingGroup::SetBoundingSphereCount)
        .Method("EraseSwapBack", &CullingGroup::EraseSwapBack)
        .Method("QueryIndices",
                static_cast<int32_t (CullingGroup::*)(bool, Ints, int32_t)>(&CullingGroup::CullingGroupQueryIndices))
        .Method("QueryIndices",
                static_cast<int32_t (CullingGroup::*)(int32_t, Ints, int32_t)>(&CullingGroup::CullingGroupQueryIndices))
        .Method("QueryIndices", static_cast<int32_t (CullingGroup::*)(bool, int32_t, Ints, int32_t)>(
                                    &CullingGroup::CullingGroupQueryIndices))
        .Method("IsVisible", &CullingGroup::IsVisible)
        .Method("GetDistance", &CullingGroup::GetDistance)
        .Method("SetBoundingDistances", &CullingGroup::SetBoundingDistances)
        .Method("SetDistanceReferencePoint", &CullingGroup::CullingGroupSetDistanceReferencePoint)
        .Method("SetDistanceReferencePoint", &CullingGroup::SetDistanceReferencePoint)
        .Method("SendEvents", &CullingGroup::SendEvents);
}
} // namespace DazazEngine
