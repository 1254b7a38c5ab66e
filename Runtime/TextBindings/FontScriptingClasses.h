#pragma once

#include "Runtime/scripting/ScriptingTypes.h"

// The managed classes and the callback the text code needs, looked up in
// "DazazEngine.dll" when the scripting class caches are set up (or on first
// use) and dropped when they are torn down. Entries may be null.
struct FontScriptingClasses
{
    ScriptingClassPtr characterInfo = nullptr;
    ScriptingMethodPtr font_InvokeTextureRebuilt_Internal;
    ScriptingClassPtr textGenerator = nullptr;
    ScriptingClassPtr uiCharInfo = nullptr;
    ScriptingClassPtr uiLineInfo = nullptr;
    ScriptingClassPtr uiVertex = nullptr;
};

const FontScriptingClasses& GetFontScriptingClasses();
