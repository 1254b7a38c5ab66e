// The native side of "DazazEngine.TextAsset": the text and the bytes of a
// text asset, whose stored text may hold NUL bytes.

#include <cstring>

#include "Runtime/Misc/TextAsset.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace TextAssetBindingsDetail
{
// Read as C text, so it ends at the first NUL byte.
ScriptingStringPtr GetText(ScriptingObjectPtr self)
{
    const core::string& script = GetNativeOrRaise<TextAsset>(self).GetScript();
    return NewScriptingStringWithLength(script.c_str(), strlen(script.c_str()));
}

ScriptingArrayPtr GetBytes(ScriptingObjectPtr self)
{
    const core::string& script = GetNativeOrRaise<TextAsset>(self).GetScript();
    ScriptingArrayPtr bytes =
        NewScriptingArray(GetCommonScriptingClasses().byteClass, 1, static_cast<int32_t>(script.size()));
    if (!script.empty())
        memcpy(ScriptingArrayElements<char>(bytes), script.data(), script.size());
    return bytes;
}

const ScriptingInternalCall kTextAssetCalls[] = {
    {"DazazEngine.TextAsset::get_text", &GetText},
    {"DazazEngine.TextAsset::get_bytes", &GetBytes},
};
const InternalCallGroup kTextAssetGroup("DazazEngine.TextAsset", kTextAssetCalls);
} // namespace TextAssetBindingsDetail
