#pragma once

#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/Renderers/DynamicGeometryNode.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

// The flatten pass over a run of one renderer type whose nodes carry data of
// their own: every visible renderer that drawable maps to itself (null: no
// geometry to draw) gets its node's transform, lighting and materials, then
// fill(renderer, node, scratch) adds the data and callbacks. One whose
// materials are not ready (or whose fill fails) is skipped.
template <bool kJob, class Drawable, class Fill>
void FlattenRendererNodeRun(PrepareRenderNodesContext& context, int rendererType, Drawable drawable, Fill fill)
{
    for (; context.position < context.end; ++context.position)
    {
        const SceneNode& entry = context.GetSceneNode();
        BaseRenderer* base = entry.renderer;
        if (base == nullptr || base->GetRendererType() != rendererType)
            break;
        if ((entry.flags & SceneNode::kPendingRemoval) != 0 || (entry.cullingWord & SceneNode::kPassOver) != 0)
            continue;
        auto* renderer = drawable(*base);
        if (renderer == nullptr)
            continue;
        RenderNode& node = context.nodes[context.nodeIndex];
        renderer->FlattenTransformData(node, GetContextLODFade(context));
        if ((context.flags & kPrepareFlattenLighting) != 0)
            renderer->FlattenLightingData(node);
        const bool flattened = kJob ? renderer->FlattenMaterialsNoLoad(*context.scratch, node)
                                    : renderer->FlattenMaterials(*context.scratch, node);
        if (!flattened || !fill(*renderer, node, *context.scratch))
        {
            ThreadSharedObject::Release(const_cast<ShaderPropertySheet*>(node.customProperties));
            node.customProperties = nullptr;
            context.AddSkippedIndex();
            continue;
        }
        ++context.nodeIndex;
    }
}

// The same for the dynamic-geometry renderer types (lines, trails), whose
// nodes carry a DynamicGeometryNodeData.
template <bool kJob, class Drawable>
void FlattenDynamicGeometryRun(PrepareRenderNodesContext& context, int rendererType, Drawable drawable)
{
    FlattenRendererNodeRun<kJob>(context, rendererType, drawable,
                                 [rendererType](auto& renderer, RenderNode& node, RenderNodeScratch& scratch)
                                 {
                                     DynamicGeometryNodeData* data = static_cast<DynamicGeometryNodeData*>(
                                         scratch.Allocate(sizeof(DynamicGeometryNodeData)));
                                     if (data == nullptr)
                                         return false;
                                     renderer.FillNodeData(*data);
                                     SetDynamicGeometryNodeCallbacks(node, data, rendererType);
                                     return true;
                                 });
}
