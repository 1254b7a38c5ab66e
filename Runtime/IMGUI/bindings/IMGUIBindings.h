#pragma once

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/scripting/ScriptingTypes.h"

// A script's GUIContent as the engine's content: text and tooltip copied,
// the image as its instance id (0 when gone). Null logs "GUIContent is null.
// Use GUIContent.none." and gives empty content.
GUIContent GUIContentFromManaged(ScriptingObjectPtr content);
