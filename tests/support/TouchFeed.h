#pragma once

// Touches fed through the platform's input layer as the shell feeds them:
// the frame's records are added, then published as that frame's touches;
// or fingers whose events go through the touch input as the system's would.

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "platform/ios/UITouch.h"
#include "platform/ios/iPhoneInput.h"

namespace touch_feed
{
// Publishes one frame's touches: one finger at (x, y) in the given phase (0
// began, 1 moved, 3 ended), or none. False when the layer refused the touch.
inline bool PublishFrameTouches(bool touching, float x = 0.0f, float y = 0.0f, int32_t phase = 0, int32_t fingerId = 3)
{
    bool added = true;
    if (touching)
    {
        iPhoneTouchValue touch;
        touch.fingerId = fingerId;
        touch.positionX = x;
        touch.positionY = y;
        touch.phase = phase;
        added = iPhoneInput::AddTouch(touch);
    }
    iPhoneInput::UpdateTouches();
    return added;
}

// One finger of a frame's published touches.
struct FrameTouch
{
    float x = 0.0f, y = 0.0f;
    int32_t phase = 0; // 0 began, 1 moved, 2 stationary, 3 ended
    int32_t fingerId = 3;
};

// Publishes one frame's touches, several fingers at once (none for an empty
// list). False when the layer refused one of them.
inline bool PublishFrameTouches(std::initializer_list<FrameTouch> fingers)
{
    bool added = true;
    for (const FrameTouch& finger : fingers)
    {
        iPhoneTouchValue touch;
        touch.fingerId = finger.fingerId;
        touch.positionX = finger.x;
        touch.positionY = finger.y;
        touch.phase = finger.phase;
        added = iPhoneInput::AddTouch(touch) && added;
    }
    iPhoneInput::UpdateTouches();
    return added;
}

// One finger as the system reports it: the same touch object for each event
// of its gesture, the previous location following the last one.
class Finger
{
public:
    explicit Finger(UIView* view = nullptr) : m_Touch(std::make_shared<UITouch>()) { m_Touch->view = view; }
    const UITouchRef& touch() const { return m_Touch; }

    // Sets the event's phase, location (points of the view) and timestamp.
    const UITouchRef& At(int phase, double x, double y, double timestamp = 0.0)
    {
        m_Touch->previousLocation = m_Started ? m_Touch->location : CGPoint{x, y};
        m_Touch->location = CGPoint{x, y};
        m_Touch->phase = phase;
        m_Touch->timestamp = timestamp;
        m_Started = true;
        return m_Touch;
    }

private:
    UITouchRef m_Touch;
    bool m_Started = false;
};
} // namespace touch_feed
