/*
 * Merges the meshes of many game objects into shared ones, one batch at a time. Both script
 * entries end in StaticBatchCombinerCombine, one directly and one after a search of the loaded
 * objects. That method sorts the array in place, walks it once while filling a list of entries,
 * and hands the list to StaticBatchCombinerMakeBatch when the next mesh would not fit and once
 * more at the end. The sort takes its keys from the StaticBatchSorter methods, so a script calling
 * Compare gets the same order.
 */
#include "managed/engine/StaticBatchCombiner.h"

#include <algorithm>
#include <string>

#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace
{
// Callers use the pointer straight after a true result, so true must also mean non-null.
bool Alive(Object* object)
{
    return Object::ObjectToBool(object);
}

// The game object's mesh filter when it is exactly one.
MeshFilter* ExactMeshFilter(GameObject* go)
{
    Component* component = go->GetComponent(System::Type::Of<MeshFilter>());
    // The class is compared by identity, so a component of a class derived from MeshFilter is
    // refused. The match is also what makes the static cast below valid.
    if (!Alive(component) || component->klass != ro2ded::ClassOf<MeshFilter>())
        return nullptr;
    return static_cast<MeshFilter*>(component);
}

// What the sorter's order reads of one object.
struct SortKey
{
    GameObject* object;
    int32_t materialId;
    int32_t lightmapIndex;
};

// An object without a mesh filter or renderer still gets a key, material 0 and lightmap -1. It is
// sorted with the rest and dropped only in the pass that follows.
SortKey KeyOf(GameObject* go)
{
    Renderer* renderer = StaticBatchSorter::StaticBatchSorterGetRenderer(go);
    return SortKey{go, StaticBatchSorter::StaticBatchSorterGetMaterialId(renderer),
                   StaticBatchSorter::StaticBatchSorterGetLightmapIndex(renderer)};
}

// The material ids are subtracted with the managed integer's wrap-around.
int32_t CompareKeys(const SortKey& a, const SortKey& b)
{
    if (a.object == b.object)
        return 0;
    // Ids 10 and 14 give -4, so the first object goes in front. The subtraction is unsigned
    // because signed overflow is undefined in C++.
    const int32_t byMaterial =
        static_cast<int32_t>(static_cast<uint32_t>(a.materialId) - static_cast<uint32_t>(b.materialId));
    if (byMaterial != 0)
        return byMaterial < 0 ? -1 : 1;
    // Reached only for equal material ids, so the lightmap merely orders objects within one
    // material.
    return a.lightmapIndex < b.lightmapIndex ? -1 : a.lightmapIndex > b.lightmapIndex ? 1 : 0;
}

MeshRenderer* AsMeshRenderer(Renderer* renderer)
{
    return renderer != nullptr && ro2ded::IsInstance(renderer, ro2ded::ClassOf<MeshRenderer>())
               ? static_cast<MeshRenderer*>(renderer)
               : nullptr;
}
} // namespace

void StaticBatchCombiner::StaticBatchCombinerCombineRoot(GameObject* staticBatchRoot)
{
    // Takes objects whether or not they are flagged static, and leaves out meshes that scripts
    // cannot access.
    StaticBatchCombinerCombineUnder(staticBatchRoot, false, false);
}

void StaticBatchCombiner::StaticBatchCombinerCombineUnder(GameObject* staticBatchRoot, bool onlyStaticObjects,
                                                          bool isEditorPostprocessScene)
{
    System::ArrayOf<GameObject*>* all = DazazEngine::Object::FindObjectsOfType<GameObject>();
    ro2ded::gc_vector<GameObject*> kept;
    for (int32_t i = 0; i < ro2ded::NullCheck(all)->get_Length(); ++i)
    {
        GameObject* go = all->At(i);
        // Without a live root this test is skipped and objects from anywhere are kept.
        if (Alive(staticBatchRoot) &&
            !ro2ded::NullCheck(go)->get_transform()->IsChildOf(staticBatchRoot->get_transform()))
            continue;
        if (onlyStaticObjects && !ro2ded::NullCheck(go)->get_isStaticBatchable())
            continue;
        kept.push_back(go);
    }
    // The combine step reorders the array it is given, so it gets a fresh one of the exact size.
    auto* gos = System::ArrayOf<GameObject*>::New(int32_t(kept.size()));
    std::copy(kept.begin(), kept.end(), gos->Data());
    StaticBatchCombinerCombine(gos, staticBatchRoot, isEditorPostprocessScene);
}

bool StaticBatchCombiner::StaticBatchCombinerMaterialDisablesBatching(Material* material)
{
    // A missing material or shader does not rule out batching; any non-zero disableBatching value
    // does.
    if (!Alive(material))
        return false;
    Shader* shader = material->get_shader();
    return Alive(shader) && shader->get_disableBatching() != 0;
}

void StaticBatchCombiner::StaticBatchCombinerCombine(System::ArrayOf<GameObject*>* gos, GameObject* staticBatchRoot,
                                                     bool isEditorPostprocessScene)
{
    // Stays the identity without a root, so the combined vertices are then in world space.
    Matrix4x4 toRoot = Matrix4x4::Matrix4x4Identity();
    Transform* rootTransform = nullptr;
    if (Alive(staticBatchRoot))
    {
        rootTransform = staticBatchRoot->get_transform();
        toRoot = rootTransform->TransformGetWorldToLocalMatrix();
    }

    // The order only reads each object's material and lightmap, which the
    // sort itself does not change: they are read once per object rather than
    // twice per comparison (a comparison looks up two components).
    GameObject** first = ro2ded::NullCheck(gos)->Data();
    const int32_t count = gos->get_Length();
    ro2ded::gc_vector<SortKey> keys(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        keys[size_t(i)] = KeyOf(first[i]);
    // The sort is not stable: objects with equal keys may end up in any order among themselves.
    std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) { return CompareKeys(a, b) < 0; });
    // The sorted order is written back into the caller's array, which stays reordered after the
    // call.
    for (int32_t i = 0; i < count; ++i)
        first[i] = keys[size_t(i)].object;

    int32_t batchIndex = 0;
    int32_t vertexCount = 0;
    EntryList entries;
    for (int32_t i = 0; i < gos->get_Length(); ++i)
    {
        GameObject* go = gos->At(i);
        MeshFilter* filter = ExactMeshFilter(ro2ded::NullCheck(go));
        if (filter == nullptr)
            continue;
        Mesh* mesh = filter->get_sharedMesh();
        if (!Alive(mesh))
            continue;
        // Meshes without access are accepted only while the editor processes a scene.
        if (!isEditorPostprocessScene && !mesh->get_canAccess())
            continue;
        Renderer* renderer = filter->GetComponent<Renderer>();
        if (!Alive(renderer))
            continue;
        // Skipping disabled renderers matters later too: making a batch ends by enabling each
        // renderer, which would switch a hidden one on.
        if (!renderer->get_enabled() || renderer->get_staticBatchIndex() != 0)
            continue;
        System::ArrayOf<Material*>* materials = renderer->get_sharedMaterials();
        bool disabled = false;
        for (int32_t m = 0; materials != nullptr && m < materials->get_Length() && !disabled; ++m)
            disabled = StaticBatchCombinerMaterialDisablesBatching(materials->At(m));
        if (disabled)
            continue;
        const int32_t meshVertexCount = mesh->get_vertexCount();
        if (meshVertexCount == 0)
            continue;
        MeshRenderer* meshRenderer = AsMeshRenderer(renderer);
        Mesh* extraStreams = meshRenderer != nullptr ? meshRenderer->get_additionalVertexStreams() : nullptr;
        // Additional streams must hold one element per mesh vertex, so a differing count excludes
        // the object.
        if (Alive(extraStreams) && extraStreams->get_vertexCount() != meshVertexCount)
            continue;

        // With 59000 vertices open, a mesh of 5000 still fits at exactly 64000; with 60000 open it
        // starts a new batch. A single mesh above the limit ends up alone in its batch and so
        // stays uncombined. The index advances even when the closed list was too short to combine,
        // so numbers in mesh names can have gaps.
        if (vertexCount + meshVertexCount > kMaxBatchVertices)
        {
            StaticBatchCombinerMakeBatch(entries, rootTransform, batchIndex);
            entries.clear();
            ++batchIndex;
            vertexCount = 0;
        }

        // Takes mesh space to world space first, then world space to the root's space.
        const Matrix4x4 toBatchRoot =
            Matrix4x4::Matrix4x4Multiply(toRoot, filter->get_transform()->TransformGetLocalToWorldMatrix());
        BatchedMeshEntry entry;
        entry.gameObject = go;
        entry.meshInstance.meshInstanceID = mesh->GetInstanceID();
        entry.meshInstance.rendererInstanceID = renderer->GetInstanceID();
        // Zero stands for no additional streams.
        entry.meshInstance.additionalVertexStreamsMeshInstanceID =
            Alive(extraStreams) ? extraStreams->GetInstanceID() : 0;
        entry.meshInstance.transform = toBatchRoot;
        entry.meshInstance.lightmapScaleOffset = renderer->RendererGetLightmapScaleOffset();
        entry.meshInstance.realtimeLightmapScaleOffset = renderer->RendererGetRealtimeLightmapScaleOffset();

        const int32_t subMeshCount = mesh->get_subMeshCount();
        int32_t materialCount = materials != nullptr ? materials->get_Length() : 0;
        if (materialCount > subMeshCount)
        {
            Debug::DebugLogWarningWithContext(
                System::String::New("Mesh '" + ro2ded::ToUtf8(mesh->get_name()) + "' has more materials (" +
                                    std::to_string(materialCount) + ") than sub-meshes (" +
                                    std::to_string(subMeshCount) +
                                    "); the extra materials are dropped for static batching."),
                renderer);
            auto* kept = System::ArrayOf<Material*>::New(subMeshCount);
            // The renderer is assigned only after this loop, so the getter still yields the full
            // list here.
            for (int32_t m = 0; m < subMeshCount; ++m)
                kept->At(m) = renderer->get_sharedMaterials()->At(m);
            renderer->set_sharedMaterials(kept);
            materials = kept;
            materialCount = subMeshCount;
        }
        // The running vertexCount is the offset of this mesh's vertices in the batch: after a
        // first mesh of 5000 vertices, the second gets 5000. It must therefore be raised only
        // after this loop. With three sub-meshes and two materials, only the first two sub-meshes
        // are added.
        for (int32_t m = 0; m < std::min(materialCount, subMeshCount); ++m)
            entry.subMeshInstances.push_back({mesh->GetInstanceID(), vertexCount, go->GetInstanceID(), m, toBatchRoot});
        entries.push_back(std::move(entry));
        vertexCount += meshVertexCount;
    }
    // Closes the last batch, which no overflow has flushed.
    StaticBatchCombinerMakeBatch(entries, rootTransform, batchIndex);
}

void StaticBatchCombiner::StaticBatchCombinerMakeBatch(EntryList& entries, Transform* staticBatchRootTransform,
                                                       int32_t batchIndex)
{
    // One object alone gains nothing from combining, and keeps its own mesh.
    if (entries.size() < 2)
        return;
    auto* instances = System::ArrayOf<MeshSubsetCombineUtility::MeshInstance>::New(int32_t(entries.size()));
    size_t subMeshTotal = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        instances->At(int32_t(i)) = entries[i].meshInstance;
        subMeshTotal += entries[i].subMeshInstances.size();
    }
    auto* subMeshes = System::ArrayOf<MeshSubsetCombineUtility::SubMeshInstance>::New(int32_t(subMeshTotal));
    // Flattened in entry order; the ranges handed to the renderers below depend on it.
    int32_t next = 0;
    for (const BatchedMeshEntry& entry : entries)
        for (const auto& subMesh : entry.subMeshInstances)
            subMeshes->At(next++) = subMesh;

    std::string name = "Combined Mesh (root: ";
    name += staticBatchRootTransform != nullptr ? ro2ded::ToUtf8(staticBatchRootTransform->get_name()) : "scene";
    name += ")";
    // Batch index 0 gets no suffix and index 1 gets " 2", so a root called Level gives "Combined
    // Mesh (root: Level) 2".
    if (batchIndex >= 1)
        name += " " + std::to_string(batchIndex + 1);

    // This call creates the mesh that the index step then fills, so the two cannot be swapped.
    Mesh* combined = StaticBatchingHelper::InternalCombineVertices(instances, System::String::New(name));
    StaticBatchingHelper::InternalCombineIndices(subMeshes, combined);

    // Entries with two and three sub-meshes start at 0 and 2, and the next one at 5.
    int32_t firstSubMesh = 0;
    for (const BatchedMeshEntry& entry : entries)
    {
        Component* component = entry.gameObject->GetComponent(System::Type::Of<MeshFilter>());
        ro2ded::Cast<MeshFilter>(component)->set_sharedMesh(combined);
        const int32_t count = int32_t(entry.subMeshInstances.size());
        Renderer* renderer = entry.gameObject->GetComponent<Renderer>();
        renderer->SetStaticBatchInfo(firstSubMesh, count);
        renderer->set_staticBatchRootTransform(staticBatchRootTransform);
        renderer->set_enabled(false);
        renderer->set_enabled(true);
        // The streams were passed by instance id to the vertex step above, so they may be detached
        // only after it.
        if (MeshRenderer* meshRenderer = AsMeshRenderer(renderer))
            meshRenderer->set_additionalVertexStreams(nullptr);
        firstSubMesh += count;
    }
}

int32_t StaticBatchSorter::StaticBatchSorterCompare(GameObject* a, GameObject* b)
{
    // Looks up both keys on every call, unlike the batching pass, which reads them once per
    // object.
    return CompareKeys(KeyOf(a), KeyOf(b));
}

Renderer* StaticBatchSorter::StaticBatchSorterGetRenderer(GameObject* go)
{
    if (!Alive(go))
        return nullptr;
    MeshFilter* filter = go->GetComponent<MeshFilter>();
    if (!Alive(filter))
        return nullptr;
    // Looked up through the filter, so a renderer on an object without a mesh filter is not found.
    return filter->GetComponent<Renderer>();
}

int32_t StaticBatchSorter::StaticBatchSorterGetMaterialId(Renderer* renderer)
{
    if (!Alive(renderer))
        return 0;
    Material* material = renderer->get_sharedMaterial();
    return Alive(material) ? material->GetInstanceID() : 0;
}

int32_t StaticBatchSorter::StaticBatchSorterGetLightmapIndex(Renderer* renderer)
{
    // The -1 for no renderer sorts before lightmap 0.
    return Alive(renderer) ? renderer->get_lightmapIndex() : -1;
}

void StaticBatchCombiner::DefineClass(ro2ded::ClassBuilder<StaticBatchCombiner>& c)
{
    // Two methods share the managed name Combine and differ by parameters; the batch-making step
    // is not registered.
    c.Name(kEngineAssembly, kEngineNamespace, "StaticBatchCombiner")
        .Constructor<>()
        .Method("CombineRoot", &StaticBatchCombiner::StaticBatchCombinerCombineRoot)
        .Method("Combine", &StaticBatchCombiner::StaticBatchCombinerCombineUnder)
        .Method("Combine", &StaticBatchCombiner::StaticBatchCombinerCombine)
        .Method("MaterialDisablesBatching", &StaticBatchCombiner::StaticBatchCombinerMaterialDisablesBatching);
}

void StaticBatching::StaticBatchingCombineObjects(GameObject* staticBatchRoot)
{
    StaticBatchCombiner::StaticBatchCombinerCombineRoot(staticBatchRoot);
}

void StaticBatching::StaticBatchingCombineObjects(System::ArrayOf<GameObject*>* gos, GameObject* staticBatchRoot)
{
    // The array is sorted in place, so the script sees its elements reordered.
    StaticBatchCombiner::StaticBatchCombinerCombine(gos, staticBatchRoot, false);
}

void StaticBatching::DefineClass(ro2ded::ClassBuilder<StaticBatching>& c)
{
    // The casts choose between the two overloads, whose shared name alone would be ambiguous.
    c.Name(kEngineAssembly, kEngineNamespace, "StaticBatching")
        .Constructor<>()
        .Method("Combine", static_cast<void (*)(GameObject*)>(&StaticBatching::StaticBatchingCombineObjects))
        .Method("Combine", static_cast<void (*)(System::ArrayOf<GameObject*>*, GameObject*)>(
                               &StaticBatching::StaticBatchingCombineObjects));
}

void StaticBatchSorter::DefineClass(ro2ded::ClassBuilder<StaticBatchSorter>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "StaticBatchSorter")
        .Constructor<>()
        .Method("Compare", &StaticBatchSorter::StaticBatchSorterCompare)
        .Method("GetRenderer", &StaticBatchSorter::StaticBatchSorterGetRenderer)
        .Method("GetMaterialId", &StaticBatchSorter::StaticBatchSorterGetMaterialId)
        .Method("GetLightmapIndex", &StaticBatchSorter::StaticBatchSorterGetLightmapIndex);
}
} // namespace DazazEngine
