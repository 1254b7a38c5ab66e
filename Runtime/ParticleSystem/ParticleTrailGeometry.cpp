/*
 * Builds camera-facing trail ribbons from recorded particle positions. A batch is one block of
 * device write records followed by their jobs, and each record carries the byte offset to its own
 * job. Running a job writes its ribbons into the record's vertex memory, fills the leftover room
 * and releases the particle store reference. Points are taken into view space, where sides and
 * widths are worked out, and finished vertices go back to world space.
 */
#include "Runtime/ParticleSystem/ParticleTrailGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace particle_trail_detail
{
GradientColor32 EvaluateOne(const MinMaxGradient& gradient, float t, float r)
{
    const float t4[4] = {t, t, t, t}, r4[4] = {r, r, r, r};
    GradientColor32 out[4];
    gradient.Evaluate4(t4, r4, out);
    return out[0];
}

// (a x (b + 1)) >> 8 per 8-bit channel.
GradientColor32 Multiply(const GradientColor32& a, const GradientColor32& b)
{
    // Adding 1 makes 255 act as exactly one: 200 by 255 gives 200 * 256 >> 8 = 200, where a plain
    // product and shift would give 199.
    return GradientColor32{UInt8((UInt32(a.r) * (UInt32(b.r) + 1)) >> 8), UInt8((UInt32(a.g) * (UInt32(b.g) + 1)) >> 8),
                           UInt8((UInt32(a.b) * (UInt32(b.b) + 1)) >> 8),
                           UInt8((UInt32(a.a) * (UInt32(b.a) + 1)) >> 8)};
}

struct Vec2
{
    float x, y;
};

// The unit side of a view-space segment (its left in the view plane), or
// none for a segment seen end on.
bool SegmentSide(const Vector3f& a, const Vector3f& b, Vec2& side)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Written as a negated test so that a NaN length is refused too; side is left untouched then.
    if (!(length > 1e-6f))
        return false;
    side = Vec2{-dy / length, dx / length};
    return true;
}
} // namespace particle_trail_detail

ParticleTrailBatch AllocateParticleTrailBatch(int count)
{
    // Rounded up to a multiple of 16 so the jobs behind the records start on a 16-byte boundary:
    // 40 bytes become 48.
    const size_t itemsBytes = (sizeof(GfxDynamicGeometryItem) * size_t(count) + 15) & ~size_t(15);
    UInt8* block = static_cast<UInt8*>(
        AllocateWithLabel(itemsBytes + sizeof(ParticleTrailJob) * size_t(count), 16, kMemTempJobAlloc));
    ParticleTrailBatch batch{nullptr, nullptr, 0};
    // Out of memory (reported by the allocator): a batch of nothing.
    if (block == nullptr)
        return batch;
    batch.items = reinterpret_cast<GfxDynamicGeometryItem*>(block);
    batch.jobs = reinterpret_cast<ParticleTrailJob*>(block + itemsBytes);
    batch.count = count;
    for (int i = 0; i < count; ++i)
    {
        new (&batch.jobs[i]) ParticleTrailJob();
        GfxDynamicGeometryItem& item = batch.items[i];
        item = GfxDynamicGeometryItem{nullptr, nullptr, 0, 0, 0, 0};
        // The job body receives only the records and an index, so the distance in bytes from
        // record to job is stored for it.
        item.reserved = SInt32(reinterpret_cast<UInt8*>(&batch.jobs[i]) - reinterpret_cast<UInt8*>(&item));
    }
    return batch;
}

void FreeParticleTrailBatch(void* items)
{
    // The records start the block, so this frees the jobs as well. No particle store reference is
    // dropped here; ParticleTrailGeometryJob does that.
    FreeWithLabel(items, kMemTempJobAlloc);
}

size_t WriteParticleTrails(LineVertex* out, size_t capacity, const ParticleTrailJob& job)
{
    using namespace particle_trail_detail;
    const ParticleBuffer& particles = *job.particles;
    const ParticleTrails& trails = particles.trails;
    if (!particles.hasTrails || job.modules == nullptr || out == nullptr)
        return 0;
    const ParticleSystemModules& modules = *job.modules;
    const TrailModule& trail = modules.trail;
    const size_t count = std::min(particles.GetCount(), trails.positionCount.size());
    const UInt64 ring = trails.positionsPerParticle;
    const Vector3f& s = job.systemScale;
    // The geometric mean of the three scales, so (1, 2, 4) widens the ribbon by 2; the absolute
    // value keeps the width of mirrored systems positive.
    const float scaleFactor = std::cbrt(std::fabs(s.x * s.y * s.z));
    dynamic_array<Vector3f> view(kMemTempAlloc);
    dynamic_array<float> distance(kMemTempAlloc);
    dynamic_array<Vec2> sides(kMemTempAlloc);
    if (!view.resize_uninitialized(size_t(ring) + 1) || !distance.resize_uninitialized(size_t(ring) + 1) ||
        !sides.resize_uninitialized(size_t(ring) + 1))
        return 0;
    size_t written = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // The cap keeps view, distance and sides within their ring + 1 elements. A ring of zero
        // gives h = 0, so the modulo below is not reached.
        const size_t h = size_t(std::min<UInt64>(trails.positionCount[i], ring));
        if (h == 0)
            continue;
        const size_t needed = ParticleTrailVertexCount(h);
        // Ends the whole pass, so later particles are left out as well, even ones with shorter
        // histories.
        if (written + needed > capacity)
            break;
        // Point 0 is the particle, then the history newest first.
        Vector3f points0(particles.position[0][i], particles.position[1][i], particles.position[2][i]);
        if (job.toWorld)
            points0 = job.systemToWorld.MultiplyPoint3(points0);
        for (size_t k = 0; k < h; ++k)
        {
            // startIndex is the oldest entry and the ring wraps: with ring 4, start 3 and h 3,
            // particle 2 reads slots 11, 8 and 9, which land in view[3], view[2] and view[1].
            const ParticleTrails::Entry& e =
                trails.positions[size_t(UInt64(i) * ring + (trails.startIndex[i] + k) % ring)];
            view[h - k] = job.viewMatrix.MultiplyPoint3(Vector3f(e.x, e.y, e.z));
        }
        // In the toWorld case a particle past its lifetime adds no current position; its ribbon
        // starts at the newest recorded point.
        view[0] = job.toWorld && particles.agePercent[i] > 100.0f ? view[1] : job.viewMatrix.MultiplyPoint3(points0);

        ParticleRecord record;
        particles.CopyToRecords(&record, 1, i);
        float w = 1.0f;
        if (job.sizeAffectsWidth)
        {
            float size[3] = {record.startSize[0], record.startSize[1], record.startSize[2]};
            if (modules.size.GetEnabled())
                modules.size.GetParticleSize(record, particles.uses3DSize != 0, size);
            if (modules.sizeBySpeed.GetEnabled())
                modules.sizeBySpeed.GetParticleSize(record, particles.uses3DSize != 0, size);
            w = size[0];
            // One width must stand for several axes, so their geometric mean is used: sizes 4 and
            // 9 give 6.
            if (particles.uses3DSize)
                w = job.meshMode ? std::cbrt(size[0] * size[1] * size[2]) : std::sqrt(size[0] * size[1]);
        }
        GradientColor32 base{255, 255, 255, 255};
        if (job.inheritParticleColor)
        {
            UInt32 current;
            std::memcpy(&current, record.startColor, 4);
            if (modules.color.GetEnabled())
                modules.color.EvaluateSingle(record, current);
            if (modules.colorBySpeed.GetEnabled())
                modules.colorBySpeed.EvaluateSingle(record, current);
            std::memcpy(&base, &current, 4);
        }
        // Elapsed share of the lifetime: start 4 and remaining 1 give 0.75. A zero lifetime counts
        // as age 0, avoiding the division.
        const float age = record.startLifetime != 0.0f
                              ? (record.startLifetime - record.remainingLifetime) / record.startLifetime
                              : 0.0f;
        const UInt32 seed = record.randomSeed;
        const GradientColor32 trailColor =
            Multiply(base, EvaluateOne(trail.colorOverLifetime, age,
                                       ParticleRandom01(seed, kParticleStreamTrailColorOverLifetime)));

        // The line: distances along it and the side of each point (point j
        // takes the side of the segment ending at it).
        distance[0] = 0.0f;
        // Segments without a side reuse the last good one; this start value serves when the first
        // segments have none.
        Vec2 last{1.0f, 0.0f};
        for (size_t j = 1; j <= h; ++j)
        {
            const float dx = view[j].x - view[j - 1].x, dy = view[j].y - view[j - 1].y, dz = view[j].z - view[j - 1].z;
            distance[j] = distance[j - 1] + std::sqrt(dx * dx + dy * dy + dz * dz);
            Vec2 side;
            if (SegmentSide(view[j - 1], view[j], side))
                last = side;
            sides[j] = last;
        }
        sides[0] = sides[1];
        // The floor avoids dividing by zero when all points coincide.
        const float length = std::max(distance[h], 1e-6f);
        const float widthRandom = ParticleRandom01(seed, kParticleStreamTrailWidth);
        const float colorRandom = ParticleRandom01(seed, kParticleStreamTrailColorOverTrail);
        LineVertex* v = out + written;
        size_t n = 0;
        auto emit = [&](const Vector3f& p, GradientColor32 color, float u, float vCoord)
        {
            const Vector3f world = job.viewToWorld.MultiplyPoint3(p);
            v[n++] = LineVertex{world.x, world.y, world.z, color, u, vCoord};
        };
        for (size_t k = 0; k <= h; ++k)
        {
            const float along = distance[k] / length;
            const float perPoint = float(k) / float(h);
            float u;
            float t;
            // u is the texture coordinate, t the place at which width and color are read. With
            // points at distances 0, 1 and 4, the middle one gets 0.25 for both by default, u 1
            // and t 0.25 in mode 1, 0.5 for both in mode 2, and u 1 and t 0.5 in mode 3.
            switch (trail.textureMode)
            {
            case 1:
                u = distance[k];
                t = along;
                break;
            case 2:
                u = perPoint;
                t = perPoint;
                break;
            case 3:
                u = float(k);
                t = perPoint;
                break;
            default:
                u = along;
                t = along;
                break;
            }
            t = std::clamp(t, 0.0f, 1.0f);
            const float width = scaleFactor * w * trail.widthOverTrail.Evaluate(t, widthRandom);
            const GradientColor32 color = Multiply(EvaluateOne(trail.colorOverTrail, t, colorRandom), trailColor);
            const float half = width * 0.5f;
            Vec2 offset;
            if (k == 0 || k == h)
            {
                // An end point touches one segment: the first takes sides[1], the last sides[h].
                const Vec2& side = sides[std::min(k + 1, h)];
                offset = Vec2{side.x * half, side.y * half};
            }
            else
            {
                // The joint's corner: the mean of the two sides, lengthened
                // so the ribbon keeps its width (at most twice over).
                const Vec2 a = sides[k], b = sides[k + 1];
                Vec2 m{a.x + b.x, a.y + b.y};
                const float ml = std::sqrt(m.x * m.x + m.y * m.y);
                // Opposite sides cancel when the line doubles back, and a alone is used. At a
                // right angle the cosine is 0.707, so the corner moves out by 1.41 times half.
                m = ml > 1e-6f ? Vec2{m.x / ml, m.y / ml} : a;
                const float cosine = std::max(m.x * a.x + m.y * a.y, 0.5f);
                offset = Vec2{m.x * half / cosine, m.y * half / cosine};
            }
            const Vector3f plus(view[k].x + offset.x, view[k].y + offset.y, view[k].z);
            const Vector3f minus(view[k].x - offset.x, view[k].y - offset.y, view[k].z);
            // The doubled end vertices make zero-area triangles between ribbons. With them a
            // ribbon has an even vertex count, so the next one starts with the same winding.
            if (k == 0)
                emit(plus, color, u, 1.0f);
            emit(plus, color, u, 1.0f);
            emit(minus, color, u, 0.0f);
            if (k == h)
                emit(minus, color, u, 0.0f);
        }
        written += n;
    }
    return written;
}

void ParticleTrailGeometryJob(void* itemsPointer, unsigned index)
{
    GfxDynamicGeometryItem& item = static_cast<GfxDynamicGeometryItem*>(itemsPointer)[index];
    ParticleTrailJob& job = *reinterpret_cast<ParticleTrailJob*>(reinterpret_cast<UInt8*>(&item) + item.reserved);
    if (job.particles == nullptr)
        return;
    // A record without usable vertex memory gets no vertices, yet the store is still released
    // below.
    if (item.vertexData != nullptr && item.vertexStride == SInt32(sizeof(LineVertex)) && item.vertexCount > 0)
    {
        LineVertex* out = static_cast<LineVertex*>(item.vertexData);
        const size_t capacity = size_t(item.vertexCount);
        size_t written = WriteParticleTrails(out, capacity, job);
        // The rest repeats the last vertex: degenerate triangles draw nothing.
        const LineVertex fill = written != 0 ? out[written - 1] : LineVertex{0, 0, 0, {0, 0, 0, 0}, 0, 0};
        for (; written < capacity; ++written)
            out[written] = fill;
    }
    ParticleBuffer* store = job.particles;
    // Cleared before the release, so a second run of this job stops at the null check above.
    job.particles = nullptr;
    job.modules = nullptr;
    ReleaseParticleBuffer(store);
}
