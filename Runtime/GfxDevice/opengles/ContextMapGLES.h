#pragma once

#include <map>

#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"

// What the back end keeps per GL context it has used.
struct ContextRecordGLES
{
    GLContextIdentity identity = kNoGLContext;
    GLWrapperGLES* wrapper = nullptr;
    PerContextName defaultVertexArray;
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
    void DestroyAll();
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
