/*
 * Forwards the two steps of building a static batch's combined mesh to engine internal calls, and
 * registers the records those steps take. Vertices come first: that call returns the combined
 * Mesh, which the index step then takes as its target. The wrappers add no checks of their own, so
 * null arrays or meshes reach the internal call unchanged.
 */
#include "managed/engine/StaticBatchingHelper.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace StaticBatchingCalls
{
using MeshInstances = System::ArrayOf<MeshSubsetCombineUtility::MeshInstance>;
using SubMeshInstances = System::ArrayOf<MeshSubsetCombineUtility::SubMeshInstance>;
// The text must agree with the template signature beside it. The slash marks a nested type, and
// the two literals join without a space into "MeshSubsetCombineUtility/MeshInstance[]".
ro2ded::InternalCall<Mesh*(MeshInstances*, System::String*)>
    combineVertices("DazazEngine.StaticBatchingHelper::InternalCombineVertices(DazazEngine.MeshSubsetCombineUtility/"
                    "MeshInstance[],System.String)");
ro2ded::InternalCall<void(SubMeshInstances*, Mesh*)>
    combineIndices("DazazEngine.StaticBatchingHelper::InternalCombineIndices(DazazEngine.MeshSubsetCombineUtility/"
                   "SubMeshInstance[],DazazEngine.Mesh)");
} // namespace StaticBatchingCalls

Mesh* StaticBatchingHelper::InternalCombineVertices(System::ArrayOf<MeshSubsetCombineUtility::MeshInstance>* meshes,
                                                    System::String* meshName)
{
    return StaticBatchingCalls::combineVertices(meshes, meshName);
}

void StaticBatchingHelper::InternalCombineIndices(System::ArrayOf<MeshSubsetCombineUtility::SubMeshInstance>* subMeshes,
                                                  Mesh* combinedMesh)
{
    StaticBatchingCalls::combineIndices(subMeshes, combinedMesh);
}

void MeshSubsetCombineUtility::DefineClass(ro2ded::ClassBuilder<MeshSubsetCombineUtility>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "MeshSubsetCombineUtility").Constructor<>();
}

void MeshSubsetCombineUtility::MeshInstance::DefineClass(ro2ded::ClassBuilder<MeshInstance>& c)
{
    // Registered names differ from the C++ members: "meshId" is meshInstanceID and "toBatchRoot"
    // is transform. Renaming a member is free, but its order and size are not: three ints, a
    // matrix and two vectors give 12 + 64 + 16 + 16 = 108 bytes.
    c.NestedIn<MeshSubsetCombineUtility>("MeshInstance")
        .Field("meshId", &MeshInstance::meshInstanceID)
        .Field("rendererId", &MeshInstance::rendererInstanceID)
        .Field("extraStreamsMeshId", &MeshInstance::additionalVertexStreamsMeshInstanceID)
        .Field("toBatchRoot", &MeshInstance::transform)
        .Field("lightmapScaleOffset", &MeshInstance::lightmapScaleOffset)
        .Field("realtimeLightmapScaleOffset", &MeshInstance::realtimeLightmapScaleOffset);
}

void MeshSubsetCombineUtility::SubMeshInstance::DefineClass(ro2ded::ClassBuilder<SubMeshInstance>& c)
{
    // Four ints and a matrix give 16 + 64 = 80 bytes, the size the header asserts.
    c.NestedIn<MeshSubsetCombineUtility>("SubMeshInstance")
        .Field("meshId", &SubMeshInstance::meshInstanceID)
        .Field("vertexOffset", &SubMeshInstance::vertexOffset)
        .Field("gameObjectId", &SubMeshInstance::gameObjectInstanceID)
        .Field("subMeshIndex", &SubMeshInstance::subMeshIndex)
        .Field("toBatchRoot", &SubMeshInstance::transform);
}

void StaticBatchingHelper::DefineClass(ro2ded::ClassBuilder<StaticBatchingHelper>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "StaticBatchingHelper")
        .Constructor<>()
        .Method("InternalCombineVertices", &StaticBatchingHelper::InternalCombineVertices)
        .Method("InternalCombineIndices", &StaticBatchingHelper::InternalCombineIndices);
}
} // namespace DazazEngine
