#pragma once

#include "Runtime/core/object/InstanceID.h"

// The font GUI styles without a font of their own use (set by the current
// skin); none until a skin made one current.
InstanceID GetGUIDefaultFont();
