/*
 * Appends JSON text directly to a string owned by the caller, which must outlive the writer. Each
 * value, key and opening bracket first passes through Separate, which decides on the comma from a
 * stack of open containers. Nesting is not checked, so callers must pair starts with ends and
 * follow each key with one value.
 */
#include "Runtime/Cloud/EventJsonWriter.h"

#include <cstdio>
#include <cstring>

namespace DazazEngine::CloudWebService
{
void EventJsonWriter::Separate()
{
    // In {"a":1,"b":2} the key a finds no earlier value and marks the object, 1 only consumes the
    // after-key flag, and the key b gets the comma.
    if (m_AfterKey)
    {
        m_AfterKey = false;
        return;
    }
    if (!m_HasValue.empty())
    {
        if (m_HasValue.back())
            m_Out += ',';
        m_HasValue.back() = true;
    }
}

void EventJsonWriter::Open(char bracket)
{
    // Must run before the push, so that the comma and the mark go to the enclosing container and
    // not to the new one.
    Separate();
    m_Out += bracket;
    m_HasValue.push_back(false);
}

void EventJsonWriter::Close(char bracket)
{
    // Calling pop_back on an empty vector is undefined, so an unmatched end only writes its
    // bracket.
    if (!m_HasValue.empty())
        m_HasValue.pop_back();
    m_Out += bracket;
}

void EventJsonWriter::Key(const char* name)
{
    Separate();
    AppendQuoted(name, std::strlen(name));
    m_Out += ':';
    m_AfterKey = true;
}

void EventJsonWriter::String(const char* text, size_t length)
{
    Separate();
    AppendQuoted(text, length);
}

void EventJsonWriter::String(const char* text)
{
    String(text, std::strlen(text));
}

void EventJsonWriter::Int(SInt32 value)
{
    Separate();
    char text[16];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
    m_Out += text;
}

void EventJsonWriter::Uint64(UInt64 value)
{
    Separate();
    // The largest value has 20 digits, which fits with the terminator.
    char text[24];
    std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(value));
    m_Out += text;
}

void EventJsonWriter::Bool(bool value)
{
    Separate();
    m_Out += value ? "true" : "false";
}

void EventJsonWriter::AppendQuoted(const char* text, size_t length)
{
    m_Out += '"';
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c)
        {
        case '"':
            m_Out += "\\\"";
            break;
        case '\\':
            m_Out += "\\\\";
            break;
        case '\n':
            m_Out += "\\n";
            break;
        case '\r':
            m_Out += "\\r";
            break;
        case '\t':
            m_Out += "\\t";
            break;
        case '\b':
            m_Out += "\\b";
            break;
        case '\f':
            m_Out += "\\f";
            break;
        default:
            if (c < 0x20)
            {
                char escape[8];
                std::snprintf(escape, sizeof(escape), "\\u%04x", c);
                m_Out += escape;
            }
            else
                m_Out += static_cast<char>(c);
        }
    }
    m_Out += '"';
}
} // namespace DazazEngine::CloudWebService
