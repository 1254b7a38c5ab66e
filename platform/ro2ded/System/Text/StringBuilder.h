#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

namespace System::Text
{
// System.Text.StringBuilder: a growable UTF-16 buffer (a managed char array).
// Numbers append in their invariant general form.
struct StringBuilder : Object
{
    ArrayOf<char16_t>* m_buffer = nullptr;
    int32_t m_length = 0;

    StringBuilder() = default;
    explicit StringBuilder(int32_t capacity);
    explicit StringBuilder(String* value);

    int32_t get_Length() const { return m_length; }
    // Shorter cuts the text; longer pads with '\0'.
    void set_Length(int32_t value);
    int32_t get_Capacity() const { return m_buffer != nullptr ? m_buffer->get_Length() : 0; }
    char16_t get_Chars(int32_t index);
    void set_Chars(int32_t index, char16_t value);

    StringBuilder* Append(String* value);
    // Inline while the buffer has room: parsers append one unit at a time.
    StringBuilder* Append(char16_t value)
    {
        if (m_buffer != nullptr && m_length < m_buffer->get_Length()) [[likely]]
            m_buffer->Data()[m_length++] = value;
        else
            AppendUnits(&value, 1);
        return this;
    }
    StringBuilder* Append(char16_t value, int32_t repeatCount);
    StringBuilder* Append(int32_t value);
    StringBuilder* Append(int64_t value);
    StringBuilder* Append(float value);
    StringBuilder* Append(bool value);
    // The object's ToString(); null appends nothing.
    StringBuilder* Append(Object* value);
    StringBuilder* AppendLine();
    StringBuilder* AppendLine(String* value);
    StringBuilder* AppendFormat(String* format, Object* arg0);
    StringBuilder* Insert(int32_t index, String* value);
    StringBuilder* Remove(int32_t startIndex, int32_t length);
    StringBuilder* Replace(String* oldValue, String* newValue);
    StringBuilder* Clear()
    {
        m_length = 0;
        return this;
    }

    String* ToStringImpl();
    // The text so far, valid until the next change.
    std::u16string_view View() const
    {
        return m_buffer != nullptr ? std::u16string_view(m_buffer->Data(), static_cast<size_t>(m_length))
                                   : std::u16string_view();
    }

    static void DefineClass(ro2ded::ClassBuilder<StringBuilder>& c);

    // Appends count UTF-16 units.
    void AppendUnits(const char16_t* units, int32_t count);

private:
    void EnsureCapacity(int64_t capacity);
};
} // namespace System::Text
