#include "plugins/pathfinding/VoxelHelpers.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
int32_t VoxelHelpers::ClipPolygon(System::ArrayOf<Int3>* vIn, int32_t n, System::ArrayOf<Int3>* vOut,
                                  int32_t multiplier, int32_t offset, int32_t axis)
{
    if (n < 1)
        return 0;
    if (n > kMaxClipCorners || n > ro2ded::NullCheck(vIn)->get_Length())
        ro2ded::RaiseArgumentOutOfRangeException("n");
    ro2ded::NullCheck(vOut);
    int32_t* d = clipPolygonIntCache;
    const Int3* in = vIn->Data();
    for (int32_t i = 0; i < n; ++i)
        d[i] = WrapAdd(WrapMul(multiplier, in[i].get_Item(axis)), offset);
    const int32_t capacity = vOut->get_Length();
    Int3* out = vOut->Data();
    int32_t k = 0;
    for (int32_t i = 0, j = n - 1; i < n; j = i++)
    {
        const bool prevInside = d[j] >= 0, thisInside = d[i] >= 0;
        if (prevInside != thisInside)
        {
            if (k >= capacity)
                ro2ded::RaiseArgumentException("The output array is too small for the clipped polygon", "vOut");
            const double s = static_cast<double>(d[j]) / (static_cast<double>(d[j]) - static_cast<double>(d[i]));
            out[k++] = in[j] + Int3::MultiplyDouble(in[i] - in[j], s);
        }
        if (thisInside)
        {
            if (k >= capacity)
                ro2ded::RaiseArgumentException("The output array is too small for the clipped polygon", "vOut");
            out[k++] = in[i];
        }
    }
    return k;
}

void VoxelHelpers::DefineClass(ro2ded::ClassBuilder<VoxelHelpers>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "VoxelHelpers").Method("ClipPolygon", &ClipPolygon);
}
} // namespace Pathfinding
