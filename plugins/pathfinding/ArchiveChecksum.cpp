/*
 * Computes a running checksum over raw bytes or managed arrays, with CRC32Begin as the starting
 * register and CRC32Update doing the work.
 */
#include "plugins/pathfinding/ArchiveChecksum.h"

#include "Runtime/core/hash/CRC32.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
// A zero length returns before bytes is touched, so the pointer may then be null.
uint32_t ArchiveChecksum::Update(const uint8_t* bytes, size_t length, uint32_t reg)
{
    return length == 0 ? reg : CRC32Update(reg, bytes, length);
}

uint32_t ArchiveChecksum::Compute(const uint8_t* bytes, size_t length)
{
    return Update(bytes, length, CRC32Begin());
}

uint32_t ArchiveChecksum::UpdateArray(System::ArrayOf<uint8_t>* bytes, uint32_t reg)
{
    if (bytes == nullptr)
        return reg;
    return Update(bytes->Data(), static_cast<size_t>(bytes->get_Length()), reg);
}

// For a null or empty array the result is the starting register itself.
uint32_t ArchiveChecksum::ComputeArray(System::ArrayOf<uint8_t>* bytes)
{
    return UpdateArray(bytes, CRC32Begin());
}

void ArchiveChecksum::DefineClass(ro2ded::ClassBuilder<ArchiveChecksum>& c)
{
    // The registered names Update and Compute lead to the array versions; the pointer versions are
    // for native callers.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "ArchiveChecksum")
        .Method("Update", &ArchiveChecksum::UpdateArray)
        .Method("Compute", &ArchiveChecksum::ComputeArray);
}
} // namespace Pathfinding
