// The native side of "DazazEngine.Hash128": its text form and parsing.

#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/strings/HexString.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

namespace Hash128BindingsDetail
{
ScriptingStringPtr Hash128ToText(UInt32 a, UInt32 b, UInt32 c, UInt32 d)
{
    return NewScriptingString(Hash128ToString(a, b, c, d).c_str());
}

// Works on the text's UTF-8 bytes: two bytes a hash byte, a byte that is not
// a hexadecimal digit read as 0, at most the first 32 bytes.
void Parse(ScriptingStringPtr text, Hash128* out)
{
    const core::string utf8 = text != nullptr ? ScriptingStringToCoreString(text) : core::string();
    *out = StringToHash128(utf8.c_str(), utf8.size() > 32 ? 32 : utf8.size());
}
const ScriptingInternalCall kHash128Calls[] = {
    {"DazazEngine.Hash128::Internal_Hash128ToString", &Hash128ToText},
    {"DazazEngine.Hash128::INTERNAL_CALL_Parse", &Parse},
};
const InternalCallGroup kHash128Group("DazazEngine.Hash128", kHash128Calls);
} // namespace Hash128BindingsDetail
