#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/StaticBatchingHelper.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/System/Array.h"

// Static batching of the engine API: gathers the game objects whose meshes
// may merge, orders them so that objects sharing a material and a lightmap
// are neighbours, cuts them into batches of at most kMaxBatchVertices, has
// the engine build one combined mesh per batch and points every renderer at
// its range of the combined mesh's sub-meshes.
namespace DazazEngine
{
struct Material;
struct Renderer;

struct StaticBatchCombiner : System::Object
{
    static constexpr int32_t kMaxBatchVertices = 64000;

    // One accepted object of the open batch.
    struct BatchedMeshEntry
    {
        GameObject* gameObject = nullptr;
        MeshSubsetCombineUtility::MeshInstance meshInstance{};
        ro2ded::gc_vector<MeshSubsetCombineUtility::SubMeshInstance> subMeshInstances;
    };
    using EntryList = ro2ded::gc_vector<BatchedMeshEntry>;

    static void StaticBatchCombinerCombineRoot(GameObject* staticBatchRoot);
    static void StaticBatchCombinerCombineUnder(GameObject* staticBatchRoot, bool onlyStaticObjects,
                                                bool isEditorPostprocessScene);
    static void StaticBatchCombinerCombine(System::ArrayOf<GameObject*>* gos, GameObject* staticBatchRoot,
                                           bool isEditorPostprocessScene);
    static void StaticBatchCombinerMakeBatch(EntryList& entries, Transform* staticBatchRootTransform,
                                             int32_t batchIndex);
    static bool StaticBatchCombinerMaterialDisablesBatching(Material* material);

    static void DefineClass(ro2ded::ClassBuilder<StaticBatchCombiner>& c);
};

// The script-facing entry of static batching.
struct StaticBatching : System::Object
{
    // The game objects below the root, or every game object for a null root.
    static void StaticBatchingCombineObjects(GameObject* staticBatchRoot);
    // The given game objects, their combined meshes placed under the root.
    static void StaticBatchingCombineObjects(System::ArrayOf<GameObject*>* gos, GameObject* staticBatchRoot);

    static void DefineClass(ro2ded::ClassBuilder<StaticBatching>& c);
};

// The order of a batching pass: by material, then by lightmap.
struct StaticBatchSorter : System::Object
{
    static int32_t StaticBatchSorterCompare(GameObject* a, GameObject* b);
    // Null for no object or no mesh filter; else the filter's renderer.
    static Renderer* StaticBatchSorterGetRenderer(GameObject* go);
    static int32_t StaticBatchSorterGetMaterialId(Renderer* renderer);
    static int32_t StaticBatchSorterGetLightmapIndex(Renderer* renderer);

    static void DefineClass(ro2ded::ClassBuilder<StaticBatchSorter>& c);
};
} // namespace DazazEngine
