#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

namespace DazazEngine::CloudWebService
{
// Writes events as compact JSON (no spaces), members in the order written;
// commas are placed by the writer.
class EventJsonWriter
{
public:
    explicit EventJsonWriter(core::string& out) : m_Out(out) {}

    void StartObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void StartArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Key(const char* name);
    void String(const char* text, size_t length);
    void String(const char* text);
    void String(const core::string& text) { String(text.c_str(), text.size()); }
    void Int(SInt32 value);
    void Uint64(UInt64 value);
    void Bool(bool value);

private:
    void Separate();
    void Open(char bracket);
    void Close(char bracket);
    void AppendQuoted(const char* text, size_t length);

    core::string& m_Out;
    // Per open container: whether it already holds a value.
    std::vector<bool> m_HasValue;
    bool m_AfterKey = false;
};
} // namespace DazazEngine::CloudWebService
