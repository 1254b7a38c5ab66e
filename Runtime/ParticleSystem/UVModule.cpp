/*
 * Turns each particle's age and random seed into a position within a texture sheet. The start
 * frame and the cycled frame curve add up to a progress in [0, 1), which runs through either the
 * whole sheet or a single row. Equal seeds and ages give equal results, as nothing is stored
 * between calls.
 */
#include "Runtime/ParticleSystem/UVModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

namespace uv_module_detail
{
// x - floor(x): in [0, 1) for negative values too.
float Fraction(float x)
{
    // For example, -0.25 gives -0.25 - (-1) = 0.75.
    const float f = x - std::floor(x);
    // Just below a whole negative number the difference rounds to 1.
    return f < 1.0f ? f : 0.0f;
}
} // namespace uv_module_detail

void UVModule::ComputeSheetPositions(const ParticleBuffer& particles, float* out) const
{
    using uv_module_detail::Fraction;
    const size_t count = particles.GetCount();
    if (count == 0)
        return;
    // Rounds up to a multiple of 4, so 5 becomes 8.
    const size_t padded = (count + 3) & ~size_t(3);
    const bool singleRow = animationType == 1;
    // At least one row, which keeps the division below defined.
    const SInt32 rows = std::max(tilesY, SInt32(1));
    const float rowHeight = 1.0f / float(rows);
    const bool constants =
        frameOverTime.GetMode() == kMinMaxCurveConstant && startFrame.GetMode() == kMinMaxCurveConstant;
    // Both curves constant: one value serves every particle (but a random
    // row).
    const float shared = Fraction(startFrame.GetScalar() + cycles * frameOverTime.GetScalar());
    const float fixedRow = float(std::clamp(rowIndex, SInt32(0), rows - 1));
    for (size_t i = 0; i < count; ++i)
    {
        const UInt32 seed = particles.randomSeed[i];
        float progress = shared;
        if (!constants)
        {
            // The start frame is read at time 0 whatever the age, so it stays put while the
            // particle lives.
            const float s = startFrame.Evaluate(0.0f, ParticleRandom01(seed, kParticleStreamStartFrame));
            const float f = frameOverTime.Evaluate(particles.agePercent[i] * 0.01f,
                                                   ParticleRandom01(seed, kParticleStreamFrameOverTime));
            // A start of 0.1 with 3 cycles at curve value 0.5 gives 1.6, which wraps to 0.6.
            progress = Fraction(s + cycles * f);
        }
        if (!singleRow)
        {
            out[i] = progress;
            continue;
        }
        float row = fixedRow;
        if (randomRow)
        {
            // The largest draw is exactly 1: it takes the last row, not one
            // past the sheet.
            row = std::floor(float(rows) * ParticleRandom01(seed, kParticleStreamSheetRow));
            row = std::min(row, float(rows - 1));
        }
        // In a sheet of 4 rows, row 2 at progress 0.5 gives 0.5 + 0.125 = 0.625.
        out[i] = row * rowHeight + progress * rowHeight;
    }
    // Reading out[count - 1] relies on the early return for an empty buffer.
    std::fill(out + count, out + padded, out[count - 1]);
}

namespace uv_module_properties
{
const ParticleModulePropertyBindings<UVModule>::Entry kProperties[] = {
    PARTICLE_MODULE_PROPERTY(UVModule, "UVModule.enabled", kBool, m.EnabledFlag()),
    PARTICLE_MODULE_PROPERTY(UVModule, "UVModule.frameOverTime.scalar", kCurveScalar, m.frameOverTime),
    PARTICLE_MODULE_PROPERTY(UVModule, "UVModule.startFrame.scalar", kCurveScalar, m.startFrame),
};
} // namespace uv_module_properties

UVModulePropertyBindings::UVModulePropertyBindings()
    : ParticleModulePropertyBindings<UVModule>(uv_module_properties::kProperties)
{
}
