#pragma once

#include "Runtime/Camera/RenderNode.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

// What a node drawn from the frame's shared dynamic geometry carries: the
// chunk of the asynchronous write that built it, where its vertices start
// in it and how many strip vertices it has.
struct DynamicGeometryNodeData
{
    DynamicVBOHandle chunk;
    SInt32 vertexByteOffset;
    SInt32 vertexCount;
};

// The shared draw callback of such nodes (lines, trails): the node's vertex
// range as a triangle strip of LineVertex with an identity world matrix.
void DrawDynamicGeometryNode(const RenderNodeQueue& queue, int nodeIndex, int subMesh, const void* passData);

// Sets the node's callbacks, flag and type and its custom data.
void SetDynamicGeometryNodeCallbacks(RenderNode& node, DynamicGeometryNodeData* data, int rendererType);
