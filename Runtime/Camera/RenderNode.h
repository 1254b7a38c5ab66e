#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/math/Matrix4x4f.h"

class ShaderPropertySheet;

// The part of a flattened renderer that instanced drawing reads. The render
// loops own this record; the culling and flattening code that fills it (and
// the rest of a node) is not built yet.
struct RenderNode
{
    Matrix4x4f worldMatrix;
    // Bit 2: the transform mirrors (negative scale).
    UInt32 transformFlags = 0;
    // Which mesh the node draws; equal keys share draw buffers.
    UInt32 meshKey = 0;
    // The renderer's own properties (null: none) and the hash of their layout.
    const ShaderPropertySheet* properties = nullptr;
    UInt32 propertyLayoutHash = 0;
    UInt32 lightingKey = 0;
    float lodFade = 0.0f;
    float spriteColor[4] = {1, 1, 1, 1};
    UInt8 flipX = 0, flipY = 0;
};

// One entry of a run to draw: the node and its sub-mesh.
struct RenderNodeItem
{
    int nodeIndex;
    int subMesh;
};
