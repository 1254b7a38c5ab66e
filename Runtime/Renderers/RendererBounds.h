#pragma once

#include "Runtime/Geometry/AABB.h"

class GameObject;

// The bounds of a game object's first Renderer, its cached transform data
// refreshed first. False, with a zero box, without a renderer or when the
// bounds have zero extent.
bool GameObjectRendererWorldBounds(GameObject& gameObject, AABB& bounds);
// The same in the space of the renderer's transform: how colliders fit
// their default size and LOD groups their bounds.
bool GameObjectRendererLocalBounds(GameObject& gameObject, AABB& bounds);
