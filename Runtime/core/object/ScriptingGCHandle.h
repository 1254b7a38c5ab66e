#pragma once

#include "Runtime/core/Types.h"

// A managed object on the scripting runtime's heap (opaque to the engine core).
typedef void* ScriptingObjectPtr;

// The kind of a handle: none, weak (does not keep the target alive) or
// strong (pinned: keeps the target alive at a fixed address).
enum ScriptingGCHandleWeakness
{
    kGCHandleNone = 0,
    kGCHandleWeak = 1,
    kGCHandleStrong = 2,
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
// managed wrapper: {handle (kNoHandle = none), kind, target cached for strong
// handles only}.
class ScriptingGCHandle
{
public:
    static constexpr UInt32 kNoHandle = 0xFFFFFFFFu;

    ScriptingGCHandle() : m_Handle(kNoHandle), m_Weakness(kGCHandleNone), m_Object(nullptr) {}

    // Stores the kind whatever the object; a null object takes no handle. A
    // weak kind takes a weak handle, any other kind a strong one.
    void Acquire(ScriptingObjectPtr object, ScriptingGCHandleWeakness weakness);
    void AcquireStrong(ScriptingObjectPtr object) { Acquire(object, kGCHandleStrong); }
    // Frees the handle; back to no handle, kind none.
    void Release();

    bool HasHandle() const { return m_Handle != kNoHandle; }
    UInt32 GetHandle() const { return m_Handle; }
    ScriptingGCHandleWeakness GetWeakness() const { return m_Weakness; }
    // The target: cached for strong handles, asked of the runtime for weak ones.
    ScriptingObjectPtr Resolve() const;
    // The target kept with a strong handle, else null: no runtime call.
    ScriptingObjectPtr GetCachedStrongTarget() const { return m_Object; }

    static ScriptingObjectPtr GetTarget(UInt32 handle);

private:
    UInt32 m_Handle;
    ScriptingGCHandleWeakness m_Weakness;
    ScriptingObjectPtr m_Object;
};
