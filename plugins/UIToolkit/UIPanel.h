#pragma once

#include <cstdint>

#include "plugins/UIToolkit/UIAnchoredRect.h"

// Draws the widgets below it; its depth orders it among the panels.
struct UIPanel : UIAnchoredRect
{
    int32_t mDepth = 0;

    int32_t get_depth() { return mDepth; }
    void set_depth(int32_t value) { mDepth = value; }

    static void DefineClass(ro2ded::ClassBuilder<UIPanel>& c);
};
