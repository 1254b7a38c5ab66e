#pragma once

#include "Runtime/scripting/ScriptingTypes.h"

// The managed GUI classes and methods the engine side calls, looked up once
// in the engine assembly and rebuilt with the scripting class caches. A
// missing entry is null and makes its call a no-op.
struct GUIClassCache
{
    ScriptingMethodPtr makeMasterEventCurrent; // Event.Internal_MakeMasterEventCurrent
    ScriptingMethodPtr callWindowDelegate;     // GUI.CallWindowDelegate
    ScriptingClassPtr guiSkin = nullptr;
    ScriptingClassPtr guiStyle = nullptr;
    ScriptingMethodPtr getGUITargetAttrValue; // GUITargetAttribute.GetGUITargetAttrValue
    ScriptingMethodPtr endContainerGUIFromException, endGUIFromException, processEvent, beginGUI, endGUI;
    ScriptingClassPtr sliderState = nullptr;
};

const GUIClassCache& GetGUIClassCache();
