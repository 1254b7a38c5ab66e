#include "Runtime/GfxDevice/VertexTransformKernels.h"

#include <cstring>

namespace vertex_transform_kernels
{
// Plain loads and stores through memcpy: the compiler turns them into
// vector moves, and every field is written with exactly its byte count so
// nothing lands past the last destination vertex.
struct Columns
{
    float c[4][4];
    explicit Columns(const float* m) { std::memcpy(c, m, 64); }
};

inline void TransformPoint(const Columns& m, const float* p, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m.c[0][r] * p[0] + m.c[1][r] * p[1] + m.c[2][r] * p[2] + m.c[3][r];
}

inline void TransformDirection(const Columns& m, const float* d, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m.c[0][r] * d[0] + m.c[1][r] * d[1] + m.c[2][r] * d[2];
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
    const float normal[3] = {-m.c[2][0], -m.c[2][1], -m.c[2][2]};
    const float tangent[4] = {m.c[0][0], m.c[0][1], m.c[0][2], -1.0f};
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
