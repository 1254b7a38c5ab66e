#pragma once

#include "Runtime/core/object/MessageIdentifier.h"

// Sent to the users of animation assets when the asset changes or goes; the
// handlers get the receiving object and no data.
extern MessageIdentifier kDidModifyMotion;
extern MessageIdentifier kDidDeleteMotion;
extern MessageIdentifier kDidModifyAnimatorController;
extern MessageIdentifier kDidModifyOverrideClip;
extern MessageIdentifier kDidModifyAvatar;
