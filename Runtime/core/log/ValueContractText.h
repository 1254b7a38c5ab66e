#pragma once

#include <string>
#include <vector>

#include "Runtime/core/log/ValueContract.h"

// Reading the bracketed words of contracts (ValueContract.h) as the bound
// API's description and the internal-call declarations write them; for the
// generator and the declarations' first check, not for every call.
struct ValueContractWords
{
    // Kind and bounds; an enumeration's values are filled by whoever knows
    // them (the description's enum lines, the runtime's class records).
    ValueContract contract;
    std::string enumName;
    // What the group is about when several are given: "key[notnull]".
    std::string name;
};

// One group, "[finite]", "[range 0 1]", "[notnull]", "[enum Name]", with an
// optional name before it. False, with the reason, when it is not one.
bool ParseValueContract(const std::string& group, ValueContractWords& out, std::string& error);
// Groups one after another, separated by blanks ("" gives none).
bool ParseValueContracts(const std::string& text, std::vector<ValueContractWords>& out, std::string& error);
