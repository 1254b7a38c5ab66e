#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputAxis.h"
#include "Runtime/Input/KeyNameMap.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/Vector2f.h"

class PlatformInputSource;

// Turns raw input into what scripts ask for: key state (held, went down and
// went up this frame), the mouse simulated from touches, joystick axes and
// the named virtual axes. Also carries the quit and unload requests and the
// text-input state.
class InputManager : public GlobalGameManager
{
    REGISTER_CLASS(InputManager, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    enum
    {
        kJoystickRowCount = 12,
        // 28 axes of sticks, buttons and motion, and the X button's own.
        kJoystickAxisCount = 29,
        kKeyWordCount = (kKeyCodeCount + 31) / 32,
    };

    InputManager(MemoryLabel label, ObjectCreationMode mode);
    ~InputManager() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;

    void MakeDefaultAxes();
    void AddSubmitCancelAxes();
    // Drops the frame's input: axis values, key bits, joystick positions and
    // mouse deltas; the mouse position stays.
    void ResetInputAxes();

    // End of frame: clears the went-down and went-up bits, the deltas and
    // the typed text.
    void NewFrame();
    // Rebuilds the combined joystick row, then updates every axis.
    void ProcessInput();

    // Fed by the platform between frames. Codes outside 1-569 are ignored.
    void SetKeyState(int code, bool pressed);
    void SetJoystickPosition(int joyNum, int axis, float value);
    float GetJoystickPosition(int joyNum, int axis) const;
    // Touches drive mouse buttons 0-2, the mouse position and the GUI mouse
    // events (see the implementation for the rules).
    void SimulateMouseWithTouches(int displayIndex, const PlatformInputSource* source);
    // Lets go of the mouse buttons the touches hold, with no went-down or
    // went-up for the frame playing: the touches are gone, not lifted. The
    // GUI's queued presses, drags and releases of them go too, and a button
    // they held (or released this frame) is let go off the screen, so that
    // no GUI pairs a press of theirs with a later release as a click.
    void ForgetSimulatedMouseButtons();

    // Key queries; false for codes outside 0-569.
    bool GetKey(int code) const;
    bool GetKeyDown(int code) const;
    bool GetKeyUp(int code) const;
    bool GetAnyKey() const;
    bool GetAnyKeyDown() const;

    // Axis and button queries by name; 0 or false for unknown names.
    float GetAxis(const char* name) const;
    float GetAxisRaw(const char* name) const;
    bool GetButton(const char* name) const;
    bool GetButtonDown(const char* name) const;
    bool GetButtonUp(const char* name) const;

    const Vector2f& GetMouseDelta() const { return m_MouseDelta; }
    const Vector2f& GetMouseScrollDelta() const { return m_MouseScrollDelta; }
    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }

    dynamic_array<InputAxis>& GetAxes() { return m_Axes; }

    const core::string& GetInputString() const { return m_InputString; }
    void AppendInputString(const char* text) { m_InputString += text; }
    const core::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const char* text) { m_CompositionString = text; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool input) { m_TextFieldInput = input; }
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }
    bool GetIMEIsSelected() const { return m_IMEIsSelected; }
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }

    // Quit stops the engine and the application, unload only the engine, at
    // the end of the frame; cancelling clears both.
    bool GetShouldQuit() const { return m_QuitRequested; }
    bool GetShouldUnload() const { return m_UnloadRequested; }
    void RequestQuit() { m_UnloadRequested = m_QuitRequested = true; }
    void RequestUnload() { m_UnloadRequested = true; }
    void CancelQuit() { m_UnloadRequested = m_QuitRequested = false; }

private:
    void AppendDefaultAxes(int first, int end);
    template <class Predicate> float FindAxisValue(const char* name, Predicate valueOf) const;
    // Whether any of the axis's buttons has its bit set in bits.
    static bool AnyButton(const InputAxis& axis, const UInt32* bits);
    static bool IsValidKey(int code) { return code >= 0 && code < kKeyCodeCount; }
    void QueueMouseEvent(int displayIndex, int type, int button, int clickCount, int screenHeight);

    dynamic_array<InputAxis> m_Axes;
    UInt32 m_KeyHeld[kKeyWordCount];
    UInt32 m_KeyDown[kKeyWordCount];
    UInt32 m_KeyUp[kKeyWordCount];
    Vector2f m_MouseDelta;
    Vector2f m_MouseScrollDelta;
    Vector2f m_MousePosition;
    dynamic_array<dynamic_array<float>> m_JoystickPositions;
    core::string m_InputString;
    core::string m_CompositionString;
    Vector2f m_CompositionCursorPos;
    bool m_TextFieldInput;
    int m_IMECompositionMode;
    bool m_IMEIsSelected;
    bool m_UnloadRequested;
    bool m_QuitRequested;
    bool m_SimulateMouseWithTouches;

    // Touch simulation state between frames.
    int m_LastSimulatedTouchCount;
    bool m_LastSimulatedButtons[2];
    int m_LastSimulatedDisplay = 0;
    Vector2f m_LastSimulatedPosition;
};

// The manager of slot 1; null before it exists.
InputManager* GetInputManager();

// The platform's per-frame call: simulates the mouse from the installed
// platform source's touches on the slot-1 manager.
void SimulateMouseWithTouches(int displayIndex);

// The platform's controller names followed by the names of the engine's own
// joystick list (empty for a disconnected entry).
void GetJoystickNames(dynamic_array<core::string>& names);

// The cursor the player settings choose; nothing on this platform draws it.
struct CursorRecord
{
    int cursorMode = 0;
    InstanceID texture = kInstanceIDNone;
    Vector2f hotSpot = Vector2f(0.0f, 0.0f);
};
struct CursorState
{
    CursorRecord defaultCursor;
    CursorRecord currentCursor;
    bool changed = false;
};
// Creates the record on first use; a texture other than none becomes the
// default and current cursor.
void SetDefaultCursor(InstanceID texture, const Vector2f& hotSpot);
// Null before the first SetDefaultCursor.
const CursorState* GetCursorState();
