#pragma once

#include "Runtime/core/Types.h"

// A managed object on the scripting runtime's heap (opaque to the engine core).
typedef void* ScriptingObjectPtr;

// How strongly a handle holds its target.
enum ScriptingGCHandleWeakness
{
    kGCHandleWeak = 0,
    kGCHandleStrong = 1,
};

// What the scripting runtime provides for handles on managed objects. The
// runtime installs it when it starts; until then no managed object exists and
// handles stay empty.
struct ScriptingGCHandleCallbacks
{
    // Returns a new handle on the object.
    UInt32 (*acquire)(ScriptingObjectPtr object, ScriptingGCHandleWeakness weakness);
    void (*release)(UInt32 handle);
    ScriptingObjectPtr (*getTarget)(UInt32 handle);
    // Clears an engine object's managed wrapper's pointer to its native
    // object; the wrapper then compares equal to null.
    void (*clearNativeObject)(ScriptingObjectPtr wrapper);
};

// Null clears them.
void SetScriptingGCHandleCallbacks(const ScriptingGCHandleCallbacks* callbacks);
const ScriptingGCHandleCallbacks* GetScriptingGCHandleCallbacks();

// A handle on a managed object, as every engine object keeps one for its
// managed wrapper: {handle (kNoHandle = none), weakness, cached target}.
class ScriptingGCHandle
{
public:
    static constexpr UInt32 kNoHandle = 0xFFFFFFFFu;

    ScriptingGCHandle() : m_Handle(kNoHandle), m_Weakness(kGCHandleWeak), m_Object(nullptr) {}

    void Acquire(ScriptingObjectPtr object, ScriptingGCHandleWeakness weakness);
    void AcquireStrong(ScriptingObjectPtr object) { Acquire(object, kGCHandleStrong); }
    void Release();

    bool HasHandle() const { return m_Handle != kNoHandle; }
    UInt32 GetHandle() const { return m_Handle; }
    ScriptingGCHandleWeakness GetWeakness() const { return m_Weakness; }
    // The target: cached for strong handles, asked of the runtime for weak ones.
    ScriptingObjectPtr Resolve() const;

    static ScriptingObjectPtr GetTarget(UInt32 handle);

private:
    UInt32 m_Handle;
    ScriptingGCHandleWeakness m_Weakness;
    ScriptingObjectPtr m_Object;
};
