#pragma once

// Touches fed through the platform's input layer as the shell feeds them:
// the frame's records are added, then published as that frame's touches.

#include <cstdint>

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
    iPhoneInput::PublishTouches();
    return added;
}
} // namespace touch_feed
