/*
 * Turns a list of layout options into minimum, maximum and stretch values, and registers the
 * option class and its type enum. Options are applied one after another in array order, so a later
 * one can override an earlier one.
 */
#include "managed/engine/GUILayoutOption.h"

#include <cmath>
#include <string>

#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
// The order matters where limits conflict: minimum 100 then maximum 50 ends with both at 50, while
// maximum 50 then minimum 100 ends with both at 100. A null array changes nothing, but each
// element has to be non-null.
void GUILayoutLimits::ApplyOptions(System::ArrayOf<GUILayoutOption*>* options)
{
    if (options == nullptr)
        return;
    for (int32_t i = 0; i < options->get_Length(); ++i)
    {
        GUILayoutOption* option = ro2ded::NullCheck(options->At(i));
        // A size that is not a number (GUILayout.Width(NaN)) is refused with a
        // warning and leaves the limits as they were.
        if (option->type >= GUILayoutOptionType::fixedWidth && option->type <= GUILayoutOptionType::maxHeight &&
            std::isnan(ro2ded::Unbox<float>(option->value)))
        {
            // The enum value is the index, so the names must stay in the order of the types from
            // fixedWidth to maxHeight.
            static const char* const kNames[] = {"Width", "Height", "MinWidth", "MaxWidth", "MinHeight", "MaxHeight"};
            const std::string text = std::string("GUILayout.") + kNames[static_cast<int32_t>(option->type)] +
                                     ": NaN is not a size; the option is ignored";
            Debug::DebugLogWarningWithContext(System::String::New(text.c_str()), nullptr);
            continue;
        }
        switch (option->type)
        {
        // A fixed size closes the range to one value and stops stretching, though a stretch option
        // later in the array can turn it on again.
        case GUILayoutOptionType::fixedWidth:
            minWidth = maxWidth = ro2ded::Unbox<float>(option->value);
            stretchWidth = 0;
            break;
        case GUILayoutOptionType::fixedHeight:
            minHeight = maxHeight = ro2ded::Unbox<float>(option->value);
            stretchHeight = 0;
            break;
        // A minimum pulls a smaller maximum up with it and, unlike a maximum, leaves the stretch
        // weight alone.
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
        // Stretch weights are boxed as int32, while sizes are boxed as float; unboxing has to use
        // the matching type.
        case GUILayoutOptionType::stretchWidth:
            stretchWidth = ro2ded::Unbox<int32_t>(option->value);
            break;
        case GUILayoutOptionType::stretchHeight:
            stretchHeight = ro2ded::Unbox<int32_t>(option->value);
            break;
        // Alignment, equalSize and spacing do not affect the limits; GUILayoutGroup reads spacing
        // in its own pass.
        default:
            break;
        }
    }
    // A maximum of 0 stands for "not given" and is left at 0, so a group can still derive it from
    // its children.
    if (maxWidth != 0.0f && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0.0f && maxHeight < minHeight)
        maxHeight = minHeight;
}

// Registers the enum as the nested type "Type" of GUILayoutOption, including values that
// ApplyOptions passes over.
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

// The value is held as a plain object because its boxed type depends on the option type.
void GUILayoutOption::DefineClass(ro2ded::ClassBuilder<GUILayoutOption>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GUILayoutOption")
        .Field("type", &GUILayoutOption::type, ro2ded::kFieldPrivate)
        .Field("value", &GUILayoutOption::value, ro2ded::kFieldPrivate)
        .Constructor<GUILayoutOptionType, System::Object*>();
}
} // namespace DazazEngine
