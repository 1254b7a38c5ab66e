/*
 * Reserves layout space in proportion to its width: the entry starts with zero sizes, and its
 * height is filled in from the width that placement gave it.
 */
#include "managed/engine/GUIRatioSizer.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/GUIStyleState.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
GUIAspectSizer* GUIAspectSizer::Make(float aspect, System::ArrayOf<GUILayoutOption*>* options)
{
    auto* sizer = ro2ded::New<GUIAspectSizer>();
    sizer->Init(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none());
    sizer->aspect = aspect;
    sizer->ApplyOptions(options);
    return sizer;
}

void GUIAspectSizer::AspectCalcHeightImpl()
{
    // The width must be placed before this runs. Minimum and maximum are equal, so a width of 200
    // with aspect 2 asks for exactly 100.
    minHeight = maxHeight = rect.m_Width / aspect;
}

void GUIAspectSizer::DefineClass(ro2ded::ClassBuilder<GUIAspectSizer>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GUIAspectSizer")
        .Parent<GUILayoutEntry>()
        .Field("aspect", &GUIAspectSizer::aspect, ro2ded::kFieldPrivate)
        .Override(GUILayoutEntry::CalcHeightSlot, &GUIAspectSizer::AspectCalcHeightImpl);
}
} // namespace DazazEngine
