#pragma once

#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/Vector4f.h"

// Tangent and bitangent in double: one triangle corner's share, or a vertex's
// sum of them.
struct TangentContribution
{
    double tangent[3] = {0, 0, 0};
    double bitangent[3] = {0, 0, 0};

    TangentContribution& operator+=(const TangentContribution& other)
    {
        for (int i = 0; i < 3; ++i)
        {
            tangent[i] += other.tangent[i];
            bitangent[i] += other.bitangent[i];
        }
        return *this;
    }
};

// Each corner's UV-derived tangent and bitangent weighted by the corner angle.
void TriangleTangentContribution(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector2f& uv0,
                                 const Vector2f& uv1, const Vector2f& uv2, TangentContribution corners[3]);

// The vertex tangent orthogonal to normal, w = handedness (+1 or -1). Without
// usable UV data an axis least aligned with the normal is used.
void FinishVertexTangent(const TangentContribution& sum, const Vector3f& normal, Vector4f& tangent);
