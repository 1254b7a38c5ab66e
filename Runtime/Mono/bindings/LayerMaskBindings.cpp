// The native side of "DazazEngine.LayerMask": layer names from the tag
// manager.

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

namespace LayerMaskBindings
{
// A layer outside 0..31 is reported whether or not there is a tag manager.
ScriptingStringPtr LayerToName(int32_t layer)
{
    if (static_cast<UInt32>(layer) >= static_cast<UInt32>(TagManager::kLayerCount))
    {
        ErrorString("Layer index out of bounds");
        return NewScriptingString("");
    }
    TagManager* tags = GetTagManagerPtr();
    return NewScriptingString(tags != nullptr ? tags->LayerToString(layer).c_str() : "");
}

int32_t NameToLayer(ScriptingStringPtr name)
{
    TagManager* tags = GetTagManagerPtr();
    core::string text;
    if (name == nullptr || tags == nullptr ||
        !ScriptingStringToCoreStringChecked(name, "LayerMask.NameToLayer", "name", text))
        return -1;
    return tags->StringToLayer(text.c_str());
}

namespace
{
const ScriptingInternalCall kLayerMaskCalls[] = {
    {"DazazEngine.LayerMask::LayerToName", &LayerToName},
    {"DazazEngine.LayerMask::NameToLayer", &NameToLayer},
};
const InternalCallGroup kLayerMaskGroup("DazazEngine.LayerMask", kLayerMaskCalls);
} // namespace
} // namespace LayerMaskBindings
