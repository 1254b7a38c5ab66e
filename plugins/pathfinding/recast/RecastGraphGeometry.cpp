/*
 * Gathers scene geometry as ExtraMesh entries: a vertex array, an index array, a bounding box and,
 * except for terrain, a matrix that places the vertices. CollectMeshes runs the sources in turn
 * into one fresh list, and SnapBoundsToScene calls it without a limit to size the graph. Primitive
 * colliders reuse shared unit shapes and differ only in their matrix. RasterizeCollider fills
 * capsuleCache, and the marker and collider passes clear it when they finish, so that list must
 * exist before any collection.
 */
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Component.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Object.h"
#include "managed/engine/OcclusionComponents.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Terrain.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/RecastMeshObj.h"
#include "plugins/pathfinding/recast/RecastGraph.h"

namespace Pathfinding
{
using DazazEngine::Bounds;
using DazazEngine::Matrix4x4;
using DazazEngine::Quaternion;
using DazazEngine::Vector3;
using System::Collections::Generic::List;

namespace
{
// A component is picked by its object's layer or by its tag; either is enough, and the tag is read
// only when the layer fails. With layer 8 the mask needs bit 0x100, and a mask of -1 accepts every
// layer.
bool LayerOrTag(DazazEngine::Component* component, List<System::String*>* tagMask, int32_t layerMask)
{
    DazazEngine::GameObject* go = component->get_gameObject();
    if (((layerMask >> (go->get_layer() & 31)) & 1) != 0)
        return true;
    if (tagMask == nullptr || tagMask->get_Count() == 0)
        return false;
    System::String* tag = go->get_tag();
    for (int32_t i = 0; i < tagMask->get_Count(); i++)
        if (System::String::Equals(tagMask->At(i), tag))
            return true;
    return false;
}

// Both selectors have to be empty, since a tag list alone can still pick objects when the mask is
// 0. The collectors use this to skip testing the scene's objects one by one.
bool NothingSelected(List<System::String*>* tagMask, int32_t layerMask)
{
    return (tagMask == nullptr || tagMask->get_Count() == 0) && layerMask == 0;
}

// Scales first and then translates, without rotation, so a unit shape can be sized and offset in
// its parent's space before the parent matrix applies.
Matrix4x4 LocalMatrix(Vector3 translation, Vector3 scale)
{
    return Matrix4x4::Matrix4x4FromTRS(translation, Quaternion::QuaternionGetIdentity(), scale);
}
using MeshArrays =
    std::unordered_map<DazazEngine::Mesh*, std::pair<System::ArrayOf<Vector3>*, System::ArrayOf<int32_t>*>>;

// A render mesh's entry; each mesh's arrays are read once per call.
ExtraMesh RenderMeshEntry(DazazEngine::MeshFilter* filter, DazazEngine::Renderer* renderer, MeshArrays& arrays)
{
    DazazEngine::Mesh* mesh = filter->get_sharedMesh();
    auto found = arrays.find(mesh);
    if (found == arrays.end())
        found = arrays.emplace(mesh, std::make_pair(mesh->MeshGetVertices(), mesh->MeshGetTriangles())).first;
    // Entries with the same mesh point at the same two arrays, in mesh space, and only the matrix
    // and bounds differ. Writing to one entry's vertices would therefore alter the others.
    ExtraMesh e(found->second.first, found->second.second, renderer->RendererGetBounds(),
                renderer->RendererGetLocalToWorldMatrix());
    e.original = filter;
    return e;
}
} // namespace

// The list is always replaced by a new one, also when the result is false, so a caller never sees
// entries from an earlier run. Marked objects are collected whatever the rasterize flags say.
bool RecastGraph::CollectMeshes(Bounds bounds, List<ExtraMesh>*& list)
{
    list = ro2ded::New<List<ExtraMesh>>();
    if (rasterizeMeshes)
        CollectSceneMeshes(bounds, tagMask, layerMask, list);
    CollectRecastMeshObjs(bounds, list);
    if (rasterizeTerrain)
        CollectTerrainMeshes(bounds, rasterizeTrees, list);
    if (rasterizeColliders)
        CollectColliderMeshes(bounds, list);
    if (list->get_Count() == 0)
    {
        GameLog::LogWarning(System::String::New(
            "The recast graph found no meshes or colliders inside its bounds; its tiles stay without nodes"));
        return false;
    }
    return true;
}

// Sets the graph's centre and size to the union of the bounds of everything collectable. When
// nothing is found the old bounds stay as they were.
void RecastGraph::SnapBoundsToScene()
{
    Bounds everywhere{};
    const float inf = std::numeric_limits<float>::infinity();
    everywhere.BoundsConstruct(Vector3{0, 0, 0}, Vector3{inf, inf, inf});
    List<ExtraMesh>* meshes = nullptr;
    if (!CollectMeshes(everywhere, meshes))
        return;
    // Growing from the first entry's box, not from an empty one at the origin, keeps the origin
    // out of the result unless geometry reaches it. At(0) is valid because CollectMeshes returned
    // true.
    Bounds all = meshes->At(0).bounds;
    for (int32_t i = 1; i < meshes->get_Count(); i++)
        all.Encapsulate(meshes->At(i).bounds);
    boundsCenter = all.get_center();
    boundsSize = all.get_size();
}

void RecastGraph::CollectSceneMeshes(Bounds bounds, List<System::String*>* tagMask, int32_t layerMask,
                                     List<ExtraMesh>* list)
{
    if (NothingSelected(tagMask, layerMask))
        return;
    System::ArrayOf<DazazEngine::MeshFilter*>* filters =
        DazazEngine::Object::FindObjectsOfType<DazazEngine::MeshFilter>();
    // A third of the filters is only a starting capacity; the list grows if more are kept.
    auto* kept = ro2ded::New<List<DazazEngine::MeshFilter*>>(filters->get_Length() / 3);
    for (DazazEngine::MeshFilter* filter : *filters)
    {
        auto* renderer = filter->GetComponent<DazazEngine::Renderer>();
        // Objects with a RecastMeshObj are left to CollectRecastMeshObjs, which also sets their
        // area; keeping them here would add them twice.
        if (renderer == nullptr || !DazazEngine::Object::ObjectToBool(filter->get_sharedMesh()) ||
            !renderer->get_enabled() || !LayerOrTag(filter, tagMask, layerMask) ||
            filter->GetComponent<RecastMeshObj>() != nullptr)
            continue;
        kept->Add(filter);
    }
    // Meshes are read once per call and shared by every filter using them.
    MeshArrays arrays;
    bool warnBatched = false;
    for (int32_t i = 0; i < kept->get_Count(); i++)
    {
        DazazEngine::MeshFilter* filter = kept->At(i);
        auto* renderer = filter->GetComponent<DazazEngine::Renderer>();
        warnBatched = warnBatched || renderer->get_isPartOfStaticBatch();
        if (warnBatched)
            GameLog::LogWarning(System::String::New(
                "The recast graph skips statically batched render meshes; mark them for collection instead"));
        if (renderer->get_isPartOfStaticBatch())
            continue;
        // Testing the bounds before building the entry means that the arrays of a mesh used only
        // outside the box are never read.
        if (!renderer->RendererGetBounds().Intersects(bounds))
            continue;
        list->Add(RenderMeshEntry(filter, renderer, arrays));
    }
}

void RecastGraph::CollectRecastMeshObjs(Bounds bounds, List<ExtraMesh>* list)
{
    // The list is borrowed from a pool and handed back at the end, so it must not be used after
    // Release.
    List<RecastMeshObj*>* markers = ListPool<RecastMeshObj*>::Claim();
    RecastMeshObj::GetAllInBounds(markers, bounds);
    MeshArrays arrays;
    for (RecastMeshObj* marker : *markers)
    {
        DazazEngine::MeshFilter* filter = marker->GetMeshFilter();
        auto* renderer = filter != nullptr ? filter->GetComponent<DazazEngine::Renderer>() : nullptr;
        // A mesh filter with a renderer takes precedence; the collider is tried only when that
        // pair is incomplete. Both paths copy the marker's area to the entry.
        if (filter != nullptr && DazazEngine::Object::ObjectToBool(renderer))
        {
            ExtraMesh e = RenderMeshEntry(filter, renderer, arrays);
            e.area = marker->area;
            list->Add(e);
            continue;
        }
        DazazEngine::Collider* collider = marker->GetCollider();
        if (collider == nullptr)
        {
            GameLog::LogError(System::String::Concat(
                System::String::New("The marked object \""), marker->get_gameObject()->get_name(),
                System::String::New("\" has neither a mesh filter with a renderer nor a collider; the recast graph "
                                    "skips it")));
            continue;
        }
        ExtraMesh e = RasterizeCollider(collider);
        if (e.vertices == nullptr)
            continue;
        e.area = marker->area;
        list->Add(e);
    }
    // Emptying the cache only drops its own references; the entries already added hold their own
    // pointers to the vertex and index arrays.
    capsuleCache->Clear();
    ListPool<RecastMeshObj*>::Release(markers);
}

// Terrains are tested against the bounds as a whole, and the trees of an accepted terrain are all
// added without a test of their own.
void RecastGraph::CollectTerrainMeshes(Bounds bounds, bool withTrees, List<ExtraMesh>* list)
{
    System::ArrayOf<DazazEngine::Terrain*>* terrains = DazazEngine::Object::FindObjectsOfType<DazazEngine::Terrain>();
    for (DazazEngine::Terrain* terrain : *terrains)
    {
        DazazEngine::TerrainData* data = terrain->get_terrainData();
        if (!DazazEngine::Object::ObjectToBool(data))
            continue;
        const Vector3 position = terrain->TerrainGetPosition();
        const Vector3 size = data->get_size();
        Bounds box{};
        // The terrain's position is its lowest corner, so the box centre lies half the size
        // further along each axis.
        box.BoundsConstruct(position + size * 0.5f, size);
        if (!box.Intersects(bounds))
            continue;
        const int32_t w = data->get_heightmapWidth();
        const int32_t hh = data->get_heightmapHeight();
        System::Array2D<float>* heights = ro2ded::NullCheck(data->GetHeights(0, 0, w, hh));
        // The clamp is written back to the field and must come before the call, because
        // TerrainMesh raises an error for a step below 1.
        terrainSampleSize = std::max(terrainSampleSize, 1);
        list->Add(TerrainMesh(heights->Data(), w, hh, terrainSampleSize, data->get_heightmapScale(), size, position));
        if (withTrees)
            CollectTreeMeshes(terrain, list);
    }
}

// Turns each tree instance into an entry: the prefab's collider shape if it has one, otherwise a
// plain box. Instances without a prefab are skipped.
void RecastGraph::CollectTreeMeshes(DazazEngine::Terrain* terrain, List<ExtraMesh>* list)
{
    DazazEngine::TerrainData* data = terrain->get_terrainData();
    System::ArrayOf<DazazEngine::TreeInstance>* trees = data->get_treeInstances();
    System::ArrayOf<DazazEngine::TreePrototype*>* prototypes = data->get_treePrototypes();
    const Vector3 size = data->get_size();
    const Vector3 origin = terrain->get_transform()->TransformGetPosition();
    for (const DazazEngine::TreeInstance& tree : *trees)
    {
        DazazEngine::TreePrototype* prototype = prototypes->At(tree.prototypeIndex);
        DazazEngine::GameObject* prefab = ro2ded::NullCheck(prototype)->TreePrototypeGetPrefab();
        if (!DazazEngine::Object::ObjectToBool(prefab))
            continue;
        auto* collider = prefab->GetComponent<DazazEngine::Collider>();
        // Tree positions are fractions of the terrain size: (0.5, 0.1, 0.25) on a terrain of size
        // (1000, 600, 1000) lies at (500, 60, 250) from its origin.
        const Vector3 pos = origin + Vector3::Vector3ScaleOf(tree.position, size);
        const Vector3 scale{tree.widthScale, tree.heightScale, tree.widthScale};
        if (!DazazEngine::Object::ObjectToBool(collider))
        {
            Bounds box{};
            box.BoundsConstruct(pos, scale);
            // The shared box mesh reaches one unit to each side of its centre, so half the scale
            // gives a box of the full scale, matching the bounds above.
            list->Add(ExtraMesh(boxVertices, boxTriangles, box, LocalMatrix(pos, scale * 0.5f)));
            continue;
        }
        ExtraMesh e = RasterizeCollider(collider, LocalMatrix(pos, scale));
        if (e.vertices == nullptr)
            continue;
        // RasterizeCollider took the bounds from the prefab's collider, which does not stand where
        // this instance does, so they are worked out again for the entry.
        e.RecalculateBounds();
        list->Add(e);
    }
}

// Adds enabled, non-trigger colliders that pass the layer or tag test and touch the bounds. Types
// that RasterizeCollider cannot turn into a mesh come back without vertices and are left out.
void RecastGraph::CollectColliderMeshes(Bounds bounds, List<ExtraMesh>* list)
{
    System::ArrayOf<DazazEngine::Collider*>* colliders =
        DazazEngine::Object::FindObjectsOfType<DazazEngine::Collider>();
    if (!NothingSelected(tagMask, layerMask))
        for (DazazEngine::Collider* collider : *colliders)
        {
            if (!LayerOrTag(collider, tagMask, layerMask) || !collider->get_enabled() || collider->get_isTrigger() ||
                !collider->get_bounds().Intersects(bounds))
                continue;
            ExtraMesh e = RasterizeCollider(collider);
            if (e.vertices != nullptr)
                list->Add(e);
        }
    capsuleCache->Clear();
}

ExtraMesh RecastGraph::RasterizeCollider(DazazEngine::Collider* collider)
{
    return RasterizeCollider(collider, ro2ded::NullCheck(collider)->get_transform()->TransformGetLocalToWorldMatrix());
}

// The matrix is a parameter so that trees can place a prefab's collider at each instance. A result
// with null vertices means an unhandled collider type or a mesh collider without a mesh, and
// callers must check for it.
ExtraMesh RecastGraph::RasterizeCollider(DazazEngine::Collider* collider, Matrix4x4 m)
{
    ro2ded::NullCheck(collider);
    ExtraMesh result;
    if (auto* box = ro2ded::As<DazazEngine::BoxCollider>(collider))
    {
        result.matrix =
            Matrix4x4::Matrix4x4Multiply(m, LocalMatrix(box->BoxColliderGetCenter(), box->BoxColliderGetSize() * 0.5f));
        result.vertices = boxVertices;
        result.triangles = boxTriangles;
        result.bounds = collider->get_bounds();
        return result;
    }
    auto* sphere = ro2ded::As<DazazEngine::SphereCollider>(collider);
    auto* capsule = ro2ded::As<DazazEngine::CapsuleCollider>(collider);
    if (sphere != nullptr || capsule != nullptr)
    {
        const float radius = sphere != nullptr ? sphere->get_radius() : capsule->get_radius();
        // A sphere is meshed as a capsule of height 0. For a capsule this is half the straight
        // part, in radii: height 2 and radius 0.5 give 2 * 0.5 / 0.5 - 1 = 1.
        const float height = sphere != nullptr ? 0.0f : capsule->get_height() * 0.5f / radius - 1;
        const Vector3 centre = sphere != nullptr ? sphere->get_center() : capsule->get_center();
        const Matrix4x4 M = Matrix4x4::Matrix4x4Multiply(m, LocalMatrix(centre, Vector3{1, 1, 1} * radius));
        // The square root makes detail grow more slowly than size. With detail 10 and an unscaled
        // radius of 0.5, the direction's length is 0.866, its root 0.93, and n is 9. The minimum
        // of 4 also keeps the division by n - 1 below valid.
        const int32_t n =
            std::max(4, RoundHalfEvenToInt(colliderDetail *
                                           std::sqrt(M.Matrix4x4MultiplyDirection(Vector3{1, 1, 1}).Vector3Length())));
        if (n > 100)
            GameLog::LogWarning(System::String::New("A sphere or capsule collider is very large and is meshed with " +
                                                    std::to_string(n) + " rows; lower the collider detail"));
        // Radius and centre are not part of the match because they live in M; the cached shape has
        // radius 1. Only the row count and the relative height change its vertices, so colliders
        // of different sizes can share it.
        CapsuleCache* cached = nullptr;
        for (int32_t i = 0; i < capsuleCache->get_Count(); i++)
        {
            CapsuleCache* c = capsuleCache->At(i);
            if (c->rows == n && DazazEngine::Mathf::MathfNearlyEqual(c->height, height))
                cached = c;
        }
        if (cached == nullptr)
        {
            cached = ro2ded::New<CapsuleCache>();
            cached->rows = n;
            cached->height = height;
            // There are n rings of n vertices, with vertex k of ring j at j * n + k, followed by
            // the bottom and top centre vertices at n * n and n * n + 1.
            cached->verts = System::ArrayOf<Vector3>::New(n * n + 2);
            Vector3* verts = cached->verts->Data();
            verts[n * n + 1] = Vector3{0, 1, 0};
            verts[n * n] = Vector3{0, -1, 0};
            constexpr float kPi = 3.1415927f;
            for (int32_t j = 0; j < n; j++)
                for (int32_t k = 0; k < n; k++)
                {
                    // Rings divide by n - 1 so the first and last fall on the axis, while columns
                    // divide by n because the last one joins back to the first.
                    const float theta = static_cast<float>(j) * kPi / static_cast<float>(n - 1);
                    const float phi = (static_cast<float>(k) * kPi) * 2 / static_cast<float>(n);
                    // The upper half of the rings moves up and the rest down, and the strip
                    // between them becomes the wall. With n = 4 and height 1 the rings lie at y =
                    // 2, 1.5, -1.5 and -2.
                    const float h = j < n / 2 ? height : -height;
                    verts[j * n + k] =
                        Vector3{std::sin(theta) * std::cos(phi), std::cos(theta) + h, std::sin(theta) * std::sin(phi)};
                }
            // One fan of n triangles at each end and two triangles for each of the (n - 1) * n
            // quads between rings; n = 4 gives 4 + 24 + 4 = 32 triangles, or 96 indices. The loops
            // below must write exactly this many.
            cached->tris = System::ArrayOf<int32_t>::New((n + (n - 1) * n * 2 + n) * 3);
            int32_t* t = cached->tris->Data();
            int32_t at = 0;
            const auto prev = [n](int32_t k) { return k == 0 ? n - 1 : k - 1; };
            const int32_t top = n * n + 1, bottom = n * n;
            for (int32_t k = 0; k < n; k++)
            {
                t[at++] = top;
                t[at++] = prev(k);
                t[at++] = k;
            }
            for (int32_t l = 1; l < n; l++)
                for (int32_t k = 0; k < n; k++)
                {
                    const int32_t p = prev(k);
                    // Two triangles cover the quad between columns p and k, sharing the diagonal.
                    // For n = 4, l = 1, k = 0 they are (4, 7, 0) and (3, 0, 7).
                    t[at++] = l * n + k;
                    t[at++] = l * n + p;
                    t[at++] = (l - 1) * n + k;
                    t[at++] = (l - 1) * n + p;
                    t[at++] = (l - 1) * n + k;
                    t[at++] = l * n + p;
                }
            for (int32_t k = 0; k < n; k++)
            {
                t[at++] = bottom;
                t[at++] = (n - 1) * n + prev(k);
                t[at++] = (n - 1) * n + k;
            }
            capsuleCache->Add(cached);
        }
        result.vertices = cached->verts;
        result.triangles = cached->tris;
        result.bounds = collider->get_bounds();
        result.matrix = M;
        return result;
    }
    if (auto* meshCollider = ro2ded::As<DazazEngine::MeshCollider>(collider))
    {
        DazazEngine::Mesh* mesh = meshCollider->get_sharedMesh();
        if (!DazazEngine::Object::ObjectToBool(mesh))
            return result;
        result.vertices = mesh->MeshGetVertices();
        result.triangles = mesh->MeshGetTriangles();
        result.bounds = collider->get_bounds();
        result.matrix = m;
    }
    return result;
}

// Builds world-space vertices, with the position already added, so the entry is made without a
// matrix.
ExtraMesh RecastGraph::TerrainMesh(const float* heights, int32_t w, int32_t hh, int32_t s, Vector3 scale, Vector3 size,
                                   Vector3 position)
{
    if (w < 1 || hh < 1 || s < 1)
        ro2ded::RaiseArgumentException("A terrain needs at least one height sample and a sample step of 1 or more");
    // The samples come as the engine's height queries give them: hh rows
    // (z) of w samples (x). Vertex (i, j) stands at sample x = i × s and
    // z = j × s, the last clamped to the edge; on a square heightmap this is
    // the row-by-column walk of the samples.
    const int32_t cx = (w + s - 1) / s;
    // Both divisions round up so that the far edge is covered when the step does not divide
    // evenly. For w = 6 and s = 2, cx is 3 and the columns use samples 0, 2, 4 and 5, the last
    // clamped from 6.
    const int32_t cz = (hh + s - 1) / s;
    auto* verts = System::ArrayOf<Vector3>::New((cx + 1) * (cz + 1));
    for (int32_t i = 0; i <= cx; i++)
        for (int32_t j = 0; j <= cz; j++)
        {
            const int32_t x = std::min(i * s, w - 1);
            const int32_t z = std::min(j * s, hh - 1);
            // Heights run from 0 to 1 and are multiplied by the terrain's full height, while x and
            // z use the spacing between samples.
            verts->Data()[i * (cz + 1) + j] =
                Vector3{scale.x * static_cast<float>(x), size.y * heights[static_cast<size_t>(z) * w + x],
                        scale.z * static_cast<float>(z)} +
                position;
        }
    auto* tris = System::ArrayOf<int32_t>::New(cx * cz * 6);
    int32_t at = 0;
    for (int32_t i = 0; i < cx; i++)
        for (int32_t j = 0; j < cz; j++)
        {
            // a and b are the same row in neighbouring columns. With cz = 3, cell (1, 2) has a = 6
            // and b = 10, giving triangles (6, 7, 11) and (6, 11, 10).
            const int32_t a = i * (cz + 1) + j;
            const int32_t b = (i + 1) * (cz + 1) + j;
            for (int32_t v : {a, a + 1, b + 1, a, b + 1, b})
                tris->Data()[at++] = v;
        }
    Bounds box{};
    // The box spans the terrain's full height range, not just the heights sampled, and matches the
    // one CollectTerrainMeshes tests.
    box.BoundsConstruct(position + size * 0.5f, size);
    return ExtraMesh(verts, tris, box);
}
} // namespace Pathfinding
