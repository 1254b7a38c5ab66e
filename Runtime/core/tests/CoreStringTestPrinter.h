#pragma once

#include <ostream>
#include <string_view>

#include "Runtime/core/strings/CoreString.h"

// Lets test failure messages show engine strings as text.
namespace core
{
inline void PrintTo(const string& s, std::ostream* os)
{
    *os << '"' << std::string_view(s) << '"';
}
} // namespace core
