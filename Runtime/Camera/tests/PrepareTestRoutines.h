#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/PrepareRenderNodes.h"

namespace scene_test
{
// A job flatten routine that copies the renderer's transform block, as a
// renderer type with job-safe data does.
inline void FlattenTransformRun(PrepareRenderNodesContext& context)
{
    const int type = context.GetRenderer()->GetRendererType();
    do
    {
        context.GetRenderer()->FlattenTransformData(context.nodes[context.nodeIndex++], 0.0f);
        ++context.position;
    } while (context.position < context.end && context.GetRenderer()->GetRendererType() == type);
}

// A main-thread routine is what makes a type's job routine count.
inline void FlattenTransformMainThread(PrepareRenderNodesContext& context)
{
    FlattenTransformRun(context);
}
} // namespace scene_test
