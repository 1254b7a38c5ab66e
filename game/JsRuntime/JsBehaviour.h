#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/String.h"

// The script component: one script object, made from a script class name,
// lives on a game object through it. The engine's lifecycle messages and the
// game object's active state reach functions of that object, looked up once
// when the component binds. The forwarding classes over the message groups
// (JsBehaviourGroups.h) derive from it.
struct JsBehaviour : DazazEngine::MonoBehaviour
{
    // The script-side names of the functions the component calls.
    static constexpr const char* kAwakeFunction = "Awake";
    static constexpr const char* kStartFunction = "Start";
    static constexpr const char* kEnableFunction = "OnEnable";
    static constexpr const char* kDisableFunction = "OnDisable";
    static constexpr const char* kDestroyFunction = "OnDestroy";
    static constexpr const char* kActiveStateFunction = "OnActiveState";
    static constexpr const char* kAttachFunction = "OnAttach";
    static constexpr const char* kDetachFunction = "OnDetach";
    // 0 unbound, 1 bound, 2 binding failed; 1 and 2 are final.
    enum : int32_t
    {
        kUnbound = 0,
        kBound = 1,
        kBindFailed = 2
    };

    System::String* scriptClassName = nullptr;
    bool started = false;
    bool pendingEnable = false;
    DazazEngine::GameObject* cachedGameObject = nullptr;
    int32_t awakeFunctionId = 0;
    int32_t onEnableFunctionId = 0;
    int32_t startFunctionId = 0;
    int32_t onDisableFunctionId = 0;
    int32_t onDestroyFunctionId = 0;
    int32_t activeStateFunctionId = 0;
    int32_t jsObjectId = 0;
    int32_t bindState = kUnbound;
    // Where a forwarding class keeps its own ids (a byte offset from the
    // object and a count), so that the base releases them at detach.
    int32_t groupIdsOffset = 0;
    int32_t groupIdsCount = 0;

    JsBehaviour() { scriptClassName = System::String::Empty(); }

    static inline ro2ded::VirtualSlot<void()> LookupFunctionsSlot;
    void LookupFunctions() { LookupFunctionsSlot(this); }
    void LookupFunctionsImpl();

    // Engine messages.
    void Awake();
    void OnEnable();
    void Start();
    void OnDisable();
    void OnDestroy();

    void Initialize();
    int32_t GetJsObjectId();
    void EnsureRuntime();
    void BindScriptObject();
    void BindAndStart();
    void SendActiveState();
    void NotifyScriptAttached();
    void NotifyScriptDetached();

    bool IsBound() { return bindState == kBound; }
    void SetBound(bool value)
    {
        if (value)
            bindState = kBound;
    }
    bool IsBindFailed() { return bindState == kBindFailed; }
    void SetBindFailed(bool value) { bindState = value ? kBindFailed : kUnbound; }

    // The id of the script object's function of that name, held (one native
    // reference) until the component detaches: a function the script drops
    // later is still the one called, never a dead id. 0 when there is none.
    int32_t LookupFunction(const char* name);

    static void DefineClass(ro2ded::ClassBuilder<JsBehaviour>& c);

private:
    void ReleaseFunctions();
};
