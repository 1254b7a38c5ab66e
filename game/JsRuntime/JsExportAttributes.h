#pragma once

// Attributes read by the build-time compiler that writes managed game code as
// script: how a type or member appears in script. Nothing in the running
// program reads them; they are data, with the presets their constructors
// apply. Flags are numbered as the compiler numbers them.

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
struct Type;
} // namespace System

// A bool that knows whether it was ever set: unset reads as the default.
struct JsOptionalFlag
{
    int8_t state = -1;

    bool Get(bool defaultValue) const { return state < 0 ? defaultValue : state != 0; }
    void Set(bool value) { state = value ? 1 : 0; }
    bool IsSet() const { return state >= 0; }
    // A preset that only applies while the flag has no value.
    void Preset(bool value)
    {
        if (!IsSet())
            Set(value);
    }
};

// Flags numbered from 1; reading one outside 1..Count gives false.
template <int Count, int... TrueByDefault> struct JsOptionalFlags
{
    JsOptionalFlag flags[Count];

    static constexpr bool Default(int n) { return ((n == TrueByDefault) || ...); }
    bool Valid(int n) const { return n >= 1 && n <= Count; }
    bool Get(int n) const { return Valid(n) && flags[n - 1].Get(Default(n)); }
    bool IsSet(int n) const { return Valid(n) && flags[n - 1].IsSet(); }
    void Set(int n, bool value)
    {
        if (Valid(n))
            flags[n - 1].Set(value);
    }
    void Preset(int n, bool value)
    {
        if (Valid(n))
            flags[n - 1].Preset(value);
    }
};

// Marks a type, or at assembly level describes a framework type.
struct ScriptTypeAttribute : System::Attribute
{
    JsOptionalFlags<27, 15> flags;
    System::Type* targetType = nullptr;
    System::String* name = nullptr;
    System::Object* value = nullptr; // set by the two-argument constructor
    bool hasMode = false;
    int32_t mode = 0;

    ScriptTypeAttribute() = default;
    explicit ScriptTypeAttribute(int32_t mode);
    ScriptTypeAttribute(int32_t mode, System::Object* value);

    bool GetFlag(int n) const { return flags.Get(n); }
    bool IsFlagSet(int n) const { return flags.IsSet(n); }
    void SetFlag(int n, bool v) { flags.Set(n, v); }
    System::Type* get_TargetType() { return targetType; }
    void set_TargetType(System::Type* v) { targetType = v; }
    System::String* get_Name() { return name; }
    void set_Name(System::String* v) { name = v; }

    static void DefineClass(ro2ded::ClassBuilder<ScriptTypeAttribute>& c);

private:
    void ApplyModePresets();
};

// Marks a method, or at assembly level describes a framework method. An
// empty Name writes the call without a name.
struct ScriptMethodAttribute : System::Attribute
{
    JsOptionalFlags<18, 10> flags;
    System::String* targetMember = nullptr;
    System::Type* targetType = nullptr;
    System::String* name = nullptr;
    // Code fragments around the call ("[", "] = ", "()", "5+", "s in obj").
    System::String* fragments[4] = {};

    bool GetFlag(int n) const { return flags.Get(n); }
    bool IsFlagSet(int n) const { return flags.IsSet(n); }
    void SetFlag(int n, bool v) { flags.Set(n, v); }

    static void DefineClass(ro2ded::ClassBuilder<ScriptMethodAttribute>& c);
};

// Marks a property, or at assembly level describes a framework property.
struct ScriptPropertyAttribute : System::Attribute
{
    JsOptionalFlags<6, 3> flags;
    System::String* name = nullptr;
    System::String* targetMember = nullptr;
    System::Type* targetType = nullptr;

    bool GetFlag(int n) const { return flags.Get(n); }
    bool IsFlagSet(int n) const { return flags.IsSet(n); }
    void SetFlag(int n, bool v) { flags.Set(n, v); }

    static void DefineClass(ro2ded::ClassBuilder<ScriptPropertyAttribute>& c);
};

// Goes with a mode-3 ScriptTypeAttribute.
struct ScriptMemberFlagsAttribute : System::Attribute
{
    JsOptionalFlags<2> flags;

    bool GetFlag(int n) const { return flags.Get(n); }
    bool IsFlagSet(int n) const { return flags.IsSet(n); }
    void SetFlag(int n, bool v) { flags.Set(n, v); }

    static void DefineClass(ro2ded::ClassBuilder<ScriptMemberFlagsAttribute>& c);
};
