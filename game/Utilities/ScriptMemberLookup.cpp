/*
 * Resolves a description of a constructor, field, property or method to the runtime's own
 * metadata. The first request for a type walks its class chain and stores what it finds in one map
 * that all lookups share; later requests only search those lists. Each Find method hands Search a
 * test for its kind of member, and Search tries the index remembered in the signature before it
 * scans from the front. The lists run from the type towards its ancestors, so a scan meets the
 * nearest match first.
 */
#include "game/Utilities/ScriptMemberLookup.h"

#include <cstring>
#include <unordered_map>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/String.h"

namespace script_member_lookup
{
using ro2ded::FieldInfo;
using ro2ded::MethodInfo;

// The map is built on the first call, so it is ready however early a lookup comes. An
// unordered_map keeps references to its elements valid while it grows, and MembersOf relies on
// that when it hands them out.
std::unordered_map<RuntimeClass*, TypeMemberSet>& Sets()
{
    static std::unordered_map<RuntimeClass*, TypeMemberSet> sets;
    return sets;
}

// Whatever lacks the private flag counts as public here, while Fill tests fields by their access
// bits.
bool IsPublic(const MethodInfo* method)
{
    return (method->flags & ro2ded::kMethodPrivate) == 0;
}

// The prefix must be four characters long. Something has to follow it: "get_Item" passes, but a
// method named just "get_" does not, as it would give a property without a name.
bool IsAccessor(const MethodInfo* method, const char* prefix)
{
    return std::strncmp(method->name, prefix, 4) == 0 && method->name[4] != '\0';
}

// The members of type and its ancestors, nearest first, as the runtime's
// reflection lists public instance and static members.
void Fill(RuntimeClass* type, TypeMemberSet& set)
{
    // Constructors are taken from the type alone because they are not inherited. Static ones are
    // left out since they create no instance.
    for (const MethodInfo* method : type->methods)
        if ((method->flags & ro2ded::kMethodConstructor) != 0 && (method->flags & ro2ded::kMethodStatic) == 0 &&
            IsPublic(method))
            set.constructors.push_back(method);
    for (RuntimeClass* c = type; c != nullptr; c = c->parent)
    {
        for (const FieldInfo* field : c->fields)
            if ((field->attributes & ro2ded::kFieldAccessMask) == ro2ded::kFieldPublic)
                set.fields.push_back(field);
        for (const MethodInfo* method : c->methods)
        {
            if ((method->flags & ro2ded::kMethodConstructor) != 0 || !IsPublic(method))
                continue;
            // Accessors stay in the method list too, so "get_Item" can be found as a method as
            // well as through its property.
            set.methods.push_back(method);
            const bool getter = IsAccessor(method, "get_");
            const bool setter = IsAccessor(method, "set_");
            if (!getter && !setter)
                continue;
            // A setter without parameters has no value to set, and the index count below would
            // become -1.
            if (setter && method->parameterCount == 0)
                continue;
            // The setter's last parameter is the value, not an index. A getter with one index and
            // a setter with an index and a value both give 1, so they meet in one property.
            const int32_t indexCount = getter ? method->parameterCount : method->parameterCount - 1;
            ReflectedProperty* property = nullptr;
            for (ReflectedProperty& known : set.properties)
                if (known.declaringClass == c && known.name == method->name + 4 && known.indexCount == indexCount)
                    property = &known;
            if (property == nullptr)
            {
                set.properties.push_back(ReflectedProperty{});
                // Taken after the push_back, which may move the elements and leave older pointers
                // dangling.
                property = &set.properties.back();
                property->name = method->name + 4;
                property->declaringClass = c;
                property->indexCount = indexCount;
                property->indexSource = method;
            }
            if (getter)
            {
                // The getter decides the index source and type even if the setter was listed
                // first; the setter gives the type only while none is known.
                property->getter = method;
                property->indexSource = method;
                property->type = method->returnType != nullptr ? method->returnType() : nullptr;
            }
            else
            {
                property->setter = method;
                // The value follows the indexes: with one index it is parameters[1].
                if (property->type == nullptr)
                    property->type = method->parameters[indexCount].type();
            }
        }
    }
}

const char* SimpleName(RuntimeClass* type)
{
    return type != nullptr ? type->name : "Void";
}

bool IsGenericType(RuntimeClass* type)
{
    return type != nullptr && (type->genericDefinition != nullptr || type->genericArity > 0);
}

// The first count parameters of method against the signature's names and
// flags.
bool ParametersMatch(const MethodInfo* method, int32_t count, const MemberSignature& signature)
{
    const size_t n = signature.parameterTypeNames.size();
    if (count > 0 && n == 0)
        return false;
    if (n != static_cast<size_t>(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        // Flags left off the end of the list count as 0, which asks for a by-value parameter with
        // exactly the named type.
        const uint8_t f = static_cast<size_t>(i) < signature.parameterFlags.size()
                              ? signature.parameterFlags[static_cast<size_t>(i)]
                              : 0;
        const ro2ded::ParameterInfo& parameter = method->parameters[i];
        if (parameter.byRef != ((f & MemberSignature::kByRef) != 0))
            return false;
        // The runtime keeps one by-reference kind, so an out parameter is
        // told only by its by-reference flag; either way the element type is
        // what the parameter records.
        RuntimeClass* t = parameter.type != nullptr ? parameter.type() : nullptr;
        if ((f & MemberSignature::kGenericParameter) != 0)
        {
            // Closed instances carry concrete types: only a generic
            // definition has type parameters.
            if (!method->IsGenericDefinition() && !(method->klass != nullptr && method->klass->genericArity > 0))
                return false;
            // The type parameter's name is not compared; being in this position is enough.
            continue;
        }
        if ((f & MemberSignature::kGenericInstance) != 0)
        {
            if (t == nullptr || t->genericDefinition == nullptr)
                return false;
            // Only the generic definition is compared, so List<int> and List<string> both match a
            // signature that names the list's definition.
            t = t->genericDefinition;
        }
        else if ((f & MemberSignature::kAnyType) != 0)
            continue;
        // Simple names carry no namespace, so types of the same name in different namespaces match
        // alike.
        if (signature.parameterTypeNames[static_cast<size_t>(i)] != SimpleName(t))
            return false;
    }
    return true;
}

// The remembered index is only a hint. It must lie within this list and its member must pass the
// test again, so a signature used with another type falls back to the scan when the member there
// does not fit. A failed scan leaves the index as it was.
template <typename T, typename Match> T* Search(std::vector<T>& members, MemberSignature& signature, Match match)
{
    const int32_t count = static_cast<int32_t>(members.size());
    if (signature.lastIndex >= 0 && signature.lastIndex < count && match(members[signature.lastIndex]))
        return &members[signature.lastIndex];
    for (int32_t i = 0; i < count; ++i)
        if (match(members[i]))
        {
            signature.lastIndex = i;
            return &members[i];
        }
    return nullptr;
}

void Fail(const std::string& text)
{
    GameLog::LogError(System::String::New(text));
}

std::string TypeName(RuntimeClass* type)
{
    return type != nullptr && type->fullName != nullptr ? type->fullName : "null";
}
} // namespace script_member_lookup

const TypeMemberSet& ScriptMemberLookup::MembersOf(RuntimeClass* type)
{
    auto& sets = script_member_lookup::Sets();
    auto found = sets.find(type);
    if (found != sets.end())
        return found->second;
    // The entry is created before it is filled. A null type keeps an empty set, so lookups on it
    // end in the logged failure, and it adds one to CachedTypeCount.
    TypeMemberSet& set = sets[type];
    if (type != nullptr)
        script_member_lookup::Fill(type, set);
    return set;
}

size_t ScriptMemberLookup::CachedTypeCount()
{
    return script_member_lookup::Sets().size();
}

const ro2ded::MethodInfo* ScriptMemberLookup::FindConstructor(RuntimeClass* type, MemberSignature& signature)
{
    // Search takes a mutable list, hence the cast, but the cached set must not be changed through
    // it: remembered indexes and returned property pointers depend on its staying as filled.
    auto& set = const_cast<TypeMemberSet&>(MembersOf(type));
    auto* found = script_member_lookup::Search(
        set.constructors, signature,
        [&](const ro2ded::MethodInfo* ctor)
        { return script_member_lookup::ParametersMatch(ctor, ctor->parameterCount, signature); });
    if (found == nullptr)
    {
        script_member_lookup::Fail("No constructor of " + script_member_lookup::TypeName(type) + " matches");
        return nullptr;
    }
    return *found;
}

const ro2ded::FieldInfo* ScriptMemberLookup::FindField(RuntimeClass* type, MemberSignature& signature)
{
    auto& set = const_cast<TypeMemberSet&>(MembersOf(type));
    auto* found = script_member_lookup::Search(
        set.fields, signature, [&](const ro2ded::FieldInfo* field) { return signature.memberName == field->name; });
    if (found == nullptr)
    {
        script_member_lookup::Fail("No field " + signature.memberName + " in " + script_member_lookup::TypeName(type));
        return nullptr;
    }
    return *found;
}

const ReflectedProperty* ScriptMemberLookup::FindProperty(RuntimeClass* type, MemberSignature& signature)
{
    auto& set = const_cast<TypeMemberSet&>(MembersOf(type));
    auto* found = script_member_lookup::Search(
        set.properties, signature,
        [&](const ReflectedProperty& property)
        {
            if (signature.memberName != property.name)
                return false;
            // The member type is not compared for properties declared in a generic type, whose
            // recorded type may be a concrete argument instead of the type parameter.
            if (!signature.anyMemberType && !script_member_lookup::IsGenericType(property.declaringClass) &&
                signature.memberTypeName != script_member_lookup::SimpleName(property.type))
                return false;
            return script_member_lookup::ParametersMatch(property.indexSource, property.indexCount, signature);
        });
    if (found == nullptr)
    {
        script_member_lookup::Fail("No property " + signature.memberName + " in " +
                                   script_member_lookup::TypeName(type));
        return nullptr;
    }
    // Points into the cached set, unlike the other lookups, which return the runtime's own
    // metadata pointers.
    return found;
}

const ro2ded::MethodInfo* ScriptMemberLookup::FindMethod(RuntimeClass* type, MemberSignature& signature)
{
    auto& set = const_cast<TypeMemberSet&>(MembersOf(type));
    auto* found = script_member_lookup::Search(
        set.methods, signature,
        [&](const ro2ded::MethodInfo* method)
        {
            if (signature.memberName != method->name)
                return false;
            // An arity of 0 takes only methods that are not generic definitions; an arity of 2
            // takes only definitions with two type parameters.
            if (method->IsGenericDefinition() != (signature.genericArity > 0) ||
                (signature.genericArity > 0 && method->genericArity != signature.genericArity))
                return false;
            // A method without a return type goes by the name "Void", so the signature must say
            // that too unless it accepts any type.
            if (!signature.anyMemberType && !script_member_lookup::IsGenericType(method->klass) &&
                signature.memberTypeName !=
                    script_member_lookup::SimpleName(method->returnType != nullptr ? method->returnType() : nullptr))
                return false;
            return script_member_lookup::ParametersMatch(method, method->parameterCount, signature);
        });
    if (found == nullptr)
    {
        script_member_lookup::Fail("No method " + signature.memberName + " in " + script_member_lookup::TypeName(type));
        return nullptr;
    }
    return *found;
}
