/*
 * Turns the mode number given to a script type attribute into flag values, and registers four
 * attribute classes under one assembly name. The two constructors that take a mode store it first
 * and then apply its presets; the default constructor applies none. Set overwrites a flag, while
 * Preset fills it only when it is unset.
 */
#include "game/JsRuntime/JsExportAttributes.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace js_export_attributes
{
constexpr const char* kAssembly = "Assembly-CSharp.dll";

// The presets most modes share; each only while its flag has no value.
template <typename Flags> void CommonPresets(Flags& flags)
{
    for (int n : {9, 2, 5, 8, 6, 13, 14, 16, 17})
        flags.Preset(n, true);
    // An unset flag 19 already reads as false; storing false also makes IsSet(19) true.
    flags.Preset(19, false);
}
} // namespace js_export_attributes

ScriptTypeAttribute::ScriptTypeAttribute(int32_t m) : hasMode(true), mode(m)
{
    ApplyModePresets();
}

ScriptTypeAttribute::ScriptTypeAttribute(int32_t m, System::Object* v) : value(v), hasMode(true), mode(m)
{
    ApplyModePresets();
}

// Works from the stored mode, so the initialisers must have run. A SetFlag after construction
// still overrides what is set here.
void ScriptTypeAttribute::ApplyModePresets()
{
    switch (mode)
    {
    case 0:
        flags.Set(12, true);
        js_export_attributes::CommonPresets(flags);
        break;
    case 1:
        flags.Set(11, true);
        js_export_attributes::CommonPresets(flags);
        break;
    case 3:
        flags.Set(11, true);
        // Flag 15 reads as true while unset, so only a stored false turns it off.
        flags.Set(15, false);
        flags.Set(4, true);
        js_export_attributes::CommonPresets(flags);
        flags.Preset(3, true);
        break;
    // Leaves out the common presets: of their flags only 8 and 19 get a value, so flag 9, for
    // example, stays unset.
    case 4:
        flags.Preset(11, true);
        flags.Preset(8, true);
        flags.Preset(19, false);
        flags.Preset(22, true);
        break;
    default:
        // Mode 2 and any other mode are stored and change no flag.
        break;
    }
}

void ScriptTypeAttribute::DefineClass(ro2ded::ClassBuilder<ScriptTypeAttribute>& c)
{
    c.Name(js_export_attributes::kAssembly, "", "ScriptTypeAttribute")
        .Parent<System::Attribute>()
        .Constructor<>()
        .Constructor<int32_t>()
        .Constructor<int32_t, System::Object*>()
        .Method("get_TargetType", &ScriptTypeAttribute::get_TargetType)
        .Method("set_TargetType", &ScriptTypeAttribute::set_TargetType)
        .Method("get_Name", &ScriptTypeAttribute::get_Name)
        .Method("set_Name", &ScriptTypeAttribute::set_Name);
}

void ScriptMethodAttribute::DefineClass(ro2ded::ClassBuilder<ScriptMethodAttribute>& c)
{
    c.Name(js_export_attributes::kAssembly, "", "ScriptMethodAttribute").Parent<System::Attribute>().Constructor<>();
}

void ScriptPropertyAttribute::DefineClass(ro2ded::ClassBuilder<ScriptPropertyAttribute>& c)
{
    c.Name(js_export_attributes::kAssembly, "", "ScriptPropertyAttribute").Parent<System::Attribute>().Constructor<>();
}

void ScriptMemberFlagsAttribute::DefineClass(ro2ded::ClassBuilder<ScriptMemberFlagsAttribute>& c)
{
    c.Name(js_export_attributes::kAssembly, "", "ScriptMemberFlagsAttribute")
        .Parent<System::Attribute>()
        .Constructor<>();
}
