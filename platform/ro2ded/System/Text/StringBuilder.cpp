/*
 * Builds text in place in a char array that is replaced by a larger one when it runs out of room.
 * The string and number overloads of Append turn their value into UTF-16 units that end up in
 * AppendUnits, which grows the buffer through EnsureCapacity, copies and then moves m_length on.
 * Units below m_length are the text, and whatever lies beyond it is leftover. The buffer may be
 * null as long as the length is 0, so a builder that never received text owns no array.
 */
#include "platform/ro2ded/System/Text/StringBuilder.h"

#include <cstring>
#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Primitives.h"
#include "platform/ro2ded/System/String.h"

namespace System::Text
{
using namespace ro2ded::literals;

namespace
{
constexpr int32_t kMaxLength = 0x3FFFFFDF;
}

// Requests below 16 still get 16 units, so a capacity of 0 allocates a buffer too.
StringBuilder::StringBuilder(int32_t capacity)
{
    if (capacity < 0)
        ro2ded::RaiseArgumentOutOfRangeException("capacity");
    m_buffer = ArrayOf<char16_t>::New(capacity > 16 ? capacity : 16);
}

// A null or empty value leaves m_buffer null; the first real append then allocates it.
StringBuilder::StringBuilder(String* value)
{
    Append(value);
}

// Grows by doubling, so a long run of small appends copies the text only now and then. With 16
// units and 40 needed, doubling gives 32, which is raised to 40. The argument is 64-bit so that
// callers can add two int32_t values without overflow before the limit is checked.
void StringBuilder::EnsureCapacity(int64_t capacity)
{
    if (capacity > kMaxLength)
        ro2ded::RaiseArgumentOutOfRangeException("capacity");
    int32_t current = get_Capacity();
    if (capacity <= current)
        return;
    int64_t grown = current < 16 ? 16 : static_cast<int64_t>(current) * 2;
    if (grown < capacity)
        grown = capacity;
    // Clamping cannot fall short of the request, because a capacity above kMaxLength was refused
    // at the top.
    if (grown > kMaxLength)
        grown = kMaxLength;
    ArrayOf<char16_t>* buffer = ArrayOf<char16_t>::New(static_cast<int32_t>(grown));
    if (m_length > 0)
        memcpy(buffer->Data(), m_buffer->Data(), static_cast<size_t>(m_length) * sizeof(char16_t));
    m_buffer = buffer;
}

void StringBuilder::AppendUnits(const char16_t* units, int32_t count)
{
    if (count <= 0)
        return;
    EnsureCapacity(static_cast<int64_t>(m_length) + count);
    memmove(m_buffer->Data() + m_length, units, static_cast<size_t>(count) * sizeof(char16_t));
    m_length += count;
}

void StringBuilder::set_Length(int32_t value)
{
    if (value < 0 || value > kMaxLength)
        ro2ded::RaiseArgumentOutOfRangeException("value");
    EnsureCapacity(value);
    // The units past the old length may still hold text from before a cut or a Clear, so they are
    // zeroed before they become visible.
    if (value > m_length)
        memset(m_buffer->Data() + m_length, 0, static_cast<size_t>(value - m_length) * sizeof(char16_t));
    m_length = value;
}

char16_t StringBuilder::get_Chars(int32_t index)
{
    // The unsigned comparison also catches a negative index, which turns into a huge value. The
    // bound is the text length, not the capacity, so an empty builder raises before its null
    // buffer is touched.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_length))
        ro2ded::RaiseIndexOutOfRangeException();
    return m_buffer->Data()[index];
}

void StringBuilder::set_Chars(int32_t index, char16_t value)
{
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_length))
        ro2ded::RaiseArgumentOutOfRangeException("index");
    m_buffer->Data()[index] = value;
}

StringBuilder* StringBuilder::Append(String* value)
{
    if (value != nullptr)
        AppendUnits(value->GetChars(), value->get_Length());
    return this;
}

StringBuilder* StringBuilder::Append(char16_t value, int32_t repeatCount)
{
    if (repeatCount < 0)
        ro2ded::RaiseArgumentOutOfRangeException("repeatCount");
    // Room for the whole run is reserved once, so the loop can write without checking.
    EnsureCapacity(static_cast<int64_t>(m_length) + repeatCount);
    for (int32_t i = 0; i < repeatCount; ++i)
        m_buffer->Data()[m_length++] = value;
    return this;
}

StringBuilder* StringBuilder::Append(int32_t value)
{
    // ToString is called on the parameter's own storage, viewed as the body of a primitive, so no
    // boxed object is made here.
    return Append(reinterpret_cast<PrimitiveBody<int32_t>*>(&value)->ToString());
}

StringBuilder* StringBuilder::Append(int64_t value)
{
    return Append(reinterpret_cast<PrimitiveBody<int64_t>*>(&value)->ToString());
}

StringBuilder* StringBuilder::Append(float value)
{
    return Append(reinterpret_cast<PrimitiveBody<float>*>(&value)->ToString());
}

StringBuilder* StringBuilder::Append(bool value)
{
    return Append(value ? "True"_s : "False"_s);
}

StringBuilder* StringBuilder::Append(Object* value)
{
    return value != nullptr ? Append(value->ToString()) : this;
}

StringBuilder* StringBuilder::AppendLine()
{
    // The line end is a single '\n' on every platform, never "\r\n".
    return Append(u'\n');
}

StringBuilder* StringBuilder::AppendLine(String* value)
{
    Append(value);
    return Append(u'\n');
}

StringBuilder* StringBuilder::AppendFormat(String* format, Object* arg0)
{
    return Append(String::Format(format, arg0));
}

StringBuilder* StringBuilder::Insert(int32_t index, String* value)
{
    if (index < 0 || index > m_length)
        ro2ded::RaiseArgumentOutOfRangeException("index");
    if (value == nullptr || value->get_Length() == 0)
        return this;
    int32_t count = value->get_Length();
    EnsureCapacity(static_cast<int64_t>(m_length) + count);
    // Fetched only after EnsureCapacity, which may have replaced the buffer.
    char16_t* data = m_buffer->Data();
    // The tail moves first, and with memmove since the ranges can overlap: inserting 2 units at
    // index 1 of "abcd" shifts "bcd" from offset 1 to 3, leaving offsets 1 and 2 for the new text.
    memmove(data + index + count, data + index, static_cast<size_t>(m_length - index) * sizeof(char16_t));
    memcpy(data + index, value->GetChars(), static_cast<size_t>(count) * sizeof(char16_t));
    m_length += count;
    return this;
}

StringBuilder* StringBuilder::Remove(int32_t startIndex, int32_t length)
{
    if (startIndex < 0)
        ro2ded::RaiseArgumentOutOfRangeException("startIndex");
    // Subtracting avoids the overflow that startIndex + length could hit. A startIndex beyond the
    // end makes the right side negative, so every length is refused, even 0.
    if (length < 0 || length > m_length - startIndex)
        ro2ded::RaiseArgumentOutOfRangeException("length");
    char16_t* data = m_buffer != nullptr ? m_buffer->Data() : nullptr;
    if (length > 0)
        memmove(data + startIndex, data + startIndex + length,
                static_cast<size_t>(m_length - startIndex - length) * sizeof(char16_t));
    m_length -= length;
    return this;
}

StringBuilder* StringBuilder::Replace(String* oldValue, String* newValue)
{
    String* current = ToStringImpl();
    String* replaced = current->Replace(oldValue, newValue);
    // Getting the same string object back means nothing changed, and the buffer is left alone.
    // Otherwise the length drops to 0 and the result is written over the old text, reusing the
    // capacity already there.
    if (replaced != current)
    {
        m_length = 0;
        Append(replaced);
    }
    return this;
}

String* StringBuilder::ToStringImpl()
{
    // The empty literal stands in for a buffer that was never allocated.
    return String::New(m_buffer != nullptr ? m_buffer->Data() : u"", m_length);
}

void StringBuilder::DefineClass(ro2ded::ClassBuilder<StringBuilder>& c)
{
    // The casts choose one overload of Append or AppendLine for each entry. ToStringImpl goes into
    // Object's ToString slot.
    c.Name("mscorlib.dll", "System.Text", "StringBuilder")
        .Sealed()
        .Constructor<int32_t>()
        .Constructor<String*>()
        .Method("get_Length", &StringBuilder::get_Length)
        .Method("set_Length", &StringBuilder::set_Length)
        .Method("get_Chars", &StringBuilder::get_Chars)
        .Method("set_Chars", &StringBuilder::set_Chars)
        .Method("Append", static_cast<StringBuilder* (StringBuilder::*)(String*)>(&StringBuilder::Append))
        .Method("Append", static_cast<StringBuilder* (StringBuilder::*)(char16_t)>(&StringBuilder::Append))
        .Method("Append", static_cast<StringBuilder* (StringBuilder::*)(int32_t)>(&StringBuilder::Append))
        .Method("Append", static_cast<StringBuilder* (StringBuilder::*)(float)>(&StringBuilder::Append))
        .Method("Append", static_cast<StringBuilder* (StringBuilder::*)(Object*)>(&StringBuilder::Append))
        .Method("AppendLine", static_cast<StringBuilder* (StringBuilder::*)(String*)>(&StringBuilder::AppendLine))
        .Method("Insert", &StringBuilder::Insert)
        .Method("Remove", &StringBuilder::Remove)
        .Method("Replace", &StringBuilder::Replace)
        .Method("Clear", &StringBuilder::Clear)
        .Override(Object::ToStringSlot, &StringBuilder::ToStringImpl);
}
} // namespace System::Text
