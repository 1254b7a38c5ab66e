#include "game/JsRuntime/JsScriptDeclarations.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/String.h"

namespace js_script_declarations
{
constexpr const char* kAssembly = "Assembly-CSharp.dll";
constexpr const char* kNamespace = "JsDeclarations";
constexpr bool T = true;
constexpr bool F = false;

template <typename Attribute> void ApplyFlags(Attribute& attribute, const ScriptFlagSettings& flags)
{
    for (const ScriptFlagSetting& setting : flags)
        if (setting.flag != 0)
            attribute.SetFlag(setting.flag, setting.value);
}

// The declaration class of each type row, by row.
template <int Row> Ro2DedObject* NewDeclarationAttribute()
{
    return NewScriptTypeAttribute(kScriptTypes[Row], false);
}

// Script names of declaration members; the empty text writes the call
// without a name.
constexpr const char* kMethodNames[] = {"push", "typeof", "instanceof", "in", "===", "!==", ""};
enum MethodName
{
    kPush,
    kTypeOf,
    kInstanceOf,
    kIn,
    kStrictEquals,
    kStrictNotEquals,
    kUnnamed
};
template <int Name> Ro2DedObject* NewMethodName()
{
    auto* attribute = ro2ded::New<ScriptMethodAttribute>();
    attribute->name = System::String::New(kMethodNames[Name]);
    return attribute;
}
constexpr const char* kPropertyNames[] = {"message", "stack"};
template <int Name> Ro2DedObject* NewPropertyName()
{
    auto* attribute = ro2ded::New<ScriptPropertyAttribute>();
    attribute->name = System::String::New(kPropertyNames[Name]);
    return attribute;
}

template <typename A> void DefineAttribute(ro2ded::ClassBuilder<A>& c, const char* name)
{
    c.Name(kAssembly, "", name).template Parent<System::Attribute>().template Constructor<>();
}

template <typename D, typename P, int Row>
ro2ded::ClassBuilder<D>& Declare(ro2ded::ClassBuilder<D>& c, const char* name)
{
    return c.Name(kAssembly, kNamespace, name)
        .template Parent<P>()
        .template Attribute<ScriptTypeAttribute>(&NewDeclarationAttribute<Row>);
}
} // namespace js_script_declarations

const std::array<ScriptAssemblyMemberEntry, 13> kScriptAssemblyMembers = {{
    {false, "Remove", "$RemoveDelegate", 1, {{{3, true}, {9, true}}}},
    {false, "Combine", "$CombineDelegates", 1, {{{3, true}, {9, true}}}},
    {false, "ToString", "toString", 1, {}},
    {false, "Sort", nullptr, 1, {{{3, false}, {4, false}}}},
    {false, "get_Chars", "charAt", 1, {{{3, true}}}},
    {false, "ToLower", "toLowerCase", 1, {}},
    {false, "ToUpper", "toUpperCase", 1, {}},
    {false, "Format", nullptr, 1, {{{1, false}}}},
    {false, "IndexOf", "indexOf", 1, {{{3, true}}}},
    {false, "Substring", "substr", 1, {{{3, true}}}},
    {false, "Trim", "trim", 1, {}},
    {false, "LastIndexOf", "lastIndexOf", 1, {{{3, true}}}},
    {true, "Length", "length", 2, {{{1, true}}}},
}};

const std::array<ScriptTypeEntry, 4> kScriptAssemblyTypes = {{
    {nullptr, -1, 9, {{{3, true}}}, 0},
    {nullptr, -1, 3, {{{10, true}}}, 0},
    {nullptr, 2, 1, {{{1, true}, {10, true}}}, 0},
    {nullptr, 1, 1, {{{7, true}, {6, false}, {15, false}}}, 0},
}};

// Rows 0-15 belong to the declaration classes, in the order DefineClasses
// names them.
const std::array<ScriptTypeEntry, 22> kScriptTypes = {{
    {"arguments", 1, 1, {{{6, false}, {7, true}}}, 0},
    {"Array", 1, 1, {{{6, false}, {7, true}, {23, true}, {10, true}, {16, true}}}, 0},
    {"Array", 1, 1, {{{6, false}, {7, true}, {23, true}, {10, true}}}, 0},
    {"Array", 1, 1, {{{6, false}, {7, true}, {23, true}, {16, true}}}, 0},
    {"Boolean", 1, 1, {{{10, true}, {23, true}}}, 0},
    {"Date", 1, 1, {{{10, true}, {23, true}}}, 0},
    {"Number", 1, 1, {{{10, true}, {23, true}}}, 0},
    {"Error", 1, 1, {{{4, true}, {23, true}}}, 0},
    {"Error", 1, 1, {{{4, true}, {26, true}}}, 0},
    {"Function", 1, 1, {{{23, true}}}, 0},
    {"Math", -1, 1, {}, 0},
    {"Object", 1, 1, {{{6, true}, {10, true}, {23, true}, {16, true}}}, 0},
    {"Object", 1, 1, {{{6, true}, {10, true}, {23, true}}}, 0},
    {"Object", 1, 1, {{{6, true}, {10, true}, {23, true}}}, 0},
    {"RegExp", 1, 1, {}, 0},
    {"String", 1, 1, {{{6, false}, {7, true}, {10, true}, {23, true}}}, 0},
    {nullptr, 1, 1, {{{10, true}}}, 0},
    {nullptr, 1, 1, {{{6, false}, {7, true}}}, 0},
    {nullptr, 1, 1, {}, 0},
    {nullptr, 0, 2, {}, 0},
    {nullptr, 3, 14, {{{3, true}}}, 1},
    {nullptr, 3, 14, {{{3, true}}}, 2},
}};

ScriptTypeAttribute* NewScriptTypeAttribute(const ScriptTypeEntry& entry, bool assemblyLevel)
{
    ScriptTypeAttribute* attribute =
        entry.mode < 0 ? ro2ded::New<ScriptTypeAttribute>() : ro2ded::New<ScriptTypeAttribute>(entry.mode);
    if (entry.name != nullptr)
        attribute->name = System::String::New(entry.name);
    if (!assemblyLevel)
        attribute->SetFlag(15, false);
    js_script_declarations::ApplyFlags(*attribute, entry.flags);
    return attribute;
}

System::Attribute* NewScriptAssemblyMemberAttribute(const ScriptAssemblyMemberEntry& entry)
{
    System::String* name = entry.name != nullptr ? System::String::New(entry.name) : nullptr;
    System::String* target = System::String::New(entry.targetMember);
    if (entry.isProperty)
    {
        auto* attribute = ro2ded::New<ScriptPropertyAttribute>();
        attribute->name = name;
        attribute->targetMember = target;
        js_script_declarations::ApplyFlags(*attribute, entry.flags);
        return attribute;
    }
    auto* attribute = ro2ded::New<ScriptMethodAttribute>();
    attribute->name = name;
    attribute->targetMember = target;
    js_script_declarations::ApplyFlags(*attribute, entry.flags);
    return attribute;
}

ScriptAssemblyOptionsAttribute* NewScriptAssemblyOptionsAttribute()
{
    auto* attribute = ro2ded::New<ScriptAssemblyOptionsAttribute>();
    attribute->flags.Set(1, true);
    return attribute;
}

void ScriptAssemblyOptionsAttribute::DefineClass(ro2ded::ClassBuilder<ScriptAssemblyOptionsAttribute>& c)
{
    js_script_declarations::DefineAttribute(c, "ScriptAssemblyOptionsAttribute");
}
void ScriptTextPairAttribute::DefineClass(ro2ded::ClassBuilder<ScriptTextPairAttribute>& c)
{
    js_script_declarations::DefineAttribute(c, "ScriptTextPairAttribute");
    c.Constructor<System::String*>();
}
void ScriptTwoFlagsAttribute::DefineClass(ro2ded::ClassBuilder<ScriptTwoFlagsAttribute>& c)
{
    js_script_declarations::DefineAttribute(c, "ScriptTwoFlagsAttribute");
}
void ScriptGroupedFlagsAttribute::DefineClass(ro2ded::ClassBuilder<ScriptGroupedFlagsAttribute>& c)
{
    js_script_declarations::DefineAttribute(c, "ScriptGroupedFlagsAttribute");
}
void ScriptFlagReferenceAttribute::DefineClass(ro2ded::ClassBuilder<ScriptFlagReferenceAttribute>& c)
{
    js_script_declarations::DefineAttribute(c, "ScriptFlagReferenceAttribute");
}
void ScriptReferencesFlagAttribute::DefineClass(ro2ded::ClassBuilder<ScriptReferencesFlagAttribute>& c)
{
    js_script_declarations::DefineAttribute(c, "ScriptReferencesFlagAttribute");
}
void ScriptReferencePairAttribute::DefineClass(ro2ded::ClassBuilder<ScriptReferencePairAttribute>& c)
{
    js_script_declarations::DefineAttribute(c, "ScriptReferencePairAttribute");
}

namespace JsDeclarations
{
JsString* JsString::Concat(JsString* a, JsString* b)
{
    auto* result = ro2ded::New<JsString>();
    result->value = System::String::Concat(a != nullptr ? a->value : nullptr, b != nullptr ? b->value : nullptr);
    return result;
}
JsBoolean* JsObject::StrictEquals(System::Object* a, System::Object* b)
{
    auto* result = ro2ded::New<JsBoolean>();
    result->value = a == b;
    return result;
}
JsBoolean* JsObject::StrictNotEquals(System::Object* a, System::Object* b)
{
    auto* result = ro2ded::New<JsBoolean>();
    result->value = a != b;
    return result;
}

void JsArguments::DefineClass(ro2ded::ClassBuilder<JsArguments>& c)
{
    js_script_declarations::Declare<JsArguments, JsObject, 0>(c, "JsArguments")
        .Method("get_length", &JsArguments::get_length);
}
void JsArray::DefineClass(ro2ded::ClassBuilder<JsArray>& c)
{
    js_script_declarations::Declare<JsArray, JsObject, 1>(c, "JsArray")
        .Method("Push", &JsArray::Push)
        .MemberAttribute<ScriptMethodAttribute>(&js_script_declarations::NewMethodName<js_script_declarations::kPush>)
        .Method("get_length", &JsArray::get_length);
}
void JsTypedArray::DefineClass(ro2ded::ClassBuilder<JsTypedArray>& c)
{
    js_script_declarations::Declare<JsTypedArray, JsObject, 2>(c, "JsTypedArray")
        .Method("Push", &JsTypedArray::Push)
        .MemberAttribute<ScriptMethodAttribute>(&js_script_declarations::NewMethodName<js_script_declarations::kPush>)
        .Method("get_length", &JsTypedArray::get_length);
}
void JsArrayLike::DefineClass(ro2ded::ClassBuilder<JsArrayLike>& c)
{
    js_script_declarations::Declare<JsArrayLike, JsObject, 3>(c, "JsArrayLike")
        .Method("get_length", &JsArrayLike::get_length);
}
void JsBoolean::DefineClass(ro2ded::ClassBuilder<JsBoolean>& c)
{
    js_script_declarations::Declare<JsBoolean, System::Object, 4>(c, "JsBoolean")
        .Method("op_Implicit", &JsBoolean::FromBool)
        .MemberAttribute<ScriptMethodAttribute>(
            &js_script_declarations::NewMethodName<js_script_declarations::kUnnamed>)
        .Method("op_Implicit", &JsBoolean::ToBool)
        .MemberAttribute<ScriptMethodAttribute>(
            &js_script_declarations::NewMethodName<js_script_declarations::kUnnamed>);
}
void JsDate::DefineClass(ro2ded::ClassBuilder<JsDate>& c)
{
    js_script_declarations::Declare<JsDate, JsObject, 5>(c, "JsDate").Method("GetTime", &JsDate::GetTime);
}
void JsNumber::DefineClass(ro2ded::ClassBuilder<JsNumber>& c)
{
    js_script_declarations::Declare<JsNumber, System::Object, 6>(c, "JsNumber")
        .Method("op_Implicit", &JsNumber::FromDouble)
        .MemberAttribute<ScriptMethodAttribute>(
            &js_script_declarations::NewMethodName<js_script_declarations::kUnnamed>)
        .Method("op_Implicit", &JsNumber::ToDouble)
        .MemberAttribute<ScriptMethodAttribute>(
            &js_script_declarations::NewMethodName<js_script_declarations::kUnnamed>);
}
void JsError::DefineClass(ro2ded::ClassBuilder<JsError>& c)
{
    js_script_declarations::Declare<JsError, System::Exception, 7>(c, "JsError")
        .Method("get_message", &JsError::get_message)
        .MemberAttribute<ScriptPropertyAttribute>(&js_script_declarations::NewPropertyName<0>)
        .Method("get_stack", &JsError::get_stack)
        .MemberAttribute<ScriptPropertyAttribute>(&js_script_declarations::NewPropertyName<1>);
}
void JsErrorLike::DefineClass(ro2ded::ClassBuilder<JsErrorLike>& c)
{
    js_script_declarations::Declare<JsErrorLike, JsObject, 8>(c, "JsErrorLike");
}
void JsFunction::DefineClass(ro2ded::ClassBuilder<JsFunction>& c)
{
    js_script_declarations::Declare<JsFunction, JsObject, 9>(c, "JsFunction").Method("Call", &JsFunction::Call);
}
void JsMath::DefineClass(ro2ded::ClassBuilder<JsMath>& c)
{
    js_script_declarations::Declare<JsMath, System::Object, 10>(c, "JsMath").Method("Floor", &JsMath::Floor);
}
void JsObject::DefineClass(ro2ded::ClassBuilder<JsObject>& c)
{
    js_script_declarations::Declare<JsObject, System::Object, 11>(c, "JsObject")
        .Method("TypeOf", &JsObject::TypeOf)
        .MemberAttribute<ScriptMethodAttribute>(&js_script_declarations::NewMethodName<js_script_declarations::kTypeOf>)
        .Method("InstanceOf", &JsObject::InstanceOf)
        .MemberAttribute<ScriptMethodAttribute>(
            &js_script_declarations::NewMethodName<js_script_declarations::kInstanceOf>)
        .Method("In", &JsObject::In)
        .MemberAttribute<ScriptMethodAttribute>(&js_script_declarations::NewMethodName<js_script_declarations::kIn>)
        .Method("op_Equality", &JsObject::StrictEquals)
        .MemberAttribute<ScriptMethodAttribute>(
            &js_script_declarations::NewMethodName<js_script_declarations::kStrictEquals>)
        .Method("op_Inequality", &JsObject::StrictNotEquals)
        .MemberAttribute<ScriptMethodAttribute>(
            &js_script_declarations::NewMethodName<js_script_declarations::kStrictNotEquals>);
}
void JsDictionary::DefineClass(ro2ded::ClassBuilder<JsDictionary>& c)
{
    js_script_declarations::Declare<JsDictionary, JsObject, 12>(c, "JsDictionary");
}
void JsObjectLiteral::DefineClass(ro2ded::ClassBuilder<JsObjectLiteral>& c)
{
    js_script_declarations::Declare<JsObjectLiteral, JsObject, 13>(c, "JsObjectLiteral")
        .Method("TypeOf", &JsObject::TypeOf)
        .MemberAttribute<ScriptMethodAttribute>(&js_script_declarations::NewMethodName<js_script_declarations::kTypeOf>)
        .Method("InstanceOf", &JsObject::InstanceOf)
        .MemberAttribute<ScriptMethodAttribute>(
            &js_script_declarations::NewMethodName<js_script_declarations::kInstanceOf>);
}
void JsRegExp::DefineClass(ro2ded::ClassBuilder<JsRegExp>& c)
{
    js_script_declarations::Declare<JsRegExp, JsObject, 14>(c, "JsRegExp").Method("Test", &JsRegExp::Test);
}
void JsString::DefineClass(ro2ded::ClassBuilder<JsString>& c)
{
    js_script_declarations::Declare<JsString, System::Object, 15>(c, "JsString")
        .Method("op_Addition", &JsString::Concat)
        .Method("op_Implicit", &JsString::FromText)
        .MemberAttribute<ScriptMethodAttribute>(
            &js_script_declarations::NewMethodName<js_script_declarations::kUnnamed>)
        .Method("op_Implicit", &JsString::ToText)
        .MemberAttribute<ScriptMethodAttribute>(
            &js_script_declarations::NewMethodName<js_script_declarations::kUnnamed>)
        .Method("get_length", &JsString::get_length);
}

void DefineClasses()
{
    ro2ded::DefineClasses<ScriptAssemblyOptionsAttribute, ScriptTextPairAttribute, ScriptTwoFlagsAttribute,
                          ScriptGroupedFlagsAttribute, ScriptFlagReferenceAttribute, ScriptReferencesFlagAttribute,
                          ScriptReferencePairAttribute, JsArguments, JsArray, JsTypedArray, JsArrayLike, JsBoolean,
                          JsDate, JsNumber, JsError, JsErrorLike, JsFunction, JsMath, JsObject, JsDictionary,
                          JsObjectLiteral, JsRegExp, JsString>();
}
} // namespace JsDeclarations
