#include "Runtime/GfxDevice/VertexTransformKernels.h"

#include <cstring>

namespace vertex_transform_kernels
{
// Plain loads and stores through memcpy: the compiler turns them into
// vector moves, and every field is written with exactly its byte count so
// nothing lands past the last destination vertex.
// The matrix held in twelve scalars for the whole loop (the row 3 terms are
// never needed), so the compiler keeps them in registers.
struct Columns
{
    float x0, y0, z0, x1, y1, z1, x2, y2, z2, x3, y3, z3;
    explicit Columns(const float* m)
        : x0(m[0]), y0(m[1]), z0(m[2]), x1(m[4]), y1(m[5]), z1(m[6]), x2(m[8]), y2(m[9]), z2(m[10]), x3(m[12]),
          y3(m[13]), z3(m[14])
    {
    }
};

inline void TransformPoint(const Columns& m, const float* p, float* out)
{
    out[0] = m.x0 * p[0] + m.x1 * p[1] + m.x2 * p[2] + m.x3;
    out[1] = m.y0 * p[0] + m.y1 * p[1] + m.y2 * p[2] + m.y3;
    out[2] = m.z0 * p[0] + m.z1 * p[1] + m.z2 * p[2] + m.z3;
}

inline void TransformDirection(const Columns& m, const float* d, float* out)
{
    out[0] = m.x0 * d[0] + m.x1 * d[1] + m.x2 * d[2];
    out[1] = m.y0 * d[0] + m.y1 * d[1] + m.y2 * d[2];
    out[2] = m.z0 * d[0] + m.z1 * d[1] + m.z2 * d[2];
}

template <int Group, int Extra>
void TransformStrided(const void* positionSource, const void* sourceEnd, const void* extraSource, const float* matrix,
                      void* destination, int stride, const void* tangentSource)
{
    const Columns m(matrix);
    const UInt8* src = static_cast<const UInt8*>(positionSource);
    const UInt8* end = static_cast<const UInt8*>(sourceEnd);
    const UInt8* extra = static_cast<const UInt8*>(extraSource);
    const UInt8* tangent = static_cast<const UInt8*>(tangentSource);
    UInt8* dst = static_cast<UInt8*>(destination);
    do
    {
        float in[6];
        float out[3];
        std::memcpy(in, src, Group >= 1 ? 24 : 12);
        TransformPoint(m, in, out);
        std::memcpy(dst, out, 12);
        dst += 12;
        if (Group >= 1)
        {
            TransformDirection(m, in + 3, out);
            std::memcpy(dst, out, 12);
            dst += 12;
        }
        if (Extra > 0)
        {
            std::memcpy(dst, extra, 4 * Extra);
            dst += 4 * Extra;
            extra += stride;
        }
        if (Group >= 2)
        {
            float t[4];
            std::memcpy(t, tangent, 16);
            float o[4];
            TransformDirection(m, t, o);
            o[3] = t[3];
            std::memcpy(dst, o, 16);
            dst += 16;
            tangent += stride;
        }
        src += stride;
    } while (src != end);
}

template <bool Normal, bool Tangent>
void TransformSprite(const void* source, const void* sourceEnd, const float* matrix, void* destination, UInt32 color)
{
    const Columns m(matrix);
    const float normal[3] = {-m.x2, -m.y2, -m.z2};
    const float tangent[4] = {m.x0, m.y0, m.z0, -1.0f};
    const UInt8* src = static_cast<const UInt8*>(source);
    const UInt8* end = static_cast<const UInt8*>(sourceEnd);
    UInt8* dst = static_cast<UInt8*>(destination);
    do
    {
        float in[5];
        float out[3];
        std::memcpy(in, src, 20);
        TransformPoint(m, in, out);
        std::memcpy(dst, out, 12);
        dst += 12;
        if (Normal)
        {
            std::memcpy(dst, normal, 12);
            dst += 12;
        }
        std::memcpy(dst, &color, 4);
        std::memcpy(dst + 4, in + 3, 8);
        dst += 12;
        if (Tangent)
        {
            std::memcpy(dst, tangent, 16);
            dst += 16;
        }
        src += 20;
    } while (src < end);
}
} // namespace vertex_transform_kernels

#define VERTEX_KERNEL_ROW(G)                                                                                           \
    &vertex_transform_kernels::TransformStrided<G, 0>, &vertex_transform_kernels::TransformStrided<G, 1>,              \
        &vertex_transform_kernels::TransformStrided<G, 2>, &vertex_transform_kernels::TransformStrided<G, 3>,          \
        &vertex_transform_kernels::TransformStrided<G, 4>, &vertex_transform_kernels::TransformStrided<G, 5>

const VertexTransformKernel VertexTransformKernelTable[18] = {VERTEX_KERNEL_ROW(0), VERTEX_KERNEL_ROW(1),
                                                              VERTEX_KERNEL_ROW(2)};
#undef VERTEX_KERNEL_ROW

void TransformSpriteVertices(const void* source, const void* sourceEnd, const float* matrix, void* destination,
                             UInt32 color)
{
    vertex_transform_kernels::TransformSprite<false, false>(source, sourceEnd, matrix, destination, color);
}

void TransformSpriteVerticesNormal(const void* source, const void* sourceEnd, const float* matrix, void* destination,
                                   UInt32 color)
{
    vertex_transform_kernels::TransformSprite<true, false>(source, sourceEnd, matrix, destination, color);
}

void TransformSpriteVerticesNormalTangent(const void* source, const void* sourceEnd, const float* matrix,
                                          void* destination, UInt32 color)
{
    vertex_transform_kernels::TransformSprite<true, true>(source, sourceEnd, matrix, destination, color);
}
