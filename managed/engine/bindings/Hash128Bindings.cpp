// The native side of "DazazEngine.Hash128": its text form and parsing.

#include <cstring>
#include <string>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/strings/HexString.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

namespace Hash128BindingsDetail
{
ScriptingStringPtr Hash128ToText(UInt32 a, UInt32 b, UInt32 c, UInt32 d)
{
    return NewScriptingString(Hash128ToString(a, b, c, d).c_str());
}

// Works on the characters: one that is not an ASCII hexadecimal digit reads
// as 0 without moving the ones after it.
void Parse(ScriptingStringPtr text, Hash128* out)
{
    const int32_t length = text != nullptr ? GetScriptingStringLength(text) : 0;
    const char16_t* chars = text != nullptr ? GetScriptingStringChars(text) : nullptr;
    const size_t used = length > 32 ? 32 : static_cast<size_t>(length);
    std::string ascii(used, 'x');
    for (size_t i = 0; i < used; ++i)
    {
        if (chars[i] < 0x80)
            ascii[i] = static_cast<char>(chars[i]);
    }
    *out = StringToHash128(ascii.data(), ascii.size());
}

const ScriptingInternalCall kHash128Calls[] = {
    {"DazazEngine.Hash128::Internal_Hash128ToString", &Hash128ToText},
    {"DazazEngine.Hash128::INTERNAL_CALL_Parse", &Parse},
};
const InternalCallGroup kHash128Group("DazazEngine.Hash128", kHash128Calls);
} // namespace Hash128BindingsDetail
