// The native side of "DazazEngine.SortingLayer": layer ids, order values and
// names from the tag manager.

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"

namespace SortingLayerBindingsDetail
{
// Before the tag manager loads there is only the default layer (id 0,
// value 0, "Default"); any other id names no layer.
int32_t GetLayerValueFromID(int32_t id)
{
    // The manager is fetched anew on each call, so answers change over to the real layers once it
    // exists. Ids are signed for scripts and unsigned in the manager; the cast keeps the bits, so
    // -1 is looked up as 4294967295.
    TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(static_cast<UInt32>(id)) : 0;
}
int32_t GetLayerValueFromName(ScriptingStringPtr name)
{
    TagManager* tags = GetTagManagerPtr();
    core::string text;
    // The manager is tested first, so before it loads the name is not even converted. A refused
    // name also gives 0, which a caller cannot tell from a layer whose value is 0.
    if (tags == nullptr ||
        !ScriptingStringToCoreStringChecked(name, "SortingLayer.GetLayerValueFromName", "name", text))
        return 0;
    return tags->GetSortingLayerValueFromName(text.c_str());
}
int32_t NameToID(ScriptingStringPtr name)
{
    TagManager* tags = GetTagManagerPtr();
    core::string text;
    if (tags == nullptr || !ScriptingStringToCoreStringChecked(name, "SortingLayer.NameToID", "name", text))
        return 0;
    // The unsigned id goes back as a signed one with the same bits, the form in which IDToName and
    // IsValid take it.
    return static_cast<int32_t>(tags->GetSortingLayerUniqueIDFromName(text.c_str()));
}
ScriptingStringPtr IDToName(int32_t id)
{
    if (TagManager* tags = GetTagManagerPtr())
        return NewScriptingString(tags->GetSortingLayerNameFromUniqueID(static_cast<UInt32>(id)).c_str());
    return NewScriptingString(id == 0 ? "Default" : "<unknown layer>");
}
bool IsValid(int32_t id)
{
    TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? tags->IsSortingLayerUniqueIDValid(static_cast<UInt32>(id)) : id == 0;
}
// The unique ids in the layers' order.
ScriptingArrayPtr GetSortingLayerIDsInternal()
{
    TagManager* tags = GetTagManagerPtr();
    // Without a manager the array still has one element, the default layer's id 0.
    const int32_t count = tags != nullptr ? tags->GetSortingLayerCount() : 1;
    System::Array* ids = System::Array::CreateInstance(ro2ded::ClassOf<int32_t>(), count);
    // An empty array has no element 0 to take the address of; out then stays null and the loop
    // does not run.
    int32_t* out = static_cast<int32_t*>(count != 0 ? ids->GetElementAddress(0) : nullptr);
    for (int32_t i = 0; i < count; ++i)
        out[i] = tags != nullptr ? static_cast<int32_t>(tags->GetSortingLayerUniqueIDFromIndex(i)) : 0;
    return ids;
}

const ScriptingInternalCall kSortingLayerCalls[] = {
    {"DazazEngine.SortingLayer::GetLayerValueFromID", &GetLayerValueFromID},
    {"DazazEngine.SortingLayer::GetLayerValueFromName", &GetLayerValueFromName},
    {"DazazEngine.SortingLayer::NameToID", &NameToID},
    {"DazazEngine.SortingLayer::IDToName", &IDToName},
    {"DazazEngine.SortingLayer::IsValid", &IsValid},
    {"DazazEngine.SortingLayer::GetSortingLayerIDsInternal", &GetSortingLayerIDsInternal},
};
const InternalCallGroup kSortingLayerGroup("DazazEngine.SortingLayer", kSortingLayerCalls);
} // namespace SortingLayerBindingsDetail
