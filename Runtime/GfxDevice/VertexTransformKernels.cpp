#include "Runtime/GfxDevice/VertexTransformKernels.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vertex_transform_kernels
{
// One matrix column per 4-lane vector (the compiler's vector extension: SSE on
// x86, NEON on ARM). A transform is three or four multiply-adds of whole
// columns, with the matrix in registers for the whole loop.
typedef float Lanes __attribute__((vector_size(16)));

struct Columns
{
    Lanes c0, c1, c2, c3;
    explicit Columns(const float* m)
    {
        std::memcpy(&c0, m, 16);
        std::memcpy(&c1, m + 4, 16);
        std::memcpy(&c2, m + 8, 16);
        std::memcpy(&c3, m + 12, 16);
    }
};

// Source fields are read one float at a time: a vertex may end right at the
// end of its buffer, so nothing is read past a field.
inline float Load(const UInt8* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

inline Lanes Direction(const Columns& m, const UInt8* d)
{
    return m.c0 * Load(d) + m.c1 * Load(d + 4) + m.c2 * Load(d + 8);
}

inline Lanes Point(const Columns& m, const UInt8* p)
{
    return Direction(m, p) + m.c3;
}

// A 3-float field: one 16-byte store when the next field (or vertex) follows
// and overwrites the fourth lane; exactly 12 bytes for the last field.
template <bool Wide> inline void Store3(UInt8* dst, const Lanes& v)
{
    std::memcpy(dst, &v, Wide ? 16 : 12);
}

// One strided vertex; returns the destination past it. 'Wide' is false only
// for the last vertex, which must not write past its own bytes.
template <int Group, int Extra, bool Wide>
inline UInt8* StridedVertex(const Columns& m, const UInt8* src, const UInt8* extra, const UInt8* tangent, UInt8* dst)
{
    // A field may spill into the next one; only the vertex's last field of
    // the last vertex is written exactly.
    Store3<(Wide || Group >= 1 || Extra > 0)>(dst, Point(m, src));
    dst += 12;
    if (Group >= 1)
    {
        Store3<(Wide || Group >= 2 || Extra > 0)>(dst, Direction(m, src + 12));
        dst += 12;
    }
    if (Extra > 0)
    {
        std::memcpy(dst, extra, 4 * Extra);
        dst += 4 * Extra;
    }
    if (Group >= 2)
    {
        // Transformed direction, then the source w over the fourth lane.
        const Lanes t = Direction(m, tangent);
        std::memcpy(dst, &t, 16);
        std::memcpy(dst + 12, tangent + 12, 4);
        dst += 16;
    }
    return dst;
}

template <int Group, int Extra>
void TransformStrided(const void* positionSource, const void* sourceEnd, const void* extraSource, const float* matrix,
                      void* destination, int stride, const void* tangentSource)
{
    const Columns m(matrix);
    const UInt8* src = static_cast<const UInt8*>(positionSource);
    const UInt8* last = static_cast<const UInt8*>(sourceEnd) - stride;
    const UInt8* extra = static_cast<const UInt8*>(extraSource);
    const UInt8* tangent = static_cast<const UInt8*>(tangentSource);
    UInt8* dst = static_cast<UInt8*>(destination);
    for (; src != last; src += stride)
    {
        dst = StridedVertex<Group, Extra, true>(m, src, extra, tangent, dst);
        if (Extra > 0)
            extra += stride;
        if (Group >= 2)
            tangent += stride;
    }
    StridedVertex<Group, Extra, false>(m, src, extra, tangent, dst);
}

// The position and normal spill only into the colour that follows them.
template <bool Normal, bool Tangent>
inline UInt8* SpriteVertex(const Columns& m, const Lanes& normal, const Lanes& tangent, UInt32 color, const UInt8* src,
                           UInt8* dst)
{
    Store3<true>(dst, Point(m, src));
    dst += 12;
    if (Normal)
    {
        Store3<true>(dst, normal);
        dst += 12;
    }
    std::memcpy(dst, &color, 4);
    std::memcpy(dst + 4, src + 12, 8);
    dst += 12;
    if (Tangent)
    {
        std::memcpy(dst, &tangent, 16);
        dst += 16;
    }
    return dst;
}

template <bool Normal, bool Tangent>
void TransformSprite(const void* source, const void* sourceEnd, const float* matrix, void* destination, UInt32 color)
{
    const Columns m(matrix);
    const Lanes normal = -m.c2;
    Lanes tangent = m.c0;
    tangent[3] = -1.0f;
    const UInt8* src = static_cast<const UInt8*>(source);
    const UInt8* end = static_cast<const UInt8*>(sourceEnd);
    UInt8* dst = static_cast<UInt8*>(destination);
    do
    {
        dst = SpriteVertex<Normal, Tangent>(m, normal, tangent, color, src, dst);
        src += 20;
    } while (src < end);
}
} // namespace vertex_transform_kernels

#if defined(__x86_64__)
// The same strided loops for processors with FMA: each column product is one
// fused multiply-add of a broadcast source float, about a third fewer
// instructions per vertex. Chosen at start-up when the processor has it.
namespace vertex_transform_kernels_fma
{
#define VERTEX_FMA_TARGET __attribute__((target("avx2,fma"), always_inline)) inline

VERTEX_FMA_TARGET __m128 Direction(__m128 c0, __m128 c1, __m128 c2, const UInt8* d)
{
    const __m128 z = _mm_mul_ps(c2, _mm_broadcast_ss(reinterpret_cast<const float*>(d + 8)));
    return _mm_fmadd_ps(c0, _mm_broadcast_ss(reinterpret_cast<const float*>(d)),
                        _mm_fmadd_ps(c1, _mm_broadcast_ss(reinterpret_cast<const float*>(d + 4)), z));
}

VERTEX_FMA_TARGET __m128 Point(__m128 c0, __m128 c1, __m128 c2, __m128 c3, const UInt8* p)
{
    const __m128 z = _mm_fmadd_ps(c2, _mm_broadcast_ss(reinterpret_cast<const float*>(p + 8)), c3);
    return _mm_fmadd_ps(c0, _mm_broadcast_ss(reinterpret_cast<const float*>(p)),
                        _mm_fmadd_ps(c1, _mm_broadcast_ss(reinterpret_cast<const float*>(p + 4)), z));
}

// Three lanes: 16 bytes when the fourth lands on bytes written next, else
// exactly 12.
template <bool Wide> VERTEX_FMA_TARGET void Store3(UInt8* dst, __m128 v)
{
    if (Wide)
        _mm_storeu_ps(reinterpret_cast<float*>(dst), v);
    else
    {
        _mm_storel_pi(reinterpret_cast<__m64*>(dst), v);
        _mm_store_ss(reinterpret_cast<float*>(dst + 8), _mm_movehl_ps(v, v));
    }
}

// One strided vertex; returns the destination past it. 'Wide' is false only
// for the last vertex, whose last field is written exactly.
template <int Group, int Extra, bool Wide>
VERTEX_FMA_TARGET UInt8* StridedVertex(__m128 c0, __m128 c1, __m128 c2, __m128 c3, const UInt8* src, const UInt8* extra,
                                       const UInt8* tangent, UInt8* dst)
{
    Store3<(Wide || Group >= 1 || Extra > 0)>(dst, Point(c0, c1, c2, c3, src));
    dst += 12;
    if (Group >= 1)
    {
        Store3<(Wide || Group >= 2 || Extra > 0)>(dst, Direction(c0, c1, c2, src + 12));
        dst += 12;
    }
    if (Extra > 0)
    {
        std::memcpy(dst, extra, 4 * Extra);
        dst += 4 * Extra;
    }
    if (Group >= 2)
    {
        // Transformed direction, then the source w over the fourth lane.
        _mm_storeu_ps(reinterpret_cast<float*>(dst), Direction(c0, c1, c2, tangent));
        std::memcpy(dst + 12, tangent + 12, 4);
        dst += 16;
    }
    return dst;
}

template <int Group, int Extra>
__attribute__((target("avx2,fma"))) void TransformStrided(const void* positionSource, const void* sourceEnd,
                                                          const void* extraSource, const float* matrix,
                                                          void* destination, int stride, const void* tangentSource)
{
    const __m128 c0 = _mm_loadu_ps(matrix), c1 = _mm_loadu_ps(matrix + 4), c2 = _mm_loadu_ps(matrix + 8),
                 c3 = _mm_loadu_ps(matrix + 12);
    const UInt8* src = static_cast<const UInt8*>(positionSource);
    const UInt8* last = static_cast<const UInt8*>(sourceEnd) - stride;
    const UInt8* extra = static_cast<const UInt8*>(extraSource);
    const UInt8* tangent = static_cast<const UInt8*>(tangentSource);
    UInt8* dst = static_cast<UInt8*>(destination);
    for (; src != last; src += stride)
    {
        dst = StridedVertex<Group, Extra, true>(c0, c1, c2, c3, src, extra, tangent, dst);
        if (Extra > 0)
            extra += stride;
        if (Group >= 2)
            tangent += stride;
    }
    StridedVertex<Group, Extra, false>(c0, c1, c2, c3, src, extra, tangent, dst);
}
#undef VERTEX_FMA_TARGET
} // namespace vertex_transform_kernels_fma
#endif

#define VERTEX_KERNEL_ROW(G)                                                                                           \
    &vertex_transform_kernels::TransformStrided<G, 0>, &vertex_transform_kernels::TransformStrided<G, 1>,              \
        &vertex_transform_kernels::TransformStrided<G, 2>, &vertex_transform_kernels::TransformStrided<G, 3>,          \
        &vertex_transform_kernels::TransformStrided<G, 4>, &vertex_transform_kernels::TransformStrided<G, 5>

namespace vertex_transform_kernels
{
const VertexTransformKernel kPortableTable[18] = {VERTEX_KERNEL_ROW(0), VERTEX_KERNEL_ROW(1), VERTEX_KERNEL_ROW(2)};
#undef VERTEX_KERNEL_ROW

#if defined(__x86_64__)
#define VERTEX_KERNEL_ROW(G)                                                                                           \
    &vertex_transform_kernels_fma::TransformStrided<G, 0>, &vertex_transform_kernels_fma::TransformStrided<G, 1>,      \
        &vertex_transform_kernels_fma::TransformStrided<G, 2>, &vertex_transform_kernels_fma::TransformStrided<G, 3>,  \
        &vertex_transform_kernels_fma::TransformStrided<G, 4>, &vertex_transform_kernels_fma::TransformStrided<G, 5>
const VertexTransformKernel kFmaTable[18] = {VERTEX_KERNEL_ROW(0), VERTEX_KERNEL_ROW(1), VERTEX_KERNEL_ROW(2)};
#undef VERTEX_KERNEL_ROW
#endif

} // namespace vertex_transform_kernels

// Constant-initialised, so it is valid before any dynamic initialisation;
// processors with FMA switch to their table when this unit is initialised.
const VertexTransformKernel* VertexTransformKernelTable = vertex_transform_kernels::kPortableTable;

namespace vertex_transform_kernels
{
bool ChooseTable()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        VertexTransformKernelTable = kFmaTable;
#endif
    return true;
}
const bool gTableChosen = ChooseTable();
} // namespace vertex_transform_kernels

const VertexTransformKernel* const PortableVertexTransformKernelTable = vertex_transform_kernels::kPortableTable;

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
