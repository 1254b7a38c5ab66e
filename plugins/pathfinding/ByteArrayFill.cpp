/*
 * Sets every element of a managed byte array to one value, raising on a null array and leaving an
 * empty one alone.
 */
#include "plugins/pathfinding/ByteArrayFill.h"

#include <algorithm>
#include <cstring>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
void ByteArrayFill::Fill(System::ArrayOf<uint8_t>* bytes, uint8_t value)
{
    if (bytes == nullptr)
        ro2ded::RaiseArgumentNullException("bytes");
    const int32_t length = bytes->get_Length();
    uint8_t* data = bytes->Data();
    int32_t block = std::min(32, length);
    for (int32_t i = 0; i < block; ++i)
        data[i] = value;
    // filled equals block at each copy, so source and target do not overlap, as memcpy requires. A
    // length of 100 takes 32 single writes, then copies of 32 and 36 bytes.
    for (int32_t filled = block; filled < length; filled += block, block *= 2)
        std::memcpy(data + filled, data, static_cast<size_t>(std::min(block, length - filled)));
}

void ByteArrayFill::DefineClass(ro2ded::ClassBuilder<ByteArrayFill>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "ByteArrayFill").Method("Fill", &Fill);
}
} // namespace Pathfinding
