#pragma once

#include "Runtime/math/Vector3f.h"

// What cameras and camera stacks read of the project's graphics and quality
// settings, in one place.

// The rendering path of the active graphics tier.
int GetTierRenderingPath();
// Whether the active tier allows HDR, and its HDR mode.
bool GetTierAllowsHDR();
int GetTierHDRMode();
// The project's transparency sorting.
int GetGraphicsSettingsTransparencySortMode();
Vector3f GetGraphicsSettingsTransparencySortAxis();
// A scriptable render pipeline is configured and scripting runs.
bool IsCustomRenderPipelineActive();
// 1 without device multisampling, else the quality level's anti-aliasing
// clamped to [1, 8].
int GetQualityMultisampleCount();
