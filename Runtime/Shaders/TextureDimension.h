#pragma once

// Texture dimensions as devices, texture records and shader parameters
// store them.
enum TextureDimension : int
{
    kTexDimUnknown = -1,
    kTexDimNone = 0,
    kTexDimAny = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDim2DArray = 5,
    kTexDimCubeArray = 6,
    kTexDimBuffer = 7
};

// Dimensions 0 (none) to 6 (cube array): the ones with a default texture and
// a printed name.
constexpr int kTextureDimensionNamedCount = 7;
