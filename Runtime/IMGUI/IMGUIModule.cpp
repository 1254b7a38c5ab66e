/*
 * Connects the immediate-mode GUI to the player loop and carries events to the behaviours' OnGUI
 * code and the windows. One hook sends the queued input events, the other a repaint per display,
 * and both end in GUIDispatcher::DispatchEvent. That lends the display's kept state to the shared
 * GUIDisplayState, runs a layout pass that also sorts behaviours by depth, then runs the input or
 * repaint pass and takes the state back. Input goes front to back until something uses it;
 * painting goes back to front.
 */
#include "Runtime/IMGUI/IMGUIModule.h"

#include <algorithm>

#include "Runtime/IMGUI/GUIClassCache.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/InvokeScriptGUIMethod.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/NamedControlRegistry.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/modules/ModuleCallbacks.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingClassQueries.h"

namespace IMGUIModuleDetail
{
// Player-loop slots: the frame's GUI input events, and the nested per-display
// GUI repaint of the render step.
constexpr int kGUIInputEventsSlot = PlayerLoopSlot::GUIInputEvents;
constexpr int kGUIRepaintSlot = PlayerLoopSlot::GUIRepaint;
constexpr const char* kOwner = "immediate-mode GUI";

// Exists between StartGUI and ShutdownGUI; code that reaches it outside that span has to expect
// null.
GUIDispatcher* g_Dispatcher = nullptr;
IMGUIModule* g_Module = nullptr;

// The call can come back without a method, so callers test for one before they invoke it.
ManagedInvocation EngineCall(const char* className, const char* method)
{
    ManagedInvocation call;
    call.InitForAssemblyMethod("DazazEngine.dll", "DazazEngine", className, method);
    return call;
}

void GUIInputEventsHook()
{
    if (g_Dispatcher != nullptr)
        g_Dispatcher->ProcessInputEvents();
}

void GUIRepaintHook()
{
    // A negative value, meaning no display, repaints display 0.
    const int display = GetPlayerLoopHookDisplay();
    if (g_Dispatcher != nullptr)
        g_Dispatcher->RepaintDisplay(display < 0 ? 0 : display);
}

void InitializeModule()
{
    // A repeated initialize keeps the existing module, and StartGUI likewise keeps an existing
    // dispatcher.
    if (g_Module == nullptr)
    {
        g_Module = new IMGUIModule();
        SetIMGUIModule(g_Module);
    }
    StartGUI();
}

void CleanupModule()
{
    // Shut down first, so that the hooks are gone before the module is. The published pointer is
    // cleared just when it is still this module, which leaves one set by someone else in place.
    ShutdownGUI();
    if (GetIMGUIModule() == g_Module)
        SetIMGUIModule(nullptr);
    delete g_Module;
    g_Module = nullptr;
}

void ModuleNoOp() {}

void RegisterModule(void*)
{
    ModuleCallbacks* callbacks = GetModuleCallbacks();
    callbacks->unused.Register(&ModuleNoOp);
    callbacks->initialize.Register(&InitializeModule);
    callbacks->cleanup.Register(&CleanupModule);
}
// A namespace-scope object, so its constructor registers the module during static initialization,
// with no call from elsewhere.
const InitCleanupRegistration kModuleRegistration(&RegisterModule, nullptr, 0);

bool IsMouseDownUpOrKeyDown(int type)
{
    return type == kGUIMouseDown || type == kGUIMouseUp || type == kGUIKeyDown;
}

int DisplayOf(const NativeEvent& event)
{
    // An index outside the display range falls back to display 0, so the result can index the
    // per-display arrays.
    return event.displayIndex >= 0 && event.displayIndex < GUIDisplayState::kDisplayCount ? event.displayIndex : 0;
}

// The display stays current for the whole dispatch, however it ends.
struct CurrentDisplay
{
    explicit CurrentDisplay(int display) { PushGUIDisplay(display); }
    ~CurrentDisplay() { PopGUIDisplay(); }
};
} // namespace IMGUIModuleDetail

// ---------------------------------------------------------------- module

UInt32 IMGUIModule::GetGUIClassInfo(RuntimeClass* scriptClass)
{
    if (scriptClass == nullptr)
        return 1;
    ManagedInvocation call(GetGUIClassCache().getGUITargetAttrValue);
    if (call.method.method == nullptr)
        return 1;
    call.AddObject(GetScriptingTypeObject(scriptClass));
    call.AddString("OnGUI");
    call.logExceptions = 0;
    ScriptingObjectPtr exception = nullptr;
    // Bit n of the mask stands for display n: 5 means displays 0 and 2. GatherBehaviours tests the
    // bit of the display it serves.
    const SInt32 mask = call.InvokeInt(&exception);
    // No attribute (-1) or a failed call: display 0 only.
    return exception != nullptr || mask == -1 ? 1u : UInt32(mask);
}

void IMGUIModule::AddGUIBehaviour(ListNode<Behaviour>& node)
{
    if (GUIDispatcher* dispatcher = GetGUIDispatcher())
        dispatcher->AddBehaviour(node);
}

bool IMGUIModule::DoGUI(int display, GUIControlIDList& ids, int layoutFlag, int skinMode,
                        const ro2ded::MethodInfo* method, intptr_t companion, int instanceID)
{
    // Looked up by id, so a behaviour that no longer exists gives false, as does an object of
    // another kind.
    MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(FindObjectFromInstanceID(instanceID));
    if (behaviour == nullptr)
        return false;
    ScriptingMethodPtr scriptMethod(method);
    scriptMethod.companion = companion;
    return InvokeScriptGUIMethod(display, &ids, skinMode, layoutFlag, behaviour->GetInstance(), nullptr, scriptMethod);
}

void StartGUI()
{
    using namespace IMGUIModuleDetail;
    if (g_Dispatcher == nullptr)
        g_Dispatcher = new GUIDispatcher();
    for (int i = 0; i < GUIDisplayState::kDisplayCount; ++i)
        GetGUIDisplayState(i);
    SetPlayerLoopHook(kGUIInputEventsSlot, &GUIInputEventsHook, kOwner);
    SetPlayerLoopHook(kGUIRepaintSlot, &GUIRepaintHook, kOwner);
}

void ShutdownGUI()
{
    using namespace IMGUIModuleDetail;
    // The hooks are cleared before the dispatcher is deleted, and assigning a fresh state drops
    // leftovers such as a hot control.
    SetPlayerLoopHook(kGUIInputEventsSlot, nullptr, kOwner);
    SetPlayerLoopHook(kGUIRepaintSlot, nullptr, kOwner);
    delete g_Dispatcher;
    g_Dispatcher = nullptr;
    GUISharedState& shared = GetGUISharedState();
    shared = GUISharedState();
}

GUIDispatcher* GetGUIDispatcher()
{
    return IMGUIModuleDetail::g_Dispatcher;
}

// The real time, in seconds since startup, of the last mouse press, release or key press on the
// current display; 0 if there was none or no dispatcher exists.
float GetCursorFlashOffset()
{
    GUIDispatcher* dispatcher = GetGUIDispatcher();
    return dispatcher != nullptr ? dispatcher->GetLastInputTime(GetCurrentGUIDisplay()) : 0.0f;
}

// ---------------------------------------------------------------- dispatcher

GUIDispatcher::GUIDispatcher()
{
    // The list is circular: it is empty when the head's next is the head itself, which is the test
    // DispatchEvent makes.
    m_Objects.InitializeAsHead();
    for (int i = 0; i < GUIDisplayState::kDisplayCount; ++i)
        m_LastEvent[i].Init(i);
}

GUIDispatcher::~GUIDispatcher()
{
    // Nodes still linked are taken out one by one, so none is left pointing at a head that is
    // being destroyed.
    while (m_Objects.next != &m_Objects)
        m_Objects.next->Unlink();
    for (DisplayBlock& block : m_Blocks)
    {
        // Between events the block owns the window set, so it is deleted here and not through the
        // display state.
        delete block.windows;
        block.windows = nullptr;
        block.namedControls.reset();
    }
}

float GUIDispatcher::GetLastInputTime(int display) const
{
    return display >= 0 && display < GUIDisplayState::kDisplayCount ? m_LastInputTime[display] : 0.0f;
}

// Sends each queued event to its display and afterwards removes the ones that were used; the
// others stay queued for other readers.
void GUIDispatcher::ProcessInputEvents()
{
    using namespace IMGUIModuleDetail;
    GUIEventManager* queue = GetGUIEventManager();
    if (queue == nullptr)
        return;
    // Remembered before any dispatch can change the queue. RepaintDisplay builds its event from
    // this copy, so painting sees the latest mouse position.
    for (int display = 0; display < GUIDisplayState::kDisplayCount; ++display)
        if (const NativeEvent* last = queue->FindLastEventForDisplay(display))
            m_LastEvent[display] = *last;
    // Scripts may pop or queue events while one is dispatched, which shifts
    // indices: events are followed by their serials instead.
    std::vector<UInt64> used;
    UInt64 next = 0;
    for (UInt32 index = queue->FindEventFromSerial(next); index < queue->GetEventCount();
         index = queue->FindEventFromSerial(next))
    {
        const UInt64 serial = queue->GetEventSerial(index);
        // With serials 5, 6 and 7 queued, the search resumes from 6 after event 5, even if that
        // event was removed during its own dispatch.
        next = serial + 1;
        NativeEvent event = queue->GetEvent(index);
        if (event.type == kGUIMouseMove)
            continue;
        // Stamped before the dispatch, so OnGUI code that reads the time already sees this
        // event's.
        if (IsMouseDownUpOrKeyDown(event.type))
            if (TimeManager* time = GetTimeManager())
                m_LastInputTime[DisplayOf(event)] = float(time->GetRealtimeSinceStartup());
        DispatchEvent(event, true);
        // The removal waits until the loop is over. DispatchEvent writes the final type back into
        // the local copy, which is how use is seen here.
        if (event.type == kGUIUsed)
            used.push_back(serial);
        // A dispatch may have emptied the queue.
        if (GetGUIEventManager() != queue)
            return;
    }
    for (UInt64 serial : used)
        queue->RemoveEventWithSerial(serial);
}

void GUIDispatcher::RepaintDisplay(int display)
{
    if (display < 0 || display >= GUIDisplayState::kDisplayCount)
        return;
    // A copy, so the remembered event keeps its own type when this one becomes a repaint.
    NativeEvent event = m_LastEvent[display];
    event.type = kGUIRepaint;
    event.displayIndex = display;
    DispatchEvent(event, false);
}

// Moves the display's kept state into the GUIDisplayState for one dispatch. The window set changes
// owner, not just reader, so each way out of DispatchEvent must go through TakeBackBlock.
void GUIDispatcher::LendBlock(GUIDisplayState& state, DisplayBlock& block)
{
    state.keyboardControl = block.keyboardControl;
    state.keyboardFocusShown = block.keyboardFocusShown;
    state.windows = block.windows;
    block.windows = nullptr;
    state.LendNamedControls(std::move(block.namedControls));
}

void GUIDispatcher::TakeBackBlock(GUIDisplayState& state, DisplayBlock& block)
{
    block.keyboardControl = state.keyboardControl;
    block.keyboardFocusShown = state.keyboardFocusShown;
    // Also picks up a set that DoWindow created during the dispatch.
    block.windows = state.windows;
    state.windows = nullptr;
    // Window delegates, skins and styles aren't kept alive between events; the next declarations
    // acquire them again.
    if (block.windows != nullptr)
        block.windows->ReleaseReferences();
    block.namedControls = state.TakeNamedControls();
}

bool GUIDispatcher::GatherBehaviours(int display, std::vector<int>& queued)
{
    // Behaviours added while OnGUI code runs wait for the next event;
    // destroyed ones no longer resolve. Those without layout run now, until
    // one uses the event.
    m_Gathered.clear();
    // Ids are collected first because running a behaviour can change the list being walked.
    for (ListNode<Behaviour>* node = m_Objects.next; node != &m_Objects; node = node->next)
        if (node->owner != nullptr)
            m_Gathered.push_back(node->owner->GetInstanceID());
    bool used = false;
    for (int instanceID : m_Gathered)
    {
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(FindObjectFromInstanceID(instanceID));
        if (behaviour == nullptr || (behaviour->GetGUIClassInfo() & (1u << display)) == 0)
            continue;
        // Behaviours with layout are queued even after the event was used, so their layout pass
        // still runs and their windows stay declared.
        if (behaviour->GetUseGUILayout())
            queued.push_back(instanceID);
        else if (!used)
            used = behaviour->DoGUI(0, display);
    }
    return used;
}

// Runs the layout pass that has to come before the real event: it measures the controls, renews
// the windows and fills the depth list that the later passes walk.
void GUIDispatcher::LayOutBehaviours(GUIDisplayState& state, int display, const std::vector<int>& queued, bool hasModal,
                                     int receivedType)
{
    state.event.type = kGUILayout;
    // Given a layout event, this clears the windows' used marks, so it must come before the
    // behaviours declare their windows.
    BeginWindows(state, true, !hasModal);
    for (int instanceID : queued)
    {
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(FindObjectFromInstanceID(instanceID));
        if (behaviour == nullptr)
            continue;
        behaviour->DoGUI(1, display);
        // The depth is read after the call, since OnGUI code is what sets it.
        m_DepthList.push_back(DepthNode{state.depth, behaviour, instanceID});
    }
    state.clipStack.BeginGUIPass(state.event, state.pixelsPerPoint);
    // After all declarations: windows not declared in the loop above are deleted here. Unlike
    // BeginWindows, this opens no clip pass of its own, hence the pair around it.
    LayoutOrRepaintWindows(state, !hasModal);
    state.clipStack.EndGUIPass(state.event);
    // Lower depth is nearer the front; behaviours of equal depth keep the order they were gathered
    // in.
    std::stable_sort(m_DepthList.begin(), m_DepthList.end(),
                     [](const DepthNode& a, const DepthNode& b) { return a.depth < b.depth; });
    // The layout type was just borrowed for this pass; the event goes on with the type it arrived
    // with.
    state.event.type = receivedType;
}

bool GUIDispatcher::RunDepthNode(const DepthNode& node, int display)
{
    // Resolved again by id and not through the stored pointer, because an earlier OnGUI call may
    // have destroyed the behaviour.
    MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(FindObjectFromInstanceID(node.instanceID));
    return behaviour != nullptr && behaviour->DoGUI(1, display);
}

bool GUIDispatcher::DispatchInput(GUIDisplayState& state, int display, bool hasModal, bool used, int receivedType)
{
    state.mouseUsed = m_MouseUsed;
    if (!used && !m_DepthList.empty())
    {
        // Front to back; the windows take the event where they stand among
        // the behaviours' depths.
        bool windowsDone = false;
        const size_t count = m_DepthList.size();
        for (size_t i = 0; i < count && !used; ++i)
        {
            const bool last = i + 1 == count;
            // Windows stand in front of depth 1 and behind lower depths. For depths -1, 0 and 2
            // they get the event after the first two and before the third. A modal window puts
            // them before everyone.
            const bool windowsBefore = m_DepthList[i].depth >= 1 || (hasModal && i == 0);
            if (!windowsDone && windowsBefore)
            {
                windowsDone = true;
                BeginWindows(state, true, !hasModal);
                if (state.event.type == kGUIUsed)
                {
                    used = true;
                    break;
                }
            }
            used = RunDepthNode(m_DepthList[i], display);
            // No behaviour stood behind the windows, so they get the event after the last one.
            if (!windowsDone && last && !used)
            {
                windowsDone = true;
                BeginWindows(state, true, !hasModal);
                used = state.event.type == kGUIUsed;
            }
        }
    }
    // A press that nothing used takes the keyboard focus away from the control that had it.
    if (receivedType == kGUIMouseDown && !used)
        state.keyboardControl = 0;
    if (receivedType == kGUIMouseDown || receivedType == kGUIMouseUp)
        state.mouseUsed |= used;
    return used;
}

void GUIDispatcher::RepaintBehaviours(GUIDisplayState& state, int display, bool hasModal)
{
    state.mouseUsed = false;
    m_MouseUsed = false;
    // For a repaint this calls no window function; it sorts the windows and decides whether the
    // behaviours may show hover.
    BeginWindows(state, true, !hasModal);
    // Back to front, the windows drawn over the behaviours behind them.
    bool windowsDrawn = false;
    for (size_t i = m_DepthList.size(); i-- > 0;)
    {
        RunDepthNode(m_DepthList[i], display);
        // Paints the windows once, before the first behaviour that lies in front of them. Depths
        // -1, 0 and 2 paint as 2, windows, 0, -1; if none is below 1, the windows come last.
        const bool nextInFront = i > 0 && m_DepthList[i - 1].depth < 1;
        if (!windowsDrawn && (nextInFront || i == 0))
        {
            windowsDrawn = true;
            state.clipStack.BeginGUIPass(state.event, state.pixelsPerPoint);
            LayoutOrRepaintWindows(state, !hasModal);
            state.clipStack.EndGUIPass(state.event);
        }
    }
    // Painted after everything else, so it covers both behaviours and windows.
    if (hasModal)
    {
        state.clipStack.BeginGUIPass(state.event, state.pixelsPerPoint);
        RepaintModalWindow(state);
        state.clipStack.EndGUIPass(state.event);
    }
}

// Collects the id lists that focus may move through, in front-to-back order, and lets
// NextKeyboardControl choose. A focused window confines the move to its own controls.
void GUIDispatcher::MoveKeyboardFocus(GUIDisplayState& state, bool forward)
{
    using namespace IMGUIModuleDetail;
    // Within the focused window, else over every behaviour's controls.
    std::vector<GUIControlIDList*> lists;
    GUIWindowRecord* focusedWindow =
        state.windows != nullptr ? state.windows->Find(state.windows->focusedWindowID) : nullptr;
    if (focusedWindow != nullptr)
        lists.push_back(&focusedWindow->idList);
    else
        for (const DepthNode& node : m_DepthList)
            if (MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(FindObjectFromInstanceID(node.instanceID)))
                if (GUIControlIDList* ids = behaviour->GetGUIControlIDList())
                    lists.push_back(ids);
    state.keyboardControl = NextKeyboardControl(lists, forward);
}

// Runs one event through all passes for its display. The caller's event is read at the start, and
// its type alone is written back at the end.
void GUIDispatcher::DispatchEvent(NativeEvent& event, bool processInput)
{
    using namespace IMGUIModuleDetail;
    const int display = DisplayOf(event);
    GUIDisplayState& state = GetGUIDisplayState(display);
    DisplayBlock& block = m_Blocks[display];

    ManagedInvocation master(GetGUIClassCache().makeMasterEventCurrent);
    if (master.method.method != nullptr)
    {
        master.AddInt(display);
        master.Invoke(nullptr);
    }
    state.event = event;
    CurrentDisplay current(display);
    LendBlock(state, block);
    state.pixelsPerPoint = 1.0f;

    if (m_Objects.next == &m_Objects)
    {
        // Even with no behaviours the block has been lent, so it must be returned before leaving.
        TakeBackBlock(state, block);
        m_MouseUsed = false;
        event.type = state.event.type;
        return;
    }
    const int receivedType = state.event.type;
    int direction = 0;
    // Decided from the event as received, since OnGUI code may alter it later. 0 means no focus
    // move.
    if (receivedType == kGUIKeyDown && (state.event.character == 9 || state.event.character == 25))
        direction = (state.event.modifiers & 1) != 0 ? -1 : 1;

    std::vector<int> queued;
    bool used = GatherBehaviours(display, queued);
    // Taken before the layout pass, so a modal window first declared there is treated as modal
    // from the next event on. One deleted in that pass leaves this true, which the window passes
    // allow for by testing the pointer again.
    const bool hasModal = state.windows != nullptr && state.windows->modalWindow != nullptr;
    // Emptied even when nothing is queued; otherwise the passes below would run the previous
    // event's behaviours.
    m_DepthList.clear();
    if (!queued.empty())
        LayOutBehaviours(state, display, queued, hasModal, receivedType);
    if (processInput)
        used = DispatchInput(state, display, hasModal, used, receivedType);
    else
        RepaintBehaviours(state, display, hasModal);
    // Focus moves just when nothing used the key, so a control that takes it for itself keeps the
    // focus.
    if (direction != 0 && !used && !m_DepthList.empty())
        MoveKeyboardFocus(state, direction > 0);

    if (used)
        state.event.type = kGUIUsed;
    TakeBackBlock(state, block);
    // Carried over to the next input event, where DispatchInput starts from it; a repaint resets
    // it first.
    m_MouseUsed = state.mouseUsed;
    if (m_MouseUsed)
    {
        ManagedInvocation moved = EngineCall("SendMouseEvents", "SetMouseMoved");
        if (moved.method.method != nullptr)
            moved.Invoke(nullptr);
    }
    event.type = state.event.type;
}
