/*
 * Writes a pair of tag masks as binary text and registers the pair as a serializable type.
 */
#include "plugins/pathfinding/TagMaskPair.h"

#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
std::string MaskInBase2(int32_t mask)
{
    // Unsigned, so the right shift brings in zeros and the loop ends for negative masks too: -1
    // gives 32 ones.
    uint32_t bits = static_cast<uint32_t>(mask);
    if (bits == 0)
        return "0";
    std::string digits;
    // The lowest bit comes first, so digits go in at the front: 6 becomes "110".
    for (; bits != 0; bits >>= 1)
        digits.insert(digits.begin(), (bits & 1) ? '1' : '0');
    return digits;
}

System::String* TagMaskPair::ToString() const
{
    return System::String::New(MaskInBase2(first) + " | " + MaskInBase2(second));
}

void TagMaskPair::DefineClass(ro2ded::ClassBuilder<TagMaskPair>& c)
{
    // Stored inside the seekers of older saved scenes.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "TagMaskPair")
        .Serializable()
        .Field("first", &TagMaskPair::first, ro2ded::kFieldPublic)
        .Field("second", &TagMaskPair::second, ro2ded::kFieldPublic)
        .Constructor<>()
        .Constructor<int32_t, int32_t>()
        .Method("ToString", &TagMaskPair::ToString);
}
} // namespace Pathfinding
