/*
 * Gathers touches, acceleration, orientation and controllers in one shared state and hands them
 * out frame by frame. Touch events build up in working slots through ProcessTouchEvent;
 * UpdateTouches then copies the occupied slots to the published array, advances the frame number
 * and frees the finished ones, and GetTouch reads just the published copies. Touches from the
 * command line go through the view on top, or straight to ProcessTouchEvent when there is no view.
 * Only the acceleration values are guarded by a lock, so the touch calls must not run at the same
 * time on several threads.
 */
#include "platform/ios/iPhoneInput.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "platform/ios/CMMotionManager.h"
#include "platform/ios/GCController.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIScreen.h"
#include "platform/ios/UIView.h"
#include "platform/ios/UIViewController.h"
#include "platform/ios/UIWindow.h"

namespace iPhoneInput
{
namespace iPhoneInputDetail
{
// One touch as it builds up during a frame. Comparing lastUpdateFrame with the state's frame tells
// whether the slot's per-frame values must start again or be added to.
struct TouchSlot
{
    iPhoneTouchValue touch;
    UITouchRef object; // null: the slot is free
    uint32_t lastUpdateFrame = 0;
    double lastTimestamp = 0.0;
    // An end (3 or 4) that came in the same frame as the began and waits for the next one; 0 when
    // nothing waits.
    int32_t pendingPhase = 0;
    // A ready record (AddTouch): published as it stands, once.
    bool record = false;
};

// One finger of the command line's feed: its events by frame.
struct FeedEvent
{
    int frame;
    int finger;
    iPhoneTouchValue value;
};

struct InputState
{
    TouchSlot working[kMaxTouches];
    // One past the last working slot in use. The loops over the slots stop here, so claiming a
    // slot has to raise it.
    uint32_t highWater = 0;
    TouchSlot published[kMaxTouches];
    uint32_t publishedCount = 0;
    // Starts at 1, so that a cleared slot, whose lastUpdateFrame is 0, counts as not yet updated
    // in the first frame.
    uint32_t frame = 1;
    // The view pointers here and below are not owned. ForgetView takes a view out of all of them.
    std::vector<UIView*> ignoredViews;
    std::vector<UIView*> gameViewCoordinateViews;
    UIView* gameView = nullptr;
    UIView* feedView = nullptr;
    CGSize (*screenPixelSize)() = nullptr;
    bool atLeast8 = true, atLeast9 = true, atLeast91 = true;
    bool preciseStylus = false;
    bool forceTouch = false;
    float acceleration[3] = {0.0f, 0.0f, 0.0f};
    // What the acceleration returns to when the samples are cleared: 0, or
    // the reading of a device the command line holds still.
    float restingAcceleration[3] = {0.0f, 0.0f, 0.0f};
    // Guards the two acceleration arrays above and the event list below.
    std::mutex accelerationLock;
    std::vector<iPhoneAccelerationEvent> accelerationEvents;
    bool sensorCompensation = true;
    int orientation = 0;
    // Asked for while no game view existed: handed to the view it gets.
    bool multiTouch = false;
    bool multiTouchSet = false;
    bool pressureSupported = false;
    bool stylusSupported = false;
    // Both capabilities are decided on first use (or set by a test).
    bool capabilitiesKnown = false;
    bool (*stylusCapableDevice)() = nullptr;
    // The command line's touch events for later frames, in the order given,
    // and each finger's live touch object.
    std::vector<FeedEvent> scheduledTouches;
    // Indexed by finger number; an entry is null while that finger is up.
    std::vector<UITouchRef> feedFingers;
};

// The state is built on the first call, so it is ready whenever a caller first needs it.
InputState& State()
{
    static InputState state;
    return state;
}

// Phases are numbered as in UIKit: 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled. The last
// two close a touch.
bool IsEnd(int32_t phase)
{
    return phase == 3 || phase == 4;
}

bool Contains(const std::vector<UIView*>& views, const UIView* view)
{
    return std::find(views.begin(), views.end(), view) != views.end();
}

CGSize ScreenPixelSize()
{
    InputState& state = State();
    return state.screenPixelSize != nullptr ? state.screenPixelSize() : UIScreen::mainScreen().pixelSize();
}

// Points of 'view' (origin top-left) to screen pixels from the bottom-left.
void ViewPointToScreenPixels(CGPoint point, const UIView* view, float& x, float& y)
{
    // With a view of 100 x 200 points on a screen of 200 x 400 pixels, point (25, 50) becomes x =
    // 200 * 0.25 = 50 and y = 400 * (1 - 0.25) = 300. Without a view the point is taken to be in
    // screen pixels already, and only y is flipped.
    const CGSize screen = ScreenPixelSize();
    const CGSize bounds = view != nullptr ? view->bounds().size : screen;
    // An empty view or screen would divide by zero, so a size of 1 stands in for it.
    const double w = bounds.width > 0 ? bounds.width : 1.0, h = bounds.height > 0 ? bounds.height : 1.0;
    x = float(screen.width * (point.x / w));
    y = float(screen.height * (1.0 - point.y / h));
}

// The slot's per-frame values start again.
void FrameReset(TouchSlot& slot, int32_t phase)
{
    // Position, type and finger id stay as they are. The deltas must go back to 0 because
    // ApplyTouch adds to them, and a pressure of 1 out of 1 is what a touch without a force
    // reading reports.
    iPhoneTouchValue& t = slot.touch;
    t.deltaTime = 0.0f;
    t.tapCount = 0;
    t.deltaX = t.deltaY = 0.0f;
    t.phase = phase;
    slot.pendingPhase = 0;
    t.pressure = 1.0f;
    t.maximumPossiblePressure = 1.0f;
    t.altitudeAngle = 0.0f;
    t.azimuthAngle = 0.0f;
}

// The working slot of the touch object, open for it in frame F; -1 if none.
int FindSlot(const InputState& state, const UITouch* touch)
{
    for (uint32_t i = 0; i < state.highWater; ++i)
    {
        const TouchSlot& slot = state.working[i];
        if (slot.object.get() != touch || slot.record)
            continue;
        // A slot with a waiting end is closed to further events, and so is one whose end was
        // recorded in this frame. If a touch object begins, ends and begins again within one
        // frame, the second began therefore gets a slot of its own and the first tap is not
        // overwritten.
        if (slot.lastUpdateFrame < state.frame ? !IsEnd(slot.pendingPhase)
                                               : !IsEnd(slot.touch.phase) && !IsEnd(slot.pendingPhase))
            return int(i);
    }
    return -1;
}

// Takes the lowest free slot, whose index becomes the finger id. Ids are reused: with fingers 0
// and 1 down, once 0 is lifted and its slot freed, the next touch is finger 0 again. Returns -1
// when all slots are taken, and the callers then drop the touch.
int ClaimSlot(InputState& state, const UITouchRef& object)
{
    for (int i = 0; i < kMaxTouches; ++i)
    {
        TouchSlot& slot = state.working[i];
        if (slot.object)
            continue;
        slot.object = object;
        slot.record = false;
        slot.touch.fingerId = i;
        state.highWater = std::max(state.highWater, uint32_t(i + 1));
        return i;
    }
    LogMessage("Out of free touches!", 0, "", 157, kLogModeError, 0);
    return -1;
}

// Merges one event into its slot. The first event of a frame restarts the per-frame values; later
// ones in the same frame add to the deltas and overwrite the position.
void ApplyTouch(InputState& state, TouchSlot& slot, const UITouch& t)
{
    const uint32_t frame = state.frame;
    // A began always starts the slot afresh. Later in the same frame a move only turns stationary
    // into moved, so a began followed by a move is still published as began.
    if (t.phase == UITouch::kBegan)
    {
        slot.lastTimestamp = t.timestamp;
        FrameReset(slot, 0);
    }
    else if (slot.lastUpdateFrame < frame)
        FrameReset(slot, t.phase);
    else if (IsEnd(t.phase))
    {
        // Writing the end over an unpublished began would hide the tap from readers. It waits
        // instead: a tap that begins and ends in frame 5 is published as 0 in frame 5 and as 3 in
        // frame 6.
        if (slot.touch.phase == 0)
            slot.pendingPhase = t.phase;
        else
            slot.touch.phase = t.phase;
    }
    else if (t.phase == UITouch::kMoved && slot.touch.phase == 2)
        slot.touch.phase = 1;

    // Locations are measured in the touch's own view, unless that view was registered with policy
    // 1; then the game view is the reference.
    const UIView* reference = Contains(state.gameViewCoordinateViews, t.view) ? state.gameView : t.view;
    // Has to be stored before the precise location is chosen, since that choice reads the type
    // from the slot. Below system 9 the slot keeps the type it had.
    if (state.atLeast9)
        slot.touch.type = t.type;
    iPhoneTouchValue& v = slot.touch;
    CGPoint location, previous;
    if (state.preciseStylus && IsStylusTouchSupported() && v.type == UITouch::kStylus)
    {
        location = t.preciseLocationInView(reference);
        previous = t.precisePreviousLocationInView(reference);
        v.azimuthAngle = float(t.azimuthAngle);
        v.altitudeAngle = float(t.altitudeAngle);
    }
    else
    {
        location = t.locationInView(reference);
        previous = t.previousLocationInView(reference);
    }
    float px, py, qx, qy;
    ViewPointToScreenPixels(location, reference, px, py);
    ViewPointToScreenPixels(previous, reference, qx, qy);
    v.positionX = px;
    v.positionY = py;
    // The raw position stays in points of the reference view with y running down, unlike the pixel
    // position above.
    v.rawPositionX = float(location.x);
    v.rawPositionY = float(location.y);
    // Several events in one frame add up: moves of 4 and then 6 pixels give a deltaX of 10, while
    // the position is that of the last event.
    v.deltaX += px - qx;
    v.deltaY += py - qy;
    if (state.atLeast8)
    {
        v.radius = float(t.majorRadius);
        v.radiusVariance = float(t.majorRadiusTolerance);
    }
    v.tapCount = t.tapCount;
    // A began has just set lastTimestamp to its own time and so adds 0. Events 0.25 and 0.5
    // seconds after it in the same frame bring the sum to 0.5. A timestamp that runs backwards
    // adds nothing.
    v.deltaTime += float(std::max(0.0, t.timestamp - slot.lastTimestamp));
    slot.lastTimestamp = t.timestamp;
    slot.lastUpdateFrame = frame;
    // Other touches keep the 1 out of 1 set by FrameReset.
    if (v.type == UITouch::kStylus || state.forceTouch)
    {
        v.pressure = float(t.force);
        v.maximumPossiblePressure = float(t.maximumPossibleForce);
    }
    if (v.deltaTime < 0.0f)
        v.deltaTime = 0.0f;
    if (slot.lastTimestamp < 0.0)
        slot.lastTimestamp = 0.0;
}
} // namespace iPhoneInputDetail
using iPhoneInputDetail::InputState;
using iPhoneInputDetail::IsEnd;
using iPhoneInputDetail::State;
using iPhoneInputDetail::TouchSlot;

// The first set holds the touches that changed, the second each touch still known to the system.
// The second must be complete, because a held finger missing from it is cancelled below.
void ProcessTouchEvent(const UITouchSet& touches, const UITouchSet& allTouches)
{
    InputState& state = State();
    for (const UITouchRef& touch : touches)
    {
        if (!touch || iPhoneInputDetail::Contains(state.ignoredViews, touch->view))
            continue;
        int index = iPhoneInputDetail::FindSlot(state, touch.get());
        if (index < 0)
            index = iPhoneInputDetail::ClaimSlot(state, touch);
        // No slot was free: the event is dropped, and a later event of the same touch tries again.
        if (index < 0)
            continue;
        iPhoneInputDetail::ApplyTouch(state, state.working[index], *touch);
    }
    // A touch that vanished without an end event would keep its slot for good, so it is marked
    // cancelled here. Ready records are left out, as their touch object appears in no event.
    for (uint32_t i = 0; i < state.highWater; ++i)
    {
        TouchSlot& slot = state.working[i];
        if (!slot.object || slot.record || IsEnd(slot.touch.phase) || IsEnd(slot.pendingPhase))
            continue;
        if (std::find(allTouches.begin(), allTouches.end(), slot.object) == allTouches.end())
            slot.touch.phase = 4;
    }
}

// Closes the frame. The order matters: slots without news are brought up to date, then the slots
// are published, and only then are finished ones freed, so that readers see each published end
// once.
void UpdateTouches()
{
    InputState& state = State();
    const uint32_t frame = state.frame, count = state.highWater;
    for (uint32_t i = 0; i < count; ++i)
    {
        TouchSlot& slot = state.working[i];
        if (slot.lastUpdateFrame >= frame || !slot.object || slot.record || IsEnd(slot.touch.phase))
            continue;
        // No event came in this frame, so an end held back from an earlier frame takes effect now.
        // Without one the finger is resting and becomes stationary.
        if (IsEnd(slot.pendingPhase))
        {
            slot.touch.phase = slot.pendingPhase;
            slot.pendingPhase = 0;
        }
        else
            slot.touch.phase = 2;
        slot.touch.deltaX = slot.touch.deltaY = 0.0f;
        slot.lastUpdateFrame = frame;
    }
    // Published entries are packed: working slots 0 and 2 become indices 0 and 1. An index for
    // GetTouch is therefore not a finger id.
    uint32_t published = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (state.working[i].object)
            state.published[published++] = state.working[i];
    // Entries left over from a fuller frame let go of their touch objects, which would otherwise
    // be kept alive.
    for (uint32_t i = published; i < state.publishedCount; ++i)
        state.published[i].object.reset();
    state.publishedCount = published;
    state.frame = frame + 1;
    uint32_t highWater = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        TouchSlot& slot = state.working[i];
        // Frees what has now been published for the last time: ended or cancelled touches and
        // ready records. A touch with a waiting end keeps its slot, since its phase is still 0.
        if (slot.lastUpdateFrame <= frame && (!slot.object || slot.record || IsEnd(slot.touch.phase)))
        {
            slot.object.reset();
            slot.record = false;
        }
        if (slot.object)
            highWater = i + 1;
    }
    state.highWater = highWater;
}

// Forgets all touches at once without publishing an end for them. A finger still down claims a new
// slot with its next event, and lastUpdateFrame 0 makes that event restart the slot's values.
void ClearTouchSlots()
{
    InputState& state = State();
    state.highWater = 0;
    state.publishedCount = 0;
    for (int i = 0; i < kMaxTouches; ++i)
    {
        TouchSlot& slot = state.working[i];
        slot.touch.fingerId = i;
        slot.object.reset();
        slot.record = false;
        slot.lastUpdateFrame = 0;
        slot.touch.phase = 4;
        slot.pendingPhase = 0;
        state.published[i].object.reset();
    }
}

// The frame number can go back to 1 because the slots are cleared along with it; a slot with a
// higher lastUpdateFrame would look already updated.
void ResetInputState()
{
    State().frame = 1;
    ClearTouchSlots();
    ClearAccelerationEvents();
}

// Unlike ResetInputState, this leaves the frame number running.
void ShutdownInputState()
{
    ClearTouchSlots();
    ClearAccelerationEvents();
}

// Policy 0 ignores the view's touches and 1 measures them in the game view. Another value, such as
// the -1 from ForgetView, just removes the view from both lists. Removing it first keeps a view in
// one list at most, and only once.
void SetViewTouchProcessing(UIView* view, int policy)
{
    InputState& state = State();
    for (std::vector<UIView*>* views : {&state.ignoredViews, &state.gameViewCoordinateViews})
        views->erase(std::remove(views->begin(), views->end(), view), views->end());
    if (policy == 0)
        state.ignoredViews.push_back(view);
    else if (policy == 1)
        state.gameViewCoordinateViews.push_back(view);
}

void SetGameView(UIView* view)
{
    InputState& state = State();
    state.gameView = view;
    // When multi-touch was never asked for, the view keeps its own setting.
    if (view != nullptr && state.multiTouchSet)
        view->setMultipleTouchEnabled(state.multiTouch);
}

void SetTouchFeedView(UIView* view)
{
    State().feedView = view;
}

// To be called before a view is destroyed, as the state would otherwise hold a dangling pointer to
// it.
void ForgetView(UIView* view)
{
    InputState& state = State();
    SetViewTouchProcessing(view, -1);
    if (state.gameView == view)
        state.gameView = nullptr;
    if (state.feedView == view)
        state.feedView = nullptr;
}

uint32_t GetTouchFrame()
{
    return State().frame;
}

// Works on the published touches, so the count changes when UpdateTouches runs and not with each
// event. Touches that are ending and indirect ones are left out.
int CountMouseSimulatingTouches()
{
    const InputState& state = State();
    int count = 0;
    for (uint32_t i = 0; i < state.publishedCount; ++i)
    {
        const TouchSlot& slot = state.published[i];
        if (slot.object && !IsEnd(slot.touch.phase) && slot.touch.type != UITouch::kIndirect)
            ++count;
    }
    return count;
}

void SetScreenPixelSizeSource(CGSize (*source)())
{
    State().screenPixelSize = source;
}

// The flags decide what ApplyTouch copies: radius from 8, type from 9. The 9.1 flag counts only
// towards stylus support, which is decided once, so it must be set before the first capability
// query.
void SetSystemVersionFlags(bool atLeast8, bool atLeast9, bool atLeast91)
{
    InputState& state = State();
    state.atLeast8 = atLeast8;
    state.atLeast9 = atLeast9;
    state.atLeast91 = atLeast91;
}

void SetPreciseStylusEnabled(bool enabled)
{
    State().preciseStylus = enabled;
}

// ApplyTouch obeys this at once, but the answer of IsTouchPressureSupported no longer changes once
// it has been decided.
void SetForceTouchAvailable(bool available)
{
    State().forceTouch = available;
}

// The new touch object merely marks the slot as taken. Since the slot is a record, events and
// UpdateTouches leave its values alone; it is published by the next UpdateTouches and then freed.
// The caller's finger id is replaced by the slot index.
bool AddTouch(const iPhoneTouchValue& touch)
{
    InputState& state = State();
    const int index = iPhoneInputDetail::ClaimSlot(state, std::make_shared<UITouch>());
    if (index < 0)
        return false;
    TouchSlot& slot = state.working[index];
    slot.touch = touch;
    slot.touch.fingerId = index;
    slot.record = true;
    slot.pendingPhase = 0;
    slot.lastUpdateFrame = state.frame;
    return true;
}

int GetTouchCount()
{
    return int(State().publishedCount);
}

// A bad index returns false and leaves the output untouched.
bool GetTouch(int index, iPhoneTouchValue& out)
{
    const InputState& state = State();
    if (index < 0 || uint32_t(index) >= state.publishedCount)
        return false;
    out = state.published[index].touch;
    return true;
}

void ClearTouches()
{
    ClearTouchSlots();
}

void SetAcceleration(float x, float y, float z)
{
    InputState& state = State();
    std::lock_guard<std::mutex> lock(state.accelerationLock);
    state.acceleration[0] = x;
    state.acceleration[1] = y;
    state.acceleration[2] = z;
}

void GetAcceleration(float& x, float& y, float& z)
{
    InputState& state = State();
    std::lock_guard<std::mutex> lock(state.accelerationLock);
    x = state.acceleration[0];
    y = state.acceleration[1];
    z = state.acceleration[2];
}

// The event and the current reading change under one lock, so the reading matches the newest
// event. The list grows until ClearAccelerationEvents is called.
void AddAccelerationEvent(const iPhoneAccelerationEvent& event)
{
    InputState& state = State();
    std::lock_guard<std::mutex> lock(state.accelerationLock);
    state.accelerationEvents.push_back(event);
    state.acceleration[0] = event.x;
    state.acceleration[1] = event.y;
    state.acceleration[2] = event.z;
}

int GetAccelerationEventCount()
{
    InputState& state = State();
    std::lock_guard<std::mutex> lock(state.accelerationLock);
    return int(state.accelerationEvents.size());
}

// The index is checked under the same lock as the copy, because the list may have been cleared
// since the caller asked for the count. Callers must be ready for false.
bool GetAccelerationEvent(int index, iPhoneAccelerationEvent& out)
{
    InputState& state = State();
    std::lock_guard<std::mutex> lock(state.accelerationLock);
    if (index < 0 || size_t(index) >= state.accelerationEvents.size())
        return false;
    out = state.accelerationEvents[size_t(index)];
    return true;
}

void ClearAccelerationEvents()
{
    InputState& state = State();
    std::lock_guard<std::mutex> lock(state.accelerationLock);
    state.accelerationEvents.clear();
    // A reset or a new frame's first sample starts from rest.
    for (int i = 0; i < 3; ++i)
        state.acceleration[i] = state.restingAcceleration[i];
}

bool GetSensorCompensation()
{
    return State().sensorCompensation;
}
void SetSensorCompensation(bool compensate)
{
    State().sensorCompensation = compensate;
}

int GetDeviceOrientation()
{
    return State().orientation;
}
void SetDeviceOrientation(int orientation)
{
    // A value outside 0 to 6 is ignored and the former orientation stays.
    if (orientation >= 0 && orientation <= 6)
        State().orientation = orientation;
}

// The game view's own flag, which the view's touch handling obeys.
bool IsMultiTouchEnabled()
{
    const InputState& state = State();
    return state.gameView != nullptr ? state.gameView->isMultipleTouchEnabled() : state.multiTouch;
}
void SetMultiTouchEnabled(bool enabled)
{
    InputState& state = State();
    // With a game view the request goes to that view alone and is not remembered for a later one.
    if (state.gameView != nullptr)
        state.gameView->setMultipleTouchEnabled(enabled);
    else
    {
        state.multiTouch = enabled;
        state.multiTouchSet = true;
    }
}

std::vector<std::string> GetControllerNames()
{
    std::vector<std::string> names;
    for (const std::shared_ptr<GCController>& controller : GCController::controllers())
        names.push_back(controller->vendorName);
    return names;
}
// Replaces all attached controllers. Each name becomes a controller with a default gamepad, in the
// order given.
void SetControllerNames(std::vector<std::string> names)
{
    GCController::Reset();
    for (std::string& name : names)
    {
        auto controller = std::make_shared<GCController>();
        controller->vendorName = std::move(name);
        controller->gamepad = GCGamepad();
        GCController::Attach(std::move(controller));
    }
}

namespace
{
// Stylus touches need system 9.1 and a device generation that takes a
// stylus; pressure comes with force touch, else with the stylus.
void DecideTouchCapabilities()
{
    InputState& state = State();
    // Decided once: later changes to the version flags, force touch or the device query have no
    // effect until Reset.
    if (state.capabilitiesKnown)
        return;
    // The device query is called last, only when the system version allows a stylus and a query is
    // set.
    state.stylusSupported = state.atLeast91 && state.stylusCapableDevice != nullptr && state.stylusCapableDevice();
    state.pressureSupported = state.forceTouch || state.stylusSupported;
    state.capabilitiesKnown = true;
}
} // namespace

bool IsTouchPressureSupported()
{
    DecideTouchCapabilities();
    return State().pressureSupported;
}
bool IsStylusTouchSupported()
{
    DecideTouchCapabilities();
    return State().stylusSupported;
}
void SetTouchCapabilities(bool pressure, bool stylus)
{
    State().pressureSupported = pressure;
    State().stylusSupported = stylus;
    // Marked as known so that the next query doesn't decide again and overwrite these values.
    State().capabilitiesKnown = true;
}
void SetStylusCapableDeviceQuery(bool (*query)())
{
    State().stylusCapableDevice = query;
}

namespace iPhoneInputDetail
{
// The view a finger on the screen lands on: the view of the controller shown
// over all others (a movie's player controller while it is presented), else
// the feed view.
UIView* ViewOnTop(UIView* feedView)
{
    if (feedView == nullptr)
        return nullptr;
    UIWindow* window = UIApplication::sharedApplication().keyWindow();
    UIViewController* top = window != nullptr ? window->rootViewController() : nullptr;
    // With nothing presented the feed view gets the touch, even if the root controller shows
    // another view.
    if (top == nullptr || top->presentedViewController() == nullptr)
        return feedView;
    // Presented controllers form a chain, and the last one is on top.
    while (top->presentedViewController() != nullptr)
        top = top->presentedViewController();
    return top->view();
}

// One event of a fed finger, through the touch entry points of the view on
// top at that moment: the finger's object lives from its began to its end.
void DeliverFeedEvent(int finger, const iPhoneTouchValue& value, int frame)
{
    InputState& state = State();
    // Grown before the reference below is taken, since resizing would invalidate it.
    if (size_t(finger) >= state.feedFingers.size())
        state.feedFingers.resize(size_t(finger) + 1);
    UITouchRef& object = state.feedFingers[size_t(finger)];
    const CGSize screen = ScreenPixelSize();
    UIView* view = ViewOnTop(state.feedView);
    const CGSize bounds = view != nullptr ? view->bounds().size : screen;
    const double sw = screen.width > 0 ? screen.width : 1.0, sh = screen.height > 0 ? screen.height : 1.0;
    // The reverse of ViewPointToScreenPixels: on a 200 x 400 pixel screen, pixel (50, 300) in a
    // view of 100 x 200 points becomes 50 * 100 / 200 = 25 and (1 - 0.75) * 200 = 50.
    const CGPoint location{double(value.positionX) * bounds.width / sw,
                           (1.0 - double(value.positionY) / sh) * bounds.height};
    // A move or an end for a finger that isn't down also gets a new object. Its previous location
    // equals its location, so the first event has no delta.
    if (!object || value.phase == UITouch::kBegan)
    {
        object = std::make_shared<UITouch>();
        object->previousLocation = location;
    }
    else
        object->previousLocation = object->location;
    // A view the finger began on may have gone since (a movie the touch
    // ended): the event names the one it reaches.
    object->view = view;
    // Set only after the previous location has taken the old value; the other way round each delta
    // would be 0.
    object->location = object->preciseLocation = location;
    object->precisePreviousLocation = object->previousLocation;
    object->phase = value.phase;
    // The feed's clock: a 60 Hz frame step from the first frame.
    object->timestamp = double(frame - 1) / 60.0;
    // This copy keeps the touch alive after its finger's entry is cleared, so that the event can
    // still deliver it.
    const UITouchRef changed = object;
    if (IsEnd(value.phase))
        object.reset();
    UITouchSet all;
    for (const UITouchRef& finger : state.feedFingers)
        if (finger)
            all.push_back(finger);
    // The ended touch has left the live fingers but still belongs to the event that ends it.
    if (IsEnd(value.phase))
        all.push_back(changed);
    const UITouchSet touches{changed};
    // Without a view the event goes straight to the slots. With one, both moved and stationary go
    // to touchesMoved.
    if (view == nullptr)
        ProcessTouchEvent(touches, all);
    else if (value.phase == UITouch::kBegan)
        view->touchesBegan(touches, all);
    else if (value.phase == UITouch::kEnded)
        view->touchesEnded(touches, all);
    else if (value.phase == UITouch::kCancelled)
        view->touchesCancelled(touches, all);
    else
        view->touchesMoved(touches, all);
}
} // namespace iPhoneInputDetail

// Meant to be called once per frame. Events stay in the list after delivery, so a second call with
// the same frame would deliver them again. A view's touch handler must not change the list while
// the loop runs.
void FeedScheduledTouches(int frame)
{
    for (const iPhoneInputDetail::FeedEvent& event : State().scheduledTouches)
        if (event.frame == frame)
            iPhoneInputDetail::DeliverFeedEvent(event.finger, event.value, frame);
}

// Clears both the slots and the fingers' live objects. Events scheduled for later frames remain
// and start with new objects.
void DropFedTouches()
{
    ClearTouchSlots();
    State().feedFingers.clear();
}

namespace iPhoneInputDetail
{
void ResetMotionState();
void ResetLocationState();
} // namespace iPhoneInputDetail

void Reset()
{
    iPhoneInputDetail::ResetMotionState();
    iPhoneInputDetail::ResetLocationState();
    // Clearing the slots keeps the values a slot last held (below 9.0 its
    // touch type lives on); the start state has none.
    {
        InputState& state = State();
        for (int i = 0; i < kMaxTouches; ++i)
            state.working[i] = state.published[i] = TouchSlot();
    }
    // Follows the assignment above because it gives each slot its finger id and phase 4 again, and
    // also zeroes the two slot counts.
    ClearTouches();
    {
        InputState& state = State();
        std::lock_guard<std::mutex> lock(state.accelerationLock);
        // Zeroed before ClearAccelerationEvents, which copies the resting values into the current
        // reading.
        state.restingAcceleration[0] = state.restingAcceleration[1] = state.restingAcceleration[2] = 0.0f;
    }
    ClearAccelerationEvents();
    SetAcceleration(0.0f, 0.0f, 0.0f);
    InputState& state = State();
    state.sensorCompensation = true;
    state.orientation = 0;
    state.multiTouch = false;
    state.multiTouchSet = false;
    GCController::Reset();
    state.pressureSupported = false;
    state.stylusSupported = false;
    // The next capability query decides afresh. The stylus device query itself stays installed.
    state.capabilitiesKnown = false;
    state.scheduledTouches.clear();
    state.feedFingers.clear();
    state.ignoredViews.clear();
    state.gameViewCoordinateViews.clear();
    state.gameView = state.feedView = nullptr;
    state.screenPixelSize = nullptr;
    state.atLeast8 = state.atLeast9 = state.atLeast91 = true;
    state.preciseStylus = state.forceTouch = false;
    state.frame = 1;
}

namespace iPhoneInputDetail
{
void ReportBadFeedValue(const char* option, const core::string& value)
{
    ErrorString(("Ignoring the input feed value -" + core::string(option) + " " + value).c_str());
}
} // namespace iPhoneInputDetail
using iPhoneInputDetail::ReportBadFeedValue;

namespace
{
// "<x>,<y>[,<phase>[,<frame>]]" and nothing more: finite positions, a phase
// from 0 to 4 and a frame from 1 that fits an int.
bool ParseTouchValue(const char* text, iPhoneTouchValue& touch, int& frame)
{
    // "10,20" gives phase 0 in frame 1, and "10,20,1,5" a move in frame 5. "10,20," is refused
    // because no number follows the comma. On failure the touch may be partly filled, so the
    // caller must not use it.
    char* end = nullptr;
    touch.positionX = std::strtof(text, &end);
    if (end == text || *end != ',')
        return false;
    const char* start = end + 1;
    touch.positionY = std::strtof(start, &end);
    if (end == start)
        return false;
    long fields[2] = {0, 1}; // phase, frame
    for (long& field : fields)
    {
        // The text ended early: the remaining fields keep their defaults.
        if (*end == 0)
            break;
        if (*end != ',')
            return false;
        start = end + 1;
        // strtol reports overflow through errno but never clears it, so an old error would make a
        // good number look bad.
        errno = 0;
        field = std::strtol(start, &end, 10);
        if (end == start || errno != 0)
            return false;
    }
    // The text must end here, which refuses a fifth field. The range is checked on the long
    // values, before they are narrowed to int.
    if (*end != 0 || fields[0] < 0 || fields[0] > 4 || fields[1] < 1 || fields[1] > INT_MAX ||
        !std::isfinite(touch.positionX) || !std::isfinite(touch.positionY))
        return false;
    touch.phase = int32_t(fields[0]);
    frame = int(fields[1]);
    return true;
}
// "<a>,<b>,..." with exactly count numbers, finite as floats (the readings'
// type), and nothing more: a NaN or an infinity fed here would reach every
// later reading.
bool ParseFiniteValues(const char* text, double* values, int count)
{
    const char* at = text;
    for (int i = 0; i < count; ++i)
    {
        // Steps over the comma that must stand before each number but the first.
        if (i > 0 && *at++ != ',')
            return false;
        char* end = nullptr;
        values[i] = std::strtod(at, &end);
        // Checked after narrowing to float: 1e39 is a finite double but too large for a float, so
        // it is refused.
        if (end == at || !std::isfinite(float(values[i])))
            return false;
        at = end;
    }
    return *at == 0;
}
} // namespace

// Each option is handled on its own: a bad value is reported and skipped, and the others still
// apply.
void ApplyCommandLineFeed()
{
    if (HasCommandLineOption("device-orientation"))
    {
        const core::string value = GetCommandLineOptionValue("device-orientation");
        int orientation = -1;
        if (std::sscanf(value.c_str(), "%d", &orientation) == 1 && orientation >= 0 && orientation <= 6)
            SetDeviceOrientation(orientation);
        else
            ReportBadFeedValue("device-orientation", value);
    }
    if (HasCommandLineOption("device-motion"))
    {
        // A device with a gyroscope and device motion, and its one sample.
        const core::string value = GetCommandLineOptionValue("device-motion");
        // The first three numbers are the rotation rate, the last four the attitude.
        double v[7];
        // A device's attitude is a unit quaternion: the feed's is made one,
        // and one too short to have a direction is refused.
        double length = 0.0;
        // The length stays 0 when parsing fails, so bad text and a quaternion that is too short
        // are refused by the same test.
        if (ParseFiniteValues(value.c_str(), v, 7))
            length = std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5] + v[6] * v[6]);
        if (length >= 1e-5)
        {
            const double* r = v;
            double a[4];
            // An attitude of 0,0,0,2 has length 2 and becomes 0,0,0,1.
            for (int i = 0; i < 4; ++i)
                a[i] = v[3 + i] / length;
            CMMotionManager::SetHardware(true, true, true);
            CMGyroData gyro;
            gyro.rotationRate = CMRotationRate{r[0], r[1], r[2]};
            CMMotionManager::FeedGyro(gyro);
            CMDeviceMotion motion;
            motion.rotationRate = gyro.rotationRate;
            motion.attitude = CMQuaternion{a[0], a[1], a[2], a[3]};
            CMMotionManager::FeedDeviceMotion(motion);
        }
        else
            ReportBadFeedValue("device-motion", value);
    }
    // Only "0" turns multi-touch off; an empty value turns it on.
    if (HasCommandLineOption("multi-touch"))
        SetMultiTouchEnabled(GetCommandLineOptionValue("multi-touch") != "0");
    if (HasCommandLineOption("acceleration"))
    {
        const core::string value = GetCommandLineOptionValue("acceleration");
        double v[3];
        if (ParseFiniteValues(value.c_str(), v, 3))
        {
            const float x = float(v[0]), y = float(v[1]), z = float(v[2]);
            // A device held still: its reading outlasts every clearing.
            InputState& state = State();
            {
                // The lock ends with this block because AddAccelerationEvent takes the same mutex,
                // which is not recursive; holding it across the call would deadlock.
                std::lock_guard<std::mutex> lock(state.accelerationLock);
                state.restingAcceleration[0] = x;
                state.restingAcceleration[1] = y;
                state.restingAcceleration[2] = z;
            }
            AddAccelerationEvent(iPhoneAccelerationEvent{x, y, z, 0.0f});
        }
        else
            ReportBadFeedValue("acceleration", value);
    }
    std::vector<std::string> controllers;
    for (const core::string& name : GetCommandLineOptionValues("controller"))
        controllers.emplace_back(name.c_str());
    // Without a controller option the controllers already attached stay.
    if (!controllers.empty())
        SetControllerNames(std::move(controllers));
    bool touched = false;
    State().scheduledTouches.clear();
    // A value may hold several touches separated by ';' (one argument for a
    // finger's whole gesture).
    std::vector<std::pair<int, std::string>> values; // finger, event
    // Each touch argument is one finger, numbered in the order given. "10,10;20,20,1,2" as the
    // first argument makes finger 0 begin at (10, 10) in frame 1 and move to (20, 20) in frame 2.
    int finger = 0;
    for (const core::string& argument : GetCommandLineOptionValues("touch"))
    {
        const std::string text(argument.c_str());
        for (size_t start = 0;;)
        {
            // A piece left empty by a stray ';' is kept and later reported as a bad value.
            const size_t end = text.find(';', start);
            values.emplace_back(finger, text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        ++finger;
    }
    for (const auto& [touchFinger, text] : values)
    {
        const core::string value(text.c_str());
        iPhoneTouchValue touch;
        int frame = 1;
        if (!ParseTouchValue(value.c_str(), touch, frame))
        {
            ReportBadFeedValue("touch", value);
            continue;
        }
        // Later frames wait for FeedScheduledTouches, while frame 1 is delivered right here.
        if (frame > 1)
            State().scheduledTouches.push_back(iPhoneInputDetail::FeedEvent{frame, touchFinger, touch});
        else
        {
            iPhoneInputDetail::DeliverFeedEvent(touchFinger, touch, 1);
            touched = true;
        }
    }
    // Publishes the touches of frame 1, so GetTouch can return them as soon as this call is done,
    // and moves on to the next frame.
    if (touched)
        UpdateTouches();
}
} // namespace iPhoneInput
