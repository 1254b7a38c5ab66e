#include "managed/engine/GUILayout.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
namespace
{
GUILayoutOption* FloatOption(GUILayoutOptionType type, float value)
{
    return ro2ded::New<GUILayoutOption>(type, ro2ded::Box(value));
}
GUILayoutOption* FlagOption(GUILayoutOptionType type, bool value)
{
    return ro2ded::New<GUILayoutOption>(type, ro2ded::Box(int32_t(value ? 1 : 0)));
}
} // namespace

GUILayoutOption* GUILayout::Width(float width)
{
    return FloatOption(GUILayoutOptionType::fixedWidth, width);
}
GUILayoutOption* GUILayout::Height(float height)
{
    return FloatOption(GUILayoutOptionType::fixedHeight, height);
}
GUILayoutOption* GUILayout::MinWidth(float minWidth)
{
    return FloatOption(GUILayoutOptionType::minWidth, minWidth);
}
GUILayoutOption* GUILayout::MaxWidth(float maxWidth)
{
    return FloatOption(GUILayoutOptionType::maxWidth, maxWidth);
}
GUILayoutOption* GUILayout::MinHeight(float minHeight)
{
    return FloatOption(GUILayoutOptionType::minHeight, minHeight);
}
GUILayoutOption* GUILayout::MaxHeight(float maxHeight)
{
    return FloatOption(GUILayoutOptionType::maxHeight, maxHeight);
}
GUILayoutOption* GUILayout::ExpandWidth(bool expand)
{
    return FlagOption(GUILayoutOptionType::stretchWidth, expand);
}
GUILayoutOption* GUILayout::ExpandHeight(bool expand)
{
    return FlagOption(GUILayoutOptionType::stretchHeight, expand);
}

void GUILayout::DefineClass(ro2ded::ClassBuilder<GUILayout>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GUILayout")
        .Method("Width", &GUILayout::Width)
        .Method("Height", &GUILayout::Height)
        .Method("MinWidth", &GUILayout::MinWidth)
        .Method("MaxWidth", &GUILayout::MaxWidth)
        .Method("MinHeight", &GUILayout::MinHeight)
        .Method("MaxHeight", &GUILayout::MaxHeight)
        .Method("ExpandWidth", &GUILayout::ExpandWidth)
        .Method("ExpandHeight", &GUILayout::ExpandHeight);
}
} // namespace DazazEngine
