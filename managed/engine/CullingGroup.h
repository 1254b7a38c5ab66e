#pragma once

#include <cstdint>

#include "managed/engine/BoneWeight.h"
#include "managed/engine/Camera.h"
#include "platform/ro2ded/System/Delegate.h"

// Scripts' bounding spheres culled by a target camera: visibility and
// distance bands per sphere, polled or reported through a callback the
// engine drives after each culling pass.
namespace DazazEngine
{
struct Transform;

// One sphere's change as the engine reports it (8 bytes).
struct CullingStateEvent
{
    static constexpr uint8_t kVisibleMask = 1u << 7;
    static constexpr uint8_t kDistanceMask = kVisibleMask - 1;

    int32_t m_Index;
    uint8_t m_PrevState;
    uint8_t m_ThisState;

    int32_t get_index() const { return m_Index; }
    bool get_visibleNow() const { return (m_ThisState & kVisibleMask) != 0; }
    bool get_visibleBefore() const { return (m_PrevState & kVisibleMask) != 0; }
    bool get_becameVisible() const { return get_visibleNow() && !get_visibleBefore(); }
    bool get_becameInvisible() const { return !get_visibleNow() && get_visibleBefore(); }
    int32_t get_distanceBandNow() const { return m_ThisState & kDistanceMask; }
    int32_t get_distanceBandBefore() const { return m_PrevState & kDistanceMask; }

    static void DefineClass(ro2ded::ClassBuilder<CullingStateEvent>& c);
};
static_assert(sizeof(CullingStateEvent) == 8, "the engine writes events 8 bytes apart");

enum class CullingQueryOptions : int32_t
{
    Normal = 0,
    IgnoreVisibility = 1,
    IgnoreDistance = 2
};
void DefineClass(ro2ded::ClassBuilder<CullingQueryOptions>& c);

struct CullingStateChangedHandler : ro2ded::DelegateType<CullingStateChangedHandler, void(CullingStateEvent)>
{
    static void DefineClass(ro2ded::ClassBuilder<CullingStateChangedHandler>& c);
};

struct CullingGroup : System::Object
{
    // The engine group (0 before Init and after Dispose), then the callback.
    System::IntPtr m_Ptr;
    CullingStateChangedHandler* m_OnStateChanged = nullptr;

    CullingGroup();
    void CullingGroupFinalize();
    void Dispose();
    void FinalizerFailure();

    CullingStateChangedHandler* CullingGroupGetStateChanged() { return m_OnStateChanged; }
    void CullingGroupSetStateChanged(CullingStateChangedHandler* value) { m_OnStateChanged = value; }
    bool get_enabled();
    void set_enabled(bool value);
    Camera* get_targetCamera();
    void set_targetCamera(Camera* value);
    void SetBoundingSpheres(System::ArrayOf<BoundingSphere>* array);
    void SetBoundingSphereCount(int32_t count);
    void EraseSwapBack(int32_t index);
    int32_t CullingGroupQueryIndices(bool visible, System::ArrayOf<int32_t>* result, int32_t firstIndex);
    int32_t CullingGroupQueryIndices(int32_t distanceIndex, System::ArrayOf<int32_t>* result, int32_t firstIndex);
    int32_t CullingGroupQueryIndices(bool visible, int32_t distanceIndex, System::ArrayOf<int32_t>* result,
                                     int32_t firstIndex);
    bool IsVisible(int32_t index);
    int32_t GetDistance(int32_t index);
    void SetBoundingDistances(System::ArrayOf<float>* distances);
    void CullingGroupSetDistanceReferencePoint(Vector3 point);
    void SetDistanceReferencePoint(Transform* transform);

    // Called by the engine after a culling pass with count events at
    // address; not part of the script binding.
    static void SendEvents(CullingGroup* group, System::IntPtr eventsPtr, int32_t count);

    static void DefineClass(ro2ded::ClassBuilder<CullingGroup>& c);
};
} // namespace DazazEngine
