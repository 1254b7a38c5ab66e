#include "Runtime/core/object/ScriptingGCHandle.h"

namespace
{
const ScriptingGCHandleCallbacks* gCallbacks = nullptr;
}

void SetScriptingGCHandleCallbacks(const ScriptingGCHandleCallbacks* callbacks)
{
    gCallbacks = callbacks;
}

const ScriptingGCHandleCallbacks* GetScriptingGCHandleCallbacks()
{
    return gCallbacks;
}

void ScriptingGCHandle::Acquire(ScriptingObjectPtr object, ScriptingGCHandleWeakness weakness)
{
    Release();
    m_Weakness = weakness;
    if (object == nullptr || gCallbacks == nullptr)
        return;
    const bool weak = weakness == kGCHandleWeak;
    m_Handle = gCallbacks->acquire(object, weak ? kGCHandleWeak : kGCHandleStrong);
    // A weak handle's target may go away; only a strong one may be cached.
    m_Object = weak ? nullptr : object;
}

void ScriptingGCHandle::Release()
{
    if (m_Handle != kNoHandle && gCallbacks != nullptr)
        gCallbacks->release(m_Handle);
    m_Handle = kNoHandle;
    m_Weakness = kGCHandleNone;
    m_Object = nullptr;
}

ScriptingObjectPtr ScriptingGCHandle::Resolve() const
{
    if (m_Object != nullptr || m_Handle == kNoHandle)
        return m_Object;
    return GetTarget(m_Handle);
}

ScriptingObjectPtr ScriptingGCHandle::GetTarget(UInt32 handle)
{
    if (handle == kNoHandle || gCallbacks == nullptr)
        return nullptr;
    return gCallbacks->getTarget(handle);
}
