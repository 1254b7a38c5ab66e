#pragma once

#include "managed/engine/GUILayoutEntry.h"

namespace DazazEngine
{
// A layout entry whose height is its placed width over a width-to-height
// ratio.
struct GUIAspectSizer : GUILayoutEntry
{
    float aspect = 0.0f;

    static GUIAspectSizer* Make(float aspect, System::ArrayOf<GUILayoutOption*>* options);
    void AspectCalcHeightImpl();

    static void DefineClass(ro2ded::ClassBuilder<GUIAspectSizer>& c);
};
} // namespace DazazEngine
