#pragma once

// The native command buffer lives with the cameras that run it.
#include "Runtime/Camera/RenderingCommandBuffer.h"
