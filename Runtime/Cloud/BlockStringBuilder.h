#pragma once

#include <cstddef>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"

namespace DazazEngine::CloudWebService
{
// Builds a request body in 512-byte blocks, so that appending never moves
// what is already written; the finished text is one copy of all blocks.
class BlockStringBuilder
{
public:
    enum
    {
        kBlockSize = 512
    };
    BlockStringBuilder() = default;
    BlockStringBuilder(const BlockStringBuilder&) = delete;
    BlockStringBuilder& operator=(const BlockStringBuilder&) = delete;
    ~BlockStringBuilder();

    void Append(const char* text);
    void Append(const char* data, size_t length);
    void Append(const core::string& text) { Append(text.c_str(), text.size()); }
    size_t GetLength() const { return m_Length; }
    void ToString(core::string& out) const;

private:
    dynamic_array<char*> m_Blocks{kMemCloudService};
    size_t m_LastUsed = kBlockSize;
    size_t m_Length = 0;
};
} // namespace DazazEngine::CloudWebService
