#pragma once

#include "Runtime/Director/PlayableFrameInfo.h"
#include "Runtime/scripting/ScriptingTypes.h"

class Playable;

// The script callbacks of a playable's managed object, resolved through the
// director's per-class method cache. A playable without a script object, or
// whose class lacks the method, is skipped; a raised exception is logged.
void CallScriptPrepareFrame(Playable& playable, const PlayableFrameInfo& info);
void CallScriptProcessFrame(Playable& playable, const PlayableFrameInfo& info, ScriptingObjectPtr playerData);
void CallScriptOnDestroy(Playable& playable);
void CallScriptOnPlayStateChanged(Playable& playable, const PlayableFrameInfo& info, int state);
void CallScriptOnGraphStart(Playable& playable);
void CallScriptOnGraphStop(Playable& playable);
