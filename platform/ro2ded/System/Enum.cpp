/*
 * Converts enum values between boxed objects, plain int64 numbers and text, working from the class
 * metadata rather than from per-enum code. Values are widened to int64 on the way in by GetValue
 * and narrowed to the enum's underlying size on the way out by ToObject. Names come from the
 * literal fields of the enum class, which lookup, formatting and parsing walk through one shared
 * helper. The public methods that take a Type check it first and raise an argument exception if it
 * is null or no enum.
 */
#include "platform/ro2ded/System/Enum.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/RuntimeInternal.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace ro2ded
{
RuntimeClass* GetEnumClass()
{
    return ClassOf<System::Enum>();
}

namespace
{
// Widens by the size and signedness of the underlying class: the byte 0xFF gives 255 for uint8_t
// and -1 for int8_t. A size other than 1, 2 or 4 is read as eight bytes, so the caller must have
// ruled out anything else. An unsigned 64-bit value keeps its bits but is carried as a signed
// number.
int64_t ReadInteger(const void* data, const RuntimeClass* underlying)
{
    // Each branch widened on its own: a conditional of uint32_t and int32_t
    // would read a negative value as unsigned.
    switch (underlying->valueSize)
    {
    case 1:
        return underlying == ClassOf<uint8_t>() ? int64_t(*static_cast<const uint8_t*>(data))
                                                : int64_t(*static_cast<const int8_t*>(data));
    case 2:
        return underlying == ClassOf<uint16_t>() ? int64_t(*static_cast<const uint16_t*>(data))
                                                 : int64_t(*static_cast<const int16_t*>(data));
    case 4:
        return underlying == ClassOf<uint32_t>() ? int64_t(*static_cast<const uint32_t*>(data))
                                                 : int64_t(*static_cast<const int32_t*>(data));
    default:
        return *static_cast<const int64_t*>(data);
    }
}

// Signedness does not matter here, since narrowing keeps the low bits either way. A value too wide
// for the type is cut without an error: 300 written to one byte is stored as 44.
void WriteInteger(void* data, const RuntimeClass* underlying, int64_t value)
{
    switch (underlying->valueSize)
    {
    case 1:
        *static_cast<int8_t*>(data) = static_cast<int8_t>(value);
        break;
    case 2:
        *static_cast<int16_t*>(data) = static_cast<int16_t>(value);
        break;
    case 4:
        *static_cast<int32_t*>(data) = static_cast<int32_t>(value);
        break;
    default:
        *static_cast<int64_t*>(data) = value;
        break;
    }
}

RuntimeClass* RequireEnum(System::Type* enumType)
{
    // The next check reads through enumType, so this raise must not return.
    if (enumType == nullptr)
        RaiseArgumentNullException("enumType");
    if (!enumType->m_class->IsEnum())
        RaiseArgumentException("Type provided must be an Enum.", "enumType");
    return enumType->m_class;
}

bool IsFlags(const RuntimeClass* enumClass)
{
    return HasCustomAttribute(enumClass, ClassOf<System::FlagsAttribute>());
}

// Visits only the literal fields, as the instance field that holds an enum's number is not a
// constant. The visitor cannot stop the walk, so callers that want the first match must remember
// that they have it.
template <typename F> void ForEachConstant(const RuntimeClass* enumClass, F&& visit)
{
    for (const FieldInfo* field : enumClass->fields)
    {
        if ((field->attributes & kFieldLiteral) != 0)
            visit(field);
    }
}
} // namespace

const char* GetEnumName(const RuntimeClass* enumClass, int64_t value)
{
    const char* name = nullptr;
    ForEachConstant(enumClass,
                    [&](const FieldInfo* field)
                    {
                        // When two constants share a value, the one declared first gives the name.
                        if (name == nullptr && field->constant == value)
                            name = field->name;
                    });
    return name;
}

// Tries an exact constant first, then a list of flags, then the number. With A = 1 and B = 2 in a
// flags enum, 3 gives "A, B", while 5 leaves bit 4 unexplained and gives "5". Zero without a
// constant of its own gives "0".
std::string FormatEnumValue(const RuntimeClass* enumClass, int64_t value)
{
    if (const char* name = GetEnumName(enumClass, value))
        return name;
    if (IsFlags(enumClass) && value != 0)
    {
        // The constants that together make the value, in declaration order.
        std::string text;
        int64_t remaining = value;
        ForEachConstant(enumClass,
                        [&](const FieldInfo* field)
                        {
                            // A constant counts only if all its bits are set, so 6 is no part of
                            // 2. Zero is left out because it would match every value.
                            if (field->constant != 0 && (value & field->constant) == field->constant)
                            {
                                if (!text.empty())
                                    text += ", ";
                                text += field->name;
                                remaining &= ~field->constant;
                            }
                        });
        if (remaining == 0 && !text.empty())
            return text;
    }
    return std::to_string(value);
}
} // namespace ro2ded

namespace System
{
String* Enum::ToStringImpl()
{
    return String::New(ro2ded::FormatEnumValue(klass, GetValue(this)).c_str());
}

int64_t Enum::GetValue(Object* boxed)
{
    ro2ded::NullCheck(boxed);
    RuntimeClass* klass = boxed->klass;
    // For an enum, elementClass is its underlying integer class; a boxed plain integer is its own
    // underlying class, so both kinds are accepted.
    RuntimeClass* underlying = klass->IsEnum() ? klass->elementClass : klass;
    // ReadInteger handles at most eight bytes, so larger values and structs must be turned away
    // before it runs.
    if ((underlying->flags & ro2ded::kClassPrimitive) == 0 || underlying->valueSize > 8)
        ro2ded::RaiseArgumentException("The value passed in must be an enum base or an underlying type for an enum.");
    return ro2ded::ReadInteger(ro2ded::ValueData(boxed), underlying);
}

String* Enum::GetName(Type* enumType, Object* value)
{
    RuntimeClass* enumClass = ro2ded::RequireEnum(enumType);
    if (value == nullptr)
        ro2ded::RaiseArgumentNullException("value");
    // The value's class is not compared with enumType: a boxed integer 1 finds the constant whose
    // value is 1.
    const char* name = ro2ded::GetEnumName(enumClass, GetValue(value));
    return name != nullptr ? String::New(name) : nullptr;
}

ArrayOf<String*>* Enum::GetNames(Type* enumType)
{
    RuntimeClass* enumClass = ro2ded::RequireEnum(enumType);
    std::vector<const char*> names;
    ro2ded::ForEachConstant(enumClass, [&](const ro2ded::FieldInfo* field) { names.push_back(field->name); });
    ArrayOf<String*>* result = ArrayOf<String*>::New(static_cast<int32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        result->Data()[i] = String::New(names[i]);
    return result;
}

// Returns one box per constant in the same field order as GetNames, so equal indexes belong
// together. Constants that share a value each get an entry.
ArrayOf<Object*>* Enum::GetValues(Type* enumType)
{
    RuntimeClass* enumClass = ro2ded::RequireEnum(enumType);
    std::vector<int64_t> values;
    ro2ded::ForEachConstant(enumClass, [&](const ro2ded::FieldInfo* field) { values.push_back(field->constant); });
    ArrayOf<Object*>* result = ArrayOf<Object*>::New(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        result->Data()[i] = ToObject(enumType, values[i]);
    return result;
}

bool Enum::IsDefined(Type* enumType, Object* value)
{
    RuntimeClass* enumClass = ro2ded::RequireEnum(enumType);
    if (value == nullptr)
        ro2ded::RaiseArgumentNullException("value");
    // A string is compared with the constant names exactly, with case and without trimming. Other
    // values must equal a single constant: with only 1 and 2 declared, 3 is not defined, even for
    // a flags enum.
    if (value->klass == ro2ded::ClassOf<String>())
    {
        std::string name = static_cast<String*>(value)->ToUtf8();
        bool found = false;
        ro2ded::ForEachConstant(enumClass, [&](const ro2ded::FieldInfo* field) { found |= name == field->name; });
        return found;
    }
    return ro2ded::GetEnumName(enumClass, GetValue(value)) != nullptr;
}

Type* Enum::GetUnderlyingType(Type* enumType)
{
    return Type::GetTypeObject(ro2ded::RequireEnum(enumType)->elementClass);
}

// The box carries the enum's own class, so it prints and compares as that enum. The number need
// not belong to a constant.
Object* Enum::ToObject(Type* enumType, int64_t value)
{
    RuntimeClass* enumClass = ro2ded::RequireEnum(enumType);
    Object* boxed = static_cast<Object*>(ro2ded::AllocObject(enumClass));
    ro2ded::WriteInteger(ro2ded::ValueData(boxed), enumClass->elementClass, value);
    return boxed;
}

Object* Enum::Parse(Type* enumType, String* value, bool ignoreCase)
{
    RuntimeClass* enumClass = ro2ded::RequireEnum(enumType);
    if (value == nullptr)
        ro2ded::RaiseArgumentNullException("value");
    String* trimmed = value->Trim();
    if (trimmed->get_Length() == 0)
        ro2ded::RaiseArgumentException("Must specify valid information for parsing in the string.");
    char16_t first = trimmed->GetChars()[0];
    // A constant's name cannot start with a digit or sign, so such text is tried as a number
    // first. Only text that strtoll consumes to its end counts: "12" is taken as a number, while
    // "12x" goes on to the name search.
    if ((first >= u'0' && first <= u'9') || first == u'-' || first == u'+')
    {
        int64_t number = 0;
        std::string text = trimmed->ToUtf8();
        char* end = nullptr;
        number = strtoll(text.c_str(), &end, 10);
        if (end != nullptr && *end == '\0')
            return ToObject(enumType, number);
    }
    // Names are combined with OR: with A = 1 and B = 2, "A, B" gives 3. Each part must match a
    // constant by name, so a number inside a list, as in "A, 2", is refused.
    int64_t result = 0;
    ArrayOf<String*>* parts = trimmed->Split(u',');
    for (String* part : *parts)
    {
        String* name = part->Trim();
        bool found = false;
        ro2ded::ForEachConstant(enumClass,
                                [&](const ro2ded::FieldInfo* field)
                                {
                                    // With ignoreCase, names that differ only in case both match;
                                    // the found check keeps the first and stops the second from
                                    // adding its bits.
                                    if (!found && String::Compare(name, String::New(field->name), ignoreCase) == 0)
                                    {
                                        result |= field->constant;
                                        found = true;
                                    }
                                });
        if (!found)
        {
            std::string message = "Requested value '" + name->ToUtf8() + "' was not found.";
            ro2ded::RaiseArgumentException(message.c_str());
        }
    }
    return ToObject(enumType, result);
}

bool Enum::HasFlag(Object* flag)
{
    if (flag == nullptr)
        ro2ded::RaiseArgumentNullException("flag");
    if (flag->klass != klass)
        ro2ded::RaiseArgumentException("The argument type is not the same as the enum type.", "flag");
    int64_t bits = GetValue(flag);
    // All bits of the flag must be set: 6 has flag 2 but not flag 3, as 6 & 3 is 2. A zero flag
    // gives true for any value.
    return (GetValue(this) & bits) == bits;
}

void Enum::DefineClass(ro2ded::ClassBuilder<Enum>& c)
{
    c.Name("mscorlib.dll", "System", "Enum")
        .Parent<ValueType>()
        .Abstract()
        .Method("GetName", &Enum::GetName)
        .Method("GetNames", &Enum::GetNames)
        .Method("GetValues", &Enum::GetValues)
        .Method("IsDefined", &Enum::IsDefined)
        .Method("GetUnderlyingType", &Enum::GetUnderlyingType)
        .Method("Parse", &Enum::Parse)
        .Method("ToObject", &Enum::ToObject)
        .Method("HasFlag", &Enum::HasFlag)
        .Override(Object::ToStringSlot, &Enum::ToStringImpl);
}
} // namespace System
