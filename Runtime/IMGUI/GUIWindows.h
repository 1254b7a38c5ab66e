#pragma once

#include <memory>
#include <vector>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Rectf.h"
#include "Runtime/scripting/ScriptingTypes.h"

// The floating windows of one display, kept between frames: position,
// depth, focus and drag state. Scripts declare them every frame; a window
// not declared in a frame's layout pass goes away.
struct GUIWindowRecord
{
    SInt32 id = 0;
    SInt32 instanceID = 0;
    GUIControlIDList idList;
    Rectf rect;
    SInt32 depth = -1;
    GUIContent title;
    bool used = false;
    // The object GUI call that declared it last (GUIDisplayState).
    UInt32 declaredInCall = 0;
    // Dragged or moved: the next declaration keeps this rectangle.
    bool rectOverridden = false;
    UInt8 forceRect = 0;
    // Kept alive for one dispatch.
    ScriptingGCHandle function, skin, style;
    ColorRGBA color = ColorRGBA(1, 1, 1, 1), backgroundColor = ColorRGBA(1, 1, 1, 1),
              contentColor = ColorRGBA(1, 1, 1, 1);
    Matrix4x4f matrix = Matrix4x4f::identity;
    bool enabled = true;
    // The style the window draws with natively (tests and native windows);
    // null draws no frame.
    GUIStyle* nativeStyle = nullptr;
    // A native window function (tests and native windows), run instead of the
    // managed delegate when set.
    void (*nativeFunction)(GUIDisplayState& state, GUIWindowRecord& window) = nullptr;

    void ReleaseReferences();
};

class GUIWindowSet
{
public:
    ~GUIWindowSet();

    // Non-modal windows, front (index 0) to back.
    std::vector<GUIWindowRecord*> windows;
    SInt32 focusedWindowID = -1;
    bool needsSort = false;
    GUIWindowRecord* currentWindow = nullptr;
    GUIWindowRecord* modalWindow = nullptr;

    GUIWindowRecord* Find(SInt32 id) const;
    void Sort();
    void ReleaseReferences();
};

// What a declaration passes.
struct GUIWindowDeclaration
{
    SInt32 id = 0;
    SInt32 instanceID = 0;
    Rectf rect;
    ScriptingObjectPtr function = nullptr;
    GUIContent title;
    ScriptingObjectPtr style = nullptr;
    ScriptingObjectPtr skin = nullptr;
    bool forceRect = false;
    bool modal = false;
    GUIStyle* nativeStyle = nullptr;
    void (*nativeFunction)(GUIDisplayState& state, GUIWindowRecord& window) = nullptr;
};

Rectf DoWindow(GUIDisplayState& state, const GUIWindowDeclaration& declaration);
void DragWindow(GUIDisplayState& state, const Rectf& rect);
void BringWindowToFront(GUIDisplayState& state, SInt32 id);
void BringWindowToBack(GUIDisplayState& state, SInt32 id);
void FocusWindow(GUIDisplayState& state, SInt32 id);
Rectf GetWindowRect(const GUIDisplayState& state, SInt32 id);
void MoveWindow(GUIDisplayState& state, SInt32 id, const Rectf& rect);
GUIWindowRecord* CurrentWindow(const GUIDisplayState& state);

// The dispatcher's window passes.
void BeginWindows(GUIDisplayState& state, bool clip, bool noModal);
void LayoutOrRepaintWindows(GUIDisplayState& state, bool noModal);
void RepaintModalWindow(GUIDisplayState& state);
void CallWindow(GUIWindowRecord& window, GUIDisplayState& state);
