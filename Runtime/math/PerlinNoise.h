#pragma once

// Two-dimensional improved gradient noise in the plane z = 0, mirrored about
// both axes and periodic at 256. Terrain details, tree sway and the scripts'
// Mathf.PerlinNoise share it. Pure; any thread may call it.
float PerlinNoise2D(float x, float y);
