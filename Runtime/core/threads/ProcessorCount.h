#pragma once

// The number of processors the device has online; cached, and asked again
// while the cached answer is not positive. Never below 1.
int GetProcessorCount();
