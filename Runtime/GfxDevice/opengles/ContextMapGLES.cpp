/*
 * Tracks which GL context is current and keeps one record per context identity, made the first
 * time that identity is requested. MakeCurrent is the entry point: it tells the wrapper which
 * context is in use, finds or builds the record, and resets the wrapper. The other methods work on
 * the record it selected, so before the first call they return null or an empty name. Records live
 * in a std::map, whose nodes do not move, so pointers to them survive later insertions.
 */
#include "Runtime/GfxDevice/opengles/ContextMapGLES.h"

#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace
{
// Without vertex array support the result is name 0 with context -1.
PerContextName NewVertexArray(GLWrapperGLES& wrapper)
{
    PerContextName handle{0, GLContextIdentity(-1)};
    if (GetGraphicsCaps().gles.hasLevel31Features && wrapper.gl.glGenVertexArrays)
    {
        wrapper.gl.glGenVertexArrays(1, &handle.name);
        handle.context = wrapper.GetContext();
    }
    return handle;
}
} // namespace

ContextRecordGLES* ContextMapGLES::MakeCurrent(GLWrapperGLES& wrapper, GLContextIdentity identity)
{
    m_Wrapper = &wrapper;
    if (identity == kMasterContext)
    {
        // kMasterContext is only a key for the records, so the wrapper is given the platform's
        // current context instead, or kNoGLContext when there is none.
        const UInt64 platform = GetGfxShellServices().currentGLContext();
        wrapper.SetCurrentContext(platform ? platform : GLContextIdentity(kNoGLContext));
        if (m_Master)
        {
            m_Current = m_Master;
            wrapper.Reset(this);
            return m_Master;
        }
    }
    else
        wrapper.SetCurrentContext(identity);

    if (!m_Current || m_Current->identity != identity)
    {
        auto found = m_Records.find(identity);
        if (found == m_Records.end())
        {
            ContextRecordGLES record;
            record.identity = identity;
            record.wrapper = &wrapper;
            record.defaultVertexArray = NewVertexArray(wrapper);
            // The record goes into the map before its framebuffer state is made, because that
            // state receives the record's address and needs the final one.
            found = m_Records.emplace(identity, record).first;
            // Every user of a context record works through its framebuffer
            // state.
            found->second.framebuffer =
                RequireAllocation(NewWithLabel<FramebufferStateGLES>(kMemGfxDevice, wrapper, &found->second),
                                  "a GL context's framebuffer state");
            // The first record becomes the master, and later requests for kMasterContext return it
            // without a lookup.
            if (m_Records.size() == 1)
                m_Master = &found->second;
        }
        m_Current = &found->second;
    }
    wrapper.Reset(this);
    return m_Current;
}

void ContextMapGLES::DestroyAll()
{
    for (auto& entry : m_Records)
    {
        // The record holds a plain pointer, so clearing the map alone would not free the
        // framebuffer state.
        if (entry.second.framebuffer)
            DeleteWithLabel(entry.second.framebuffer, kMemGfxDevice);
        entry.second.framebuffer = nullptr;
    }
    m_Records.clear();
    m_Current = nullptr;
    m_Master = nullptr;
}

void ContextMapGLES::NotifySurfaceDestroyed(RenderSurfaceBase* surface)
{
    for (auto& entry : m_Records)
        if (&entry.second != m_Current && entry.second.framebuffer)
            entry.second.framebuffer->RemoveSurface(surface);
}

PerContextName ContextMapGLES::DefaultVertexArray()
{
    if (!m_Current)
        return PerContextName{0, GLContextIdentity(-1)};
    // If GL does not recognise the stored name as a vertex array, a new one is made and kept in
    // the record, so callers should ask again instead of caching the result.
    if (GetGraphicsCaps().gles.hasLevel31Features && m_Wrapper && m_Wrapper->gl.glIsVertexArray &&
        !m_Wrapper->gl.glIsVertexArray(m_Current->defaultVertexArray.name))
        m_Current->defaultVertexArray = NewVertexArray(*m_Wrapper);
    return m_Current->defaultVertexArray;
}

PerContextName ContextMapGLES::DefaultFramebuffer() const
{
    // The display surface is framebuffer 0 of every context here.
    return PerContextName{0, m_Wrapper ? m_Wrapper->GetContext() : GLContextIdentity(-1)};
}
