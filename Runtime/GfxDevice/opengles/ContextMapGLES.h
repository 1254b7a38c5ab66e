#pragma once

#include <map>

#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"

class FramebufferStateGLES;
struct RenderSurfaceBase;

// What the back end keeps per GL context it has used: its framebuffer state
// (owned) and its default vertex array.
struct ContextRecordGLES
{
    GLContextIdentity identity = kNoGLContext;
    GLWrapperGLES* wrapper = nullptr;
    PerContextName defaultVertexArray;
    FramebufferStateGLES* framebuffer = nullptr;
};

// The device's records of GL contexts, ordered by identity; identity 1 means
// the master context.
class ContextMapGLES
{
public:
    enum : GLContextIdentity
    {
        kMasterContext = 1
    };

    ContextRecordGLES* MakeCurrent(GLWrapperGLES& wrapper, GLContextIdentity identity);
    // Frees every record and its framebuffer state.
    void DestroyAll();
    // A surface is going away: the contexts that are not current remember it
    // and delete its framebuffers when they become current again.
    void NotifySurfaceDestroyed(RenderSurfaceBase* surface);
    // The framebuffer state of the current context, null before any.
    FramebufferStateGLES* CurrentFramebufferState() const { return m_Current ? m_Current->framebuffer : nullptr; }
    PerContextName DefaultVertexArray();
    PerContextName DefaultFramebuffer() const;
    ContextRecordGLES* GetCurrent() const { return m_Current; }
    ContextRecordGLES* GetMaster() const { return m_Master; }
    size_t GetRecordCount() const { return m_Records.size(); }

private:
    std::map<GLContextIdentity, ContextRecordGLES> m_Records;
    ContextRecordGLES* m_Current = nullptr;
    ContextRecordGLES* m_Master = nullptr;
    GLWrapperGLES* m_Wrapper = nullptr;
};
