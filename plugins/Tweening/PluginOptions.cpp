/*
 * Describes the option enums and records to the runtime's class builder. Each function names its
 * type under the shared assembly and namespace, then chains one entry per enum value or registered
 * field. The names are string literals paired by hand with C++ members, so renaming a member
 * leaves the registered name unchanged, and a new member stays unregistered until it is listed
 * here.
 */
#include "plugins/Tweening/PluginOptions.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/Tweening/TweenTypes.h"

namespace Tweening
{
// An enum cannot have a static member function, so the enums use free overloads picked by the
// builder's type, while the records carry their own.
void DefineClass(ro2ded::ClassBuilder<AxisMask>& c)
{
    // Only single axes are named. The values are separate bits, so X with Z is 10, which has no
    // entry of its own.
    c.Name(kAssembly, kNamespace, "AxisMask")
        .Value("None", AxisMask::None)
        .Value("X", AxisMask::X)
        .Value("Y", AxisMask::Y)
        .Value("Z", AxisMask::Z)
        .Value("W", AxisMask::W);
}

void DefineClass(ro2ded::ClassBuilder<RotationMode>& c)
{
    c.Name(kAssembly, kNamespace, "RotationMode")
        .Value("Shortest", RotationMode::Shortest)
        .Value("Full", RotationMode::Full)
        .Value("AddWorld", RotationMode::AddWorld)
        .Value("AddLocal", RotationMode::AddLocal);
}

void DefineClass(ro2ded::ClassBuilder<ScrambleSet>& c)
{
    c.Name(kAssembly, kNamespace, "ScrambleSet")
        .Value("None", ScrambleSet::None)
        .Value("All", ScrambleSet::All)
        .Value("Uppercase", ScrambleSet::Uppercase)
        .Value("Lowercase", ScrambleSet::Lowercase)
        .Value("Digits", ScrambleSet::Digits)
        .Value("Custom", ScrambleSet::Custom);
}

void EmptyOptions::DefineClass(ro2ded::ClassBuilder<EmptyOptions>& c)
{
    // The record's one byte, unused, is deliberately absent from the field list, so the class is
    // registered without fields.
    c.Name(kAssembly, kNamespace, "EmptyOptions");
}

void FloatOptions::DefineClass(ro2ded::ClassBuilder<FloatOptions>& c)
{
    c.Name(kAssembly, kNamespace, "FloatOptions").Field("snap", &FloatOptions::snap);
}

void UnsignedOptions::DefineClass(ro2ded::ClassBuilder<UnsignedOptions>& c)
{
    c.Name(kAssembly, kNamespace, "UnsignedOptions").Field("negativeDelta", &UnsignedOptions::negativeDelta);
}

void VectorOptions::DefineClass(ro2ded::ClassBuilder<VectorOptions>& c)
{
    // The flag is called snapping here and in PointListOptions, but snap in FloatOptions and
    // RectOptions; each string follows its own member.
    c.Name(kAssembly, kNamespace, "VectorOptions")
        .Field("axes", &VectorOptions::axes)
        .Field("snapping", &VectorOptions::snapping);
}

void ColorOptions::DefineClass(ro2ded::ClassBuilder<ColorOptions>& c)
{
    c.Name(kAssembly, kNamespace, "ColorOptions").Field("alphaOnly", &ColorOptions::alphaOnly);
}

void RotationOptions::DefineClass(ro2ded::ClassBuilder<RotationOptions>& c)
{
    c.Name(kAssembly, kNamespace, "RotationOptions")
        .Field("mode", &RotationOptions::mode)
        .Field("axis", &RotationOptions::axis)
        .Field("up", &RotationOptions::up);
}

void RectOptions::DefineClass(ro2ded::ClassBuilder<RectOptions>& c)
{
    c.Name(kAssembly, kNamespace, "RectOptions").Field("snap", &RectOptions::snap);
}

void PointListOptions::DefineClass(ro2ded::ClassBuilder<PointListOptions>& c)
{
    // durations is registered as a pointer to a managed array, so copies of the record share the
    // same array.
    c.Name(kAssembly, kNamespace, "PointListOptions")
        .Field("axes", &PointListOptions::axes)
        .Field("snapping", &PointListOptions::snapping)
        .Field("durations", &PointListOptions::durations);
}

void TextOptions::DefineClass(ro2ded::ClassBuilder<TextOptions>& c)
{
    // scrambleChars is a reference as well and is null by default; the two lengths are plain
    // counts starting at 0.
    c.Name(kAssembly, kNamespace, "TextOptions")
        .Field("richText", &TextOptions::richText)
        .Field("scrambleMode", &TextOptions::scrambleMode)
        .Field("scrambleChars", &TextOptions::scrambleChars)
        .Field("beginPlainLength", &TextOptions::beginPlainLength)
        .Field("deltaPlainLength", &TextOptions::deltaPlainLength);
}
} // namespace Tweening
