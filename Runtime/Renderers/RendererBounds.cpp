/*
 * Finds the box around a game object's renderer, in world space or in the space of the renderer's
 * own transform. Both queries look the renderer up by type, clear the output first and hand back a
 * box only when its extent is not zero.
 */
#include "Runtime/Renderers/RendererBounds.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/core/object/TypeRegistry.h"

namespace RendererBoundsDetail
{
Renderer* FirstRenderer(GameObject& gameObject)
{
    return static_cast<Renderer*>(gameObject.QueryComponentByType(TypeOf<Renderer>()));
}
} // namespace RendererBoundsDetail

bool GameObjectRendererWorldBounds(GameObject& gameObject, AABB& bounds)
{
    bounds = AABB::zero;
    Renderer* renderer = RendererBoundsDetail::FirstRenderer(gameObject);
    if (renderer == nullptr)
        return false;
    const AABB world = renderer->GetWorldAABB();
    if (world.m_Extent == Vector3f::zero)
        return false;
    bounds = world;
    return true;
}

bool GameObjectRendererLocalBounds(GameObject& gameObject, AABB& bounds)
{
    bounds = AABB::zero;
    Renderer* renderer = RendererBoundsDetail::FirstRenderer(gameObject);
    if (renderer == nullptr)
        return false;
    const AABB local = renderer->GetLocalAABB();
    const Transform* transform = renderer->GetGameObject().GetTransform();
    if (local.m_Extent == Vector3f::zero || transform == nullptr)
        return false;
    // The local box belongs to the renderer's world matrix, which can follow another transform,
    // such as a skinned mesh's root bone, so it goes through world space and back.
    const Matrix4x4f toLocal = transform->GetWorldToLocalMatrix() * renderer->GetWorldMatrix();
    bounds = TransformAABBAffine(local, toLocal);
    return true;
}
