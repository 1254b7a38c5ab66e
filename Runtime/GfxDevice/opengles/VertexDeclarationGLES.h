/*
 * Supplies the vertex declarations of this back end: the cache asks its overrides to make and
 * delete them, and each declaration holds its own copy of the layout.
 */
#pragma once

#include "Runtime/GfxDevice/VertexDeclarationCache.h"

// The eight channel descriptors of a vertex layout as the device binds them.
class VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const VertexChannelsLayout& layout) : m_Layout(layout) {}
    const VertexChannelInfo& GetChannel(int channel) const { return m_Layout.channels[channel]; }

private:
    VertexChannelsLayout m_Layout;
};

class VertexDeclarationCacheGLES : public VertexDeclarationCache
{
public:
    // Done here because virtual calls no longer reach this class's overrides once the base
    // destructor runs.
    ~VertexDeclarationCacheGLES() override { DestroyAllDeclarations(); }
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override
    {
        return new VertexDeclarationGLES(layout);
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override { delete declaration; }
};
