#pragma once

#include "Runtime/Geometry/AABB.h"

// Lighting values set once at start-up.
// The property id of "_LightTexture0" (-1 until set).
int GetLightTexturePropertyID();
// Centre 0, half extents 0.5: the fallback box of proxy volumes.
const AABB& GetUnitLightBounds();
