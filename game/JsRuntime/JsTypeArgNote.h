#pragma once

#include <cstdint>
#include <string>

// A type a script names for a Type parameter crosses as null when the name
// resolves to no type scripts may use: the argument and the name are noted,
// so that the refusal the member raises for a null type can say which
// argument named what.
namespace js_type_arg_note
{
struct Note
{
    int32_t argIndex = -1; // the argument's place among the call's values; -1 none
    std::string name;
};
Note& Last();
} // namespace js_type_arg_note
