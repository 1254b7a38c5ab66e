// The native side of "DazazEngine.GUIUtility"'s system copy buffer: the
// in-process text the engine keeps.

#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

namespace GUIUtilityBindingsDetail
{
ScriptingStringPtr GetCopyBuffer()
{
    return NewScriptingString(GetSystemCopyBuffer().c_str());
}

// A null text empties the buffer.
void SetCopyBuffer(ScriptingStringPtr text)
{
    SetSystemCopyBuffer(text != nullptr ? ScriptingStringToCoreString(text) : core::string());
}

const ScriptingInternalCall kGUIUtilityCopyBufferCalls[] = {
    {"DazazEngine.GUIUtility::get_systemCopyBuffer", &GetCopyBuffer},
    {"DazazEngine.GUIUtility::set_systemCopyBuffer", &SetCopyBuffer},
};
const InternalCallGroup kGUIUtilityCopyBufferGroup("DazazEngine.GUIUtility", kGUIUtilityCopyBufferCalls);
} // namespace GUIUtilityBindingsDetail
