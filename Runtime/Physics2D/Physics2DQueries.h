#pragma once

#include "Runtime/Physics2D/Physics2DRecords.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Vector2f.h"

class Collider2D;

// The growable lists the 2D world queries fill; the collider of a hit is the
// native collider until an internal call converts it.
typedef dynamic_array<RaycastHit2DRecord> RaycastHit2DList;
typedef dynamic_array<Collider2D*> Collider2DList;

// An infinite cast distance is cast this far, and the fractions of its hits
// are scaled by it so they read as the distance travelled.
constexpr float kInfiniteCastDistance2D = 100000.0f;

// Query flags. For rays: report the colliders the ray starts in even with
// the start-in setting off. For shape casts given a collider: ignore every
// fixture of that collider's body.
enum
{
    kQuery2DStartInOrIgnoreBody = 1 << 0,
};

// Capsule directions of the capsule casts and overlaps.
enum
{
    kCapsuleVertical2D = 0,
    kCapsuleHorizontal2D = 1,
};

// Copies the first min(count, capacity) hits of a list into a caller's buffer.
int CopyHits2D(const RaycastHit2DList& hits, RaycastHit2DRecord* buffer, int capacity);
