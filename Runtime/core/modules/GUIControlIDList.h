#pragma once

#include <vector>

#include "Runtime/core/Types.h"

// One object's (or window's) immediate-mode GUI control ids and its
// keyboard-focus bookkeeping, kept across passes and frames. It sits in core
// because script behaviours own one each without depending on the GUI.
struct GUIControlIDEntry
{
    SInt32 hint;
    SInt32 id;
    bool keyboardFocusable;
    // Last rectangle given with the id (-1 each while none).
    float rectX = -1.0f, rectY = -1.0f, rectWidth = -1.0f, rectHeight = -1.0f;
};

struct GUIControlIDList
{
    // The ids handed out, in the order the GUI code asked for them.
    std::vector<GUIControlIDEntry> entries;
    // 1 looking for the focused control, 2 waiting for the next focusable
    // one, 3 done.
    SInt32 searchState = 1;
    SInt32 firstKeyControl = -1, lastKeyControl = -1, previousKeyControl = -1, nextKeyControl = -1;
    bool hasKeyboardFocus = false;
    // How far the running pass has read the list.
    SInt32 position = 0;
};
