#pragma once

#include "gamebase/GenericInstances/ItemArrayList.h"
#include "managed/engine/MaterialPropertyBlock.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/SkeletalAnimation/MeshGenerators.h"
#include "plugins/SkeletalAnimation/SkeletonRenderer.h"

namespace SkeletalAnimation
{
// Draws one range of a skeleton's submeshes through its own MeshFilter and
// MeshRenderer, so other objects can sort between parts of one skeleton.
struct PartsRenderer : DazazEngine::MonoBehaviour
{
    RangeMeshGenerator* meshGenerator = nullptr;
    DazazEngine::MeshRenderer* meshRenderer = nullptr;
    DazazEngine::MeshFilter* meshFilter = nullptr;

    RangeMeshGenerator* get_MeshGenerator();
    DazazEngine::MeshRenderer* get_MeshRenderer();
    DazazEngine::MeshFilter* get_MeshFilter();
    void ClearMesh();
    void RenderParts(ItemArrayList<SubmeshInstruction>* instructions, int32_t startSubmesh, int32_t endSubmesh);
    void SetPropertyBlock(DazazEngine::MaterialPropertyBlock* block);
    static PartsRenderer* NewPartsRendererGameObject(DazazEngine::Transform* parent, System::String* name);

    static void DefineClass(ro2ded::ClassBuilder<PartsRenderer>& c);

private:
    void LazyInitialize();
};

// Takes over a renderer's drawing as its mesh-build override and hands each
// group of submeshes (ended by a separator slot) to the next part.
struct SkeletonRenderSeparator : DazazEngine::MonoBehaviour
{
    SkeletonRenderer* skeletonRenderer = nullptr;
    DazazEngine::MeshRenderer* mainMeshRenderer = nullptr;
    bool copyPropertyBlock = false;
    bool copyMeshRendererFlags = false;
    System::Collections::Generic::List<PartsRenderer*>* partsRenderers = nullptr;
    DazazEngine::MaterialPropertyBlock* propertyBlock = nullptr;

    SkeletonRenderSeparator();

    SkeletonRenderer* get_SkeletonRenderer() { return skeletonRenderer; }
    void set_SkeletonRenderer(SkeletonRenderer* value);
    void OnEnable();
    void OnDisable();
    void HandleRender(RendererInstructionSet* instructionSet);

    static void DefineClass(ro2ded::ClassBuilder<SkeletonRenderSeparator>& c);

private:
    InstructionSetDelegate* Handler();
};
} // namespace SkeletalAnimation
