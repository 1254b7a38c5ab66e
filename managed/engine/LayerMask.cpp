#include "managed/engine/LayerMask.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
void LayerMask::DefineClass(ro2ded::ClassBuilder<LayerMask>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "LayerMask").Field("m_Mask", &LayerMask::m_Mask, ro2ded::kFieldPrivate);
}
} // namespace DazazEngine
