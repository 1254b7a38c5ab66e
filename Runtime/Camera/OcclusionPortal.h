#pragma once

// Forgets the portal index of every registered occlusion portal (the
// renderer scene dropped its occlusion data).
void ResetOcclusionPortalIndices();
