#pragma once

#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/threads/ThreadSharedObject.h"

class Object;

// The reference-counted base of every operation that completes over time
// (scene, resource and asset-bundle loads, web requests, permission
// requests). It carries the completion callback the scripting layer
// attaches; the owner that finishes the operation calls InvokeCoroutine on
// the main thread and then Release.
class AsyncOperation : public ThreadSharedObject
{
public:
    // Called with the target object (resolved from its instance id) and the
    // user data when the operation completes.
    typedef void (*CompletionFunction)(Object* target, void* userData);
    // Called with the user data once the completion has run or was dropped.
    typedef void (*CleanupFunction)(void* userData);

    AsyncOperation();

    // The operations of every operation, in their fixed order.
    virtual ~AsyncOperation();
    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int priority) { (void)priority; }
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool allow) { (void)allow; }
    // Drops one reference; the last one destroys the operation.
    virtual void Release() { ThreadSharedObject::Release(this); }

    // Stores the completion, its clean-up and user data, and the target as its
    // instance id (0 for none).
    void SetCompletion(CompletionFunction completion, Object* target, void* userData, CleanupFunction cleanup);
    // Runs a stored completion once: the completion when the target still
    // exists, then the clean-up. A second call does nothing.
    void InvokeCompletion();
    // Drops a stored completion without running it; the clean-up runs.
    void CancelCompletion();

    // The same registration under the names of the scripting layer, whose
    // waiting coroutine resumes through it: register (all null to drop), run
    // once on completion, drop on tear-down without completion.
    void SetCoroutineCallback(CompletionFunction callback, Object* owner, void* userData, CleanupFunction cleanup)
    {
        SetCompletion(callback, owner, userData, cleanup);
    }
    void InvokeCoroutine() { InvokeCompletion(); }
    void CleanupCoroutine() { CancelCompletion(); }

    bool HasCompletion() const { return m_Completion != nullptr; }
    InstanceID GetCompletionTarget() const { return m_Target; }

    // Operations are allocated through the engine's memory system.
    static void* operator new(size_t size);
    static void operator delete(void* pointer);

private:
    CompletionFunction m_Completion;
    CleanupFunction m_Cleanup;
    void* m_UserData;
    InstanceID m_Target;
};
