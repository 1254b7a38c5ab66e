#pragma once

#include <cstdint>

#include "managed/engine/Mesh.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
// The records the static-batching utility hands the engine's combiner.
struct MeshSubsetCombineUtility : System::Object
{
    // One mesh's vertices in the combined mesh (108 bytes).
    struct MeshInstance
    {
        int32_t meshInstanceID;
        int32_t rendererInstanceID;
        int32_t additionalVertexStreamsMeshInstanceID;
        Matrix4x4 transform;
        Vector4 lightmapScaleOffset;
        Vector4 realtimeLightmapScaleOffset;

        static void DefineClass(ro2ded::ClassBuilder<MeshInstance>& c);
    };
    // One sub-mesh's indices at its mesh's vertex offset (80 bytes).
    struct SubMeshInstance
    {
        int32_t meshInstanceID;
        int32_t vertexOffset;
        int32_t gameObjectInstanceID;
        int32_t subMeshIndex;
        Matrix4x4 transform;

        static void DefineClass(ro2ded::ClassBuilder<SubMeshInstance>& c);
    };

    static void DefineClass(ro2ded::ClassBuilder<MeshSubsetCombineUtility>& c);
};
static_assert(sizeof(MeshSubsetCombineUtility::MeshInstance) == 108, "the combiner reads 108-byte records");
static_assert(sizeof(MeshSubsetCombineUtility::SubMeshInstance) == 80, "the combiner reads 80-byte records");

// The two halves of building a static batch's combined mesh.
struct StaticBatchingHelper : System::Object
{
    static Mesh* InternalCombineVertices(System::ArrayOf<MeshSubsetCombineUtility::MeshInstance>* meshes,
                                         System::String* meshName);
    static void InternalCombineIndices(System::ArrayOf<MeshSubsetCombineUtility::SubMeshInstance>* subMeshes,
                                       Mesh* combinedMesh);

    static void DefineClass(ro2ded::ClassBuilder<StaticBatchingHelper>& c);
};
} // namespace DazazEngine
