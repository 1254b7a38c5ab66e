#include "managed/engine/SortingLayer.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace SortingLayerCalls
{
ro2ded::InternalCall<int32_t(int32_t)> getLayerValueFromID("DazazEngine.SortingLayer::GetLayerValueFromID");
} // namespace SortingLayerCalls

int32_t SortingLayer::GetLayerValueFromID(int32_t id)
{
    return SortingLayerCalls::getLayerValueFromID(id);
}

void SortingLayer::DefineClass(ro2ded::ClassBuilder<SortingLayer>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "SortingLayer")
        .Field("m_Id", &SortingLayer::m_Id, ro2ded::kFieldPrivate)
        .Method("GetLayerValueFromID", &SortingLayer::GetLayerValueFromID);
}
} // namespace DazazEngine
