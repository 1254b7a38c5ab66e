#pragma once

#include "Runtime/Geometry/Plane.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleMeshBatches.h"
#include "Runtime/core/Types.h"
#include "Runtime/math/Matrix3x3f.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/Vector4f.h"

struct ParticleSystemModules;
struct ParticleKernelContext;
struct ParticleDrawnQuads;

// Bits of ParticleRenderJob::renderFlags.
enum
{
    kParticleRenderTilesXMask = 0xFFF,
    kParticleRenderTilesYShift = 12,
    kParticleRenderUVMaskShift = 24,
    kParticleRenderSheetFrames = 1u << 29,
    kParticleRenderRandomFlip = 1u << 30
};

// Billboard alignment ("m_RenderAlignment").
enum ParticleSystemRenderSpace
{
    kParticleAlignView = 0,
    kParticleAlignWorld = 1,
    kParticleAlignLocal = 2,
    kParticleAlignFacing = 3
};

// What one renderer's geometry is built from in a frame: the camera, the
// system's matrices, the size limits and the renderer's settings copy.
struct ParticleRenderJob
{
    Matrix4x4f worldToView = Matrix4x4f::identity;
    Matrix4x4f viewToWorld = Matrix4x4f::identity;
    Matrix4x4f systemToWorld = Matrix4x4f::identity;
    Matrix4x4f systemToView = Matrix4x4f::identity;
    Matrix3x3f systemRotation = Matrix3x3f::identity;
    Vector3f cameraVelocity = Vector3f(0, 0, 0);
    UInt32 renderFlags = 0;
    Vector4f viewDepthRow = Vector4f(0, 0, 0, 0);
    // A maximum of -1 means no maximum applies.
    float minSizePerDepth = 0.0f, maxSizePerDepth = 0.0f, minSizeOrtho = 0.0f, maxSizeOrtho = -1.0f;
    float sheetFrameCount = 1.0f, invTilesX = 1.0f, invTilesY = 1.0f;
    Vector3f rightAxis = Vector3f(1, 0, 0), upAxis = Vector3f(0, 1, 0);
    float normalCornerScale = 0.0f;
    Vector3f normalFront = Vector3f(0, 0, 0);
    Vector3f systemScale = Vector3f(1, 1, 1);
    // The renderer's settings.
    int renderMode = 0;
    int renderAlignment = kParticleAlignView;
    Vector3f pivot = Vector3f(0, 0, 0);
    float flipU = 0.0f, flipV = 0.0f;
    int sortMode = 0;
    float normalDirection = 1.0f;
    // Stretched quads: shares of the camera and particle velocity, length.
    float cameraVelocityScale = 0.0f, velocityScale = 0.0f, lengthScale = 2.0f;
    // Custom vertex streams: the active list (up to 39 ids and the end
    // marker 39), the packed bytes per vertex and the stride.
    bool customStreams = false;
    UInt16 packedStreamBytes = 0;
    UInt16 vertexStride = 36;
    UInt8 streams[40] = {39};
    // Mesh particles: the texture-coordinate sets the layout holds, whether
    // the system simulates in world space (the copies then take the system's
    // scale) and the batch plan with its mesh references.
    UInt16 uvStreamCount = 0;
    bool worldSpace = true;
    ParticleMeshBatches meshBatches;
    // The drawing camera's world-space frustum: when set, quads wholly
    // outside it are left out of the written vertices, and how many are kept
    // goes to drawnQuads (one reference held for the job).
    bool cullToView = false;
    Plane viewPlanes[6];
    ParticleDrawnQuads* drawnQuads = nullptr;
    // The store (one reference held for the job; null for the index job) and
    // its module record.
    ParticleBuffer* particles = nullptr;
    const ParticleSystemModules* modules = nullptr;

    // Job side, before the kernels: sorts, evaluates the render-time colours,
    // sizes and sheet frames into the context and derives the frame values.
    void PrepareFrame(ParticleKernelContext& context);
};

// An entry of a sort order: the particle drawn at this place.
struct ParticleSortRecord
{
    UInt32 index;
    float key;
};

// Per-particle values evaluated for the frame; arrays hold the count raised
// to a multiple of 4.
struct ParticleKernelContext
{
    const UInt32* colors = nullptr;
    const float* sizes[3] = {nullptr, nullptr, nullptr};
    const float* sheetFrames = nullptr;
    const ParticleSortRecord* order = nullptr;
    // The one allocation behind the arrays above.
    void* storage = nullptr;
};

// The context's arrays for count particles (each for the count raised to a
// multiple of 4): colours, one or three size arrays, sheet frames when asked,
// sort records when asked; one temp-job allocation, freed by the release.
// False, with an empty context, when its scratch cannot be had.
bool AllocateKernelContext(ParticleKernelContext& context, size_t count, bool sizes3D, bool sheetFrames, bool sorting);
void ReleaseKernelContext(ParticleKernelContext& context);

// The built-in vertex: position, normal, colour, one texture coordinate.
struct ParticleVertex
{
    float position[3];
    float normal[3];
    UInt32 color;
    float uv[2];
};
static_assert(sizeof(ParticleVertex) == 36, "the default particle layout");

// Camera-facing quads with 2D rotation in view, world or local alignment:
// four vertices per particle for the count raised to a multiple of 4.
template <bool kPivot>
void BillboardKernel(ParticleVertex* destination, const ParticleRenderJob& job, const ParticleBuffer& particles,
                     const ParticleKernelContext& context);

// Picks the kernel for the job's render mode, alignment, rotation kind and
// pivot use (the pivot terms run when the pivot's squared length is above
// 1e-5 or the particles have 3D sizes) and writes four vertices per particle
// for the count raised to a multiple of 4. False (nothing written) for a
// mode without billboards, or when the scratch records of custom streams
// cannot be had.
// With custom streams the vertices follow the job's stream list and stride.
bool WriteBillboardGeometry(void* destination, const ParticleRenderJob& job, const ParticleBuffer& particles,
                            const ParticleKernelContext& context);
