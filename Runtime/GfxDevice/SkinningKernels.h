#pragma once

#include "Runtime/core/Types.h"

// CPU skinning of packed vertex streams and the two matrix products the skin
// matrices are built with. Matrices are 16 column-major floats (translation in
// column 3). The kernels keep no state, allocate nothing and check nothing:
// source end = source + count x stride with count >= 1.
//
// Influence records, one per vertex: 1 bone = index (uint32); 2 bones =
// weights 0-1 (float) then indices 0-1 (uint32); 4 bones = weights 0-3 then
// indices 0-3. Vertex layouts (same on both sides): position (12 bytes);
// position, normal (24); position, normal, tangent xyzw (40). Weights are
// used as given (no normalisation); nothing is renormalised and the tangent's
// w is copied.

struct BoneInfluence2
{
    float weight[2];
    UInt32 boneIndex[2];
};

struct BoneInfluence4
{
    float weight[4];
    UInt32 boneIndex[4];
};

typedef void (*SkinningKernel)(const float* boneMatrices, const void* source, const void* sourceEnd,
                               const void* influences, void* destination);

void SkinVertices1Bone(const float* bones, const void* src, const void* srcEnd, const void* influences, void* dst);
void SkinVertices1BoneNormal(const float* bones, const void* src, const void* srcEnd, const void* influences,
                             void* dst);
void SkinVertices1BoneNormalTangent(const float* bones, const void* src, const void* srcEnd, const void* influences,
                                    void* dst);
void SkinVertices2Bones(const float* bones, const void* src, const void* srcEnd, const void* influences, void* dst);
void SkinVertices2BonesNormal(const float* bones, const void* src, const void* srcEnd, const void* influences,
                              void* dst);
void SkinVertices2BonesNormalTangent(const float* bones, const void* src, const void* srcEnd, const void* influences,
                                     void* dst);
void SkinVertices4Bones(const float* bones, const void* src, const void* srcEnd, const void* influences, void* dst);
void SkinVertices4BonesNormal(const float* bones, const void* src, const void* srcEnd, const void* influences,
                              void* dst);
void SkinVertices4BonesNormalTangent(const float* bones, const void* src, const void* srcEnd, const void* influences,
                                     void* dst);

// The kernel for 1, 2 or 4 influences and the channels present; null for any
// other influence count and for tangents without normals (the caller then
// skins by other means).
SkinningKernel SelectSkinningKernel(int influences, bool normals, bool tangents);

// result = left x right; result may alias either operand.
void MultiplyMatrix4x4(const float* left, const float* right, float* result);

// result[i] = base x first[i] x second[i] for i < count (count >= 1); result
// may be the first or the second array itself.
void MultiplyBaseMatrixArrays(const float* base, const float* first, const float* second, float* result, int count);
