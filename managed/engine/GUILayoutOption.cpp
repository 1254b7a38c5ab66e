#include "managed/engine/GUILayoutOption.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
void GUILayoutLimits::ApplyOptions(System::ArrayOf<GUILayoutOption*>* options)
{
    if (options == nullptr)
        return;
    for (int32_t i = 0; i < options->get_Length(); ++i)
    {
        GUILayoutOption* option = ro2ded::NullCheck(options->At(i));
        switch (option->type)
        {
        case GUILayoutOptionType::fixedWidth:
            minWidth = maxWidth = ro2ded::Unbox<float>(option->value);
            stretchWidth = 0;
            break;
        case GUILayoutOptionType::fixedHeight:
            minHeight = maxHeight = ro2ded::Unbox<float>(option->value);
            stretchHeight = 0;
            break;
        case GUILayoutOptionType::minWidth:
            minWidth = ro2ded::Unbox<float>(option->value);
            if (maxWidth < minWidth)
                maxWidth = minWidth;
            break;
        case GUILayoutOptionType::maxWidth:
            maxWidth = ro2ded::Unbox<float>(option->value);
            if (minWidth > maxWidth)
                minWidth = maxWidth;
            stretchWidth = 0;
            break;
        case GUILayoutOptionType::minHeight:
            minHeight = ro2ded::Unbox<float>(option->value);
            if (maxHeight < minHeight)
                maxHeight = minHeight;
            break;
        case GUILayoutOptionType::maxHeight:
            maxHeight = ro2ded::Unbox<float>(option->value);
            if (minHeight > maxHeight)
                minHeight = maxHeight;
            stretchHeight = 0;
            break;
        case GUILayoutOptionType::stretchWidth:
            stretchWidth = ro2ded::Unbox<int32_t>(option->value);
            break;
        case GUILayoutOptionType::stretchHeight:
            stretchHeight = ro2ded::Unbox<int32_t>(option->value);
            break;
        default:
            break;
        }
    }
    if (maxWidth != 0.0f && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0.0f && maxHeight < minHeight)
        maxHeight = minHeight;
}

void DefineClass(ro2ded::ClassBuilder<GUILayoutOptionType>& c)
{
    c.NestedIn<GUILayoutOption>("Type")
        .Value("fixedWidth", GUILayoutOptionType::fixedWidth)
        .Value("fixedHeight", GUILayoutOptionType::fixedHeight)
        .Value("minWidth", GUILayoutOptionType::minWidth)
        .Value("maxWidth", GUILayoutOptionType::maxWidth)
        .Value("minHeight", GUILayoutOptionType::minHeight)
        .Value("maxHeight", GUILayoutOptionType::maxHeight)
        .Value("stretchWidth", GUILayoutOptionType::stretchWidth)
        .Value("stretchHeight", GUILayoutOptionType::stretchHeight)
        .Value("alignStart", GUILayoutOptionType::alignStart)
        .Value("alignMiddle", GUILayoutOptionType::alignMiddle)
        .Value("alignEnd", GUILayoutOptionType::alignEnd)
        .Value("alignJustify", GUILayoutOptionType::alignJustify)
        .Value("equalSize", GUILayoutOptionType::equalSize)
        .Value("spacing", GUILayoutOptionType::spacing);
}

void GUILayoutOption::DefineClass(ro2ded::ClassBuilder<GUILayoutOption>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GUILayoutOption")
        .Field("type", &GUILayoutOption::type, ro2ded::kFieldPrivate)
        .Field("value", &GUILayoutOption::value, ro2ded::kFieldPrivate)
        .Constructor<GUILayoutOptionType, System::Object*>();
}
} // namespace DazazEngine
