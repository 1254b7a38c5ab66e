#pragma once

#include <cstring>

// Copies the 16 floats of a 4x4 matrix; source and destination may overlap.
inline void CopyMatrix4x4(const float* source, float* destination)
{
    memmove(destination, source, 16 * sizeof(float));
}
