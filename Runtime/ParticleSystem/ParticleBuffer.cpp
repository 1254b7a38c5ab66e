/*
 * Stores particles as parallel arrays, one per component, so that index i names the same particle
 * in each of them, and keeps every particle's trail points in a ring of fixed length. Optional
 * arrays exist only while their flag is set, and one visitor applies growth, resizing and moves to
 * the arrays in use; bit sets and trails are handled beside it. The count is the size of the first
 * position array. Adding is a two-step affair: PrepareAdd opens an aligned block, the caller fills
 * it, and CompleteAdd closes the gap before it. Removal fills holes from the end, so indices and
 * order are not stable.
 */
#include "Runtime/ParticleSystem/ParticleBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

// Changes the ring length, the capacity or both. The capacity never shrinks, but the ring may. The
// rings are rebuilt in a separate array and swapped in last, so a failure leaves the stored trails
// as they were.
bool ParticleTrails::Reserve(UInt64 capacity, UInt64 ringLength)
{
    // A ring holds at least 4 entries, even when the present length is kept and is still smaller.
    const UInt64 ring = std::max<UInt64>(ringLength == kKeepRingLength ? positionsPerParticle : ringLength, 4);
    if (capacity <= particleCapacity && ring == positionsPerParticle)
        return true;
    const UInt64 newCapacity = std::max(capacity, particleCapacity);
    // Keeps the product of capacity and ring length within 63 bits, so the multiplication below
    // cannot wrap.
    if (newCapacity > (~UInt64(0) >> 1) / ring)
        return false;
    dynamic_array<Entry> moved(positions.get_memory_label());
    if (!moved.resize_initialized(size_t(newCapacity * ring), Entry{0, 0, 0, 0}) ||
        !headIndex.reserve(size_t(newCapacity)) || !startIndex.reserve(size_t(newCapacity)) ||
        !positionCount.reserve(size_t(newCapacity)))
        return false;
    // Each ring is copied from its oldest entry, keeping the newest ones when
    // the ring shrinks.
    for (size_t i = 0; i < headIndex.size(); ++i)
    {
        const UInt64 kept = std::min(positionCount[i], ring);
        // The oldest entries are the ones dropped: going from a ring of 8 with 6 positions to a
        // ring of 4 gives kept 4 and skipped 2.
        const UInt64 skipped = positionCount[i] - kept;
        for (UInt64 k = 0; k < kept; ++k)
            moved[size_t(i * ring + k)] =
                positions[size_t(i * positionsPerParticle + (startIndex[i] + skipped + k) % positionsPerParticle)];
        positionCount[i] = kept;
        startIndex[i] = 0;
        // The head is the newest entry: 3 for 4 kept in a ring of 4. With none kept it becomes
        // ring - 1, the same empty state that Resize and ResetAll set.
        headIndex[i] = (kept + ring - 1) % ring;
    }
    positions.swap(moved);
    particleCapacity = newCapacity;
    positionsPerParticle = ring;
    return true;
}

bool ParticleTrails::Resize(size_t count)
{
    if (count > particleCapacity && !Reserve(count, kKeepRingLength))
        return false;
    // Only added particles get these values, an empty ring each. The ring length is read after
    // Reserve, which may have changed it.
    headIndex.resize_initialized(count, positionsPerParticle - 1);
    startIndex.resize_initialized(count, 0);
    positionCount.resize_initialized(count, 0);
    return true;
}

// Copies the whole ring, used or not, so the head and start indices stay valid without being
// recomputed.
void ParticleTrails::Move(size_t dst, size_t src)
{
    std::memcpy(&positions[size_t(dst * positionsPerParticle)], &positions[size_t(src * positionsPerParticle)],
                size_t(positionsPerParticle) * sizeof(Entry));
    headIndex[dst] = headIndex[src];
    startIndex[dst] = startIndex[src];
    positionCount[dst] = positionCount[src];
}

void ParticleTrails::ResetAll()
{
    for (size_t i = 0; i < headIndex.size(); ++i)
    {
        headIndex[i] = positionsPerParticle - 1;
        startIndex[i] = 0;
        positionCount[i] = 0;
    }
}

ParticleBuffer::ParticleBuffer() = default;

// Calls f on each array in use. Element types differ, so f must be generic. An array missing here
// would fall out of step with the others on every resize and move.
template <typename F> void ParticleBuffer::ForEachArray(F&& f)
{
    for (int i = 0; i < 3; ++i)
    {
        f(position[i]);
        f(velocity[i]);
        f(animatedVelocity[i]);
        if (hasInheritedVelocity)
            f(inheritedVelocity[i]);
        if (hasAxisOfRotation)
            f(axisOfRotation[i]);
    }
    // The z rotation is always stored, since it is the one used for 2D rotation; x and y join only
    // with 3D rotation.
    f(rotation[2]);
    if (uses3DRotation)
    {
        f(rotation[0]);
        f(rotation[1]);
    }
    if (hasAngularVelocity)
    {
        f(angularVelocity[2]);
        if (uses3DRotation)
        {
            f(angularVelocity[0]);
            f(angularVelocity[1]);
        }
    }
    f(size[0]);
    if (uses3DSize)
    {
        f(size[1]);
        f(size[2]);
    }
    f(color);
    f(randomSeed);
    f(agePercent);
    f(invStartLifetime);
    for (int i = 0; i < emitAccumulatorCount; ++i)
        f(emitAccumulator[i]);
    for (int s = 0; s < 2; ++s)
        if (hasCustomData[s])
            for (int c = 0; c < 4; ++c)
                f(customData[s][c]);
}

// Stops reserving at the first failure. Arrays reserved before it keep their larger capacity, but
// no count changes.
bool ParticleBuffer::Reserve(size_t capacity)
{
    bool reserved = true;
    ForEachArray([&](auto& array) { reserved = reserved && array.reserve(capacity); });
    if (hasLightBits)
        reserved = reserved && lightBits.reserve(capacity);
    if (hasTriggerBits)
        reserved = reserved && triggerBits.reserve(capacity);
    if (hasTrails)
        reserved = reserved && trails.Reserve(capacity, ParticleTrails::kKeepRingLength);
    return reserved;
}

bool ParticleBuffer::Resize(size_t count)
{
    const size_t oldCount = GetCount();
    // Growing reserves every array first: once that holds, no array can
    // fail to grow, and a failure changes no count.
    if (count > oldCount)
    {
        // Growth past the capacity at least doubles it, as the arrays' own.
        const size_t capacity = Capacity();
        // With a capacity of 100, a count of 101 first tries for 200; if that fails, exactly 101
        // is tried. A count of 200 or more is reserved as asked.
        const bool doubled = count > capacity && count < capacity * 2 && Reserve(capacity * 2);
        if (!doubled && !Reserve(count))
            return false;
    }
    // The count is the first position array's size: it changes last.
    ForEachArray(
        [&](auto& array)
        {
            // The addresses are compared as void pointers because the arrays have different
            // element types.
            if (static_cast<const void*>(&array) != static_cast<const void*>(&position[0]))
                array.resize_initialized(count, {});
        });
    position[0].resize_initialized(count, 0.0f);
    if (hasLightBits)
    {
        // The set is sized for the capacity; new particles start unlit.
        lightBits.resize(std::max(count, lightBits.size()));
        // The set does not shrink with the count, so bits of removed particles are still there and
        // must be cleared when their places are used again.
        for (size_t i = oldCount; i < count; ++i)
            lightBits.set(i, false);
    }
    if (hasTriggerBits)
        triggerBits.resize(count);
    // The result can be ignored: when growing, Reserve has already made room for the trails, and
    // shrinking needs none.
    if (hasTrails)
        trails.Resize(count);
    return true;
}

// Overwrites dst and leaves src in place; the caller drops src by resizing.
void ParticleBuffer::MoveParticle(size_t dst, size_t src)
{
    ForEachArray([&](auto& array) { array[dst] = array[src]; });
    if (hasLightBits)
        lightBits.set(dst, lightBits.test(src));
    if (hasTriggerBits && dst < triggerBits.size() && src < triggerBits.size())
        triggerBits.set(dst, triggerBits.test(src));
    if (hasTrails)
        trails.Move(dst, src);
}

// The last particle takes the place of the removed one, so a loop that kills at i must look at i
// again before going on. An index past the end is ignored.
void ParticleBuffer::KillParticle(size_t i)
{
    const size_t count = GetCount();
    if (i >= count)
        return;
    MoveParticle(i, count - 1);
    Resize(count - 1);
}

// Opens room for new particles from an index that is a multiple of 4, capped by maxNumParticles.
// With 5 particles and 3 requested, first is 8, the capacity is raised to at least 32 and the
// count to 12. Until CompleteAdd runs, the count includes the unused places 5 to 7 and 11. A block
// of count 0 means nothing was added and the count is unchanged.
ParticleBuffer::AddBlock ParticleBuffer::PrepareAdd(size_t requested, size_t maxNumParticles)
{
    const size_t oldCount = GetCount();
    const size_t room = maxNumParticles > oldCount ? maxNumParticles - oldCount : 0;
    const size_t n = std::min(requested, room);
    const size_t first = (oldCount + 3) & ~size_t(3);
    if (n == 0)
        return AddBlock{oldCount, first, 0};
    if (!Reserve(((first + n) + 31) & ~size_t(31)) || !Resize(((first + n) + 3) & ~size_t(3)))
        return AddBlock{oldCount, first, 0};
    return AddBlock{oldCount, first, n};
}

void ParticleBuffer::CompleteAdd(const AddBlock& block)
{
    if (block.count == 0)
        return;
    const size_t gap = block.first - block.oldCount;
    const size_t moved = std::min(block.count, gap);
    // Fills the gap from the block's end, so the rest of the block stays put. For 5 old particles
    // and 3 new ones at 8, particle 10 goes to 5, 9 to 6 and 8 to 7, and the count becomes 8.
    for (size_t k = 0; k < moved; ++k)
        MoveParticle(block.oldCount + k, block.first + block.count - 1 - k);
    Resize(block.oldCount + block.count);
}

// Moves a block of count particles down to destination and drops whatever follows it. Start must
// not lie below destination, as their difference is unsigned.
void ParticleBuffer::CloseGap(size_t start, size_t destination, size_t count)
{
    if (start != destination)
    {
        // Only as many particles move as the gap is wide, taken from the block's end. For start 8,
        // destination 5 and count 10, particles 15 to 17 go to 5 to 7 and the count becomes 15.
        const size_t k = std::min(start - destination, count);
        const size_t end = std::min(start + count, GetCount());
        for (size_t j = 0; j < k && start + count - k + j < end; ++j)
            MoveParticle(destination + j, start + count - k + j);
    }
    Resize(destination + count);
}

void ParticleBuffer::SizeNew(dynamic_array<float>& array, float value)
{
    array.reserve(Capacity());
    array.resize_initialized(GetCount(), value);
    // Resizing sets only added elements; an array used earlier may still hold old values, so all
    // are overwritten.
    std::fill(array.begin(), array.end(), value);
}

// Existing particles get the axis (0, 1, 0), the same one CopyToRecords reports when the arrays
// are absent.
void ParticleBuffer::EnableAxisOfRotation()
{
    hasAxisOfRotation = 1;
    SizeNew(axisOfRotation[0], 0.0f);
    SizeNew(axisOfRotation[1], 1.0f);
    SizeNew(axisOfRotation[2], 0.0f);
}

void ParticleBuffer::EnableAngularVelocity()
{
    hasAngularVelocity = 1;
    SizeNew(angularVelocity[2], 0.0f);
    if (uses3DRotation)
    {
        SizeNew(angularVelocity[0], 0.0f);
        SizeNew(angularVelocity[1], 0.0f);
    }
}

void ParticleBuffer::Enable3DRotation()
{
    uses3DRotation = 1;
    SizeNew(rotation[0], 0.0f);
    SizeNew(rotation[1], 0.0f);
    // The x and y angular velocities need both flags, so whichever of the two features is enabled
    // second creates them.
    if (hasAngularVelocity)
    {
        SizeNew(angularVelocity[0], 0.0f);
        SizeNew(angularVelocity[1], 0.0f);
    }
}

void ParticleBuffer::Enable3DSize()
{
    uses3DSize = 1;
    for (int axis = 1; axis < 3; ++axis)
    {
        size[axis].reserve(Capacity());
        // The other axes start as copies of the x size, so particles that were uniform keep their
        // shape.
        size[axis].assign(size[0].begin(), size[0].end());
    }
}

void ParticleBuffer::EnableInheritedVelocity()
{
    hasInheritedVelocity = 1;
    for (int i = 0; i < 3; ++i)
        SizeNew(inheritedVelocity[i], 0.0f);
}

void ParticleBuffer::EnableLightBits()
{
    if (hasLightBits)
        return;
    hasLightBits = 1;
    lightBits.resize(std::max(Capacity(), GetCount()));
}

void ParticleBuffer::EnableTrails()
{
    // Enabling again keeps the trails already recorded, unlike the array features above, which
    // start over.
    if (hasTrails)
        return;
    hasTrails = 1;
    trails.Reserve(std::max(Capacity(), GetCount()), ParticleTrails::kKeepRingLength);
    trails.Resize(GetCount());
}

void ParticleBuffer::EnableCustomData(int stream)
{
    if (stream < 0 || stream > 1)
        return;
    hasCustomData[stream] = 1;
    for (int c = 0; c < 4; ++c)
        SizeNew(customData[stream][c], 0.0f);
}

void ParticleBuffer::SetEmitAccumulatorCount(int count)
{
    count = std::clamp(count, 0, 2);
    // Only accumulators coming into use are zeroed. Those dropped by a lower count are no longer
    // visited by ForEachArray and are reset if they return.
    for (int i = emitAccumulatorCount; i < count; ++i)
        SizeNew(emitAccumulator[i], 0.0f);
    emitAccumulatorCount = count;
}

void ParticleBuffer::SetTriggerBitsEnabled(bool on)
{
    hasTriggerBits = on ? 1 : 0;
    if (on)
    {
        // Going through size 0 discards the old bits, so a repeated enable starts afresh.
        triggerBits.resize(0);
        triggerBits.resize(GetCount());
    }
    else
        triggerBits.clear_dealloc();
}

void ParticleBuffer::SetSendCollisionEvents(bool on)
{
    sendCollisionEvents = on ? 1 : 0;
    if (!on)
        collisionEvents.clear();
}

// Copies at most the particles present from first on; records beyond that are left unwritten.
// Absent arrays are reported by their defaults, and a uniform size is repeated on all three axes.
void ParticleBuffer::CopyToRecords(ParticleRecord* records, size_t count, size_t first) const
{
    const size_t available = GetCount() > first ? GetCount() - first : 0;
    count = std::min(count, available);
    for (size_t k = 0; k < count; ++k)
    {
        const size_t i = first + k;
        ParticleRecord& r = records[k];
        for (int a = 0; a < 3; ++a)
        {
            r.position[a] = position[a][i];
            r.velocity[a] = velocity[a][i];
            r.animatedVelocity[a] = animatedVelocity[a][i];
            r.inheritedVelocity[a] = hasInheritedVelocity ? inheritedVelocity[a][i] : 0.0f;
            r.axisOfRotation[a] = hasAxisOfRotation ? axisOfRotation[a][i] : (a == 1 ? 1.0f : 0.0f);
        }
        r.rotation[0] = uses3DRotation ? rotation[0][i] : 0.0f;
        r.rotation[1] = uses3DRotation ? rotation[1][i] : 0.0f;
        r.rotation[2] = rotation[2][i];
        r.angularVelocity[0] = hasAngularVelocity && uses3DRotation ? angularVelocity[0][i] : 0.0f;
        r.angularVelocity[1] = hasAngularVelocity && uses3DRotation ? angularVelocity[1][i] : 0.0f;
        r.angularVelocity[2] = hasAngularVelocity ? angularVelocity[2][i] : 0.0f;
        r.startSize[0] = size[0][i];
        r.startSize[1] = uses3DSize ? size[1][i] : size[0][i];
        r.startSize[2] = uses3DSize ? size[2][i] : size[0][i];
        std::memcpy(r.startColor, &color[i], 4);
        r.randomSeed = randomSeed[i];
        const float inverse = invStartLifetime[i];
        // Age is a percentage of the start lifetime: at 25 with an inverse of 0.2, 3.75 of 5
        // seconds remain. An infinite inverse gives 0 for both lifetimes, and an inverse of 0
        // gives infinity.
        r.remainingLifetime = (1.0f - agePercent[i] * 0.01f) / inverse;
        r.startLifetime = 1.0f / inverse;
        for (int a = 0; a < 2; ++a)
            r.emitAccumulator[a] = a < emitAccumulatorCount ? emitAccumulator[a][i] : 0.0f;
    }
}

// Writes over existing particles only and never grows the buffer, so the count must be set
// beforehand. Record values whose arrays are not in use are dropped.
void ParticleBuffer::CopyFromRecords(const ParticleRecord* records, size_t count, size_t first)
{
    const size_t available = GetCount() > first ? GetCount() - first : 0;
    count = std::min(count, available);
    for (size_t k = 0; k < count; ++k)
    {
        const size_t i = first + k;
        const ParticleRecord& r = records[k];
        for (int a = 0; a < 3; ++a)
        {
            position[a][i] = r.position[a];
            velocity[a][i] = r.velocity[a];
            animatedVelocity[a][i] = r.animatedVelocity[a];
            if (hasInheritedVelocity)
                inheritedVelocity[a][i] = r.inheritedVelocity[a];
            if (hasAxisOfRotation)
                axisOfRotation[a][i] = r.axisOfRotation[a];
        }
        rotation[2][i] = r.rotation[2];
        if (uses3DRotation)
        {
            rotation[0][i] = r.rotation[0];
            rotation[1][i] = r.rotation[1];
        }
        if (hasAngularVelocity)
        {
            angularVelocity[2][i] = r.angularVelocity[2];
            if (uses3DRotation)
            {
                angularVelocity[0][i] = r.angularVelocity[0];
                angularVelocity[1][i] = r.angularVelocity[1];
            }
        }
        size[0][i] = r.startSize[0];
        if (uses3DSize)
        {
            size[1][i] = r.startSize[1];
            size[2][i] = r.startSize[2];
        }
        std::memcpy(&color[i], r.startColor, 4);
        randomSeed[i] = r.randomSeed;
        // A start lifetime below 0 (or not a number) from a script is no life
        // either: it would age backwards and never end.
        const float start = r.startLifetime > 0.0f ? r.startLifetime : 0.0f;
        // Both cases would make the age formula yield NaN, as 0 / 0 or infinity / infinity, so the
        // age is set to 0. Otherwise a start of 5 with 3.75 remaining gives 25.
        const bool noLife = start == 0.0f || start == std::numeric_limits<float>::infinity();
        agePercent[i] = noLife ? 0.0f : (start - r.remainingLifetime) / start * 100.0f;
        // A start of 0 stores infinity and an infinite start stores 0, which CopyToRecords turns
        // back into the same start lifetime.
        invStartLifetime[i] = 1.0f / start;
        for (int a = 0; a < emitAccumulatorCount; ++a)
            emitAccumulator[a][i] = r.emitAccumulator[a];
        if (hasTriggerBits)
            triggerBits.set(i, false);
    }
}
