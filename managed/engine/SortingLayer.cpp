/*
 * Answers questions about sorting layers by passing them to the engine through internal calls
 * bound by name. The instance getters hand m_Id to the static lookups, which forward to the call
 * objects in SortingLayerCalls, so a handle carries nothing but its id and caches no answer.
 * DefineClass publishes the struct and its methods to the managed runtime.
 */
#include "managed/engine/SortingLayer.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace SortingLayerCalls
{
// Joins the class prefix to the method text at compile time, so "IsValid(System.Int32)" becomes
// "DazazEngine.SortingLayer::IsValid(System.Int32)". The compiler cannot compare that text with
// the C++ signature beside it, so the two must be changed together.
#define SORTING_LAYER_CALL(name) "DazazEngine.SortingLayer::" name
ro2ded::InternalCall<int32_t(int32_t)> getLayerValueFromID(SORTING_LAYER_CALL("GetLayerValueFromID(System.Int32)"));
ro2ded::InternalCall<int32_t(System::String*)>
    getLayerValueFromName(SORTING_LAYER_CALL("GetLayerValueFromName(System.String)"));
ro2ded::InternalCall<int32_t(System::String*)> nameToID(SORTING_LAYER_CALL("NameToID(System.String)"));
ro2ded::InternalCall<System::String*(int32_t)> idToName(SORTING_LAYER_CALL("IDToName(System.Int32)"));
ro2ded::InternalCall<bool(int32_t)> isValid(SORTING_LAYER_CALL("IsValid(System.Int32)"));
ro2ded::InternalCall<System::ArrayOf<int32_t>*()>
    getSortingLayerIDs(SORTING_LAYER_CALL("GetSortingLayerIDsInternal()"));
#undef SORTING_LAYER_CALL
} // namespace SortingLayerCalls

System::String* SortingLayer::SortingLayerName() const
{
    return IDToName(m_Id);
}
int32_t SortingLayer::SortingLayerValue() const
{
    return GetLayerValueFromID(m_Id);
}
// Wraps the engine's ids one for one and keeps their order: ids 0, 7, 3 give three handles whose
// m_Id is 0, 7, 3.
System::ArrayOf<SortingLayer>* SortingLayer::SortingLayerLayers()
{
    System::ArrayOf<int32_t>* ids = GetSortingLayerIDsInternal();
    // A null id array counts as no layers, so the caller gets an empty array rather than null.
    const int32_t count = ids != nullptr ? ids->get_Length() : 0;
    auto* layers = System::ArrayOf<SortingLayer>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*layers)[i].m_Id = ids->At(i);
    return layers;
}

int32_t SortingLayer::GetLayerValueFromID(int32_t id)
{
    return SortingLayerCalls::getLayerValueFromID(id);
}
int32_t SortingLayer::GetLayerValueFromName(System::String* name)
{
    return SortingLayerCalls::getLayerValueFromName(name);
}
int32_t SortingLayer::NameToID(System::String* name)
{
    return SortingLayerCalls::nameToID(name);
}
System::String* SortingLayer::IDToName(int32_t id)
{
    return SortingLayerCalls::idToName(id);
}
bool SortingLayer::IsValid(int32_t id)
{
    return SortingLayerCalls::isValid(id);
}
System::ArrayOf<int32_t>* SortingLayer::GetSortingLayerIDsInternal()
{
    return SortingLayerCalls::getSortingLayerIDs();
}

void SortingLayer::DefineClass(ro2ded::ClassBuilder<SortingLayer>& c)
{
    using T = SortingLayer;
    // The four getters are published under names that differ from the C++ ones: SortingLayerId is
    // get_id, SortingLayerLayers is get_layers. Renaming the C++ method is harmless to managed
    // code, changing the string is not.
    c.Name(kEngineAssembly, kEngineNamespace, "SortingLayer")
        .Field("m_Id", &T::m_Id, ro2ded::kFieldPrivate)
        .Method("get_id", &T::SortingLayerId)
        .Method("get_name", &T::SortingLayerName)
        .Method("get_value", &T::SortingLayerValue)
        .Method("get_layers", &T::SortingLayerLayers)
        .Method("GetLayerValueFromID", &T::GetLayerValueFromID)
        .Method("GetLayerValueFromName", &T::GetLayerValueFromName)
        .Method("NameToID", &T::NameToID)
        .Method("IDToName", &T::IDToName)
        .Method("IsValid", &T::IsValid)
        .Method("GetSortingLayerIDsInternal", &T::GetSortingLayerIDsInternal);
}
} // namespace DazazEngine
