#pragma once

#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/Renderers/DynamicGeometryNode.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

// The flatten pass over a run of one dynamic-geometry renderer type (lines,
// trails): every visible renderer with geometry to draw gets its node's
// transform, lighting, materials and geometry data; one whose materials are
// not ready (or whose data cannot be allocated) is skipped. drawable maps a
// renderer of the run to the renderer itself when it has geometry, else null.
template <bool kJob, class Drawable>
void FlattenDynamicGeometryRun(PrepareRenderNodesContext& context, int rendererType, Drawable drawable)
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
        DynamicGeometryNodeData* data =
            flattened
                ? static_cast<DynamicGeometryNodeData*>(context.scratch->Allocate(sizeof(DynamicGeometryNodeData)))
                : nullptr;
        if (data == nullptr)
        {
            ThreadSharedObject::Release(const_cast<ShaderPropertySheet*>(node.customProperties));
            node.customProperties = nullptr;
            context.AddSkippedIndex();
            continue;
        }
        renderer->FillNodeData(*data);
        SetDynamicGeometryNodeCallbacks(node, data, rendererType);
        ++context.nodeIndex;
    }
}
