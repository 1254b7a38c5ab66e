#include "Runtime/ParticleSystem/ParticleVertexStreams.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/core/log/LogMessage.h"

namespace
{
const UInt8 kComponentCounts[kParticleVertexStreamListEnd] = {3, 3, 4, 4, 2, 2, 2, 2, 1, 1, 3, 1, 1,
                                                              2, 3, 1, 3, 1, 3, 3, 1, 1, 1, 1, 2, 3,
                                                              4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4};
const int kMaxPackedFloats = 16;
} // namespace

int GetParticleStreamComponentCount(int stream)
{
    return stream >= 0 && stream < kParticleVertexStreamListEnd ? kComponentCounts[stream] : 0;
}

ShaderChannelMask ParticleVertexLayout::GetChannelMask() const
{
    ShaderChannelMask mask = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (channels[c].dimension != 0)
            mask |= 1u << c;
    return mask;
}

ParticleVertexLayout BuildParticleVertexLayout(const UInt8* list)
{
    ParticleVertexLayout layout;
    auto set = [&](int channel, int format, int dimension)
    {
        layout.channels[channel].format = UInt8(format);
        layout.channels[channel].dimension = UInt8(dimension);
    };
    layout.stride = 12;
    set(kShaderChannelVertex, kVertexFormatFloat, 3);
    int open = 0, next = 0, packedFloats = 0;
    int i = 0;
    for (; i < kParticleVertexStreamListEnd && list[i] != kParticleVertexStreamListEnd; ++i)
    {
        const int id = list[i];
        if (id > kParticleVertexStreamListEnd)
        {
            char text[64];
            std::snprintf(text, sizeof(text), "Unexpected Particle System vertex stream (%d)", id);
            LogMessage(text, 0, "", 0, kLogModeError, 0);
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
        if (open >= 4)
        {
            set(kShaderChannelTexCoord0 + std::min(next, 3), kVertexFormatFloat, 4);
            open -= 4;
            ++next;
        }
    }
    layout.usedEntries = i;
    if (open > 0)
        set(kShaderChannelTexCoord0 + std::min(next, 3), kVertexFormatFloat, open);
    layout.stride = UInt16(layout.stride + layout.packedBytes);
    return layout;
}
