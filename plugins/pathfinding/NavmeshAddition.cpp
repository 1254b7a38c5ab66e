/*
 * Keeps a list of registered additions and turns each one's custom mesh or rectangle into bounds
 * and into vertex and triangle data. GetAllInRange picks additions by their bounds, and GetMesh
 * then delivers the geometry of one of them. RebuildMesh prepares the local-space arrays and
 * GetMesh places them in the world on each call. GetMesh builds those arrays only when they are
 * missing, so a later change to shape, mesh or rectangleSize shows up only after another
 * RebuildMesh.
 */
#include "plugins/pathfinding/NavmeshAddition.h"

#include "managed/engine/Mesh.h"
#include "managed/engine/Object.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
using DazazEngine::Bounds;
using DazazEngine::Matrix4x4;
using DazazEngine::Vector3;

System::Collections::Generic::List<NavmeshAddition*>* NavmeshAddition::Active()
{
    // Created on first use, so registering and querying work in either order.
    if (activeAdditions == nullptr)
        activeAdditions = ro2ded::New<System::Collections::Generic::List<NavmeshAddition*>>();
    return activeAdditions;
}

void NavmeshAddition::Awake()
{
    cachedTransform = get_transform();
}

void NavmeshAddition::Register(NavmeshAddition* addition)
{
    // Duplicates are not filtered: an addition registered twice is listed twice, and one
    // Unregister takes away one entry.
    Active()->Add(addition);
}

void NavmeshAddition::Unregister(NavmeshAddition* addition)
{
    Active()->Remove(addition);
}

System::Collections::Generic::List<NavmeshAddition*>* NavmeshAddition::GetAll()
{
    // This is the live list, not a copy, so Register and Unregister change it under a caller that
    // is looping over it.
    return Active();
}

System::Collections::Generic::List<NavmeshAddition*>* NavmeshAddition::GetAllInRange(Bounds b)
{
    // The list is claimed from the pool and not released here, so returning it falls to the
    // caller.
    auto* found = ListPool<NavmeshAddition*>::Claim();
    auto* all = Active();
    for (int32_t i = 0; i < all->get_Count(); i++)
    {
        NavmeshAddition* a = all->get_Item(i);
        // Testing enabled first avoids computing bounds for additions that are switched off.
        if (a->get_enabled() && IntersectsXZ(a->GetBounds(), b))
            found->Add(a);
    }
    return found;
}

bool NavmeshAddition::IntersectsXZ(Bounds a, Bounds b)
{
    const Vector3 amin = a.get_min(), amax = a.get_max(), bmin = b.get_min(), bmax = b.get_max();
    // Height is ignored, so an addition far above or below still matches. Touching edges count: x
    // ranges 0 to 4 and 4 to 6 overlap because 4 >= 4.
    return amin.x <= bmax.x && amax.x >= bmin.x && amin.z <= bmax.z && amax.z >= bmin.z;
}

Bounds NavmeshAddition::GetBounds()
{
    DazazEngine::Transform* t = cachedTransform;
    if (t == nullptr)
        t = cachedTransform = get_transform();
    // Starts from a zero-sized box at the first transformed point and stretches it over the
    // others. Starting at a real point matters, since a box begun at the origin would always
    // include the origin.
    auto grown = [&](const Matrix4x4& m, Vector3 start, std::initializer_list<Vector3> corners)
    {
        Bounds b{m.Matrix4x4MultiplyPoint3x4(start), Vector3{0, 0, 0}};
        for (const Vector3& c : corners)
            b.Encapsulate(m.Matrix4x4MultiplyPoint3x4(c));
        return b;
    };
    switch (shape)
    {
    // Without a live mesh, the bounds stored by an earlier call are returned unchanged.
    case CustomMesh:
    {
        // A destroyed mesh counts as none.
        if (!DazazEngine::Object::ObjectToBool(mesh))
            return bounds;
        const Bounds mb = mesh->MeshGetBounds();
        if (useRotation)
        {
            const Matrix4x4 m = Matrix4x4::Matrix4x4FromTRS(t->TransformGetPosition(), t->TransformGetRotation(),
                                                            Vector3{meshScale, meshScale, meshScale});
            const Vector3 mn = mb.get_min(), mx = mb.get_max();
            bounds = grown(m, center + mb.get_center(),
                           {center + Vector3{mx.x, mn.y, mx.z}, center + Vector3{mn.x, mn.y, mx.z},
                            center + Vector3{mn.x, mx.y, mn.z}, center + Vector3{mx.x, mx.y, mn.z}});
        }
        else
            bounds.BoundsConstruct(t->TransformGetPosition() + center + mb.get_center() * meshScale,
                                   mb.get_size() * meshScale);
        break;
    }
    case Rectangle:
    {
        const float w = rectangleSize.x, l = rectangleSize.y;
        if (useRotation)
        {
            const Matrix4x4 m =
                Matrix4x4::Matrix4x4FromTRS(t->TransformGetPosition(), t->TransformGetRotation(), Vector3{1, 1, 1});
            // Corners are rotated before being boxed, so the result is axis-aligned in the world.
            // A 4 by 2 rectangle has corners at x = ±2 and z = ±1; turned 90 degrees about y, its
            // box measures 2 in x and 4 in z.
            bounds = grown(m, center + Vector3{-w, 0, -l} * 0.5f,
                           {center + Vector3{w, 0, -l} * 0.5f, center + Vector3{w, 0, l} * 0.5f,
                            center + Vector3{-w, 0, l} * 0.5f});
        }
        else
            bounds.BoundsConstruct(t->TransformGetPosition() + center, Vector3{w, 0, l});
        break;
    }
    default:
        break;
    }
    return bounds;
}

Vector3 NavmeshAddition::GetCenter()
{
    // Falls back to a lookup when Awake has not run yet, without caching the result as GetBounds
    // does.
    DazazEngine::Transform* t = cachedTransform != nullptr ? cachedTransform : get_transform();
    // With rotation on, center is a local point and follows the transform's rotation and scale. At
    // position x = 5 with center x = 1 and a half turn about y at unit scale, this gives x = 4;
    // with rotation off it gives 6.
    return useRotation ? t->TransformTransformPoint(center) : t->TransformGetPosition() + center;
}

void NavmeshAddition::RebuildMesh()
{
    if (shape == CustomMesh)
    {
        if (!DazazEngine::Object::ObjectToBool(mesh))
        {
            // Clearing both arrays is what tells GetMesh that there is no geometry.
            meshVertices = nullptr;
            meshTriangles = nullptr;
            return;
        }
        System::ArrayOf<Vector3>* v = mesh->MeshGetVertices();
        System::ArrayOf<int32_t>* tr = mesh->MeshGetTriangles();
        // A null source becomes an empty array, not null, so GetMesh does not take it for unbuilt
        // and rebuild on every call.
        meshVertices = System::ArrayOf<Vector3>::New(v == nullptr ? 0 : v->get_Length());
        for (int32_t i = 0; i < meshVertices->get_Length(); i++)
            meshVertices->Data()[i] = v->Data()[i];
        meshTriangles = System::ArrayOf<int32_t>::New(tr == nullptr ? 0 : tr->get_Length());
        for (int32_t i = 0; i < meshTriangles->get_Length(); i++)
            meshTriangles->Data()[i] = tr->Data()[i];
        return;
    }
    // Arrays of the right size are refilled in place; leftovers from a custom mesh of another size
    // are replaced.
    if (meshVertices == nullptr || meshTriangles == nullptr || meshVertices->get_Length() != 4 ||
        meshTriangles->get_Length() != 6)
    {
        meshVertices = System::ArrayOf<Vector3>::New(4);
        meshTriangles = System::ArrayOf<int32_t>::New(6);
    }
    // Two triangles share the diagonal from corner 0 to corner 2, so these indices depend on the
    // corner order written below.
    const int32_t tris[6] = {0, 1, 2, 0, 2, 3};
    for (int32_t i = 0; i < 6; i++)
        meshTriangles->Data()[i] = tris[i];
    // Half sizes centre the rectangle on the local origin: a size of 4 by 2 gives corners at x =
    // ±2 and z = ±1. The center offset is added later, in GetMesh.
    const float w = rectangleSize.x / 2, l = rectangleSize.y / 2;
    meshVertices->Data()[0] = Vector3{-w, 0, -l};
    meshVertices->Data()[1] = Vector3{w, 0, -l};
    meshVertices->Data()[2] = Vector3{w, 0, l};
    meshVertices->Data()[3] = Vector3{-w, 0, l};
}

void NavmeshAddition::GetMesh(Int3 offset, System::ArrayOf<Int3>*& vbuffer, System::ArrayOf<int32_t>*& tris)
{
    if (meshVertices == nullptr)
        RebuildMesh();
    if (meshVertices == nullptr)
    {
        // On this path vbuffer is left as it came and may be null, so check the length of tris
        // before touching it.
        tris = System::ArrayOf<int32_t>::New(0);
        return;
    }
    const int32_t n = meshVertices->get_Length();
    // A large enough buffer is reused, so it can be longer than the vertex count. With 10 entries
    // and a rectangle, entries 4 to 9 keep old data; go by the indices in tris, not by the buffer
    // length.
    if (vbuffer == nullptr || vbuffer->get_Length() < n)
        vbuffer = System::ArrayOf<Int3>::New(n);
    // Hands out the internal array itself, so a caller that edits it changes what later calls
    // return.
    tris = meshTriangles;
    DazazEngine::Transform* t = cachedTransform != nullptr ? cachedTransform : get_transform();
    if (useRotation)
    {
        const Matrix4x4 m = Matrix4x4::Matrix4x4FromTRS(t->TransformGetPosition() + center, t->TransformGetRotation(),
                                                        t->TransformGetLocalScale() * meshScale);
        // The offset is added after conversion, so it has to be in Int3 units, not world units.
        for (int32_t i = 0; i < n; i++)
            vbuffer->Data()[i] =
                Int3::Add(Int3::FromVector3(m.Matrix4x4MultiplyPoint3x4(meshVertices->Data()[i])), offset);
    }
    else
    {
        // Without rotation the transform's local scale is left out as well; only position, center
        // and meshScale apply.
        const Vector3 p = t->TransformGetPosition() + center;
        for (int32_t i = 0; i < n; i++)
            vbuffer->Data()[i] = Int3::Add(Int3::FromVector3(p + meshVertices->Data()[i] * meshScale), offset);
    }
}

void NavmeshAddition::DefineClass(ro2ded::ClassBuilder<NavmeshAddition>& c)
{
    using A = NavmeshAddition;
    // Awake, OnEnable and OnDisable have to keep these registered names, because MonoBehaviour
    // messages are found by name.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "NavmeshAddition")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("shape", &A::shape)
        .Field("mesh", &A::mesh)
        .Field("meshVertices", &A::meshVertices, ro2ded::kFieldPrivate)
        .Field("meshTriangles", &A::meshTriangles, ro2ded::kFieldPrivate)
        .Field("rectangleSize", &A::rectangleSize)
        .Field("meshScale", &A::meshScale)
        .Field("center", &A::center)
        .Field("bounds", &A::bounds, ro2ded::kFieldPrivate)
        .Field("useRotation", &A::useRotation)
        .Field("cachedTransform", &A::cachedTransform, ro2ded::kFieldPrivate)
        .StaticField("activeAdditions", &A::activeAdditions)
        .Constructor<>()
        .Method("Awake", &A::Awake)
        .Method("OnEnable", &A::OnEnable)
        .Method("OnDisable", &A::OnDisable)
        .Method("GetAll", &A::GetAll)
        .Method("GetAllInRange", &A::GetAllInRange)
        .Method("IntersectsXZ", &A::IntersectsXZ)
        .Method("GetBounds", &A::GetBounds)
        .Method("GetCenter", &A::GetCenter)
        .Method("RebuildMesh", &A::RebuildMesh)
        .Method("GetMesh", &A::GetMesh);
}
} // namespace Pathfinding
