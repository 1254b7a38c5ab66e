/*
 * Packs per-particle values into vertex data, driven by a list of stream ids.
 * BuildParticleVertexLayout walks the list to find the channels and the vertex stride;
 * WriteParticleStreams walks such a list and lays the values out in one record per particle. Both
 * take sizes from one component table and pack in list order without gaps, so their offsets agree
 * only while their rules for skipping and cutting match. Ids above the end value are logged and
 * skipped by both.
 */
#include "Runtime/ParticleSystem/ParticleVertexStreams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Runtime/ParticleSystem/ParticleBillboardKernels.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/core/log/LogMessage.h"

namespace
{
// Floats per stream, indexed by stream id. An entry out of place shifts the offsets of the streams
// packed after it.
const UInt8 kComponentCounts[kParticleVertexStreamListEnd] = {3, 3, 4, 4, 2, 2, 2, 2, 1, 1, 3, 1, 1,
                                                              2, 3, 1, 3, 1, 3, 3, 1, 1, 1, 1, 2, 3,
                                                              4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4};
const int kMaxPackedFloats = 16;
} // namespace

namespace particle_vertex_streams_detail
{
constexpr UInt32 kStreamRandomSalt = 0x3FB09A55u;

void LogUnexpectedStream(int id)
{
    LogUnexpectedParticleStream(id);
}

float At(const dynamic_array<float>& values, size_t i)
{
    // An empty array reads as zero; a non-empty one must reach index i.
    return values.empty() ? 0.0f : values[i];
}
} // namespace particle_vertex_streams_detail

void LogUnexpectedParticleStream(int id, int instanceID)
{
    char text[64];
    std::snprintf(text, sizeof(text), "Unexpected Particle System vertex stream (%d)", id);
    LogMessage(text, 0, "", 0, kLogModeError, instanceID);
}

ShaderChannelMask ParticleVertexLayout::GetChannelMask() const
{
    // A dimension of 0 marks a channel the layout does not use; bit c stands for channel c.
    ShaderChannelMask mask = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (channels[c].dimension != 0)
            mask |= 1u << c;
    return mask;
}

// Packed streams fill texture coordinate channels four floats at a time, and one stream may span
// two: with components 2 and 3, the first channel gets 4 floats and the second 1, for 20 packed
// bytes and a stride of 32.
ParticleVertexLayout BuildParticleVertexLayout(const UInt8* list)
{
    ParticleVertexLayout layout;
    auto set = [&](int channel, int format, int dimension)
    {
        layout.channels[channel].format = UInt8(format);
        layout.channels[channel].dimension = UInt8(dimension);
    };
    // The position is counted whether or not the list names it, so its own entry below adds
    // nothing.
    layout.stride = 12;
    set(kShaderChannelVertex, kVertexFormatFloat, 3);
    int open = 0, next = 0, packedFloats = 0;
    int i = 0;
    for (; i < kParticleVertexStreamListEnd && list[i] != kParticleVertexStreamListEnd; ++i)
    {
        const int id = list[i];
        if (id > kParticleVertexStreamListEnd)
        {
            particle_vertex_streams_detail::LogUnexpectedStream(id);
            continue;
        }
        switch (id)
        {
        case kParticleVertexStreamPosition:
            continue;
        case kParticleVertexStreamNormal:
            layout.stride += 12;
            set(kShaderChannelNormal, kVertexFormatFloat, 3);
            continue;
        case kParticleVertexStreamTangent:
            layout.stride += 16;
            set(kShaderChannelTangent, kVertexFormatFloat, 4);
            continue;
        case kParticleVertexStreamColor:
            layout.stride += 4;
            set(kShaderChannelColor, kVertexFormatColor, 4);
            continue;
        default:
            break;
        }
        const int k = kComponentCounts[id];
        // The cut ends the walk instead of skipping one stream: after 14 floats a stream of 3
        // stops it, and a later stream of 2 that would fit is not considered.
        if (packedFloats + k > kMaxPackedFloats)
        {
            // Four texture-coordinate channels of four floats hold no more;
            // the declaration and the stride must describe the same bytes.
            char text[128];
            std::snprintf(text, sizeof(text),
                          "Particle System vertex streams need more than %d packed floats; the list is cut before "
                          "stream %d",
                          kMaxPackedFloats, id);
            LogMessage(text, 0, "", 0, kLogModeError, 0);
            break;
        }
        packedFloats += k;
        layout.packedBytes = UInt16(layout.packedBytes + 4 * k);
        if (id >= kParticleVertexStreamUv0 && id <= kParticleVertexStreamUv3)
            ++layout.uvStreamCount;
        open += k;
        // At most 3 floats were open and a stream adds at most 4, so one stream completes no more
        // than one channel.
        if (open >= 4)
        {
            set(kShaderChannelTexCoord0 + std::min(next, 3), kVertexFormatFloat, 4);
            open -= 4;
            ++next;
        }
    }
    // Counts the entries walked, skipped ids included, but not the one that caused a cut.
    layout.usedEntries = i;
    if (open > 0)
        set(kShaderChannelTexCoord0 + std::min(next, 3), kVertexFormatFloat, open);
    layout.stride = UInt16(layout.stride + layout.packedBytes);
    return layout;
}

void WriteParticleStreams(const UInt8* streams, UInt8* records, size_t recordStride, bool rotation3D,
                          const ParticleRenderJob& job, const ParticleBuffer& particles,
                          const ParticleKernelContext& context, UInt8* slots[kParticleVertexStreamListEnd])
{
    using namespace particle_vertex_streams_detail;
    // A slot left null means the stream was not reached or not listed. For a packed stream it
    // points at particle 0's value, and particle i's lies i * recordStride bytes further.
    std::fill(slots, slots + kParticleVertexStreamListEnd, nullptr);
    const size_t count = particles.GetCount();
    size_t d = 0;
    for (int entry = 0; entry < kParticleVertexStreamListEnd && streams[entry] != kParticleVertexStreamListEnd; ++entry)
    {
        const int id = streams[entry];
        if (id > kParticleVertexStreamListEnd)
        {
            LogUnexpectedStream(id);
            continue;
        }
        if (IsFixedParticleStream(id))
        {
            // Takes no room in the record, so d stays where it is; the non-null pointer shows that
            // the stream is listed.
            slots[id] = records;
            continue;
        }
        const int k = kComponentCounts[id];
        // The record only has room for what the layout kept.
        if (d + size_t(4 * k) > recordStride)
            break;
        // A packed stream listed twice is written twice, and the slot keeps the later place.
        slots[id] = records + d;
        // value(i, c) for the particle's components.
        auto write = [&](auto value)
        {
            for (size_t i = 0; i < count; ++i)
            {
                float* out = reinterpret_cast<float*>(records + i * recordStride + d);
                for (int c = 0; c < k; ++c)
                    out[c] = value(i, c);
            }
        };
        switch (id)
        {
        case kParticleVertexStreamUv0:
        case kParticleVertexStreamUv1:
        case kParticleVertexStreamUv2:
        case kParticleVertexStreamUv3:
        case kParticleVertexStreamCenter:
        case kParticleVertexStreamCornerIndex:
            // The geometry fills these per particle or corner; zero until then.
            write([](size_t, int) { return 0.0f; });
            break;
        case kParticleVertexStreamFrameBlend:
        case kParticleVertexStreamFrameNumber:
            write(
                [&](size_t i, int)
                {
                    if (context.sheetFrames == nullptr)
                        return 0.0f;
                    // A sheet value of 0.34375 with 8 frames gives 2.75: the frame number stream
                    // keeps the fraction, the blend stream takes only the 0.75.
                    const float f = context.sheetFrames[i] * job.sheetFrameCount;
                    return id == kParticleVertexStreamFrameNumber ? f : f - std::trunc(f);
                });
            break;
        case kParticleVertexStreamSizeX:
        case kParticleVertexStreamSizeXY:
        case kParticleVertexStreamSizeXYZ:
            write(
                [&](size_t i, int c)
                {
                    // An axis without its own sizes repeats the first, so sizes[0] must be set.
                    const float* sizes = context.sizes[c] != nullptr ? context.sizes[c] : context.sizes[0];
                    return sizes[i];
                });
            break;
        case kParticleVertexStreamRotationZ:
            write([&](size_t i, int) { return At(particles.rotation[2], i); });
            break;
        // Without 3D rotation X and Y are written as zero even if their arrays hold values; Z is
        // read in both cases.
        case kParticleVertexStreamRotationXYZ:
            write([&](size_t i, int c)
                  { return c == 2       ? At(particles.rotation[2], i)
                           : rotation3D ? At(particles.rotation[c], i)
                                        : 0.0f; });
            break;
        case kParticleVertexStreamAngularVelocityZ:
            write([&](size_t i, int) { return At(particles.angularVelocity[2], i); });
            break;
        case kParticleVertexStreamAngularVelocityXYZ:
            write(
                [&](size_t i, int c)
                {
                    if (c == 2)
                        return At(particles.angularVelocity[2], i);
                    return rotation3D ? At(particles.angularVelocity[c], i) : 0.0f;
                });
            break;
        case kParticleVertexStreamVelocity:
            // The two velocity parts are stored apart; this stream and the speed below both use
            // their sum.
            write([&](size_t i, int c) { return particles.velocity[c][i] + particles.animatedVelocity[c][i]; });
            break;
        case kParticleVertexStreamSpeed:
            write(
                [&](size_t i, int)
                {
                    float sq = 0.0f;
                    for (int a = 0; a < 3; ++a)
                    {
                        const float v = particles.velocity[a][i] + particles.animatedVelocity[a][i];
                        sq += v * v;
                    }
                    return std::sqrt(sq);
                });
            break;
        case kParticleVertexStreamNormalizedAge:
            write([&](size_t i, int) { return particles.agePercent[i] * 0.01f; });
            break;
        case kParticleVertexStreamInverseStartLifetime:
            write([&](size_t i, int) { return particles.invStartLifetime[i]; });
            break;
        default:
            // Ids are told apart by range here, so each random group must stay contiguous;
            // whatever matches neither range is read as custom data.
            if (id >= kParticleVertexStreamParticleRandomX && id <= kParticleVertexStreamParticleRandomXYZW)
                write([&](size_t i, int c)
                      { return ParticleRandom01(particles.randomSeed[i], kStreamRandomSalt + UInt32(c)); });
            else if (id >= kParticleVertexStreamAgeRandomX && id <= kParticleVertexStreamAgeRandomXYZW)
                write(
                    [&](size_t i, int c)
                    {
                        // The age joins the stream number, so the draw changes as the particle
                        // ages; 12.5 percent adds 1250000. Going through a signed 64-bit integer
                        // keeps a negative age defined, which a direct conversion from float to
                        // unsigned would not.
                        const UInt32 age = UInt32(SInt64(particles.agePercent[i] * 100000.0f));
                        return ParticleRandom01(particles.randomSeed[i], age + kStreamRandomSalt + UInt32(c));
                    });
            else
            {
                const int stream = id >= kParticleVertexStreamCustomData2X ? 1 : 0;
                write([&](size_t i, int c) { return At(particles.customData[stream][c], i); });
            }
            break;
        }
        // Advances for zero-filled streams too, keeping the offsets in step with the layout.
        d += size_t(4 * k);
    }
}
