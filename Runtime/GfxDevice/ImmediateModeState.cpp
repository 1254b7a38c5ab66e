/*
 * Collects vertices one at a time into a chunk of the device's dynamic vertex buffer and draws
 * them when the batch ends. Begin acquires the chunk, the setters change a current vertex,
 * AddVertex copies that vertex out, and End finishes and draws the chunk. A null write pointer
 * means no batch is open, and AddVertex and End then do nothing. A chunk that fills up in
 * mid-batch is drawn and replaced.
 */
#include "Runtime/GfxDevice/ImmediateModeState.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/core/log/LogMessage.h"

namespace
{
enum
{
    kFormatFloat = 0
};
}

ImmediateModeState::ImmediateModeState(GfxDevice& device) : m_Device(device)
{
    ResetCurrentVertex();
    m_Saved = m_Current;
}

VertexChannelsLayout ImmediateModeState::GetLayout(UInt32 channelMask)
{
    // Offsets follow the 88-byte Vertex and do not move when channels are masked out, since
    // AddVertex writes whole vertices: mask 9 gives channel 0 at 0 and channel 3 at 40.
    static const UInt8 kOffsets[7] = {0, 12, 24, 40, 52, 64, 76};
    static const UInt8 kDimensions[7] = {3, 3, 4, 3, 3, 3, 3};
    VertexChannelsLayout layout = {};
    for (int c = 0; c < 7; ++c)
        if (channelMask & (1u << c))
            layout.channels[c] = {0, kOffsets[c], kFormatFloat, kDimensions[c]};
    return layout;
}

void ImmediateModeState::ResetCurrentVertex()
{
    std::memset(&m_Current, 0, sizeof(m_Current));
    for (float& c : m_Current.color)
        c = 1.0f;
}

bool ImmediateModeState::AcquireChunk()
{
    DynamicVBO* vbo = m_Device.TryGetDynamicVBO();
    if (!vbo || !vbo->AcquireChunk(sizeof(Vertex), kChunkVertexCount, 0, m_Type, m_Chunk))
        return false;
    m_Write = static_cast<Vertex*>(m_Chunk.vertexData);
    return m_Write != nullptr;
}

void ImmediateModeState::Begin(GfxPrimitiveType type, int channelMask, bool skipShaderCheck)
{
    // A second Begin before End is ignored, and the open batch keeps its type and mask.
    if (m_Write)
        return;
    m_ChannelMask = channelMask == -1 ? UInt32(kAllChannels) : UInt32(channelMask);
    m_Type = type;
    m_SkipShaderCheck = skipShaderCheck;
    m_VertexCount = 0;
    AcquireChunk();
    // Attributes set before Begin are dropped here; a new batch starts with zeros and a white
    // colour.
    ResetCurrentVertex();
}

void ImmediateModeState::AddVertex(float x, float y, float z)
{
    // Also covers a failed acquire: vertices are dropped until a later Begin gets a chunk.
    if (!m_Write)
        return;
    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    *m_Write++ = m_Current;
    const int count = ++m_VertexCount;
    if (count < kChunkVertexCount - 1)
        return;
    if (count == kChunkVertexCount - 1)
    {
        // Vertex 767 is kept here because End gives up the chunk before the next one needs this
        // vertex again.
        if (m_Type == kPrimitiveTriangleStrip)
            m_Saved = m_Current;
        return;
    }
    // The chunk is full: draw it and go on in a new one. A strip restarts
    // with its last two vertices; 766 is even, so the winding is kept.
    End();
    if (AcquireChunk() && m_Type == kPrimitiveTriangleStrip)
    {
        *m_Write++ = m_Saved;
        *m_Write++ = m_Current;
        m_VertexCount = 2;
    }
}

void ImmediateModeState::SetNormal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void ImmediateModeState::SetColor(float r, float g, float b, float a)
{
    m_Current.color[0] = r;
    m_Current.color[1] = g;
    m_Current.color[2] = b;
    m_Current.color[3] = a;
}

void ImmediateModeState::SetTexCoordAll(float x, float y, float z)
{
    for (int unit = 0; unit < 4; ++unit)
        SetTexCoord(unit, x, y, z);
}

void ImmediateModeState::SetTexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit > 3)
        return;
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
    m_Current.texCoords[unit][2] = z;
}

void ImmediateModeState::End()
{
    if (!m_Write)
        return;
    const int n = m_VertexCount;
    // Too few vertices give 0 or less, for example -1 for a triangle strip of one vertex, and the
    // test before DrawChunk then skips the draw.
    int primitives = 0;
    switch (m_Type)
    {
    case kPrimitiveTriangles:
        primitives = n / 3;
        break;
    case kPrimitiveTriangleStrip:
        primitives = n - 2;
        break;
    case kPrimitiveQuads:
        primitives = n / 4;
        break;
    case kPrimitiveLines:
        primitives = n / 2;
        break;
    case kPrimitiveLineStrip:
        primitives = n - 1;
        break;
    case kPrimitivePoints:
        primitives = n;
        break;
    }
    bool canDraw = true;
    if (!m_SkipShaderCheck && !m_Device.IsShaderActive(1))
    {
        ErrorString("GL.End requires material.SetPass before!");
        canDraw = false;
    }
    VertexDeclaration* declaration = m_Device.GetVertexDeclaration(GetLayout(m_ChannelMask));
    DynamicVBO& vbo = *m_Device.TryGetDynamicVBO(); // a chunk was acquired from it
    // Runs even when the draw is skipped, so a chunk that was written to does not stay unfinished.
    vbo.FinishChunk(m_Chunk, n, 0);
    if (primitives >= 1 && canDraw)
        vbo.DrawChunk(m_Chunk, m_ChannelMask, kAllChannels, declaration, nullptr, 0);
    m_Chunk = DynamicVBOChunk();
    m_Write = nullptr;
    m_VertexCount = 0;
}
