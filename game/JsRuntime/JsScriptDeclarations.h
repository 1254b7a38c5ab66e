#pragma once

// The rest of the script-export support: the attribute classes the build-time
// script compiler knows but the data leaves unused, the attribute data tables,
// and the declaration classes that stand for the script language's built-in
// objects so that managed code can be written against them. Nothing in the
// running program calls these; members return defaults.

#include <array>
#include <cstdint>

#include "game/JsRuntime/JsExportAttributes.h"
#include "platform/ro2ded/System/Exception.h"

// One flag a data entry sets; flag 0 ends a list.
struct ScriptFlagSetting
{
    int8_t flag = 0;
    bool value = false;
};
typedef std::array<ScriptFlagSetting, 5> ScriptFlagSettings;

// An assembly-level entry giving a framework method or property its script form.
struct ScriptAssemblyMemberEntry
{
    bool isProperty;
    const char* targetMember;
    const char* name;  // null: the entry names nothing
    int32_t typeCount; // how many framework types carry the member
    ScriptFlagSettings flags;
};

// A group of types carrying one ScriptTypeAttribute each.
struct ScriptTypeEntry
{
    const char* name; // null: the attribute names nothing
    int32_t mode;     // -1: the parameterless constructor
    int32_t count;    // how many types carry this entry
    ScriptFlagSettings flags;
    int32_t memberFlag; // the ScriptMemberFlagsAttribute flag set true; 0: none
};

extern const std::array<ScriptAssemblyMemberEntry, 13> kScriptAssemblyMembers;
// Framework types described at assembly level.
extern const std::array<ScriptTypeEntry, 4> kScriptAssemblyTypes;
// Types of the program; every one has flag 15 set false besides its row.
extern const std::array<ScriptTypeEntry, 22> kScriptTypes;

// The attribute instances the entries make when reflection asks for them.
ScriptTypeAttribute* NewScriptTypeAttribute(const ScriptTypeEntry& entry, bool assemblyLevel);
System::Attribute* NewScriptAssemblyMemberAttribute(const ScriptAssemblyMemberEntry& entry);

// Applied once, at assembly level, with its flag true.
struct ScriptAssemblyOptionsAttribute : System::Attribute
{
    JsOptionalFlags<1> flags;
    System::Object* references[2] = {};
    static void DefineClass(ro2ded::ClassBuilder<ScriptAssemblyOptionsAttribute>& c);
};
ScriptAssemblyOptionsAttribute* NewScriptAssemblyOptionsAttribute();

// Declared for the compiler and never applied; only their shapes are fixed.
struct ScriptTextPairAttribute : System::Attribute
{
    System::String* first = nullptr;
    System::String* second = nullptr;
    ScriptTextPairAttribute() = default;
    explicit ScriptTextPairAttribute(System::String* text) : first(text) {}
    static void DefineClass(ro2ded::ClassBuilder<ScriptTextPairAttribute>& c);
};
struct ScriptTwoFlagsAttribute : System::Attribute
{
    JsOptionalFlags<2, 1> flags;
    static void DefineClass(ro2ded::ClassBuilder<ScriptTwoFlagsAttribute>& c);
};
struct ScriptGroupedFlagsAttribute : System::Attribute
{
    JsOptionalFlags<3> firstFlags;
    System::Object* firstReference = nullptr;
    JsOptionalFlags<2> secondFlags;
    System::Object* secondReference = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<ScriptGroupedFlagsAttribute>& c);
};
struct ScriptFlagReferenceAttribute : System::Attribute
{
    JsOptionalFlags<1, 1> flags;
    System::Object* reference = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<ScriptFlagReferenceAttribute>& c);
};
struct ScriptReferencesFlagAttribute : System::Attribute
{
    System::Object* references[2] = {};
    JsOptionalFlags<1> flags;
    static void DefineClass(ro2ded::ClassBuilder<ScriptReferencesFlagAttribute>& c);
};
struct ScriptReferencePairAttribute : System::Attribute
{
    System::Object* references[2] = {};
    static void DefineClass(ro2ded::ClassBuilder<ScriptReferencePairAttribute>& c);
};

// The script language's built-in objects, as managed code sees them.
namespace JsDeclarations
{
struct JsFunction;
struct JsBoolean : System::Object
{
    bool value = false;
    static JsBoolean* FromBool(bool) { return nullptr; }
    static bool ToBool(JsBoolean*) { return false; }
    static void DefineClass(ro2ded::ClassBuilder<JsBoolean>& c);
};
struct JsNumber : System::Object
{
    double value = 0;
    static JsNumber* FromDouble(double) { return nullptr; }
    static double ToDouble(JsNumber*) { return 0; }
    static void DefineClass(ro2ded::ClassBuilder<JsNumber>& c);
};
struct JsString : System::Object
{
    System::String* value = nullptr;
    // The one member with a body: concatenation builds a new wrapper.
    static JsString* Concat(JsString* a, JsString* b);
    static JsString* FromText(System::String*) { return nullptr; }
    static System::String* ToText(JsString*) { return nullptr; }
    int32_t get_length() { return 0; }
    static void DefineClass(ro2ded::ClassBuilder<JsString>& c);
};
struct JsObject : System::Object
{
    // The equality tests build a new wrapper of their result.
    static JsBoolean* StrictEquals(System::Object* a, System::Object* b);
    static JsBoolean* StrictNotEquals(System::Object* a, System::Object* b);
    static System::String* TypeOf(System::Object*) { return nullptr; }
    static bool InstanceOf(System::Object*, JsFunction*) { return false; }
    static bool In(System::String*, System::Object*) { return false; }
    static void DefineClass(ro2ded::ClassBuilder<JsObject>& c);
};
struct JsDictionary : JsObject
{
    static void DefineClass(ro2ded::ClassBuilder<JsDictionary>& c);
};
struct JsObjectLiteral : JsObject
{
    static void DefineClass(ro2ded::ClassBuilder<JsObjectLiteral>& c);
};
struct JsArguments : JsObject
{
    int32_t get_length() { return 0; }
    static void DefineClass(ro2ded::ClassBuilder<JsArguments>& c);
};
struct JsArray : JsObject
{
    void Push(System::Object*) {}
    int32_t get_length() { return 0; }
    static void DefineClass(ro2ded::ClassBuilder<JsArray>& c);
};
struct JsTypedArray : JsObject
{
    void Push(System::Object*) {}
    int32_t get_length() { return 0; }
    static void DefineClass(ro2ded::ClassBuilder<JsTypedArray>& c);
};
struct JsArrayLike : JsObject
{
    int32_t get_length() { return 0; }
    static void DefineClass(ro2ded::ClassBuilder<JsArrayLike>& c);
};
struct JsDate : JsObject
{
    double GetTime() { return 0; }
    static void DefineClass(ro2ded::ClassBuilder<JsDate>& c);
};
struct JsFunction : JsObject
{
    System::Object* Call(System::Object*) { return nullptr; }
    static void DefineClass(ro2ded::ClassBuilder<JsFunction>& c);
};
struct JsMath : System::Object
{
    static double Floor(double) { return 0; }
    static void DefineClass(ro2ded::ClassBuilder<JsMath>& c);
};
struct JsRegExp : JsObject
{
    bool Test(System::String*) { return false; }
    static void DefineClass(ro2ded::ClassBuilder<JsRegExp>& c);
};
// The script error as the framework's exception: its members forward there.
struct JsError : System::Exception
{
    System::String* get_message() { return get_Message(); }
    System::String* get_stack() { return get_StackTrace(); }
    static void DefineClass(ro2ded::ClassBuilder<JsError>& c);
};
struct JsErrorLike : JsObject
{
    static void DefineClass(ro2ded::ClassBuilder<JsErrorLike>& c);
};

// Defines the classes above in the game's assembly.
void DefineClasses();
} // namespace JsDeclarations
