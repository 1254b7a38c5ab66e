#pragma once

#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/core/Types.h"

// The per-vertex data a particle renderer can ask for, one byte each.
// Position, Normal, Tangent and Color have vertex channels of their own; all
// others are packed into the texture-coordinate channels in list order.
enum ParticleSystemVertexStream
{
    kParticleVertexStreamPosition = 0,
    kParticleVertexStreamNormal = 1,
    kParticleVertexStreamTangent = 2,
    kParticleVertexStreamColor = 3,
    kParticleVertexStreamUv0 = 4,
    kParticleVertexStreamUv1 = 5,
    kParticleVertexStreamUv2 = 6,
    kParticleVertexStreamUv3 = 7,
    kParticleVertexStreamFrameBlend = 8,
    kParticleVertexStreamFrameNumber = 9,
    kParticleVertexStreamCenter = 10,
    kParticleVertexStreamCornerIndex = 11,
    kParticleVertexStreamSizeX = 12,
    kParticleVertexStreamSizeXY = 13,
    kParticleVertexStreamSizeXYZ = 14,
    kParticleVertexStreamRotationZ = 15,
    kParticleVertexStreamRotationXYZ = 16,
    kParticleVertexStreamAngularVelocityZ = 17,
    kParticleVertexStreamAngularVelocityXYZ = 18,
    kParticleVertexStreamVelocity = 19,
    kParticleVertexStreamSpeed = 20,
    kParticleVertexStreamNormalizedAge = 21,
    kParticleVertexStreamInverseStartLifetime = 22,
    kParticleVertexStreamParticleRandomX = 23,
    kParticleVertexStreamParticleRandomXYZW = 26,
    kParticleVertexStreamAgeRandomX = 27,
    kParticleVertexStreamAgeRandomXYZW = 30,
    kParticleVertexStreamCustomData1X = 31,
    kParticleVertexStreamCustomData1XYZW = 34,
    kParticleVertexStreamCustomData2X = 35,
    kParticleVertexStreamCustomData2XYZW = 38,
    kParticleVertexStreamListEnd = 39
};

inline bool IsFixedParticleStream(int stream)
{
    return stream <= kParticleVertexStreamColor;
}

// The interleaved vertex layout a stream list gives. Every layout starts with
// the position; the packed streams fill TexCoord0..3 four floats at a time.
struct ParticleVertexLayout
{
    UInt16 stride = 0;
    UInt16 packedBytes = 0;
    UInt16 uvStreamCount = 0;
    VertexChannelFormat channels[kShaderChannelCount];
    // Entries walked before the packed area was full (the rest are dropped).
    int usedEntries = 0;

    ShaderChannelMask GetChannelMask() const;
};

// Lays out a list of up to 39 ids ending at the end marker; unknown ids are
// logged and take no space, and a stream that would take the packed area
// past 16 floats ends the list with a log line.
ParticleVertexLayout BuildParticleVertexLayout(const UInt8* list);
// The error for a stored stream id that names no stream.
void LogUnexpectedParticleStream(int id, int instanceID = 0);

struct ParticleBuffer;
struct ParticleRenderJob;
struct ParticleKernelContext;

// Fills one record of recordStride bytes per particle (record i at records +
// i x recordStride) with the packed streams of the list, stream by stream, in
// the order the packed area of a vertex holds them. slots[id] is where
// stream id lies in the first record (null: not listed; the fixed streams
// name the record start). The corner and centre slots (Uv0..Uv3, Center,
// CornerIndex) are left for the geometry; Velocity and Speed are written in
// simulation space. rotation3D gives x and y rotations to RotationXYZ.
void WriteParticleStreams(const UInt8* streams, UInt8* records, size_t recordStride, bool rotation3D,
                          const ParticleRenderJob& job, const ParticleBuffer& particles,
                          const ParticleKernelContext& context, UInt8* slots[kParticleVertexStreamListEnd]);
