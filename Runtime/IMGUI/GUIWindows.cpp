/*
 * Keeps the floating windows of a display as records that outlive the OnGUI calls declaring them,
 * and runs their functions later, at the right place in an event. DoWindow stores a declaration
 * with the colours, matrix and enabled flag of that moment, and CallWindow puts them back before
 * it runs the function. In layout, BeginWindows clears the used marks, the declarations set them
 * again and LayoutOrRepaintWindows deletes the records still unmarked, so the three must run in
 * that order. The list is ordered front to back by depth, while a modal window is held outside it.
 */
#include "Runtime/IMGUI/GUIWindows.h"

#include <algorithm>

#include "Runtime/IMGUI/GUIClassCache.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingExceptionLogging.h"

namespace GUIWindowsDetail
{
constexpr const char* kWindowsFile = "Runtime/IMGUI/GUIWindows";

// One drag at a time for the whole GUI.
Vector2f g_DragOffset;
// Taken at mouse down and read while DragWindow's control is hot, so a drag keeps the size the
// window had when it began.
Vector2f g_DragSize;

// The left and top edges belong to the rectangle, the right and bottom ones don't: x = 0 with
// width 10 holds 0 but not 10. Two adjoining rectangles therefore never both claim a point, and an
// empty one holds none.
bool Contains(const Rectf& rect, const Vector2f& point)
{
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.width && point.y < rect.y + rect.height;
}

void DeleteWindow(GUIWindowRecord* window)
{
    if (window == nullptr)
        return;
    // The handles are released explicitly before the record that holds them is deleted.
    window->ReleaseReferences();
    delete window;
}

// The GUI state a window pass changes, put back afterwards.
struct SavedGUIState
{
    explicit SavedGUIState(GUIDisplayState& state)
        : m_State(state), m_Matrix(state.clipStack.GetMatrix()), m_Color(state.color),
          m_BackgroundColor(state.backgroundColor), m_ContentColor(state.contentColor), m_Enabled(state.enabled)
    {
    }
    // Must run before the caller ends its clip pass, since setting the matrix works on the running
    // clip.
    void Restore()
    {
        m_State.color = m_Color;
        m_State.backgroundColor = m_BackgroundColor;
        m_State.contentColor = m_ContentColor;
        m_State.enabled = m_Enabled;
        // Re-applies the clip when a pass is running.
        m_State.clipStack.SetMatrix(m_State.event, m_Matrix);
        m_State.matrix = m_Matrix;
    }

    GUIDisplayState& m_State;
    Matrix4x4f m_Matrix;
    ColorRGBA m_Color, m_BackgroundColor, m_ContentColor;
    bool m_Enabled;
};

// Tests the modal window first, under the matrix in force, then the list front to back, so the
// first hit is the topmost window. Each list window is tested under the matrix it was declared
// with. The last matrix tried stays set, so callers hold a SavedGUIState and restore it.
GUIWindowRecord* WindowUnderMouse(GUIDisplayState& state)
{
    GUIWindowSet& set = *state.windows;
    if (set.modalWindow != nullptr && Contains(set.modalWindow->rect, state.event.mousePosition))
        return set.modalWindow;
    for (GUIWindowRecord* window : set.windows)
    {
        state.clipStack.SetMatrix(state.event, window->matrix);
        if (Contains(window->rect, state.event.mousePosition))
            return window;
    }
    return nullptr;
}

// Chooses the one window that gets an input event, or null for none. Repaint and layout return
// null: they just prepare state here, and LayoutOrRepaintWindows calls the windows for them.
GUIWindowRecord* PickWindow(GUIDisplayState& state, bool noModal)
{
    GUIWindowSet& set = *state.windows;
    GUIWindowRecord* modal = noModal ? nullptr : set.modalWindow;
    switch (state.event.type)
    {
    case kGUIMouseDown:
    {
        // Cleared before the search, so a press outside all windows drops the window focus.
        set.focusedWindowID = -1;
        GUIWindowRecord* target = modal != nullptr ? modal : WindowUnderMouse(state);
        if (target != nullptr)
        {
            // Moves the window to the front: BeginWindows has just numbered the list from 0, so -1
            // sorts first. Pressing the third of depths 0, 1, 2 gives 0, 1, -1, and Sort renumbers
            // that window to 0 and the others to 1 and 2.
            target->depth = -1;
            set.focusedWindowID = target->id;
            set.Sort();
        }
        return target;
    }
    case kGUIMouseUp:
    case kGUIMouseMove:
    case kGUIMouseDrag:
        if (modal != nullptr)
            return modal;
        // While a control holds the mouse, the event goes to the focused window even when the
        // pointer has left it; otherwise a drag would be lost at the window's edge.
        if (GetGUISharedState().hotControl == 0)
            return WindowUnderMouse(state);
        return set.Find(set.focusedWindowID);
    case kGUIScrollWheel:
    case 9:
    case 10:
    case 15:
        return modal != nullptr ? modal : WindowUnderMouse(state);
    case kGUIRepaint:
        // Sets hovering for the behaviours, which are painted after this call: none of them may
        // show hover while a modal window is up or a window covers the pointer.
        GetGUISharedState().allowHover = set.modalWindow == nullptr && WindowUnderMouse(state) == nullptr;
        return nullptr;
    // Unmarks all windows before the behaviours declare theirs; a window that DoWindow doesn't
    // mark again is deleted later in the same layout pass.
    case kGUILayout:
        for (GUIWindowRecord* window : set.windows)
            window->used = false;
        if (set.modalWindow != nullptr)
            set.modalWindow->used = false;
        return nullptr;
    default:
        return modal != nullptr ? modal : set.Find(set.focusedWindowID);
    }
}

bool HasFunction(const GUIWindowRecord& window)
{
    return window.nativeFunction != nullptr || window.function.HasHandle();
}

// Calls the managed delegate with the values kept by DoWindow. The argument order has to match the
// managed method, as the arguments are added by position.
void RunWindowFunction(GUIWindowRecord& window)
{
    if (window.nativeFunction != nullptr)
        return;
    ManagedInvocation call(GetGUIClassCache().callWindowDelegate);
    if (call.method.method == nullptr)
        return;
    call.AddObject(window.function.GetCachedStrongTarget());
    call.AddInt(window.id);
    call.AddInt(window.instanceID);
    call.AddObject(window.skin.GetCachedStrongTarget());
    call.AddInt(window.forceRect);
    call.AddFloat(window.rect.width);
    call.AddFloat(window.rect.height);
    call.AddObject(window.style.GetCachedStrongTarget());
    // The exception is caught here instead of being logged at once, because it may be one that
    // ends the GUI on purpose. It is handed to endGUIFromException, and is logged if that method
    // is missing or returns false.
    call.logExceptions = 0;
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);
    if (exception == nullptr)
        return;
    ManagedInvocation end(GetGUIClassCache().endGUIFromException);
    end.AddObject(exception);
    if (end.method.method == nullptr || !end.InvokeBool(nullptr))
        LogScriptingException(exception, 0, nullptr);
}
} // namespace GUIWindowsDetail

void GUIWindowRecord::ReleaseReferences()
{
    function.Release();
    skin.Release();
    style.Release();
}

GUIWindowSet::~GUIWindowSet()
{
    for (GUIWindowRecord* window : windows)
        GUIWindowsDetail::DeleteWindow(window);
    // No record is deleted twice: DoWindow takes a window out of the list when it makes it the
    // modal one.
    GUIWindowsDetail::DeleteWindow(modalWindow);
}

GUIWindowRecord* GUIWindowSet::Find(SInt32 id) const
{
    for (GUIWindowRecord* window : windows)
        if (window->id == id)
            return window;
    return modalWindow != nullptr && modalWindow->id == id ? modalWindow : nullptr;
}

// The stable sort keeps declaration order among equal depths, so of two new windows at -1 the
// first declared ends in front. Depths are then rewritten as indices: 0, 1 and a new -1 become 1,
// 2 and 0. This keeps them from drifting as windows are brought forward or back again and again.
void GUIWindowSet::Sort()
{
    std::stable_sort(windows.begin(), windows.end(),
                     [](const GUIWindowRecord* a, const GUIWindowRecord* b) { return a->depth < b->depth; });
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->depth = SInt32(i);
    needsSort = false;
}

// Drops the managed handles but keeps the records, so position, depth and focus survive until the
// next declaration acquires new handles.
void GUIWindowSet::ReleaseReferences()
{
    for (GUIWindowRecord* window : windows)
        window->ReleaseReferences();
    if (modalWindow != nullptr)
        modalWindow->ReleaseReferences();
}

GUIWindowRecord* CurrentWindow(const GUIDisplayState& state)
{
    return state.windows != nullptr ? state.windows->currentWindow : nullptr;
}

// Creates or updates the record for an id and returns the rectangle the window really has, which
// can differ from the declared one after a drag. The window function isn't run here.
Rectf DoWindow(GUIDisplayState& state, const GUIWindowDeclaration& declaration)
{
    using namespace GUIWindowsDetail;
    if (state.windows == nullptr)
        state.windows = new GUIWindowSet();
    GUIWindowSet& set = *state.windows;
    // CallWindow may be running from a loop over the window list, and adding a record would
    // invalidate that loop's iterators.
    if (set.currentWindow != nullptr)
    {
        ErrorString("GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a "
                    "OnGUI code path.");
        return Rectf(0, 0, 0, 0);
    }
    GUIWindowRecord* window = set.Find(declaration.id);
    // One OnGUI declaring an id twice would have the second window take the
    // first one's place unseen: the second is skipped, said once.
    if (window != nullptr && state.objectGUICall != 0 && window->declaredInCall == state.objectGUICall)
    {
        LogMessageOnce(FormatString("GUI.Window: the window id %d is declared twice in one OnGUI; the second "
                                    "declaration is skipped",
                                    int(declaration.id))
                           .c_str(),
                       kLogModeScriptingWarning);
        return window->rect;
    }
    if (window == nullptr)
    {
        if (declaration.modal && set.modalWindow != nullptr)
        {
            LogMessage("You cannot show two modal windows at once", 0, kWindowsFile, 0, kLogModeError, 0);
            return declaration.rect;
        }
        window = new GUIWindowRecord();
        window->id = declaration.id;
        window->instanceID = declaration.instanceID;
        // New windows open in front, as sorted windows have depths from 0 up.
        window->depth = -1;
        window->rect = declaration.rect;
        if (declaration.modal)
            set.modalWindow = window;
        else
        {
            set.windows.push_back(window);
            set.needsSort = true;
        }
    }
    else if (declaration.modal && window != set.modalWindow)
    {
        // An existing window turns modal by leaving the list, so that it is held in one place and
        // called once per pass. If another modal window is up, it stays an ordinary window.
        if (set.modalWindow == nullptr)
        {
            set.windows.erase(std::find(set.windows.begin(), set.windows.end(), window));
            set.modalWindow = window;
            set.needsSort = true;
        }
        else
            LogMessage("Attempting to show modal windows at once; the newer windows will not be modal", 0, kWindowsFile,
                       0, kLogModeError, 0);
    }
    // A drag or move wins over one declaration. A window declared at x = 10 and dragged to 30 is
    // returned at 30 by the next call, though that call still passes 10. The call after it takes
    // whatever it is given, so a caller that doesn't pass the returned rectangle back sees the
    // window jump to 10.
    if (window->rectOverridden)
        window->rectOverridden = false;
    else
        window->rect = declaration.rect;
    window->title = declaration.title;
    // The handles of the previous declaration go before the new ones are acquired, as a window can
    // be declared again before a pass has released them.
    window->ReleaseReferences();
    window->function.AcquireStrong(declaration.function);
    window->skin.AcquireStrong(declaration.skin);
    window->style.AcquireStrong(declaration.style);
    window->nativeStyle = declaration.nativeStyle;
    window->nativeFunction = declaration.nativeFunction;
    window->used = true;
    window->declaredInCall = state.objectGUICall;
    // Snapshot of the GUI state at the declaration. The window function runs after OnGUI has moved
    // on, and CallWindow restores these values for it.
    window->enabled = state.enabled;
    window->color = state.color;
    window->backgroundColor = state.backgroundColor;
    window->contentColor = state.contentColor;
    window->matrix = state.clipStack.GetMatrix();
    window->forceRect = declaration.forceRect ? 1 : 0;
    return window->rect;
}

// Runs one window's function for the current event. The set must exist, and the caller must hold a
// SavedGUIState, because the colours, enabled flag and matrix are overwritten here and not put
// back.
void CallWindow(GUIWindowRecord& window, GUIDisplayState& state)
{
    using namespace GUIWindowsDetail;
    GUIWindowSet& set = *state.windows;
    state.color = window.color;
    state.backgroundColor = window.backgroundColor;
    state.contentColor = window.contentColor;
    state.enabled = window.enabled;
    // Set before the hit test below, so that the mouse position and the window's rectangle are
    // compared under the same matrix.
    state.clipStack.SetMatrix(state.event, window.matrix);
    state.matrix = state.clipStack.GetMatrix();
    // Marks the window as running until the end of this function: DoWindow refuses declarations
    // meanwhile, and DragWindow finds its window through it.
    set.currentWindow = &window;
    const bool repaint = state.event.type == kGUIRepaint;
    const bool mouseInside = Contains(window.rect, state.event.mousePosition);
    if (repaint && mouseInside)
        state.mouseUsed = true;
    const bool savedFocusShown = state.keyboardFocusShown;
    const bool focused = set.focusedWindowID == window.id;
    // Keyboard focus shows in the focused window alone; the outer value comes back after the call.
    state.keyboardFocusShown = focused;
    if (repaint && window.nativeStyle != nullptr)
        window.nativeStyle->Draw(state, window.rect, window.title, mouseInside, false, focused, false);
    // Pushed after the frame is drawn, since the frame uses the window's rectangle in outer
    // coordinates, while the function works inside it.
    state.clipStack.Push(state.event, window.rect, Vector2f(0, 0), Vector2f(0, 0), false);
    GUIControlIDList* savedList = state.currentIDList;
    // The window has its own control id list, kept in its record, so its ids don't depend on which
    // controls the behaviours or other windows create.
    BeginObjectGUI(state, &window.idList);
    if (window.nativeFunction != nullptr)
        window.nativeFunction(state, window);
    else
        RunWindowFunction(window);
    // Clears names and tooltips the function left pending, so they don't carry over to the next
    // window. A managed exception ends in RunWindowFunction, so this unwinding also runs after
    // one.
    state.nextControlName.reset();
    state.mouseTooltip.reset();
    state.keyboardTooltip.reset();
    --state.guiDepth;
    state.currentIDList = savedList;
    state.keyboardFocusShown = savedFocusShown;
    state.clipStack.Pop(state.event);
    set.currentWindow = nullptr;
}

// Offers an input event to a single window, or does the preparation of a layout or repaint event.
// Sorting comes first because PickWindow relies on a front-to-back list with depths from 0.
void BeginWindows(GUIDisplayState& state, bool clip, bool noModal)
{
    using namespace GUIWindowsDetail;
    if (state.windows == nullptr)
        return;
    GUIWindowSet& set = *state.windows;
    SavedGUIState saved(state);
    if (clip)
        state.clipStack.BeginGUIPass(state.event, state.pixelsPerPoint);
    set.Sort();
    if (GUIWindowRecord* target = PickWindow(state, noModal); target != nullptr && HasFunction(*target))
        CallWindow(*target, state);
    if (set.modalWindow != nullptr)
    {
        // Read after the window has run: an event it used has changed type and stays used. A mouse
        // press or wheel event it left alone becomes ignored, so nothing behind a modal window
        // reacts. Release, move and drag still pass while a control is hot, which lets a control
        // that took the mouse earlier let go of it.
        const int type = state.event.type;
        const bool noHot = GetGUISharedState().hotControl == 0;
        if (type == kGUIMouseDown || type == kGUIScrollWheel ||
            (noHot && (type == kGUIMouseUp || type == kGUIMouseMove || type == kGUIMouseDrag)))
            state.event.type = kGUIIgnore;
    }
    saved.Restore();
    if (clip)
        state.clipStack.EndGUIPass(state.event);
}

void LayoutOrRepaintWindows(GUIDisplayState& state, bool noModal)
{
    using namespace GUIWindowsDetail;
    (void)noModal;
    if (state.windows == nullptr)
        return;
    GUIWindowSet& set = *state.windows;
    SavedGUIState saved(state);
    GUISharedState& shared = GetGUISharedState();
    // Kept in a local, because a window function can change the event's type before the tests at
    // the end.
    const int type = state.event.type;
    if (type == kGUILayout)
    {
        // Backwards, so erasing an entry doesn't shift the ones still to be visited.
        for (size_t i = set.windows.size(); i-- > 0;)
            if (!set.windows[i]->used)
            {
                DeleteWindow(set.windows[i]);
                set.windows.erase(set.windows.begin() + std::ptrdiff_t(i));
                set.needsSort = true;
            }
        // Checked after the deletions, so an id whose window has just gone doesn't keep the focus.
        bool focusRemains = false;
        for (GUIWindowRecord* window : set.windows)
            focusRemains |= window->id == set.focusedWindowID;
        if (!focusRemains)
            set.focusedWindowID = -1;
        if (set.modalWindow != nullptr && !set.modalWindow->used)
        {
            DeleteWindow(set.modalWindow);
            set.modalWindow = nullptr;
        }
        if (set.needsSort)
            set.Sort();
        if (set.modalWindow != nullptr && HasFunction(*set.modalWindow))
            CallWindow(*set.modalWindow, state);
        // A window function may not declare windows, so the list stays put.
        for (GUIWindowRecord* window : set.windows)
            if (HasFunction(*window))
                CallWindow(*window, state);
    }
    else if (type == kGUIRepaint)
    {
        // Found once, before the loop, as the search changes the matrix and each CallWindow sets
        // its own.
        GUIWindowRecord* hover = set.modalWindow != nullptr ? set.modalWindow : WindowUnderMouse(state);
        // Back to front, so the front window is painted last, over the others.
        for (size_t i = set.windows.size(); i-- > 0;)
        {
            GUIWindowRecord* window = set.windows[i];
            shared.allowHover = window == hover && set.modalWindow == nullptr;
            if (HasFunction(*window))
                CallWindow(*window, state);
        }
        shared.allowHover = set.modalWindow == nullptr;
    }
    saved.Restore();
    // Layout keeps the handles for the event that follows it. With a modal window up they are kept
    // too, because RepaintModalWindow still has to call its function and releases them afterwards.
    if (type != kGUILayout && set.modalWindow == nullptr)
        set.ReleaseReferences();
}

// Paints the modal window on its own, after the behaviours and the other windows, so that it lies
// on top. Hovering, turned off for everything behind it, is allowed again for this call.
void RepaintModalWindow(GUIDisplayState& state)
{
    using namespace GUIWindowsDetail;
    if (state.windows == nullptr)
        return;
    GUIWindowSet& set = *state.windows;
    SavedGUIState saved(state);
    if (state.event.type == kGUIRepaint && set.modalWindow != nullptr)
    {
        GetGUISharedState().allowHover = true;
        if (HasFunction(*set.modalWindow))
            CallWindow(*set.modalWindow, state);
    }
    saved.Restore();
    if (state.event.type != kGUILayout)
        set.ReleaseReferences();
}

void DragWindow(GUIDisplayState& state, const Rectf& rect)
{
    using namespace GUIWindowsDetail;
    GUIWindowRecord* window = CurrentWindow(state);
    if (window == nullptr)
    {
        ErrorString("Dragwindow can only be called within a window callback");
        return;
    }
    // Requested for every event type, before the switch, so the sequence of ids in the window
    // stays the same from one event to the next.
    const SInt32 id = GetControlID(state, 0, 2);
    GUISharedState& shared = GetGUISharedState();
    // The pass's own absolute position: unclipping the local one applies the
    // GUI matrix a second time, and a scaled window drifts from the pointer.
    const Vector2f absolute = state.clipStack.GetAbsoluteMousePosition();
    switch (GetTypeForControl(state, state.event, id))
    {
    case kGUIMouseDown:
        if (Contains(rect, state.event.mousePosition))
        {
            shared.hotControl = id;
            state.event.type = kGUIUsed;
            // The offset is the pointer's distance from the window's corner in absolute space.
            // With an identity matrix, a window at (100, 50) pressed at (110, 60) gives (10, 10);
            // dragging to (150, 80) then puts the corner at (140, 70).
            const Vector3f origin = window->matrix.MultiplyPoint3(Vector3f(window->rect.x, window->rect.y, 0));
            g_DragOffset = absolute - Vector2f(origin.x, origin.y);
            g_DragSize = Vector2f(window->rect.width, window->rect.height);
        }
        break;
    case kGUIMouseDrag:
        if (shared.hotControl == id)
        {
            Matrix4x4f inverse;
            // A matrix without an inverse, such as one with zero scale, falls back to identity, so
            // the absolute position is used as it is.
            if (!Matrix4x4f::Invert(window->matrix, inverse))
                inverse = Matrix4x4f::identity;
            const Vector2f p = absolute - g_DragOffset;
            const Vector3f origin = inverse.MultiplyPoint3(Vector3f(p.x, p.y, 0));
            window->rect = Rectf(origin.x, origin.y, g_DragSize.x, g_DragSize.y);
            // Without this the next declaration would put the window back where the script last
            // had it.
            window->rectOverridden = true;
            state.event.type = kGUIUsed;
        }
        break;
    case kGUIMouseUp:
        if (shared.hotControl == id)
        {
            shared.hotControl = 0;
            state.event.type = kGUIUsed;
        }
        break;
    default:
        break;
    }
}

void BringWindowToFront(GUIDisplayState& state, SInt32 id)
{
    if (state.windows == nullptr)
        return;
    GUIWindowSet& set = *state.windows;
    GUIWindowRecord* window = set.Find(id);
    // A modal window has no place in the list's order, so it is left alone.
    if (window == nullptr || window == set.modalWindow)
        return;
    // One less than the smallest depth, with 0 as the upper bound: depths 0, 1, 2 give -1, and a
    // second call before the next sort gives -2, in front of the first.
    SInt32 depth = 0;
    for (GUIWindowRecord* other : set.windows)
        depth = std::min(depth, other->depth);
    window->depth = depth - 1;
    set.needsSort = true;
}

void BringWindowToBack(GUIDisplayState& state, SInt32 id)
{
    if (state.windows == nullptr)
        return;
    GUIWindowSet& set = *state.windows;
    GUIWindowRecord* window = set.Find(id);
    if (window == nullptr || window == set.modalWindow)
        return;
    // The mirror case: depths 0, 1, 2 give 3, which the next sort turns into the last index.
    SInt32 depth = 0;
    for (GUIWindowRecord* other : set.windows)
        depth = std::max(depth, other->depth);
    window->depth = depth + 1;
    set.needsSort = true;
}

void FocusWindow(GUIDisplayState& state, SInt32 id)
{
    if (state.windows == nullptr)
        return;
    GUIWindowSet& set = *state.windows;
    // While a modal window is up, no other window can take the focus. The id isn't looked up here;
    // a layout pass clears one that matches no listed window.
    if (set.modalWindow == nullptr || set.modalWindow->id == id)
        set.focusedWindowID = id;
}

Rectf GetWindowRect(const GUIDisplayState& state, SInt32 id)
{
    const GUIWindowRecord* window = state.windows != nullptr ? state.windows->Find(id) : nullptr;
    return window != nullptr ? window->rect : Rectf(0, 0, 0, 0);
}

void MoveWindow(GUIDisplayState& state, SInt32 id, const Rectf& rect)
{
    GUIWindowRecord* window = state.windows != nullptr ? state.windows->Find(id) : nullptr;
    if (window == nullptr)
        return;
    // An equal rectangle sets no override, so the next declaration can still place the window.
    if (window->rect.x != rect.x || window->rect.y != rect.y || window->rect.width != rect.width ||
        window->rect.height != rect.height)
    {
        window->rect = rect;
        window->rectOverridden = true;
    }
}
