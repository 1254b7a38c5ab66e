/*
 * Pairs each file index and local identifier with an instance id in two maps that are changed
 * together, and lays one arithmetic range over them for the file whose range is active. Both
 * lookups try the range first and then the maps. Ids of the range are computed, not stored, so
 * they stop resolving once the range is cleared. New ids and new ranges both start two above
 * m_HighestInstanceID.
 */
#include "Runtime/SerializedFile/InstanceIDRemapper.h"

#include <limits>

#include "Runtime/core/log/LogMessage.h"

InstanceIDRemapper::InstanceIDRemapper()
    : m_HighestInstanceID(0), m_PreallocatedBase(0), m_PreallocatedEnd(0), m_PreallocatedFileIndex(-1)
{
}

InstanceID InstanceIDRemapper::GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier)
{
    if (identifier.serializedFileIndex == -1)
        return kInstanceIDNone;
    if (m_PreallocatedFileIndex != -1 && identifier.serializedFileIndex == m_PreallocatedFileIndex)
    {
        // Objects outside the reserved range (only possible for identifiers
        // the file does not list) take the ordinary road below. The
        // identifier comes from the file: it is checked before it is scaled.
        const SInt64 local = identifier.localIdentifierInFile;
        // With base 102 and end 110 the limit is (110 - 102) / 2 = 4: local identifier 3 gives
        // 108, while 5 goes on to the maps.
        if (local >= 0 && local <= (SInt64(m_PreallocatedEnd) - m_PreallocatedBase) / 2)
            return static_cast<InstanceID>(SInt64(m_PreallocatedBase) + 2 * local);
    }

    IdentifierToID::iterator found = m_IdentifierToID.find(identifier);
    if (found != m_IdentifierToID.end())
        return found->second;

    // Tested before the addition, because signed overflow is undefined. On failure the counter and
    // both maps stay as they were.
    if (m_HighestInstanceID > std::numeric_limits<InstanceID>::max() - 2)
    {
        ErrorString("Out of instance ids for objects in files.");
        return kInstanceIDNone;
    }
    m_HighestInstanceID += 2;
    const InstanceID id = m_HighestInstanceID;
    m_IdentifierToID.emplace(identifier, id);
    m_IDToIdentifier.emplace(id, identifier);
    return id;
}

bool InstanceIDRemapper::LookupIdentifier(InstanceID id, SerializedObjectIdentifier& identifier) const
{
    if (m_PreallocatedFileIndex != -1 && id >= m_PreallocatedBase && id <= m_PreallocatedEnd)
    {
        identifier.serializedFileIndex = m_PreallocatedFileIndex;
        // The inverse of the forward formula: 108 - 102 = 6, halved to 3.
        identifier.localIdentifierInFile = (SInt64(id) - m_PreallocatedBase) / 2;
        return true;
    }
    IDToIdentifier::const_iterator found = m_IDToIdentifier.find(id);
    if (found == m_IDToIdentifier.end())
    {
        identifier.serializedFileIndex = -1;
        identifier.localIdentifierInFile = 0;
        return false;
    }
    identifier = found->second;
    return true;
}

bool InstanceIDRemapper::Remove(InstanceID id)
{
    IDToIdentifier::iterator found = m_IDToIdentifier.find(id);
    if (found == m_IDToIdentifier.end())
        return false;
    // The key for the other map lives inside the entry erased next, so this order matters.
    m_IdentifierToID.erase(found->second);
    m_IDToIdentifier.erase(found);
    return true;
}

void InstanceIDRemapper::RemoveFile(int serializedFileIndex, dynamic_array<InstanceID>* ids)
{
    SerializedObjectIdentifier first;
    first.serializedFileIndex = serializedFileIndex;
    // The map sorts by file index first, so the smallest possible identifier finds the file's
    // first entry and the rest of its entries follow without gaps.
    first.localIdentifierInFile = std::numeric_limits<SInt64>::min();
    IdentifierToID::iterator it = m_IdentifierToID.lower_bound(first);
    while (it != m_IdentifierToID.end() && it->first.serializedFileIndex == serializedFileIndex)
    {
        if (ids != nullptr)
            ids->push_back(it->second);
        m_IDToIdentifier.erase(it->second);
        it = m_IdentifierToID.erase(it);
    }
}

InstanceID InstanceIDRemapper::PreallocateIDs(SInt64 maxLocalIdentifier, int serializedFileIndex)
{
    // Identifiers come from files: a range that does not fit the id type is
    // refused and the caller falls back to one mapping per object.
    const SInt64 base = SInt64(m_HighestInstanceID) + 2;
    // Dividing the room that is left, instead of doubling the identifier, keeps a huge value from
    // overflowing the test.
    if (maxLocalIdentifier < 0 || maxLocalIdentifier > (SInt64(std::numeric_limits<InstanceID>::max()) - base) / 2)
        return kInstanceIDNone;
    m_PreallocatedBase = static_cast<InstanceID>(base);
    m_PreallocatedEnd = static_cast<InstanceID>(base + 2 * maxLocalIdentifier);
    // Ids made while the range is active then lie above it.
    m_HighestInstanceID = m_PreallocatedEnd;
    m_PreallocatedFileIndex = serializedFileIndex;
    return m_PreallocatedBase;
}

void InstanceIDRemapper::ClearPreallocatedIDs()
{
    // The highest id is not lowered, so a finished range is not handed out again.
    m_PreallocatedBase = 0;
    m_PreallocatedEnd = 0;
    m_PreallocatedFileIndex = -1;
}
