/*
 * Finds the scene objects under the pointer by casting a ray from a camera through the pointer's
 * screen position. Both raycasters share the camera choice, the layer mask and the ray
 * computation, and differ in the physics query they take from PhysicsRaycastCache and in how they
 * turn hits into results. Each hit is appended as one RaycastResult to a list that may already
 * hold entries. Without a camera, a bound query or a hit array, nothing is appended.
 */
#include "managed/engine/UI/EventSystems/PhysicsRaycaster.h"

#include <cmath>
#include <limits>

#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Physics.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/SpriteRenderer.h"
#include "managed/engine/Transform.h"
#include "managed/engine/UI/EventSystems/PhysicsRaycastCache.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/CollectionHelpers.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine::EventSystems
{
// The camera on the same object is looked up once and then kept in m_EventCamera. The main camera
// is only returned and never stored, so while the object has no camera of its own each call
// searches again and follows a change of main camera.
Camera* PhysicsRaycaster::get_eventCameraImpl()
{
    if (!DazazEngine::Object::ObjectToBool(m_EventCamera))
        m_EventCamera = GetComponent<Camera>();
    return DazazEngine::Object::ObjectToBool(m_EventCamera) ? m_EventCamera : Camera::get_main();
}

// Without a camera the depth is 0xFFFFFF, that is 16777215.
int32_t PhysicsRaycaster::get_depth()
{
    Camera* camera = get_eventCamera();
    // Truncated toward zero; a depth beyond the int range takes its nearest end.
    return DazazEngine::Object::ObjectToBool(camera) ? SaturateToInt32(camera->get_depth()) : 0xFFFFFF;
}

// A layer must be enabled in both the camera's culling mask and the event mask: 7 & 5 gives 5, so
// the layer with bit value 2 is left out. With no camera the result is -1, which has all bits set.
int32_t PhysicsRaycaster::get_finalEventMask()
{
    Camera* camera = get_eventCamera();
    return DazazEngine::Object::ObjectToBool(camera) ? camera->get_cullingMask() & m_EventMask.m_Mask : -1;
}

// Raises on a missing camera or event record, so the raycasters test the camera before they call
// it. Both outputs are written together and feed the same query.
void PhysicsRaycaster::ComputeRayAndDistance(PointerEventData* eventData, Ray& ray, float& distanceToClipPlane)
{
    Camera* camera = ro2ded::NullCheck(get_eventCamera());
    Vector2 position = ro2ded::NullCheck(eventData)->position;
    ray = camera->CameraScreenPointToRay(Vector3{position.x, position.y, 0.0f});
    const float dz = ray.m_Direction.z;
    // Stretches the clip range for a slanted ray: with planes at 0.3 and 1000 and a z direction of
    // 0.5, the length is 999.7 / 0.5 = 1999.4. The absolute value keeps it positive for a ray that
    // points toward negative z. A direction with almost no z would divide by nearly zero, so it
    // gets an unlimited length.
    distanceToClipPlane = Mathf::MathfNearlyEqual(0.0f, dz)
                              ? std::numeric_limits<float>::infinity()
                              : std::fabs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / dz);
}

void PhysicsRaycaster::RaycastImpl(PointerEventData* eventData, ResultList* resultAppendList)
{
    Ray ray{};
    float distance = 0.0f;
    // Has to come before ComputeRayAndDistance, which raises on a null camera. Here a missing
    // camera just means no hits.
    if (!DazazEngine::Object::ObjectToBool(get_eventCamera()))
        return;
    ComputeRayAndDistance(eventData, ray, distance);
    UI::PhysicsRaycastCache::RaycastAll3DFunction* raycastAll = UI::PhysicsRaycastCache::get_instance()->raycastAll3D;
    if (raycastAll == nullptr)
        return;
    System::ArrayOf<RaycastHit>* hits = raycastAll->Invoke(ray, distance, get_finalEventMask());
    if (hits == nullptr)
        return;
    RaycastHit* begin = hits->Data();
    RaycastHit* end = begin + hits->get_Length();
    // Three-way on the distance, NaN first: a plain less-than is no ordering
    // once a NaN distance arrives.
    if (hits->get_Length() > 1)
        ro2ded::SortElements(begin, hits->get_Length(),
                             [](const RaycastHit& a, const RaycastHit& b)
                             {
                                 // Distances 5, NaN, 2 sort to NaN, 2, 5. Two NaN values compare
                                 // as equal, which keeps the ordering consistent whichever of them
                                 // is passed first.
                                 const bool aNaN = std::isnan(a.m_Distance), bNaN = std::isnan(b.m_Distance);
                                 if (aNaN || bNaN)
                                     return aNaN == bNaN ? 0 : (aNaN ? -1 : 1);
                                 return a.m_Distance < b.m_Distance ? -1 : (a.m_Distance > b.m_Distance ? 1 : 0);
                             });
    // Runs in sorted order, so nearer hits are appended first. eventData needs no check in this
    // loop because ComputeRayAndDistance has already raised if it was null.
    for (RaycastHit* hit = begin; hit != end; ++hit)
    {
        RaycastResult result;
        // A hit without a collider raises here, and the results appended before it stay in the
        // list.
        result.m_GameObject = ro2ded::NullCheck(hit->m_Collider)->get_gameObject();
        result.module = this;
        result.distance = hit->m_Distance;
        result.worldPosition = hit->m_Point;
        result.worldNormal = hit->m_Normal;
        result.screenPosition = eventData->position;
        // The index is the list's length before the add, so it continues across raycasters that
        // share the list: if three results are already there, the first hit gets 3 and the next
        // gets 4. The null check sits inside the loop, so a null list raises only when there is a
        // hit to add.
        result.index = float(ro2ded::NullCheck(resultAppendList)->get_Count());
        resultAppendList->Add(result);
    }
}

void PhysicsRaycaster::DefineClass(ro2ded::ClassBuilder<PhysicsRaycaster>& c)
{
    // The overrides fill BaseRaycaster's slots, which is how a call made through the base type
    // reaches this class. SerializeField is placed right after m_EventMask because it applies to
    // that member, so a field inserted between them would take the attribute over.
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "PhysicsRaycaster")
        .Parent<BaseRaycaster>()
        .Attribute<ComponentMenuAttribute>(
            []() -> Ro2DedObject*
            { return ro2ded::New<ComponentMenuAttribute>(System::String::New("Event/Physics Raycaster")); })
        .Attribute<ComponentRequirementAttribute>(
            []() -> Ro2DedObject* { return ro2ded::New<ComponentRequirementAttribute>(System::Type::Of<Camera>()); })
        .Field("m_EventCamera", &PhysicsRaycaster::m_EventCamera, ro2ded::kFieldFamily)
        .Field("m_EventMask", &PhysicsRaycaster::m_EventMask, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        .Override(BaseRaycaster::get_eventCameraSlot, &PhysicsRaycaster::get_eventCameraImpl)
        .Override(BaseRaycaster::RaycastSlot, &PhysicsRaycaster::RaycastImpl)
        .Method("get_depth", &PhysicsRaycaster::get_depth)
        .Method("get_finalEventMask", &PhysicsRaycaster::get_finalEventMask)
        .Method("get_eventMask", &PhysicsRaycaster::get_eventMask)
        .Method("set_eventMask", &PhysicsRaycaster::set_eventMask)
        .Method("ComputeRayAndDistance", &PhysicsRaycaster::ComputeRayAndDistance);
}

// Follows the same steps as the 3D version up to the query, but keeps the hits in the order the
// query returns them, without sorting by distance.
void Physics2DRaycaster::RaycastImpl(PointerEventData* eventData, ResultList* resultAppendList)
{
    Ray ray{};
    float distance = 0.0f;
    if (!DazazEngine::Object::ObjectToBool(get_eventCamera()))
        return;
    ComputeRayAndDistance(eventData, ray, distance);
    // Null until a 2D physics engine provides the query.
    UI::PhysicsRaycastCache::RayIntersectionAll2DFunction* intersectAll =
        UI::PhysicsRaycastCache::get_instance()->rayIntersectionAll2D;
    if (intersectAll == nullptr)
        return;
    System::ArrayOf<RaycastHit2D>* hits = intersectAll->Invoke(ray, distance, get_finalEventMask());
    if (hits == nullptr)
        return;
    // Read once before the loop, since the distance of each hit is measured from this same point.
    Vector3 cameraPosition = ro2ded::NullCheck(get_eventCamera()->get_transform())->TransformGetPosition();
    for (int32_t i = 0; i < hits->get_Length(); ++i)
    {
        const RaycastHit2D& hit = hits->Data()[i];
        // A 2D hit has only x and y, so its world point is placed at z = 0, and its normal is
        // extended the same way below.
        Vector3 point{hit.m_Point.x, hit.m_Point.y, 0.0f};
        Vector3 offset = point - cameraPosition;
        RaycastResult result;
        GameObject* hitObject = ro2ded::NullCheck(hit.m_Collider)->get_gameObject();
        result.m_GameObject = hitObject;
        result.module = this;
        // The straight-line distance from the camera to that point. A camera at (0, 0, -10) and a
        // hit at (3, 4) give the square root of 9 + 16 + 100, about 11.18.
        result.distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
        result.worldPosition = point;
        result.worldNormal = Vector3{hit.m_Normal.x, hit.m_Normal.y, 0.0f};
        result.screenPosition = eventData->position;
        result.index = float(ro2ded::NullCheck(resultAppendList)->get_Count());
        // A sprite's sorting takes part in the event system's hit order.
        SpriteRenderer* sprite = ro2ded::NullCheck(hitObject)->GetComponent<SpriteRenderer>();
        // An object without a SpriteRenderer is still reported. Its two sorting fields simply keep
        // the values a new RaycastResult starts with.
        if (DazazEngine::Object::ObjectToBool(sprite))
        {
            result.sortingLayer = sprite->get_sortingLayerID();
            result.sortingOrder = sprite->get_sortingOrder();
        }
        resultAppendList->Add(result);
    }
}

void Physics2DRaycaster::DefineClass(ro2ded::ClassBuilder<Physics2DRaycaster>& c)
{
    // Only the raycast slot is replaced. The camera slot, the depth and the mask are inherited
    // from PhysicsRaycaster, so a change to those affects both classes.
    c.Name(DAZAZ_UI_ASSEMBLY, DAZAZ_EVENT_NAMESPACE, "Physics2DRaycaster")
        .Parent<PhysicsRaycaster>()
        .Attribute<ComponentMenuAttribute>(
            []() -> Ro2DedObject*
            { return ro2ded::New<ComponentMenuAttribute>(System::String::New("Event/Physics 2D Raycaster")); })
        .Attribute<ComponentRequirementAttribute>(
            []() -> Ro2DedObject* { return ro2ded::New<ComponentRequirementAttribute>(System::Type::Of<Camera>()); })
        .Override(BaseRaycaster::RaycastSlot, &Physics2DRaycaster::RaycastImpl);
}
} // namespace DazazEngine::EventSystems
