#pragma once

// The process-wide slots of the optional engine modules. Core code reaches a
// module only through its slot and tests the answer for null.

#include "Runtime/core/modules/IAnimation.h"
#include "Runtime/core/modules/IAnimationStateNetworkProvider.h"
#include "Runtime/core/modules/IAudio.h"
#include "Runtime/core/modules/ICloth.h"
#include "Runtime/core/modules/IEnlighten.h"
#include "Runtime/core/modules/IExternalCulling.h"
#include "Runtime/core/modules/IIMGUI.h"
#include "Runtime/core/modules/IOcclusion.h"
#include "Runtime/core/modules/IParticleSystem.h"
#include "Runtime/core/modules/IPhysics.h"
#include "Runtime/core/modules/IPhysics2D.h"
#include "Runtime/core/modules/IRaycast.h"
#include "Runtime/core/modules/ITerrainManager.h"
#include "Runtime/core/modules/ITextRendering.h"
#include "Runtime/core/modules/IVRModule.h"
#include "Runtime/core/modules/IVehicles.h"
