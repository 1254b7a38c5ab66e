// The native side of "DazazEngine.ColorUtility": HTML colour strings.

#include <cstring>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/HtmlColor.h"

namespace ColorUtilityBindingsDetail
{
// Turns the script's string into UTF-8 and passes its bytes and length to ParseHtmlColor, which
// fills the caller's colour and decides the returned result; the table and static group below bind
// this function to its managed name.
bool DoTryParseHtmlColor(ScriptingStringPtr text, HtmlColor32* color)
{
    const core::string utf8 = ScriptingStringToCoreString(text);
    return ParseHtmlColor(utf8.c_str(), utf8.size(), *color);
}

const ScriptingInternalCall kColorUtilityCalls[] = {
    {"DazazEngine.ColorUtility::DoTryParseHtmlColor", &DoTryParseHtmlColor},
};
const InternalCallGroup kColorUtilityGroup("DazazEngine.ColorUtility", kColorUtilityCalls);
} // namespace ColorUtilityBindingsDetail
