/*
 * Turns a position and direction into a 64-bit key and stores one query result under it. Insert
 * and Find both go through MakeKey, then through InsertKey or FindKey, which divert the two keys
 * the hash table reserves to a small side array. Neither position nor cell size is stored, so a
 * hit may come from another point of the same cell, and both calls must use the same cellSize.
 */
#include "Runtime/core/utilities/CollisionCache.h"

#include <cmath>
#include <cstring>

#include "Runtime/core/hash/CityHash.h"

namespace
{
// floor(v) as int32; out-of-range and NaN values saturate instead of being
// undefined.
SInt32 FloorToInt32(float v)
{
    const double f = std::floor(static_cast<double>(v));
    // Negated so that NaN, which fails every comparison, also ends here. The bounds are compared
    // as doubles because a float cannot hold 2147483647 exactly.
    if (!(f >= -2147483648.0))
        return INT32_MIN;
    if (f > 2147483647.0)
        return INT32_MAX;
    return static_cast<SInt32>(f);
}

// Ties go to x, then y: (1, 1, 0) gives 0 and (0, -2, 1) gives 3. A zero vector gives 1.
UInt64 FaceOf(const float direction[3])
{
    const float ax = std::fabs(direction[0]), ay = std::fabs(direction[1]), az = std::fabs(direction[2]);
    if (ax >= ay && ax >= az)
        return direction[0] > 0.0f ? 0 : 1;
    if (ay >= az)
        return direction[1] > 0.0f ? 2 : 3;
    return direction[2] > 0.0f ? 4 : 5;
}
} // namespace

CollisionCache::CollisionCache() : m_Map(), m_MarkerEntries(), m_HasMarkerEntry{false, false}
{
    m_Map.set_empty_key(kEmptyKey);
    m_Map.set_deleted_key(kDeletedKey);
}

UInt64 CollisionCache::MakeKey(const float position[3], const float direction[3], float cellSize)
{
    // With cellSize 0.5, position (1.2, 3.0, -0.3) scales to (2.4, 1.5, -0.6) and falls into cell
    // (2, 1, -1).
    const SInt32 cell[3] = {FloorToInt32(position[0] / cellSize), FloorToInt32(position[1] / (4.0f * cellSize)),
                            FloorToInt32(position[2] / cellSize)};
    // The face changes just the low three bits, which KeyHash drops, so the faces of one cell
    // share a starting bucket and are told apart by comparing whole keys.
    return CityHash64(cell, sizeof(cell)) ^ FaceOf(direction);
}

void CollisionCache::InsertKey(UInt64 key, const Entry& entry)
{
    if (key == kEmptyKey || key == kDeletedKey)
    {
        const int index = key == kEmptyKey ? 0 : 1;
        m_MarkerEntries[index] = entry;
        m_HasMarkerEntry[index] = true;
        return;
    }
    m_Map.resize(m_Map.size() + 1);
    m_Map[key] = entry;
}

// The pointer goes into the cache itself; a later insertion may move the table or overwrite the
// entry, so copy the result before inserting, as Find does.
const CollisionCache::Entry* CollisionCache::FindKey(UInt64 key) const
{
    if (key == kEmptyKey || key == kDeletedKey)
    {
        const int index = key == kEmptyKey ? 0 : 1;
        return m_HasMarkerEntry[index] ? &m_MarkerEntries[index] : nullptr;
    }
    Map::const_iterator it = m_Map.find(key);
    return it != m_Map.end() ? &it->second : nullptr;
}

bool CollisionCache::Insert(const float position[3], const float direction[3], const float a[3], const float b[3],
                            SInt32 c, SInt32 d, float cellSize)
{
    Entry entry;
    memcpy(entry.a, a, sizeof(entry.a));
    memcpy(entry.b, b, sizeof(entry.b));
    entry.c = c;
    entry.d = d;
    InsertKey(MakeKey(position, direction, cellSize), entry);
    return true;
}

bool CollisionCache::Find(const float position[3], const float direction[3], float a[3], float b[3], SInt32& c,
                          SInt32& d, float cellSize) const
{
    const Entry* entry = FindKey(MakeKey(position, direction, cellSize));
    if (entry == nullptr)
        return false;
    memcpy(a, entry->a, sizeof(entry->a));
    memcpy(b, entry->b, sizeof(entry->b));
    c = entry->c;
    d = entry->d;
    return true;
}

size_t CollisionCache::GetSize() const
{
    return m_Map.size() + (m_HasMarkerEntry[0] ? 1 : 0) + (m_HasMarkerEntry[1] ? 1 : 0);
}
