#pragma once

// The processors online that the calling thread may run on (its CPU
// affinity); 0 when the system does not say.
int CountUsableProcessors();

// CountUsableProcessors, cached, and asked again while the cached answer is
// not positive. Never below 1.
int GetProcessorCount();
