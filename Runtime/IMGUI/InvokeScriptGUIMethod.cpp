/*
 * Runs a script's GUI method inside a bracket that the destructor closes on every way out.
 * EnteredState saves the display's GUI state and begins a clip pass and an object pass; its
 * Restore ends both and puts the saved state back. Between the two, the managed begin call, the
 * script method and one of the two managed end calls work on that state. The answer is read from
 * the state's event, which the script may have changed.
 */
#include "Runtime/IMGUI/InvokeScriptGUIMethod.h"

#include "Runtime/IMGUI/GUIClassCache.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingExceptionLogging.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace InvokeScriptGUIMethodDetail
{
constexpr int kEventUsed = 12;

// The display's state entered for one object's GUI code, and left again.
class EnteredState
{
public:
    EnteredState(int display, GUIControlIDList* idList) : m_State(GetGUIDisplayState(display)), m_Saved(m_State.Save())
    {
        PushGUIDisplay(display);
        m_State.clipStack.BeginGUIPass(m_State.event, m_State.pixelsPerPoint);
        BeginObjectGUI(m_State, idList);
    }
    // After a managed exception the clips are dropped instead of checked.
    void ClearClips() { m_ClipsCleared = true; }
    void Restore()
    {
        // The normal paths call Restore themselves before the destructor does, so the second call
        // must do nothing.
        if (m_Restored)
            return;
        m_Restored = true;
        EndObjectGUI(m_State);
        if (m_ClipsCleared)
            m_State.clipStack.Clear();
        else
            m_State.clipStack.EndGUIPass(m_State.event);
        m_State.Restore(m_Saved);
        PopGUIDisplay();
    }
    ~EnteredState() { Restore(); }
    GUIDisplayState& State() { return m_State; }

private:
    // Must stay declared before m_Saved: members are initialised in declaration order, and m_Saved
    // is filled by calling Save on m_State.
    GUIDisplayState& m_State;
    GUIDisplayState::Saved m_Saved;
    bool m_Restored = false;
    bool m_ClipsCleared = false;
};
} // namespace InvokeScriptGUIMethodDetail

bool InvokeScriptGUIMethod(int display, GUIControlIDList* idList, int skinMode, int layoutFlag,
                           ScriptingObjectPtr target, ScriptingObjectPtr argument, ScriptingMethodPtr method)
{
    using namespace InvokeScriptGUIMethodDetail;
    if (GetGUISharedState().suspended)
        return false;
    if (method.method == nullptr)
        return false;
    const int instanceID = GetInstanceIDFromScriptingObject(target);

    EnteredState entered(display, idList);
    ManagedInvocation begin(GetGUIClassCache().beginGUI);
    begin.AddInt(skinMode);
    begin.AddInt(instanceID);
    begin.AddInt(layoutFlag);
    begin.contextInstanceID = instanceID;
    if (begin.method.method != nullptr)
        begin.Invoke(nullptr);

    ManagedInvocation call(target, method);
    if (argument != nullptr)
        call.AddObject(argument);
    call.logExceptions = 0;
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);

    if (exception != nullptr)
    {
        ManagedInvocation end(GetGUIClassCache().endGUIFromException);
        end.AddObject(exception);
        const bool handled = end.method.method != nullptr && end.InvokeBool(nullptr);
        // Must come before Restore, which picks Clear or EndGUIPass by this flag.
        entered.ClearClips();
        entered.Restore();
        // An unhandled exception answers false even if the event was used; a handled one goes on
        // to the type check at the end.
        if (!handled)
        {
            LogScriptingException(exception, instanceID, nullptr);
            return false;
        }
    }
    else
    {
        ManagedInvocation end(GetGUIClassCache().endGUI);
        end.AddInt(layoutFlag);
        end.contextInstanceID = instanceID;
        if (end.method.method != nullptr)
            end.Invoke(nullptr);
        entered.Restore();
    }
    return entered.State().event.type == kEventUsed;
}
