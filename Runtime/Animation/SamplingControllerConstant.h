#pragma once

#include "Runtime/Animation/ossira/memory/Allocator.h"

class AnimationClip;
namespace ossira
{
struct ControllerConstant;
}

// A controller that plays only clip (one layer, one state machine, one state
// over clip 0 of the sampling clip list) while keeping the parameters of the
// animator's own controller, so that curves driving parameters find them.
ossira::ControllerConstant* CreateSamplingControllerConstant(const AnimationClip& clip,
                                                             const ossira::ControllerConstant* controller,
                                                             ossira::memory::Allocator& allocator);
void DestroySamplingControllerConstant(ossira::ControllerConstant* constant, ossira::memory::Allocator& allocator);
