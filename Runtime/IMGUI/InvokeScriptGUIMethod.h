#pragma once

#include "Runtime/scripting/ScriptingTypes.h"

struct GUIControlIDList;

// Runs one script's GUI method for the display's current event, between the
// managed GUIUtility's "BeginGUI" and "EndGUI" (or "EndGUIFromException" when
// the method threw), on the display's GUI state entered for the object's
// control ids. Answers whether the event ended up used. Nothing runs while
// the GUI is suspended. argument may be null (a method without parameters).
bool InvokeScriptGUIMethod(int display, GUIControlIDList* idList, int skinMode, int layoutFlag,
                           ScriptingObjectPtr target, ScriptingObjectPtr argument, ScriptingMethodPtr method);
