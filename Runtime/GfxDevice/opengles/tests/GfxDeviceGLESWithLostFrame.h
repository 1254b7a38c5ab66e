#pragma once

#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

namespace gles_lost_frame
{
// The OpenGL ES device always answers a valid frame state, so a frame asks
// it to handle an invalid one only when the state reads invalid: this device
// is the real one whose state reads invalid, as a context the system took
// away leaves it, until it is handled.
class GfxDeviceGLESWithLostFrame : public GfxDeviceGLES
{
public:
    bool IsValidFrameState() override { return !invalid; }
    bool HandleInvalidState() override
    {
        invalid = false;
        return GfxDeviceGLES::HandleInvalidState();
    }
    bool invalid = true;
};

// The shell's answer to "was the context lost", and how often it was asked.
struct ContextLostAnswer
{
    bool lost = false;
    int asked = 0;
};
inline ContextLostAnswer gContextLost;
inline bool AnswerContextLost(bool* lost)
{
    ++gContextLost.asked;
    *lost = gContextLost.lost;
    return true;
}
} // namespace gles_lost_frame
