// The native side of "DazazEngine.SortingLayer": layer order values from
// the tag manager.

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/core/object/InternalCallRegistration.h"

namespace SortingLayerBindingsDetail
{
// Before the tag manager loads every layer counts as the default one.
int32_t GetLayerValueFromID(int32_t id)
{
    TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(static_cast<UInt32>(id)) : 0;
}

const ScriptingInternalCall kSortingLayerCalls[] = {
    {"DazazEngine.SortingLayer::GetLayerValueFromID", &GetLayerValueFromID},
};
const InternalCallGroup kSortingLayerGroup("DazazEngine.SortingLayer", kSortingLayerCalls);
} // namespace SortingLayerBindingsDetail
