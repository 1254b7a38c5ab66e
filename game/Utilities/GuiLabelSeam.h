#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"

namespace System
{
struct String;
}

// The immediate-mode GUI's automatic layout as the frame-rate overlay uses
// it: layout labels, a vertical layout group, the GUI colour and the label
// style's font size of the current skin. The managed GUI has no automatic
// layout yet, so the calls go through this table; a null entry draws
// nothing. Tests install a recorder.
struct GuiLabelSeam
{
    void (*GUILayoutLabel)(System::String* text) = nullptr;
    void (*GUILayoutBeginVertical)() = nullptr;
    void (*GUILayoutEndVertical)() = nullptr;
    void (*GUISetColor)(DazazEngine::Color color) = nullptr;
    // The current skin's label style: GUIGetSkin, GUISkinGetLabel, set_fontSize.
    void (*SetLabelFontSize)(int32_t size) = nullptr;

    static GuiLabelSeam& Current()
    {
        static GuiLabelSeam seam;
        return seam;
    }
};
