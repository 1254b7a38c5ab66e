/*
 * Declares the per-device collector behind immediate-mode drawing, which holds one current vertex,
 * one chunk and a write pointer into it. Callers open a batch with Begin, set attributes, add
 * vertices and close it with End; attributes persist from vertex to vertex within a batch.
 */
#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDevice;

// The immediate-mode vertex collector of a device: vertices go straight into
// a dynamic-VBO chunk and are drawn at end.
class ImmediateModeState
{
public:
    struct Vertex
    {
        float position[3];
        float normal[3];
        float color[4];
        float texCoords[4][3];
    };
    // 12 + 12 + 16 + 48 bytes; the fixed offsets in GetLayout depend on this size and member
    // order.
    static_assert(sizeof(Vertex) == 88, "immediate vertices are 88 bytes");
    enum
    {
        kChunkVertexCount = 768,
        kAllChannels = 127
    };

    explicit ImmediateModeState(GfxDevice& device);

    void Begin(GfxPrimitiveType type, int channelMask, bool skipShaderCheck);
    void AddVertex(float x, float y, float z);
    void SetNormal(float x, float y, float z);
    void SetColor(float r, float g, float b, float a);
    void SetTexCoordAll(float x, float y, float z);
    void SetTexCoord(int unit, float x, float y, float z);
    void End();
    void ResetCurrentVertex();

    bool IsOpen() const { return m_Write != nullptr; }
    int GetVertexCount() const { return m_VertexCount; }
    GfxPrimitiveType GetPrimitiveType() const { return m_Type; }
    // The fixed layout, restricted to the channels of 'channelMask'.
    static VertexChannelsLayout GetLayout(UInt32 channelMask);

private:
    bool AcquireChunk();

    GfxDevice& m_Device;
    UInt32 m_ChannelMask = kAllChannels;
    // Next vertex to fill; null while no batch is open.
    Vertex* m_Write = nullptr;
    DynamicVBOChunk m_Chunk;
    Vertex m_Current;
    // Last but one vertex of a full triangle strip chunk, repeated at the start of the next.
    Vertex m_Saved;
    GfxPrimitiveType m_Type = kPrimitiveTriangles;
    int m_VertexCount = 0;
    bool m_SkipShaderCheck = false;
};
