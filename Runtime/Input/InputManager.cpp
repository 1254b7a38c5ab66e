/*
 * Holds the frame's key, mouse and joystick state, derives the named axes from it and turns
 * touches into mouse input. NewFrame clears what belongs to one frame, the setters record new
 * state, and ProcessInput then merges the joysticks and updates the axes, whose values the queries
 * by name return. Touch simulation writes the same mouse button bits as SetKeyState and also
 * queues mouse events for the GUI; its m_LastSimulated fields remember the previous call, so that
 * presses, releases and drags can be told apart.
 */
#include "Runtime/Input/InputManager.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/PlatformInputSource.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/core/init/StaticObjectHolder.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/utilities/BitArray.h"

IMPLEMENT_REGISTER_CLASS(InputManager, 13, 0);

namespace
{
constexpr int kCurrentVersion = 2;
// Stored layouts up to this version lack the Submit and Cancel axes.
constexpr int kVersionWithoutSubmitCancel = 1;

// Key codes of the default axes.
enum DefaultKeys
{
    kKeyReturn = 13,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyA = 97,
    kKeyD = 100,
    kKeyS = 115,
    kKeyW = 119,
    kKeyPadEnter = 271,
    kKeyUp = 273,
    kKeyDown = 274,
    kKeyRight = 275,
    kKeyLeft = 276,
    kKeyLeftShift = 304,
    kKeyLeftCtrl = 306,
    kKeyLeftAlt = 308,
};

// The table below fills this by position, so the order of the fields is the order of the columns.
// The type column holds the InputAxis::AxisType values 0 to 2.
struct DefaultAxis
{
    const char* name;
    int positive, negative, altPositive, altNegative;
    float gravity, dead, sensitivity;
    bool snap, invert;
    int type, axis;
};

// Names repeat on purpose: "Horizontal" has a key row and a joystick row, and a query by name
// takes whichever is further from 0. A sensitivity of 1000 makes a button axis practically
// immediate: at a delta of 0.01 the step is 10, which is clamped to 1.
const DefaultAxis kDefaultAxes[] = {
    {"Horizontal", kKeyRight, kKeyLeft, kKeyD, kKeyA, 3, 0.001f, 3, true, false, 0, 0},
    {"Vertical", kKeyUp, kKeyDown, kKeyW, kKeyS, 3, 0.001f, 3, true, false, 0, 0},
    {"Fire1", kKeyLeftCtrl, 0, kMouseButtonKey0, 0, 1000, 0.001f, 1000, false, false, 0, 0},
    {"Fire2", kKeyLeftAlt, 0, kMouseButtonKey0 + 1, 0, 1000, 0.001f, 1000, false, false, 0, 0},
    {"Fire3", kKeyLeftShift, 0, kMouseButtonKey0 + 2, 0, 1000, 0.001f, 1000, false, false, 0, 0},
    {"Jump", kKeySpace, 0, 0, 0, 1000, 0.001f, 1000, false, false, 0, 0},
    {"Mouse X", 0, 0, 0, 0, 0, 0, 0.1f, false, false, 1, 0},
    {"Mouse Y", 0, 0, 0, 0, 0, 0, 0.1f, false, false, 1, 1},
    {"Mouse ScrollWheel", 0, 0, 0, 0, 0, 0, 0.1f, false, false, 1, 2},
    {"Horizontal", 0, 0, 0, 0, 0, 0.19f, 1, false, false, 2, 0},
    {"Vertical", 0, 0, 0, 0, 0, 0.19f, 1, false, true, 2, 1},
    {"Fire1", kJoystickAnyButton0, 0, 0, 0, 1000, 0.001f, 1000, false, false, 0, 0},
    {"Fire2", kJoystickAnyButton0 + 1, 0, 0, 0, 1000, 0.001f, 1000, false, false, 0, 0},
    {"Fire3", kJoystickAnyButton0 + 2, 0, 0, 0, 1000, 0.001f, 1000, false, false, 0, 0},
    {"Jump", kJoystickAnyButton0 + 3, 0, 0, 0, 1000, 0.001f, 1000, false, false, 0, 0},
    {"Submit", kKeyReturn, 0, kJoystickAnyButton0, 0, 1000, 0.001f, 1000, false, false, 0, 0},
    {"Submit", kKeyPadEnter, 0, kKeySpace, 0, 1000, 0.001f, 1000, false, false, 0, 0},
    {"Cancel", kKeyEscape, 0, kJoystickAnyButton0 + 1, 0, 1000, 0.001f, 1000, false, false, 0, 0},
};
constexpr int kDefaultAxisCount = sizeof(kDefaultAxes) / sizeof(kDefaultAxes[0]);
// Index of the first "Submit" row. The 15 rows before it form the older set, so a row added or
// removed ahead of it has to change this number, and the Submit and Cancel rows must stay at the
// end.
constexpr int kFirstSubmitCancelAxis = 15;

// Controller entries of the engine's own; nothing on this platform fills it.
struct JoystickEntry
{
    core::string name;
    bool connected = false;
};
struct JoystickList
{
    dynamic_array<JoystickEntry> entries{kMemInput};
};
StaticObjectHolder<JoystickList> gJoystickList(kMemInput, "", "", kStaticObjectCreateAtInit, 0);
StaticObjectHolder<CursorState> gCursorState(kMemInput, "", "", kStaticObjectCreateOnAccess, 0);

// Tests whole words, including bits past the last key code; these stay 0 because SetKeyState
// refuses codes outside the table.
bool AnyBitSet(const UInt32* bits)
{
    for (int i = 0; i < InputManager::kKeyWordCount; ++i)
    {
        if (bits[i] != 0)
            return true;
    }
    return false;
}
} // namespace

InputManager::InputManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Axes(label), m_MouseDelta(0.0f, 0.0f), m_MouseScrollDelta(0.0f, 0.0f),
      m_MousePosition(0.0f, 0.0f), m_JoystickPositions(kMemInput), m_InputString(kMemString),
      m_CompositionString(kMemString), m_CompositionCursorPos(0.0f, 0.0f), m_TextFieldInput(false),
      m_IMECompositionMode(0), m_IMEIsSelected(false), m_UnloadRequested(false), m_QuitRequested(false),
      m_SimulateMouseWithTouches(true), m_LastSimulatedTouchCount(0), m_LastSimulatedButtons{false, false},
      m_LastSimulatedPosition(0.0f, 0.0f)
{
    MakeDefaultAxes();
    ClearBitArray(m_KeyHeld, kKeyCodeCount);
    ClearBitArray(m_KeyDown, kKeyCodeCount);
    ClearBitArray(m_KeyUp, kKeyCodeCount);
    // Row 0 is the combination of all joysticks and the rows from 1 on belong to single ones. The
    // rows get their full size here, so the accessors can check an index against the real sizes.
    m_JoystickPositions.resize(kJoystickRowCount, dynamic_array<float>(kMemInput));
    for (dynamic_array<float>& row : m_JoystickPositions)
        row.resize(kJoystickAxisCount, 0.0f);
}

InputManager::~InputManager() {}

void InputManager::InitializeClass()
{
    CreateKeyNameMap();
}

void InputManager::CleanupClass()
{
    DestroyKeyNameMap();
}

void InputManager::Reset()
{
    Super::Reset();
    // MakeDefaultAxes appends, so without this the defaults would be added behind the existing
    // axes.
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefaultAxes();
}

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    // A stored response that is not a number would make the axis report NaN
    // (or an infinite value) every frame from then on.
    const StoredValueSite site(*this);
    // A freshly built axis supplies the replacements: gravity 0, dead 0.001 and sensitivity 0.1.
    const InputAxis defaults;
    for (size_t i = 0; i < m_Axes.size(); ++i)
    {
        InputAxis& axis = m_Axes[i];
        // Puts the index into the name, for example m_Axes[3], so that a report points at the axis
        // concerned.
        const core::string field = FormatString("m_Axes[%zu]", i);
        axis.gravity = StoredValueCheck::Finite(site, (field + ".gravity").c_str(), axis.gravity, defaults.gravity);
        axis.dead = StoredValueCheck::Finite(site, (field + ".dead").c_str(), axis.dead, defaults.dead);
        axis.sensitivity =
            StoredValueCheck::Finite(site, (field + ".sensitivity").c_str(), axis.sensitivity, defaults.sensitivity);
    }
    // Loaded settings start from rest, with no key held and each axis at 0.
    ResetInputAxes();
}

// Takes the rows from first up to but not including end, and adds them behind the axes already
// present.
void InputManager::AppendDefaultAxes(int first, int end)
{
    for (int i = first; i < end; ++i)
    {
        const DefaultAxis& d = kDefaultAxes[i];
        // The reference holds until the next emplace_back, which may move the array, so it is
        // taken anew for each row. joyNum is left at the constructor's 0, which reads the combined
        // joystick row.
        InputAxis& axis = m_Axes.emplace_back(d.name);
        axis.positiveButton = d.positive;
        axis.negativeButton = d.negative;
        axis.altPositiveButton = d.altPositive;
        axis.altNegativeButton = d.altNegative;
        axis.gravity = d.gravity;
        axis.dead = d.dead;
        axis.sensitivity = d.sensitivity;
        axis.snap = d.snap;
        axis.invert = d.invert;
        axis.type = d.type;
        axis.axis = d.axis;
    }
}

void InputManager::MakeDefaultAxes()
{
    AppendDefaultAxes(0, kFirstSubmitCancelAxis);
    AddSubmitCancelAxes();
}

void InputManager::AddSubmitCancelAxes()
{
    AppendDefaultAxes(kFirstSubmitCancelAxis, kDefaultAxisCount);
}

void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
        axis.value = 0.0f;
    // Held keys are dropped without an up mark, so GetKeyUp does not report them as released.
    ClearBitArray(m_KeyHeld, kKeyCodeCount);
    ClearBitArray(m_KeyDown, kKeyCodeCount);
    ClearBitArray(m_KeyUp, kKeyCodeCount);
    for (dynamic_array<float>& row : m_JoystickPositions)
    {
        for (float& value : row)
            value = 0.0f;
    }
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_MouseScrollDelta = Vector2f(0.0f, 0.0f);
}

// Held keys and joystick positions carry over to the next frame; the down and up marks, the deltas
// and the typed text do not. It has to run before the new frame's input is recorded, or it would
// wipe it.
void InputManager::NewFrame()
{
    ClearBitArray(m_KeyDown, kKeyCodeCount);
    ClearBitArray(m_KeyUp, kKeyCodeCount);
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_MouseScrollDelta = Vector2f(0.0f, 0.0f);
    m_InputString = core::string(kMemString);
}

void InputManager::ProcessInput()
{
    // Row 0 holds, per axis, the value furthest from 0 over all joysticks;
    // the lower-numbered joystick wins ties.
    dynamic_array<float>& combined = m_JoystickPositions[0];
    // Starts from 0 so that a larger value from the previous frame cannot win the comparison
    // below.
    for (float& value : combined)
        value = 0.0f;
    for (size_t row = 1; row < m_JoystickPositions.size(); ++row)
    {
        const dynamic_array<float>& values = m_JoystickPositions[row];
        const size_t columns = values.size() < combined.size() ? values.size() : combined.size();
        for (size_t c = 0; c < columns; ++c)
        {
            // Compares sizes but keeps the sign: 0.3 and -0.8 combine to -0.8. The strict
            // comparison is what leaves a tie with the earlier row.
            if (std::fabs(values[c]) > std::fabs(combined[c]))
                combined[c] = values[c];
        }
    }

    const TimeManager* time = GetTimeManager();
    // Without a time manager the delta is 0, so the key axes do not ramp.
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // Runs after the merge, because axes with joyNum 0 read row 0.
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

void InputManager::SetKeyState(int code, bool pressed)
{
    // Code 0 is no key; anything outside the table would write past the bits.
    if (code <= 0 || code >= kKeyCodeCount)
        return;
    const UInt32 key = static_cast<UInt32>(code);
    // A mark is set just when the held state changes, so a repeated press of a held key adds no
    // second down mark. A key pressed and released within one frame ends with both marks set and
    // the held bit clear.
    if (pressed)
    {
        if (!GetBit(m_KeyHeld, key))
            SetBit(m_KeyDown, key);
        SetBit(m_KeyHeld, key);
    }
    else
    {
        if (GetBit(m_KeyHeld, key))
            SetBit(m_KeyUp, key);
        ClearBit(m_KeyHeld, key);
    }
}

void InputManager::SetJoystickPosition(int joyNum, int axis, float value)
{
    if (joyNum < 0 || static_cast<size_t>(joyNum) >= m_JoystickPositions.size())
        return;
    dynamic_array<float>& row = m_JoystickPositions[joyNum];
    if (axis < 0 || static_cast<size_t>(axis) >= row.size())
        return;
    row[axis] = value;
}

// An unknown joystick or axis reads as 0, the rest position, so a badly configured axis stays
// still instead of reading outside the rows.
float InputManager::GetJoystickPosition(int joyNum, int axis) const
{
    if (joyNum < 0 || static_cast<size_t>(joyNum) >= m_JoystickPositions.size())
        return 0.0f;
    const dynamic_array<float>& row = m_JoystickPositions[joyNum];
    if (axis < 0 || static_cast<size_t>(axis) >= row.size())
        return 0.0f;
    return row[axis];
}

bool InputManager::GetKey(int code) const
{
    if (!IsValidKey(code))
        return false;
    // The down mark is included so that a key pressed and released within the same frame still
    // counts as held during it.
    return GetBit(m_KeyHeld, static_cast<UInt32>(code)) || GetBit(m_KeyDown, static_cast<UInt32>(code));
}

bool InputManager::GetKeyDown(int code) const
{
    return IsValidKey(code) && GetBit(m_KeyDown, static_cast<UInt32>(code));
}

bool InputManager::GetKeyUp(int code) const
{
    return IsValidKey(code) && GetBit(m_KeyUp, static_cast<UInt32>(code));
}

bool InputManager::GetAnyKey() const
{
    return AnyBitSet(m_KeyHeld) || AnyBitSet(m_KeyDown);
}

bool InputManager::GetAnyKeyDown() const
{
    return AnyBitSet(m_KeyDown);
}

// Of the axes with this name, returns the value furthest from 0, with its sign: 0.4 from the keys
// and -0.7 from the stick give -0.7. On a tie the earlier axis wins, and an unknown name gives 0.
template <class Predicate> float InputManager::FindAxisValue(const char* name, Predicate valueOf) const
{
    if (name == nullptr)
        return 0.0f;
    const UInt32 hash = HashAxisName(name);
    float best = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        // The hash rejects most axes cheaply; the name is compared as well because two names can
        // share a hash.
        if (axis.GetNameHash() != hash || axis.GetName() != name)
            continue;
        const float value = valueOf(axis);
        if (std::fabs(value) > std::fabs(best))
            best = value;
    }
    return best;
}

float InputManager::GetAxis(const char* name) const
{
    return FindAxisValue(name, [](const InputAxis& axis) { return axis.value; });
}

float InputManager::GetAxisRaw(const char* name) const
{
    // For key axes the raw value is -1, 0 or 1 without the ramp. For mouse and joystick axes
    // rawValue lacks sensitivity and dead zone, so the processed value is returned instead.
    return FindAxisValue(name, [](const InputAxis& axis)
                         { return axis.type == InputAxis::kKeyOrButton ? axis.rawValue : axis.value; });
}

// Negative buttons count as well, so holding left makes "Horizontal" a pressed button. Unused
// slots hold 0, a code whose bit SetKeyState does not set.
bool InputManager::AnyButton(const InputAxis& axis, const UInt32* bits)
{
    const int buttons[] = {axis.positiveButton, axis.negativeButton, axis.altPositiveButton, axis.altNegativeButton};
    for (int code : buttons)
    {
        if (IsValidKey(code) && GetBit(bits, static_cast<UInt32>(code)))
            return true;
    }
    return false;
}

bool InputManager::GetButton(const char* name) const
{
    if (name == nullptr)
        return false;
    const UInt32 hash = HashAxisName(name);
    // Takes axes of any type, unlike GetButtonDown and GetButtonUp, which skip those that are not
    // of the key type.
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.GetNameHash() == hash && axis.GetName() == name &&
            (AnyButton(axis, m_KeyHeld) || AnyButton(axis, m_KeyDown)))
            return true;
    }
    return false;
}

bool InputManager::GetButtonDown(const char* name) const
{
    if (name == nullptr)
        return false;
    const UInt32 hash = HashAxisName(name);
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.type == InputAxis::kKeyOrButton && axis.GetNameHash() == hash && axis.GetName() == name &&
            AnyButton(axis, m_KeyDown))
            return true;
    }
    return false;
}

bool InputManager::GetButtonUp(const char* name) const
{
    if (name == nullptr)
        return false;
    const UInt32 hash = HashAxisName(name);
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.type == InputAxis::kKeyOrButton && axis.GetNameHash() == hash && axis.GetName() == name &&
            AnyButton(axis, m_KeyUp))
            return true;
    }
    return false;
}

// Builds the event from the manager's current mouse position and delta, so these must be up to
// date before the call. Without a queue the event is dropped.
void InputManager::QueueMouseEvent(int displayIndex, int type, int button, int clickCount, int screenHeight)
{
    GUIEventManager* queue = GetGUIEventManager();
    if (queue == nullptr)
        return;
    NativeEvent event;
    event.Init(displayIndex);
    event.type = type;
    event.button = button;
    // Flips y, since events measure it from the other edge of the screen: with a height of 1080, a
    // y of 100 becomes 980.
    event.mousePosition = Vector2f(m_MousePosition.x, static_cast<float>(screenHeight) - m_MousePosition.y);
    event.delta = m_MouseDelta;
    event.pressure = 1.0f;
    event.clickCount = clickCount;
    queue->QueueEvent(event);
}

// Works in a fixed order: button bits, then position and delta, then the motion event, then
// presses and releases. Events therefore carry the new position, and the GUI sees the mouse arrive
// before the button changes. A null source counts as no touches, which releases what was held.
void InputManager::SimulateMouseWithTouches(int displayIndex, const PlatformInputSource* source)
{
    const int activeCount = source != nullptr ? source->GetActiveTouchCount() : 0;
    const int touchCount = source != nullptr ? source->GetTouchCount() : 0;
    m_LastSimulatedDisplay = displayIndex;

    // Touch i holds mouse button i down.
    bool pressed[3];
    // Going from two touches to one keeps button 0 down, releases button 1 and leaves button 2
    // alone. Buttons that no touch had pressed are not released, so a real mouse keeps its state.
    for (int b = 0; b < 3; ++b)
    {
        pressed[b] = b < activeCount;
        if (!m_SimulateMouseWithTouches)
            continue;
        if (pressed[b])
            SetKeyState(kMouseButtonKey0 + b, true);
        else if (b < m_LastSimulatedTouchCount)
            SetKeyState(kMouseButtonKey0 + b, false);
    }
    m_LastSimulatedTouchCount = activeCount;

    // The mouse sits at the mean position of the positional touches.
    int clickCount = 1;
    if (touchCount > 0)
    {
        Vector2f sum(0.0f, 0.0f);
        int summed = 0;
        for (int i = 0; i < touchCount; ++i)
        {
            Touch touch;
            if (!source->GetTouch(i, touch))
                continue;
            // The highest tap count among the active touches becomes the click count of the
            // events, and it is at least 1. It is read before the indirect touches are skipped, so
            // they count here although they do not move the mouse.
            if (i < activeCount && touch.tapCount > clickCount)
                clickCount = touch.tapCount;
            if (touch.type == Touch::kIndirect)
                continue;
            // Touches at (100, 200) and (300, 400) put the mouse at (200, 300).
            sum += touch.position;
            ++summed;
        }
        // Divided by the touches summed: an indirect touch must not pull the
        // mouse towards the origin.
        const Vector2f position = summed > 0 ? Vector2f(sum.x / summed, sum.y / summed) : m_MousePosition;
        m_MousePosition = position;
        m_MouseDelta = Vector2f(position.x - m_LastSimulatedPosition.x, position.y - m_LastSimulatedPosition.y);
        m_LastSimulatedPosition = position;
        m_MouseScrollDelta = Vector2f(0.0f, 0.0f);
    }

    const int screenHeight = source != nullptr ? source->GetScreenHeight() : 0;
    // A squared length, so the limit of 0.000001 below stands for a movement of 0.001.
    const float motion = m_MouseDelta.x * m_MouseDelta.x + m_MouseDelta.y * m_MouseDelta.y +
                         m_MouseScrollDelta.x * m_MouseScrollDelta.x + m_MouseScrollDelta.y * m_MouseScrollDelta.y;
    if (motion > 0.000001f)
    {
        int type = NativeEvent::kMouseMove;
        int button = 0;
        // A drag needs the button down in this call and in the previous one. On the call that
        // presses it, the motion is still a plain move, followed by the mouse down below. If both
        // buttons drag, button 1 is the one reported.
        if (pressed[0] && m_LastSimulatedButtons[0])
            type = NativeEvent::kMouseDrag;
        if (pressed[1] && m_LastSimulatedButtons[1])
        {
            type = NativeEvent::kMouseDrag;
            button = 1;
        }
        QueueMouseEvent(displayIndex, type, button, clickCount, screenHeight);
    }

    // Two buttons get events, although the loop above sets key bits for three.
    for (int b = 0; b < 2; ++b)
    {
        if (pressed[b] == m_LastSimulatedButtons[b])
            continue;
        QueueMouseEvent(displayIndex, pressed[b] ? NativeEvent::kMouseDown : NativeEvent::kMouseUp, b, clickCount,
                        screenHeight);
        if (!pressed[b])
        {
            // Moves the GUI's idea of the mouse off the screen, so nothing
            // stays hovered after the finger left.
            GUIEventManager* queue = GetGUIEventManager();
            if (queue != nullptr)
            {
                NativeEvent away;
                away.Init(displayIndex);
                away.type = NativeEvent::kMouseUp;
                away.mousePosition = Vector2f(FLT_MAX, FLT_MAX);
                queue->QueueEvent(away);
            }
        }
        // Updated after the comparison, so that the next call sees a change once and not again.
        m_LastSimulatedButtons[b] = pressed[b];
    }
}

// Drops simulated presses as if they had not happened: key bits, remembered buttons and queued
// events. If the GUI may have seen a press, it gets one release far off the screen instead.
void InputManager::ForgetSimulatedMouseButtons()
{
    // Limited to the buttons that touches held, and skipped when simulation is off, so bits set by
    // a real mouse survive. All three marks are cleared, so no query reports a press or a release.
    for (int b = 0; m_SimulateMouseWithTouches && b < 3 && b < m_LastSimulatedTouchCount; ++b)
    {
        const UInt32 key = static_cast<UInt32>(kMouseButtonKey0 + b);
        ClearBit(m_KeyHeld, key);
        ClearBit(m_KeyDown, key);
        ClearBit(m_KeyUp, key);
    }
    m_LastSimulatedTouchCount = 0;
    bool release = false;
    for (bool& held : m_LastSimulatedButtons)
    {
        release = release || held;
        held = false;
    }
    GUIEventManager* queue = GetGUIEventManager();
    if (queue == nullptr)
        return;
    // Goes backwards because removing an event shifts those behind it. The test before the
    // decrement lets the unsigned index end at 0.
    for (UInt32 i = queue->GetEventCount(); i-- > 0;)
    {
        const int type = queue->GetEvent(i).type;
        // Plain moves stay queued; they press and release nothing.
        if (type != NativeEvent::kMouseDown && type != NativeEvent::kMouseUp && type != NativeEvent::kMouseDrag)
            continue;
        // A queued release means its button is already marked as up, yet the GUI has not seen it.
        // As it is removed here, the release below has to take its place.
        release = release || type == NativeEvent::kMouseUp;
        queue->RemoveEvent(i);
    }
    if (!release)
        return;
    // Off the screen: a control the press made hot lets go without a click.
    NativeEvent away;
    // This method gets no display, so the one of the last simulation is used.
    away.Init(m_LastSimulatedDisplay);
    away.type = NativeEvent::kMouseUp;
    away.mousePosition = Vector2f(FLT_MAX, FLT_MAX);
    queue->QueueEvent(away);
}

template <class TransferFunction> void InputManager::Transfer(TransferFunction& transfer)
{
    // The manager bases store nothing of their own.
    transfer.SetVersion(kCurrentVersion);
    // The axes hold names, numbers and flags but no object references, so there is nothing to
    // remap.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    else
    {
        TRANSFER(m_Axes);
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        {
            // Comes after the stored axes are read, so the three Submit and Cancel rows land
            // behind the user's own, the same order as in the default set.
            if (transfer.IsStoredVersionAtMost(kVersionWithoutSubmitCancel))
                AddSubmitCancelAxes();
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(InputManager)

InputManager* GetInputManager()
{
    GameManager* manager = GetManagerFromTable(kInputManager);
    // The type is checked before the cast below, so a slot holding another class gives null rather
    // than a wrong pointer.
    if (manager == nullptr || !manager->Is<InputManager>())
        return nullptr;
    return static_cast<InputManager*>(manager);
}

void SimulateMouseWithTouches(int displayIndex)
{
    InputManager* input = GetInputManager();
    // The source is passed on unchecked because the method takes null as no touches.
    if (input != nullptr)
        input->SimulateMouseWithTouches(displayIndex, GetPlatformInputSource());
}

// Appends to names without clearing it, the platform's joysticks first and the engine's own
// entries after them.
void GetJoystickNames(dynamic_array<core::string>& names)
{
    if (const PlatformInputSource* source = GetPlatformInputSource())
        source->GetJoystickNames(names);
    if (const JoystickList* list = gJoystickList.Get())
    {
        // A disconnected entry still adds a blank name, so the entries behind it keep their
        // positions.
        for (const JoystickEntry& entry : list->entries)
            names.push_back(entry.connected ? entry.name : core::string(kMemString));
    }
}

void SetDefaultCursor(InstanceID texture, const Vector2f& hotSpot)
{
    // Created before the texture is tested, so the state exists even when the call changes nothing
    // else.
    CursorState* state = gCursorState.GetOrCreate();
    if (texture == kInstanceIDNone)
        return;
    CursorRecord record;
    record.cursorMode = 0;
    record.texture = texture;
    record.hotSpot = hotSpot;
    // The default also becomes the current cursor, and the flag marks the state as changed.
    state->defaultCursor = record;
    state->currentCursor = record;
    state->changed = true;
}

const CursorState* GetCursorState()
{
    return gCursorState.Get();
}
