#include "Runtime/Camera/OcclusionPortal.h"

void ResetOcclusionPortalIndices() {}
