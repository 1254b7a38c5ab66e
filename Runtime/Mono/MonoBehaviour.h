#pragma once

#include <memory>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/modules/GUIControlIDList.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/CoreString.h"

class MonoScript;
class RenderTexture;
struct Coroutine;

// The links of a behaviour's list of active coroutines (a circular list
// through the sentinel inside the behaviour; new ones at the tail).
struct CoroutineLinks
{
    Coroutine* prev = nullptr;
    Coroutine* next = nullptr;
};

// The engine object bound to one instance of a managed script class: the
// script asset names the class, the class's shared cache gives the methods
// the engine calls. Drives Awake, OnEnable, Start and the per-frame calls,
// engine messages to scripts, and the calls on disable, deactivation and
// destruction. Also hosts ScriptableObject instances (no game object).
class AudioCustomFilter;
namespace FMOD
{
class DSP;
}

class MonoBehaviour : public Behaviour
{
    REGISTER_CLASS(MonoBehaviour, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    MonoBehaviour(MemoryLabel label, ObjectCreationMode mode);
    ~MonoBehaviour() override;

    static void InitializeClass();
    static void CleanupClass();

    // Object operations.
    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void ResetFromContext() override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool HasScriptDefinedLayout() const override { return true; }

    // Component and behaviour operations.
    UInt32 GetMessageMask() override;
    void OnGameObjectDestroying() override;
    void Deactivate(DeactivateOperation operation) override;
    bool HasEnabledFlag() override { return true; }
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // Called by the immediate-mode GUI module for the display's current
    // event; answers whether the event ended up used.
    virtual bool DoGUI(int layoutFlag, int display);
    // The control ids of the behaviour's OnGUI; made by its first OnGUI.
    GUIControlIDList* GetGUIControlIDList() const { return m_GUIControlIDs.get(); }

    // Binding.
    void SetScript(const PPtr<MonoScript>& script, ScriptingObjectPtr instance = nullptr);
    void SetScriptClass(ScriptingClassPtr klass, ScriptingObjectPtr instance = nullptr);
    void CopyScriptFrom(const MonoBehaviour& other);
    void ResetAndAwake(bool awake);
    // ScriptableObject instances get OnDisable before they are unloaded;
    // whether the instance still lives afterwards.
    bool WillUnloadScriptableObject();
    PPtr<MonoScript> GetScript() const { return m_Script; }

    // Queries.
    ScriptingObjectPtr GetInstance() const { return GetCachedScriptingObject(); }
    ScriptingClassPtr GetScriptClass() const { return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr; }
    int GetScriptType() const
    {
        return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
    }
    bool IsScriptableObject() const { return GetScriptType() == kScriptTypeScriptableObject; }
    int GetScriptExecutionOrder() const { return m_ScriptCache != nullptr ? m_ScriptCache->executionOrder : 0; }
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    const ScriptMethod& GetMethod(int slot) const { return m_Methods[slot]; }
    bool HasMethod(int slot) const { return m_Methods != nullptr && !m_Methods[slot].IsNull(); }
    bool HandlesMessage(int messageIndex) const;
    core::string GetScriptClassName() const;
    core::string GetScriptFullClassName() const;
    // Set once destruction has begun (OnDisable/OnDestroy are running or ran).
    bool IsDestroying() const { return m_Destroying; }

    // The audio filter unit of a script that reads audio, made on first
    // demand while the game object is active; null otherwise.
    FMOD::DSP* GetOrCreateAudioCustomFilterDSP();
    FMOD::DSP* GetAudioCustomFilterDSP() const;
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }
    void SetAudioCustomFilterBypass(bool bypass);
    // Runs the script's audio read method on the samples; false when it
    // raised or could not run.
    bool InvokeAudioFilterRead(ScriptingArrayPtr samples, int channels);
    bool IsStartCalled() const { return m_StartCalled; }
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    // What the immediate-mode GUI module keeps for the script class (0
    // until the behaviour joined the module's list).
    UInt32 GetGUIClassInfo() const { return m_GUIClassInfo; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }

    // Calls into the script (the behaviour is the log context).
    bool CallMethodWithLogging(const ScriptMethod& method);
    ScriptingObjectPtr InvokeMethodWithArgument(const ScriptMethod& method, ScriptingObjectPtr argument,
                                                ScriptingObjectPtr* exception);
    // A returned enumerator becomes a coroutine (returned while suspended).
    Coroutine* InvokeMethodOrCoroutineChecked(const ScriptMethod& method, ScriptingObjectPtr argument);
    bool CallScriptMethodByName(const char* name);
    ScriptingMethodPtr FindScriptMethod(const char* name) const;

    // Engine messages to scripts (the message system's script callbacks).
    static void DispatchMessage(Object* receiver, int messageIndex, MessageData& data);
    static bool HandlesMessageCallback(Object* receiver, int messageIndex, MessageData& data,
                                       const MessageIdentifier* message);

    // Coroutines.
    CoroutineLinks& GetActiveCoroutines() { return m_ActiveCoroutines; }
    bool HasActiveCoroutines() const;
    // The managed objects the behaviour keeps through handles besides its
    // own instance (the enumerators of its active coroutines), appended to
    // objects; what they reach is as live as the behaviour.
    void GetHeldManagedObjects(dynamic_array<ScriptingObjectPtr>& objects) const;

    // The camera's image-effect callback: the start sequence, then
    // OnRenderImage with the managed wrappers of both textures.
    static void RenderImageFilter(Object* owner, RenderTexture* source, RenderTexture* destination);
    // With OnRenderImage: adds the effect to the Camera of the game object,
    // flagged by the method's attributes (an effect already there moves).
    void AddImageEffect();
    // Called by the camera manager for every behaviour of its render-object
    // list: the start sequence, then OnRenderObject while the game object is
    // active.
    void CallOnRenderObject();

    // The start sequence and the deferred start call.
    void CallStart();
    static int DeferredStart(Object* object, void* userData);
    void CallAwake();

    // Whether the object with that id is still this behaviour with its instance.
    static bool IsInstanceAlive(InstanceID id);

    template <class TransferFunction> void TransferScript(TransferFunction& transfer);

private:
    void RebindWithClass(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script);
    void RebuildMonoInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script);
    void ReleaseScriptCache();
    void LogMissingScript();
    bool IsScriptValidForBehaviour(MonoScript* script) const;
    void InvokeCachedMethod(int slot);
    void AddBehaviourToManagers();
    void RemoveImageEffect();
    void RemoveRenderObject();
    bool CallLogged(int slot);

    PPtr<MonoScript> m_Script;
    core::string m_Name;
    MonoScriptCache* m_ScriptCache;
    AudioCustomFilter* m_AudioCustomFilter = nullptr;
    const ScriptMethod* m_Methods;
    CoroutineLinks m_ActiveCoroutines;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    BehaviourListNode m_GUINode;
    std::unique_ptr<GUIControlIDList> m_GUIControlIDs;
    BehaviourListNode m_RenderObjectNode;
    UInt32 m_GUIClassInfo;
    bool m_AwakeCalled;
    bool m_StartCalled;
    bool m_UseGUILayout;
    bool m_Destroying;
};

// Installs what the script components give other modules: the script-asset
// services, the execution-order query, the type-tree instance query and the
// game-object utility's scripting services.
void InstallScriptBehaviourServices();
