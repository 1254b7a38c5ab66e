#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RuntimeClass;
namespace ro2ded
{
struct FieldInfo;
struct MethodInfo;
} // namespace ro2ded

// A property as reflection sees it: its accessors, its type (the getter's
// result or the setter's last parameter) and its index parameters.
struct ReflectedProperty
{
    std::string name;
    RuntimeClass* declaringClass = nullptr;
    RuntimeClass* type = nullptr;
    const ro2ded::MethodInfo* getter = nullptr;
    const ro2ded::MethodInfo* setter = nullptr;
    // The getter's parameters, else the setter's without its value.
    const ro2ded::MethodInfo* indexSource = nullptr;
    int32_t indexCount = 0;
};

// The reflected members of one type, in the order the runtime lists them.
struct TypeMemberSet
{
    std::vector<const ro2ded::MethodInfo*> constructors;
    std::vector<const ro2ded::FieldInfo*> fields;
    std::vector<ReflectedProperty> properties;
    std::vector<const ro2ded::MethodInfo*> methods;
};

// One call site's description of the member it wants; lastIndex remembers
// where the member was found so that the next lookup costs one comparison.
struct MemberSignature
{
    // Parameter flag bits.
    static constexpr uint8_t kByRef = 1;
    static constexpr uint8_t kOut = 2;
    static constexpr uint8_t kAnyType = 4;
    static constexpr uint8_t kGenericInstance = 8;
    static constexpr uint8_t kGenericParameter = 16;

    int32_t lastIndex = -1;
    // Simple type names of the parameters (empty: none).
    std::vector<std::string> parameterTypeNames;
    // May be shorter than the parameters: the rest count as 0.
    std::vector<uint8_t> parameterFlags;
    std::string memberName;
    // Field or property type, or method result ("Void" for none).
    std::string memberTypeName;
    // For call sites that know no result type (the script binding's
    // descriptions): the member type is not compared.
    bool anyMemberType = false;
    // Above 0: only generic method definitions of that many type
    // parameters match; 0: only methods that are no generic definitions.
    int32_t genericArity = 0;
};

// Finds constructors, fields, properties and methods of managed types by
// name and signature through a per-type member index built once. A failed
// lookup logs an error and gives null; it never raises.
struct ScriptMemberLookup
{
    static const TypeMemberSet& MembersOf(RuntimeClass* type);
    static const ro2ded::MethodInfo* FindConstructor(RuntimeClass* type, MemberSignature& signature);
    static const ro2ded::FieldInfo* FindField(RuntimeClass* type, MemberSignature& signature);
    static const ReflectedProperty* FindProperty(RuntimeClass* type, MemberSignature& signature);
    static const ro2ded::MethodInfo* FindMethod(RuntimeClass* type, MemberSignature& signature);

    // How many member sets were built, for tests of the cache.
    static size_t CachedTypeCount();
};
