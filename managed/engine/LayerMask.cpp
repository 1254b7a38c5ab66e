/*
 * Translates between layer numbers and layer names through two engine calls, and combines several
 * names into one bit mask. GetMask goes through NameToLayer for each name, so it follows the same
 * lookup as scripts do.
 */
#include "managed/engine/LayerMask.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace LayerMaskCalls
{
ro2ded::InternalCall<System::String*(int32_t)> layerToName("DazazEngine.LayerMask::LayerToName(System.Int32)");
ro2ded::InternalCall<int32_t(System::String*)> nameToLayer("DazazEngine.LayerMask::NameToLayer(System.String)");
} // namespace LayerMaskCalls

System::String* LayerMask::LayerToName(int32_t layer)
{
    return LayerMaskCalls::layerToName(layer);
}

int32_t LayerMask::NameToLayer(System::String* layerName)
{
    return LayerMaskCalls::nameToLayer(layerName);
}

void LayerMask::DefineClass(ro2ded::ClassBuilder<LayerMask>& c)
{
    // Both op_Implicit entries share one name; the first turns a mask into an int, the second an
    // int into a mask.
    c.Name(kEngineAssembly, kEngineNamespace, "LayerMask")
        .Field("m_Mask", &LayerMask::m_Mask, ro2ded::kFieldPrivate)
        .Method("LayerToName", &LayerMask::LayerToName)
        .Method("NameToLayer", &LayerMask::NameToLayer)
        .Method("GetMask", &LayerMask::LayerMaskGetMask)
        .Method("op_Implicit", &LayerMask::LayerMaskToInt)
        .Method("op_Implicit", &LayerMask::LayerMaskFromInt)
        .Method("get_value", &LayerMask::LayerMaskGetValue)
        .Method("set_value", &LayerMask::LayerMaskSetValue);
}

int32_t LayerMask::LayerMaskGetMask(System::ArrayOf<System::String*>* layerNames)
{
    // A null array raises; an empty one passes through the loop and gives 0.
    if (layerNames == nullptr)
        ro2ded::RaiseArgumentNullException("layerNames");
    int32_t mask = 0;
    for (System::String* name : *layerNames)
    {
        const int32_t layer = NameToLayer(name);
        // Names found at layers 0 and 8 give 1 | 256 = 257, and a repeated name changes nothing.
        // Shifting an unsigned 1 lets layer 31 reach the top bit, where the int32_t mask turns
        // negative.
        if (layer != -1)
            mask |= int32_t(1u << (layer & 31));
    }
    return mask;
}
} // namespace DazazEngine
