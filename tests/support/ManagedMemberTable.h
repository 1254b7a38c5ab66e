#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

// One table per managed class for the members whose whole behaviour is one
// internal call: each member is called through its class record (the boxed
// invoker script invocation and reflection use) and must reach the internal
// call its row names. Needs the managed runtime started and the class's
// assembly open.
//
//     managed_member_table::ExpectReaches("DazazEngine.HingeJoint", {
//         {"get_motor", "HingeJoint::INTERNAL_get_motor"},
//         {"set_useMotor", "HingeJoint::set_useMotor"},
//     });
//
// A member is named by its registered name, or with its parameters' class
// names where the name is overloaded ("AddForce(Vector3,ForceMode)", a
// by-reference one with "&"). A call is named by the end of its declaration's
// name without the parameter list ("HingeJoint::INTERNAL_get_motor" for
// "DazazEngine.HingeJoint::INTERNAL_get_motor(DazazEngine.JointMotor&)").
// The named call's body is taken away while the member runs, so the member
// raises MissingMethodException naming the call it reached; a call the
// executable has no body for raises it anyway. Arguments are default values
// (zero, null), the receiver a fresh object of the class (or zeroed value)
// unless the table gives one.
namespace managed_member_table
{
struct Reach
{
    const char* member;
    const char* call;
};

struct RoundTrip
{
    // The property: set_<name> and get_<name>.
    const char* property;
    // Handed to the setter in the parameter's own type.
    double value;
};

// A parameter's class as rows name it: "Vector3", "List<Color>".
inline std::string ShortName(const RuntimeClass* klass)
{
    if (klass == nullptr)
        return "?";
    if (!klass->IsGenericInstance())
        return klass->name;
    std::string name = klass->name;
    name = name.substr(0, name.find('`')) + "<";
    for (size_t i = 0; i < klass->genericArguments.size(); ++i)
        name += (i > 0 ? "," : "") + ShortName(klass->genericArguments[i]);
    return name + ">";
}

// "name(T1,T2&)": the member as the tables name overloads.
inline std::string Signature(const ro2ded::MethodInfo* method)
{
    std::string text = std::string(method->name) + "(";
    for (uint8_t i = 0; i < method->parameterCount; ++i)
    {
        if (i > 0)
            text += ",";
        text += ShortName(method->parameters[i].type());
        if (method->parameters[i].byRef)
            text += "&";
    }
    return text + ")";
}

// Constructors make the receiver and are not table members.
inline bool IsTableMember(const ro2ded::MethodInfo* method)
{
    if (strcmp(method->name, ".ctor") == 0 || strcmp(method->name, ".cctor") == 0)
        return false;
    return (method->flags &
            (ro2ded::kMethodConstructor | ro2ded::kMethodGenericDefinition | ro2ded::kMethodAbstract)) == 0;
}

// The class's own method a row names; null (and a failure) when none or
// several do.
inline const ro2ded::MethodInfo* FindMember(RuntimeClass* klass, const char* member)
{
    const ro2ded::MethodInfo* found = nullptr;
    int count = 0;
    const bool withParameters = strchr(member, '(') != nullptr;
    for (const ro2ded::MethodInfo* method : klass->methods)
    {
        if (!IsTableMember(method))
            continue;
        if (withParameters ? Signature(method) == member : strcmp(method->name, member) == 0)
        {
            found = method;
            ++count;
        }
    }
    if (count != 1)
    {
        ADD_FAILURE() << klass->fullName << ": " << count << " members are " << member;
        return nullptr;
    }
    return found;
}

// The class's own members a table names nowhere, named as rows name them.
inline std::vector<std::string> UnlistedMembers(RuntimeClass* klass, const std::vector<std::string>& listed)
{
    const std::set<std::string> names(listed.begin(), listed.end());
    std::vector<std::string> unlisted;
    for (const ro2ded::MethodInfo* method : klass->methods)
        if (IsTableMember(method) && names.count(method->name) == 0 && names.count(Signature(method)) == 0)
            unlisted.push_back(Signature(method));
    return unlisted;
}

// Every internal call whose declaration ends in the given name taken away
// for the life of the object (registered under its full or its short name),
// and given back after.
class HiddenInternalCall
{
public:
    explicit HiddenInternalCall(const char* call)
    {
        const size_t length = strlen(call);
        for (const Declared& declared : Declarations())
        {
            const std::string& shortName = declared.shortName;
            if (shortName.size() < length || shortName.compare(shortName.size() - length, length, call) != 0)
                continue;
            if (shortName.size() > length && shortName[shortName.size() - length - 1] != '.' &&
                shortName[shortName.size() - length - 1] != '/')
                continue;
            ++m_Declarations;
            for (const std::string& name : {declared.fullName, shortName})
                if (const void* body = FindScriptingInternalCall(name.c_str()))
                {
                    m_Hidden.push_back({name, body, FindScriptingInternalCallSignature(name.c_str())});
                    UnregisterScriptingInternalCall(name.c_str());
                }
        }
        ro2ded::ForgetResolvedInternalCalls();
    }
    ~HiddenInternalCall()
    {
        for (const Hidden& hidden : m_Hidden)
            RegisterScriptingInternalCallWithSignature(hidden.name.c_str(), hidden.body, hidden.signature);
        ro2ded::ForgetResolvedInternalCalls();
    }
    HiddenInternalCall(const HiddenInternalCall&) = delete;
    HiddenInternalCall& operator=(const HiddenInternalCall&) = delete;

    // Declarations the name matched: none means the row names no call.
    int DeclarationCount() const { return m_Declarations; }

private:
    struct Declared
    {
        std::string fullName;
        std::string shortName;
    };
    // The declarations' names, read once: the list is closed while the
    // runtime runs.
    static const std::vector<Declared>& Declarations()
    {
        static const std::vector<Declared> declarations = []
        {
            std::vector<Declared> names;
            for (const ro2ded::InternalCallDeclaration* d = ro2ded::FirstInternalCallDeclaration(); d != nullptr;
                 d = d->next)
            {
                const std::string full = d->fullName;
                names.push_back({full, full.substr(0, full.find('('))});
            }
            return names;
        }();
        return declarations;
    }
    struct Hidden
    {
        std::string name;
        const void* body;
        const char* signature;
    };
    std::vector<Hidden> m_Hidden;
    int m_Declarations = 0;
};

// A class of an opened assembly by its full name ("DazazEngine.HingeJoint",
// "DazazEngine.ParticleSystem+ShapeModule"), as a script's reflection finds
// it; a failure when there is none.
inline RuntimeClass* ClassNamed(const char* fullName)
{
    std::string name = fullName;
    for (char& c : name)
        if (c == '+')
            c = '/';
    const size_t nested = name.find('/');
    const size_t dot = name.rfind('.', nested);
    const std::string namespaze = dot == std::string::npos ? std::string() : name.substr(0, dot);
    RuntimeClass* klass = ro2ded::FindClassInOpenedImages(namespaze.c_str(), name.substr(dot + 1).c_str());
    if (klass == nullptr)
        ADD_FAILURE() << "no class " << fullName;
    return klass;
}

// A zero value of the class boxed, or null for a reference type.
inline Ro2DedObject* DefaultArgument(RuntimeClass* klass)
{
    if (klass == nullptr || !klass->IsValueType())
        return nullptr;
    std::vector<unsigned char> zeros(klass->valueSize, 0);
    return ro2ded::Box(klass, zeros.data());
}

// What a call raised: "Class: message", or empty.
inline std::string Raised(Ro2DedObject* exception)
{
    if (exception == nullptr)
        return std::string();
    auto* managed = ro2ded::As<System::Exception>(exception);
    System::String* message = managed != nullptr ? managed->m_message : nullptr;
    return std::string(ro2ded::GetClassFullName(ro2ded::GetObjectClass(exception))) + ": " +
           (message != nullptr ? message->ToUtf8() : std::string());
}

// The member called with default arguments (or the ones given) on the
// receiver (null for a static member): the boxed result, the raise in *raised.
inline Ro2DedObject* Call(const ro2ded::MethodInfo* method, Ro2DedObject* receiver, std::string* raised,
                          std::vector<Ro2DedObject*> arguments = {})
{
    for (size_t i = arguments.size(); i < method->parameterCount; ++i)
        arguments.push_back(DefaultArgument(method->parameters[i].type()));
    Ro2DedObject* exception = nullptr;
    Ro2DedObject* result = ro2ded::RuntimeInvoke(method, method->IsStatic() ? nullptr : receiver,
                                                 arguments.empty() ? nullptr : arguments.data(), &exception);
    *raised = Raised(exception);
    return result;
}

// A fresh receiver for the class's instance members: an object, or a zeroed
// value boxed (its members work on the box's value in place).
inline Ro2DedObject* DefaultReceiver(RuntimeClass* klass)
{
    if (klass->IsValueType())
        return DefaultArgument(klass);
    if (klass->IsAbstract())
        return nullptr;
    // Made without its constructor, which would reach the class's native
    // side, and without a finalizer, which would release it.
    Ro2DedObject* receiver = ro2ded::AllocObject(klass);
    ro2ded::SuppressFinalize(receiver);
    return receiver;
}

inline void ExpectReaches(RuntimeClass* klass, std::initializer_list<Reach> rows, Ro2DedObject* receiver = nullptr)
{
    ASSERT_NE(nullptr, klass);
    SCOPED_TRACE(klass->fullName);
    if (receiver == nullptr)
        receiver = DefaultReceiver(klass);
    for (const Reach& row : rows)
    {
        SCOPED_TRACE(row.member);
        const ro2ded::MethodInfo* method = FindMember(klass, row.member);
        if (method == nullptr)
            continue;
        HiddenInternalCall hidden(row.call);
        ASSERT_NE(0, hidden.DeclarationCount()) << "no internal call is declared as " << row.call;
        std::string raised;
        Call(method, receiver, &raised);
        const std::string expected = "System.MissingMethodException: ";
        bool reached = raised.rfind(expected, 0) == 0;
        if (reached)
        {
            // The call the member reached, without its parameter list.
            std::string name = raised.substr(expected.size());
            name = name.substr(0, name.find('('));
            const size_t length = strlen(row.call);
            reached = name.size() >= length && name.compare(name.size() - length, length, row.call) == 0;
        }
        EXPECT_TRUE(reached) << "reached " << (raised.empty() ? "no internal call" : raised);
    }
}

// The same for a class named as ClassNamed takes it.
inline void ExpectReaches(const char* className, std::initializer_list<Reach> rows, Ro2DedObject* receiver = nullptr)
{
    ExpectReaches(ClassNamed(className), rows, receiver);
}

// A record of floats only (Vector3, Color, Rect), whose floats a round trip
// can fill.
inline bool IsFloatRecord(RuntimeClass* type)
{
    if (!type->IsValueType() || type->IsEnum() || type->HasReferences() || type->fields.empty())
        return false;
    for (const ro2ded::FieldInfo* field : type->fields)
        if ((field->attributes & ro2ded::kFieldStatic) == 0 && strcmp(field->type()->fullName, "System.Single") != 0)
            return false;
    return type->valueSize % sizeof(float) == 0;
}

// A record of bytes only (Color32).
inline bool IsByteRecord(RuntimeClass* type)
{
    if (!type->IsValueType() || type->IsEnum() || type->HasReferences() || type->fields.empty())
        return false;
    for (const ro2ded::FieldInfo* field : type->fields)
        if ((field->attributes & ro2ded::kFieldStatic) == 0 && strcmp(field->type()->fullName, "System.Byte") != 0)
            return false;
    return true;
}

// The value a property's setter is handed, in the parameter's type: a
// number, a flag (value not 0), a string (the number's text), a record of
// floats (value, value + 1, ...) or of bytes, or a fresh object of a class.
inline Ro2DedObject* BoxAs(RuntimeClass* type, double value)
{
    RuntimeClass* numeric = type->IsEnum() ? type->elementClass : type;
    const std::string name = numeric->fullName;
    if (name == "System.Single")
    {
        const float single = float(value);
        return ro2ded::Box(type, &single);
    }
    if (name == "System.Double")
        return ro2ded::Box(type, &value);
    if (name == "System.Boolean")
    {
        const bool flag = value != 0.0;
        return ro2ded::Box(type, &flag);
    }
    if (name == "System.Int32")
    {
        const int32_t whole = int32_t(value);
        return ro2ded::Box(type, &whole);
    }
    if (name == "System.UInt32")
    {
        const uint32_t whole = uint32_t(value);
        return ro2ded::Box(type, &whole);
    }
    if (name == "System.Int64")
    {
        const int64_t whole = int64_t(value);
        return ro2ded::Box(type, &whole);
    }
    if (name == "System.Int16")
    {
        const int16_t whole = int16_t(value);
        return ro2ded::Box(type, &whole);
    }
    if (name == "System.String")
        return System::String::New(std::to_string(value).c_str());
    // Another object: a fresh one of the class, told apart by identity.
    if (!type->IsValueType() && !type->IsAbstract() && !type->IsInterface() && !type->IsArray())
        return DefaultReceiver(type);
    if (IsByteRecord(type))
    {
        std::vector<uint8_t> bytes(type->valueSize);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(int(value) + int(i));
        return ro2ded::Box(type, bytes.data());
    }
    if (IsFloatRecord(type))
    {
        std::vector<float> floats(type->valueSize / sizeof(float));
        for (size_t i = 0; i < floats.size(); ++i)
            floats[i] = float(value + double(i));
        return ro2ded::Box(type, floats.data());
    }
    ADD_FAILURE() << "no round trip for " << name;
    return nullptr;
}

// Whether a value read back is the one written: strings by their text,
// values by their bytes.
inline bool SameValue(Ro2DedObject* written, Ro2DedObject* read)
{
    if (written == nullptr || read == nullptr)
        return written == read;
    RuntimeClass* type = ro2ded::GetObjectClass(written);
    if (!type->IsValueType() && type != ro2ded::ClassOf<System::String>())
        return written == read;
    if (ro2ded::GetObjectClass(read) != type)
        return false;
    if (auto* text = ro2ded::As<System::String>(written))
        return text->ToUtf8() == static_cast<System::String*>(read)->ToUtf8();
    return memcmp(ro2ded::ValueData(written), ro2ded::ValueData(read), type->valueSize) == 0;
}

// How a round-trip table reads back: every row written before any is read
// (two properties on one store show up as a lost value), or each row read
// right after its write, for classes whose properties are views of the same
// fields (Rect's x and position).
enum class RoundTripOrder
{
    kAllThenRead,
    kEachInTurn,
};

// Each property written through its setter and read back through its
// getter, on one receiver.
inline void ExpectRoundTrips(RuntimeClass* klass, std::initializer_list<RoundTrip> rows,
                             RoundTripOrder order = RoundTripOrder::kAllThenRead, Ro2DedObject* receiver = nullptr)
{
    ASSERT_NE(nullptr, klass);
    if (receiver == nullptr)
        receiver = DefaultReceiver(klass);
    const auto readBack = [&](const RoundTrip& row, Ro2DedObject* value)
    {
        SCOPED_TRACE(std::string(klass->fullName) + "." + row.property);
        const ro2ded::MethodInfo* getter = FindMember(klass, (std::string("get_") + row.property).c_str());
        if (getter == nullptr || value == nullptr)
            return;
        std::string raised;
        Ro2DedObject* read = Call(getter, receiver, &raised);
        EXPECT_EQ("", raised);
        EXPECT_TRUE(SameValue(value, read)) << "wrote " << row.value;
    };
    std::vector<Ro2DedObject*> written;
    for (const RoundTrip& row : rows)
    {
        SCOPED_TRACE(std::string(klass->fullName) + "." + row.property);
        const ro2ded::MethodInfo* setter = FindMember(klass, (std::string("set_") + row.property).c_str());
        Ro2DedObject* value = setter != nullptr ? BoxAs(setter->parameters[0].type(), row.value) : nullptr;
        written.push_back(value);
        if (value == nullptr)
            continue;
        std::string raised;
        Call(setter, receiver, &raised, {value});
        EXPECT_EQ("", raised);
        if (order == RoundTripOrder::kEachInTurn)
            readBack(row, value);
    }
    if (order == RoundTripOrder::kAllThenRead)
    {
        size_t at = 0;
        for (const RoundTrip& row : rows)
            readBack(row, written[at++]);
    }
}

// The same for a class named as ClassNamed takes it.
inline void ExpectRoundTrips(const char* className, std::initializer_list<RoundTrip> rows,
                             RoundTripOrder order = RoundTripOrder::kAllThenRead, Ro2DedObject* receiver = nullptr)
{
    ExpectRoundTrips(ClassNamed(className), rows, order, receiver);
}

// A member's result for given values, called through the class record: the
// receiver (a boxed value for a value type's instance member, which works on
// the box in place; null for a static member), the arguments (references,
// boxed values; a by-reference value is its box, updated in place), what it
// returns (null: not compared) and, for members that change their receiver or
// a by-reference argument, the value that box holds afterwards.
struct Case
{
    const char* member;
    Ro2DedObject* receiver;
    std::vector<Ro2DedObject*> arguments;
    Ro2DedObject* result;
    // The box (the receiver or an argument) the member changes, and its value
    // afterwards.
    Ro2DedObject* changed = nullptr;
    Ro2DedObject* changedTo = nullptr;
    // The exception class the member raises instead ("System.IndexOutOfRangeException").
    const char* raises = nullptr;
};

inline void ExpectResults(RuntimeClass* klass, const std::vector<Case>& cases)
{
    ASSERT_NE(nullptr, klass);
    SCOPED_TRACE(klass->fullName);
    int row = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.member) + " (case " + std::to_string(row++) + ")");
        const ro2ded::MethodInfo* method = FindMember(klass, c.member);
        if (method == nullptr)
            continue;
        ASSERT_EQ(method->parameterCount, c.arguments.size());
        std::string raised;
        Ro2DedObject* result = Call(method, c.receiver, &raised, c.arguments);
        if (c.raises != nullptr)
        {
            EXPECT_EQ(0u, raised.rfind(std::string(c.raises) + ":", 0)) << raised;
            continue;
        }
        EXPECT_EQ("", raised);
        if (c.result != nullptr)
        {
            EXPECT_TRUE(SameValue(c.result, result)) << "another result";
        }
        if (c.changed != nullptr)
        {
            EXPECT_TRUE(SameValue(c.changedTo, c.changed)) << "another value afterwards";
        }
    }
}

inline void ExpectResults(const char* className, const std::vector<Case>& cases)
{
    ExpectResults(ClassNamed(className), cases);
}
// Getters over a stored field: each row's field is written directly (a
// distinct value per row) and its getter, called through the class record,
// must read that value back.
struct FieldRead
{
    const char* property;
    const char* field;
};

inline const ro2ded::FieldInfo* FindField(RuntimeClass* klass, const char* name)
{
    for (RuntimeClass* c = klass; c != nullptr; c = c->parent)
        for (const ro2ded::FieldInfo* field : c->fields)
            if (strcmp(field->name, name) == 0 && (field->attributes & ro2ded::kFieldStatic) == 0)
                return field;
    ADD_FAILURE() << klass->fullName << " has no field " << name;
    return nullptr;
}

// The field's memory in the receiver (an object, or a boxed value whose
// field offsets count the header).
inline void* FieldAddress(Ro2DedObject* receiver, const ro2ded::FieldInfo* field)
{
    return reinterpret_cast<char*>(receiver) + field->offset;
}

inline void ExpectGettersReadFields(RuntimeClass* klass, std::initializer_list<FieldRead> rows,
                                    Ro2DedObject* receiver = nullptr)
{
    ASSERT_NE(nullptr, klass);
    if (receiver == nullptr)
        receiver = DefaultReceiver(klass);
    ASSERT_NE(nullptr, receiver);
    double value = 2;
    for (const FieldRead& row : rows)
    {
        SCOPED_TRACE(std::string(klass->fullName) + "." + row.property);
        const ro2ded::FieldInfo* field = FindField(klass, row.field);
        const ro2ded::MethodInfo* getter = FindMember(klass, (std::string("get_") + row.property).c_str());
        if (field == nullptr || getter == nullptr)
            continue;
        RuntimeClass* type = field->type();
        Ro2DedObject* stored = BoxAs(type, value++);
        if (stored == nullptr)
            continue;
        if (type->IsValueType())
            memcpy(FieldAddress(receiver, field), ro2ded::ValueData(stored), type->valueSize);
        else
            *static_cast<Ro2DedObject**>(FieldAddress(receiver, field)) = stored;
        std::string raised;
        Ro2DedObject* read = Call(getter, receiver, &raised);
        EXPECT_EQ("", raised);
        EXPECT_TRUE(SameValue(stored, read)) << "field " << row.field;
    }
}

inline void ExpectGettersReadFields(const char* className, std::initializer_list<FieldRead> rows,
                                    Ro2DedObject* receiver = nullptr)
{
    ExpectGettersReadFields(ClassNamed(className), rows, receiver);
}
} // namespace managed_member_table
