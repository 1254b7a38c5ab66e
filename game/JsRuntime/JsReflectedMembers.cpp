// Members the binding reaches by reflection: members of generic classes on
// the receiver's closed type, generic methods closed over type names the
// script passes, and parameterless static methods named by strings.

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsBindSupport.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/JsValueIO.h"
#include "game/Utilities/ScriptMemberLookup.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

namespace js_reflected_members
{
// Type arguments that do not resolve close over this.
RuntimeClass* FallbackType()
{
    return ro2ded::ClassOf<System::Object>();
}

[[noreturn]] void Unresolved(const JsMemberSignature& signature, const char* what)
{
    const std::string text = std::string("CS.Call: ") + what + " " + signature.declaringType + "." + signature.name +
                             " taking " + std::to_string(signature.parameterCount) + " arguments";
    ro2ded::RaiseMissingMethodException(text.c_str());
}

bool IsByRef(const char* type)
{
    return std::strncmp(type, "ref ", 4) == 0 || std::strncmp(type, "out ", 4) == 0;
}

const char* BareType(const char* type)
{
    return IsByRef(type) ? type + 4 : type;
}

template <typename T> System::Object* Boxed(int32_t mode)
{
    return ro2ded::Box(ReadArg<T>(mode));
}

// The description name of a primitive number, bool or char class, else null.
const char* PrimitiveName(RuntimeClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    using Probe = RuntimeClass* (*)();
    struct Entry
    {
        Probe klass;
        const char* name;
    };
    static const Entry kPrimitives[] = {
        {&ro2ded::ClassOf<bool>, "bool"},     {&ro2ded::ClassOf<char16_t>, "char"},
        {&ro2ded::ClassOf<int8_t>, "sbyte"},  {&ro2ded::ClassOf<uint8_t>, "byte"},
        {&ro2ded::ClassOf<int16_t>, "short"}, {&ro2ded::ClassOf<uint16_t>, "ushort"},
        {&ro2ded::ClassOf<int32_t>, "int"},   {&ro2ded::ClassOf<uint32_t>, "uint"},
        {&ro2ded::ClassOf<int64_t>, "long"},  {&ro2ded::ClassOf<uint64_t>, "ulong"},
        {&ro2ded::ClassOf<float>, "float"},   {&ro2ded::ClassOf<double>, "double"},
    };
    for (const Entry& entry : kPrimitives)
        if (entry.klass() == klass)
            return entry.name;
    return nullptr;
}

// One argument as the object the invoker takes, read by its description type.
// A generic parameter the closed member takes as a primitive is read as that
// primitive, so it is converted and refused as a generated member's would be.
System::Object* ReadBoxed(const char* type, int32_t mode, const ro2ded::MethodInfo* method = nullptr, size_t index = 0)
{
    const bool generic = std::strchr(type, '.') == nullptr && std::strcmp(type, "object") != 0;
    if (generic && method != nullptr && index < method->parameterCount && method->parameters[index].type != nullptr)
        if (const char* primitive = PrimitiveName(method->parameters[index].type()))
            type = primitive;

    using Reader = System::Object* (*)(int32_t);
    struct Entry
    {
        const char* name;
        Reader read;
    };
    static const Entry kReaders[] = {
        {"bool", &Boxed<bool>},
        {"char", &Boxed<char16_t>},
        {"sbyte", &Boxed<int8_t>},
        {"byte", &Boxed<uint8_t>},
        {"short", &Boxed<int16_t>},
        {"ushort", &Boxed<uint16_t>},
        {"int", &Boxed<int32_t>},
        {"uint", &Boxed<uint32_t>},
        {"long", &Boxed<int64_t>},
        {"ulong", &Boxed<uint64_t>},
        {"float", &Boxed<float>},
        {"double", &Boxed<double>},
        {"Vector2", &Boxed<DazazEngine::Vector2>},
        {"Vector3", &Boxed<DazazEngine::Vector3>},
    };
    for (const Entry& entry : kReaders)
        if (std::strcmp(entry.name, type) == 0)
            return entry.read(mode);
    if (std::strcmp(type, "string") == 0)
        return JsNativeApi::GetString(mode);
    // Declared as object or as a generic parameter: any script value.
    if (std::strcmp(type, "object") == 0 || std::strchr(type, '.') == nullptr)
        return JsRuntime::GetAnyValueArg(mode);
    return JsRuntime::GetObjectArg(mode);
}

// The member-lookup signature of a call site's description, made once per
// (call site, member name): description types become the runtime's simple
// type names, "ref " and "out " the by-reference flags, and a type parameter
// (a name without a namespace that is no primitive) takes any type, since
// closed types carry concrete ones. The descriptions name no result type.
MemberSignature& LookupSignature(const JsMemberSignature& signature, const char* name, int32_t parameterCount)
{
    static std::map<std::pair<const JsMemberSignature*, std::string>, MemberSignature> signatures;
    auto key = std::make_pair(&signature, std::string(name));
    auto found = signatures.find(key);
    if (found != signatures.end())
        return found->second;
    static const std::map<std::string, const char*> kPrimitives = {
        {"bool", "Boolean"},  {"char", "Char"},     {"sbyte", "SByte"},     {"byte", "Byte"},
        {"short", "Int16"},   {"ushort", "UInt16"}, {"int", "Int32"},       {"uint", "UInt32"},
        {"long", "Int64"},    {"ulong", "UInt64"},  {"float", "Single"},    {"double", "Double"},
        {"string", "String"}, {"object", "Object"}, {"Vector2", "Vector2"}, {"Vector3", "Vector3"},
    };
    MemberSignature& made = signatures[key];
    made.memberName = name;
    made.anyMemberType = true;
    made.genericArity = signature.genericArity;
    for (int32_t i = 0; i < parameterCount; ++i)
    {
        std::string type = signature.parameterTypes[i];
        uint8_t flags = 0;
        if (type.rfind("ref ", 0) == 0)
            flags = MemberSignature::kByRef;
        else if (type.rfind("out ", 0) == 0)
            flags = MemberSignature::kByRef | MemberSignature::kOut;
        if (flags != 0)
            type = type.substr(4);
        std::string suffix;
        while (type.size() > 2 && type.compare(type.size() - 2, 2, "[]") == 0)
        {
            suffix += "[]";
            type.resize(type.size() - 2);
        }
        std::string simple;
        if (auto primitive = kPrimitives.find(type); primitive != kPrimitives.end())
            simple = primitive->second;
        else if (type.find('.') == std::string::npos)
            flags |= MemberSignature::kAnyType;
        else
            simple = type.substr(type.rfind('.') + 1);
        made.parameterTypeNames.push_back(simple + suffix);
        made.parameterFlags.push_back(flags);
    }
    return made;
}

// The member of klass (or a parent) a description names, through the
// member lookup's per-type index: a constructor for ".ctor", an accessor
// through its property, else a method.
const ro2ded::MethodInfo* Find(RuntimeClass* klass, JsMemberSignature& signature, const char* name,
                               int32_t parameterCount)
{
    const bool getter = std::strncmp(name, "get_", 4) == 0;
    const bool setter = std::strncmp(name, "set_", 4) == 0;
    if (std::strcmp(name, ".ctor") == 0)
        return ScriptMemberLookup::FindConstructor(klass, LookupSignature(signature, name, parameterCount));
    if ((getter || setter) && signature.genericArity == 0)
    {
        // Index parameters only: a setter's value is the property's type.
        const int32_t indexCount = setter ? parameterCount - 1 : parameterCount;
        const ReflectedProperty* property =
            ScriptMemberLookup::FindProperty(klass, LookupSignature(signature, name + 4, indexCount));
        if (property == nullptr)
            return nullptr;
        return getter ? property->getter : property->setter;
    }
    return ScriptMemberLookup::FindMethod(klass, LookupSignature(signature, name, parameterCount));
}

// Reads the parameters into an argument array (by-reference ones from their
// "Value", out ones stepped over), remembering where each by-reference
// argument stands.
struct Arguments
{
    // Boxed arguments held only here during the call: scanned memory.
    ro2ded::gc_vector<System::Object*> values;
    std::vector<int32_t> positions;

    void Read(const JsMemberSignature& signature, int32_t count, const ro2ded::MethodInfo* method)
    {
        values.assign(static_cast<size_t>(count), nullptr);
        positions.assign(static_cast<size_t>(count), -1);
        for (int32_t i = 0; i < count; ++i)
        {
            const char* type = signature.parameterTypes[i];
            if (std::strncmp(type, "out ", 4) == 0)
                positions[i] = JsNativeApi::IncArgIndex();
            else if (std::strncmp(type, "ref ", 4) == 0)
            {
                positions[i] = JsNativeApi::GetArgIndex();
                values[i] = ReadBoxed(BareType(type), 1, method, static_cast<size_t>(i));
            }
            else
                values[i] = ReadBoxed(type, 0, method, static_cast<size_t>(i));
            CheckRead(signature, std::to_string(i + 1).c_str());
        }
    }

    // As the generated members do: a wrong-typed argument stops the call,
    // named by the member and its position.
    static void CheckRead(const JsMemberSignature& signature, const char* argument)
    {
        if (const int32_t fault = JsNativeApi::TakeArgumentFault())
            js_bind_support::WrongArgument((std::string(signature.declaringType) + "." + signature.name).c_str(),
                                           argument, fault);
    }

    // A script's own object (a plain {x, y, z}) given where the closed member
    // takes a value or class other than object: refused naming the member,
    // the place and the type, as the generated members refuse it, rather than
    // with the runtime's cast text.
    void CheckScriptObjects(const JsMemberSignature& signature, const ro2ded::MethodInfo* method) const
    {
        for (size_t i = 0; i < values.size() && i < method->parameterCount; ++i)
        {
            if (values[i] == nullptr || !JsRuntime::IsScriptOwnObject(values[i]))
                continue;
            RuntimeClass* type = method->parameters[i].type != nullptr ? method->parameters[i].type() : nullptr;
            if (type == nullptr || type == ro2ded::ClassOf<System::Object>() ||
                ro2ded::IsSubclassOf(ro2ded::GetObjectClass(values[i]), type))
                continue;
            const std::string text =
                std::string(signature.declaringType) + "." + signature.name + ": argument '" + std::to_string(i + 1) +
                "' is an object of the script's own, not one of the type the member takes (" + type->fullName + ")";
            ro2ded::RaiseArgumentException(text.c_str());
        }
    }

    void WriteBack() const
    {
        for (size_t i = 0; i < values.size(); ++i)
            if (positions[i] >= 0)
            {
                JsNativeApi::SetArgIndex(positions[i]);
                JsRuntime::PushValueToJs(1, values[i]);
            }
    }
};

// Invokes and surfaces the member's own exception to the script.
System::Object* Invoke(const ro2ded::MethodInfo* method, System::Object* target, Arguments& args)
{
    Ro2DedObject* exception = nullptr;
    Ro2DedObject* result =
        ro2ded::RuntimeInvoke(method, target, reinterpret_cast<Ro2DedObject**>(args.values.data()), &exception);
    if (exception != nullptr)
        ro2ded::Raise(exception);
    return static_cast<System::Object*>(result);
}

void CheckCount(const JsMemberSignature& signature, int32_t argc, int32_t typeNames)
{
    if (argc != typeNames + signature.parameterCount)
        ro2ded::RaiseArgumentException((std::string(signature.declaringType) + "." + signature.name +
                                        " does not take " + std::to_string(argc) + " arguments")
                                           .c_str());
}

RuntimeClass* DeclaringClass(const JsMemberSignature& signature)
{
    return JsRuntime::GetTypeByName(System::String::New(signature.declaringType), nullptr);
}
} // namespace js_reflected_members

RuntimeClass* JsRuntime::MakeGenericTypeFromArgs(RuntimeClass* definition)
{
    if (definition == nullptr)
        return nullptr;
    std::vector<RuntimeClass*> arguments;
    for (int i = 0; i < definition->genericArity; ++i)
    {
        RuntimeClass* type = GetTypeByName(JsNativeApi::GetTypeName(0), js_reflected_members::FallbackType());
        if (type == nullptr)
            return nullptr;
        arguments.push_back(type);
    }
    return ro2ded::MakeGenericClass(definition, arguments.data(), static_cast<int>(arguments.size()));
}

const ro2ded::MethodInfo* JsRuntime::MakeGenericMethodFromArgs(RuntimeClass* type, JsMemberSignature& signature,
                                                               int32_t count)
{
    const ro2ded::MethodInfo* definition =
        js_reflected_members::Find(type, signature, signature.name, signature.parameterCount);
    std::vector<RuntimeClass*> arguments;
    for (int32_t i = 0; i < count; ++i)
    {
        RuntimeClass* argument = GetTypeByName(JsNativeApi::GetTypeName(0), js_reflected_members::FallbackType());
        // An open type cannot close a method: its nearest closed base stands in.
        while (argument != nullptr && argument->IsGenericDefinition())
            argument = argument->parent != nullptr ? argument->parent : js_reflected_members::FallbackType();
        if (argument == nullptr)
            return nullptr;
        arguments.push_back(argument);
    }
    if (definition == nullptr)
        return nullptr;
    return ro2ded::MakeGenericMethod(definition, arguments.data(), count);
}

bool JsRuntime::CallReflectedMethod(JsCallContext& context, JsMemberSignature& signature, int32_t argc)
{
    // Taken before the call: a nested CS.Call overwrites the context.
    System::Object* receiver = signature.isStatic ? nullptr : context.thisObject;
    if (!signature.isStatic && receiver == nullptr)
        ro2ded::RaiseNullReferenceException("the receiver's script object has no live managed counterpart");
    RuntimeClass* type =
        receiver != nullptr ? ro2ded::GetObjectClass(receiver) : js_reflected_members::DeclaringClass(signature);
    if (type == nullptr)
        js_reflected_members::Unresolved(signature, "no class for");
    const ro2ded::MethodInfo* method = nullptr;
    if (signature.genericArity > 0)
    {
        method = MakeGenericMethodFromArgs(type, signature, signature.genericArity);
        if (method == nullptr)
            js_reflected_members::Unresolved(signature, "no generic method closes");
    }
    else if (!(method = js_reflected_members::Find(type, signature, signature.name, signature.parameterCount)))
        js_reflected_members::Unresolved(signature, "no method");
    js_reflected_members::CheckCount(signature, argc, signature.genericArity);
    js_reflected_members::Arguments args;
    args.Read(signature, signature.parameterCount, method);
    args.CheckScriptObjects(signature, method);
    System::Object* result = js_reflected_members::Invoke(method, receiver, args);
    if (method->returnType != nullptr)
        PushValueToJs(0, result);
    args.WriteBack();
    return true;
}

bool JsRuntime::ConstructReflected(JsMemberSignature& signature, int32_t argc)
{
    const int32_t id = JsNativeApi::GetObjectId(0);
    JsNativeApi::AttachFinalizer(id);
    RuntimeClass* definition = js_reflected_members::DeclaringClass(signature);
    RuntimeClass* closed = MakeGenericTypeFromArgs(definition);
    if (closed == nullptr)
        js_reflected_members::Unresolved(signature, "no closed class for");
    const ro2ded::MethodInfo* ctor = js_reflected_members::Find(closed, signature, ".ctor", signature.parameterCount);
    if (ctor == nullptr || ctor->klass != closed)
        js_reflected_members::Unresolved(signature, "no constructor");
    js_reflected_members::CheckCount(signature, argc, 1 + definition->genericArity);
    js_reflected_members::Arguments args;
    args.Read(signature, signature.parameterCount, ctor);
    // Only the constructor the script named runs: a parameterless one first
    // would construct the object twice (and make its native record twice).
    auto* obj = static_cast<System::Object*>(ro2ded::AllocObject(closed));
    js_reflected_members::Invoke(ctor, obj, args);
    AddObjectMapping(id, obj, false);
    NoteElementType(id, closed);
    return true;
}

void JsRuntime::AccessReflectedProperty(JsCallContext& context, JsMemberSignature& signature, bool writable)
{
    System::Object* receiver = context.thisObject;
    const bool isGet = context.isGet || !writable;
    if (receiver == nullptr)
        ro2ded::RaiseNullReferenceException("the receiver's script object has no live managed counterpart");
    const std::string accessor = std::string(isGet ? "get_" : "set_") + signature.name;
    const ro2ded::MethodInfo* method = js_reflected_members::Find(
        ro2ded::GetObjectClass(receiver), signature, accessor.c_str(), signature.parameterCount + (isGet ? 0 : 1));
    if (method == nullptr)
        js_reflected_members::Unresolved(signature, "no property");
    js_reflected_members::Arguments args;
    args.Read(signature, signature.parameterCount, method);
    // A property's record lists its type after the index parameters.
    if (!isGet)
    {
        args.values.push_back(js_reflected_members::ReadBoxed(signature.parameterTypes[signature.parameterCount], 0,
                                                              method, static_cast<size_t>(signature.parameterCount)));
        js_reflected_members::Arguments::CheckRead(signature, "value");
    }
    System::Object* result = js_reflected_members::Invoke(method, receiver, args);
    if (isGet)
        PushValueToJs(0, result);
}

System::Object* JsRuntime::InvokeStatic(System::String* typeName, System::String* methodName)
{
    if (typeName == nullptr || methodName == nullptr)
        return nullptr;
    // Named by managed code, not by scripts: the game's assembly first, then
    // the name as it stands, without the script-side filters of the type
    // lists.
    const std::string typeText = typeName->ToUtf8();
    RuntimeClass* type = nullptr;
    if (typeText.find(',') == std::string::npos)
        type = ro2ded::GetClassByTypeName((typeText + ", " + JsRuntime::kGameAssemblyName).c_str());
    if (type == nullptr)
        type = ro2ded::GetClassByTypeName(typeText.c_str());
    if (type == nullptr)
        return nullptr;
    const std::string name = methodName->ToUtf8();
    const ro2ded::MethodInfo* method = ro2ded::FindMethod(type, name.c_str(), 0);
    if (method == nullptr || !method->IsStatic())
        return nullptr;
    js_reflected_members::Arguments none;
    return js_reflected_members::Invoke(method, nullptr, none);
}

bool JsRuntime::InvokeStaticByTypeName(System::String* typeName, System::String* methodName)
{
    if (typeName == nullptr || methodName == nullptr)
        return false;
    const std::string type = typeName->ToUtf8();
    const std::string name = methodName->ToUtf8();
    for (ro2ded::Image* image : ro2ded::GetOpenedImages())
        for (RuntimeClass* klass : ro2ded::GetImageClasses(image))
        {
            if (klass->fullName == nullptr || type != klass->fullName)
                continue;
            const ro2ded::MethodInfo* method = ro2ded::GetClassMethod(klass, name.c_str(), 0);
            if (method == nullptr)
                continue;
            js_reflected_members::Arguments none;
            js_reflected_members::Invoke(method, nullptr, none);
            return true;
        }
    return false;
}
