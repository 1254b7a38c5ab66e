#pragma once

#include <cstdint>

#include "managed/engine/LayerMask.h"
#include "managed/engine/UI/EventSystems/BaseRaycaster.h"

namespace DazazEngine::EventSystems
{
// Hits 3D colliders through the camera of its own game object (or the main
// camera).
struct PhysicsRaycaster : BaseRaycaster
{
    static constexpr int32_t kNoEventMaskSet = -1;

    Camera* m_EventCamera = nullptr;
    LayerMask m_EventMask{kNoEventMaskSet};

    Camera* get_eventCameraImpl();
    int32_t get_depth();
    int32_t get_finalEventMask();
    LayerMask get_eventMask() const { return m_EventMask; }
    void set_eventMask(LayerMask value) { m_EventMask = value; }
    // Through the event camera, which the caller has checked.
    void ComputeRayAndDistance(PointerEventData* eventData, Ray& ray, float& distanceToClipPlane);
    void RaycastImpl(PointerEventData* eventData, ResultList* resultAppendList);

    static void DefineClass(ro2ded::ClassBuilder<PhysicsRaycaster>& c);
};

// Hits 2D colliders through the same camera; sprite sorting takes part in
// the hit order.
struct Physics2DRaycaster : PhysicsRaycaster
{
    Physics2DRaycaster() { m_EventMask.m_Mask = kNoEventMaskSet; }

    void RaycastImpl(PointerEventData* eventData, ResultList* resultAppendList);

    static void DefineClass(ro2ded::ClassBuilder<Physics2DRaycaster>& c);
};
} // namespace DazazEngine::EventSystems
