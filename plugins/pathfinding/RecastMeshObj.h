#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace DazazEngine
{
struct Collider;
struct MeshFilter;
} // namespace DazazEngine

namespace Pathfinding
{
struct RecastMeshObj;

// A node of the static markers' tree over their XZ footprints. Leaves are
// marked by isLeaf, not by obj, so a marker destroyed while in the tree
// still has a leaf that removal can find by its rectangle.
struct RecastObjectTreeBox : System::Object
{
    DazazEngine::Rect rect{};
    RecastMeshObj* obj = nullptr;
    RecastObjectTreeBox* c1 = nullptr;
    RecastObjectTreeBox* c2 = nullptr;
    bool isLeaf = false;

    RecastObjectTreeBox() = default;
    explicit RecastObjectTreeBox(RecastMeshObj* marker);

    bool Contains(DazazEngine::Vector3 p) const;

    static void DefineClass(ro2ded::ClassBuilder<RecastObjectTreeBox>& c);
};

// Binary box tree over static markers: insertion descends along the child
// that grows least, queries prune by rectangle.
struct RecastObjectTree : System::Object
{
    RecastObjectTreeBox* root = nullptr;

    void QueryInBounds(DazazEngine::Rect rect, System::Collections::Generic::List<RecastMeshObj*>* buffer);
    void Insert(RecastMeshObj* obj);
    bool Remove(RecastMeshObj* obj);
    void DrawGizmos() {}
    void DrawBoxGizmos(RecastObjectTreeBox* box);
    void WriteToConsole();

    static bool RectIntersectsRect(DazazEngine::Rect r, DazazEngine::Rect s);
    static bool RectContains(DazazEngine::Rect r, DazazEngine::Vector3 p);
    static bool XIntersectsCircle(float x1, float x2, float zpos, DazazEngine::Vector3 circle, float radius);
    static bool ZIntersectsCircle(float z1, float z2, float xpos, DazazEngine::Vector3 circle, float radius);
    static bool RectIntersectsCircle(DazazEngine::Rect r, DazazEngine::Vector3 circle, float radius);
    static DazazEngine::Rect ExpandToContain(DazazEngine::Rect r, DazazEngine::Rect s);
    static float RectArea(DazazEngine::Rect r);
    static float ExpansionRequired(DazazEngine::Rect r, DazazEngine::Rect s);

    static void DefineClass(ro2ded::ClassBuilder<RecastObjectTree>& c);
};

// Marks an object whose renderer or collider geometry goes into the recast
// graph with an area code of its own. Static markers live in a box tree,
// dynamic ones in a list whose bounds are re-read on every query.
struct RecastMeshObj : DazazEngine::MonoBehaviour
{
    static constexpr int32_t kMaxArea = 1 << 25;

    DazazEngine::Bounds bounds{};
    bool dynamic = true;
    int32_t area = 0;
    bool registeredDynamic = false;
    bool registered = false;

    static inline RecastObjectTree* staticTree = nullptr;
    static inline System::Collections::Generic::List<RecastMeshObj*>* dynamicObjects = nullptr;

    void OnEnable() { Register(); }
    void OnDisable() { Unregister(); }
    void Register();
    void Unregister();
    void RecalculateBounds();
    DazazEngine::Bounds GetBounds();
    DazazEngine::MeshFilter* GetMeshFilter();
    DazazEngine::Collider* GetCollider();
    // Footprint of the stored bounds on the ground plane (x, z).
    DazazEngine::Rect Footprint() const;

    static void GetAllInBounds(System::Collections::Generic::List<RecastMeshObj*>* buffer, DazazEngine::Bounds b);

    static void DefineClass(ro2ded::ClassBuilder<RecastMeshObj>& c);

private:
    static void EnsureRegistry();
};
} // namespace Pathfinding
