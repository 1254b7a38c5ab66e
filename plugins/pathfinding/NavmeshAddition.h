#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/pathfinding/Int3.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace DazazEngine
{
struct Mesh;
struct Transform;
} // namespace DazazEngine

namespace Pathfinding
{
// Extra walkable surface for navmesh tiles: a flat rectangle or the
// triangles of a mesh, placed by the object's transform. Tile rebuilds ask
// for the additions touching them and take their triangles in integer units.
struct NavmeshAddition : DazazEngine::MonoBehaviour
{
    enum AdditionShape : int32_t
    {
        Rectangle = 0,
        CustomMesh = 1,
    };

    int32_t shape = Rectangle;
    DazazEngine::Mesh* mesh = nullptr;
    System::ArrayOf<DazazEngine::Vector3>* meshVertices = nullptr;
    System::ArrayOf<int32_t>* meshTriangles = nullptr;
    DazazEngine::Vector2 rectangleSize{1, 1};
    float meshScale = 1;
    DazazEngine::Vector3 center{0, 0, 0};
    DazazEngine::Bounds bounds{};
    bool useRotation = false;
    DazazEngine::Transform* cachedTransform = nullptr;

    static inline System::Collections::Generic::List<NavmeshAddition*>* activeAdditions = nullptr;
    static inline const DazazEngine::Color additionGizmoColor{94 / 255.0f, 239 / 255.0f, 37 / 255.0f, 1};

    void Awake();
    void OnEnable() { Register(this); }
    void OnDisable() { Unregister(this); }
    static void Register(NavmeshAddition* addition);
    static void Unregister(NavmeshAddition* addition);

    static System::Collections::Generic::List<NavmeshAddition*>* GetAll();
    // A pooled list (ListPool) the caller releases.
    static System::Collections::Generic::List<NavmeshAddition*>* GetAllInRange(DazazEngine::Bounds b);
    static bool IntersectsXZ(DazazEngine::Bounds a, DazazEngine::Bounds b);

    DazazEngine::Bounds GetBounds();
    DazazEngine::Vector3 GetCenter();
    void RebuildMesh();
    // World vertices in integer units plus offset into vbuffer (grown when
    // short), and the addition's own triangle array.
    void GetMesh(Int3 offset, System::ArrayOf<Int3>*& vbuffer, System::ArrayOf<int32_t>*& tris);

    static void DefineClass(ro2ded::ClassBuilder<NavmeshAddition>& c);

private:
    static System::Collections::Generic::List<NavmeshAddition*>* Active();
};
} // namespace Pathfinding
