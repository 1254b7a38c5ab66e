// The contracts internal-call declarations state for their last arguments
// (CheckedInternalCall): read once per declaration, checked on every call.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContractText.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/RuntimeClass.h"

namespace ro2ded
{
namespace
{
struct ContractGroup
{
    ValueContract contract;
    std::vector<int64_t> enumValues;
    std::string enumName;
    // "<Class>.<member>" as the warning gives it.
    std::string where;
};

float FiniteFloatBound(double bound)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    return float(bound < -kLargest ? -kLargest : (bound > kLargest ? kLargest : bound));
}

double FiniteBound(double bound)
{
    constexpr double kLargest = std::numeric_limits<double>::max();
    return bound < -kLargest ? -kLargest : (bound > kLargest ? kLargest : bound);
}

struct ParsedContract
{
    std::string reason; // empty when the contract reads and fits
    std::vector<ContractGroup> groups;
    // One per argument of the declaration: the calls' inline test.
    std::vector<InternalCallQuickGroup> quickGroups;
};

// The bounds every value that keeps the contract lies within, and only
// such values (a value outside goes to the full check, which decides).
InternalCallQuickGroup QuickGroupOf(const ContractGroup& group)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    InternalCallQuickGroup quick;
    quick.checks = true;
    double low = -kInf;
    double high = kInf;
    const ValueContract& contract = group.contract;
    switch (contract.kind)
    {
    case ValueContract::kFinite:
        low = -std::numeric_limits<double>::max();
        high = std::numeric_limits<double>::max();
        break;
    case ValueContract::kRange:
        low = FiniteBound(contract.low);
        high = FiniteBound(contract.high);
        break;
    case ValueContract::kNotNull:
        quick.notNull = true;
        break;
    case ValueContract::kEnum:
    {
        // Listed values without gaps are the whole numbers between the
        // least and the largest; otherwise every value takes the full check.
        std::vector<int64_t> values = group.enumValues;
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        if (!values.empty() && values.back() - values.front() == int64_t(values.size()) - 1)
        {
            low = double(values.front());
            high = double(values.back());
        }
        else
        {
            low = kInf;
            high = -kInf;
        }
        break;
    }
    default:
        // [notnan] and [any]: NaN fails the bounds and takes the full check.
        break;
    }
    quick.low = low;
    quick.high = high;
    if (contract.kind == ValueContract::kFinite || contract.kind == ValueContract::kRange)
    {
        quick.least = FiniteFloatBound(low);
        quick.most = FiniteFloatBound(high);
    }
    else
    {
        // Enumerations are integers: no float argument or component has one.
        quick.least = float(low);
        quick.most = float(high);
    }
    return quick;
}

// "DazazEngine.ParticleSystem/MainModule::SetDuration(...)" gives
// "ParticleSystem.MainModule"; the member is the method without the call
// shapes' prefixes and "set_".
std::string ClassPart(const std::string& fullName)
{
    const std::string owner = fullName.substr(0, fullName.find("::"));
    const size_t dot = owner.rfind('.', owner.find('/'));
    std::string name = dot == std::string::npos ? owner : owner.substr(dot + 1);
    for (char& ch : name)
        if (ch == '/')
            ch = '.';
    return name;
}

std::string MemberPart(const std::string& fullName)
{
    const size_t colons = fullName.find("::");
    std::string method = colons == std::string::npos ? fullName : fullName.substr(colons + 2);
    method = method.substr(0, method.find('('));
    for (const char* prefix : {"INTERNAL_CALL_", "INTERNAL_", "set_"})
        if (method.rfind(prefix, 0) == 0)
            method = method.substr(strlen(prefix));
    return method;
}

// The parameter codes of a shape text: "v(p,f4)" gives "p", "f4".
std::vector<std::string> ParameterCodes(const char* signature)
{
    std::vector<std::string> codes;
    const char* open = signature != nullptr ? strchr(signature, '(') : nullptr;
    if (open == nullptr)
        return codes;
    std::string current;
    for (const char* at = open + 1; *at != '\0' && *at != ')'; ++at)
    {
        if (*at == ',')
        {
            codes.push_back(current);
            current.clear();
        }
        else
            current += *at;
    }
    if (!current.empty())
        codes.push_back(current);
    return codes;
}

ParsedContract* Parse(const InternalCallDeclaration& declaration)
{
    ParsedContract* parsed = new ParsedContract();
    std::vector<ValueContractWords> words;
    std::string error;
    const std::string fullName = declaration.fullName != nullptr ? declaration.fullName : "";
    if (!ParseValueContracts(declaration.contract, words, error))
    {
        parsed->reason = error;
        return parsed;
    }
    const std::vector<std::string> codes = ParameterCodes(declaration.signature);
    if (words.empty() || words.size() > codes.size())
    {
        parsed->reason = "it states " + std::to_string(words.size()) + " contracts for " +
                         std::to_string(codes.size()) + " arguments";
        return parsed;
    }
    for (size_t i = 0; i < words.size(); ++i)
    {
        const std::string& code = codes[codes.size() - words.size() + i];
        ContractGroup group;
        group.contract = words[i].contract;
        // A float argument is compared and shown in float.
        group.contract.single = code == "f4";
        group.where = ClassPart(fullName) + "." + (words[i].name.empty() ? MemberPart(fullName) : words[i].name);
        const ValueContract::Kind kind = group.contract.kind;
        const bool number = code[0] == 'f' || code[0] == 'i';
        if ((kind == ValueContract::kNotNull && code != "p") || (kind == ValueContract::kEnum && code[0] != 'i') ||
            ((kind == ValueContract::kFinite || kind == ValueContract::kRange || kind == ValueContract::kNotNaN) &&
             !number && code != "p"))
        {
            parsed->reason = "its contract " + std::to_string(i + 1) + " does not fit an argument passed as " + code;
            return parsed;
        }
        if (kind == ValueContract::kEnum)
        {
            RuntimeClass* enumeration = GetClassByTypeName(words[i].enumName.c_str());
            if (enumeration == nullptr)
            {
                parsed->reason = "its contract names the enumeration " + words[i].enumName + ", which is not known";
                return parsed;
            }
            for (const FieldInfo* field : enumeration->fields)
                if ((field->attributes & kFieldLiteral) != 0)
                    group.enumValues.push_back(field->constant);
            group.enumName = words[i].enumName.substr(words[i].enumName.find_last_of("./") + 1);
        }
        parsed->groups.push_back(std::move(group));
    }
    for (ContractGroup& group : parsed->groups)
    {
        group.contract.enumName = group.enumName.c_str();
        group.contract.enumValues = group.enumValues.data();
        group.contract.enumCount = int(group.enumValues.size());
    }
    parsed->quickGroups.resize(codes.size());
    for (size_t i = 0; i < parsed->groups.size(); ++i)
        parsed->quickGroups[codes.size() - parsed->groups.size() + i] = QuickGroupOf(parsed->groups[i]);
    return parsed;
}

std::mutex gParseLock;

// The first call of a declaration parses it; kept out of line so that the
// checks of every later call pay no part of its frame.
__attribute__((noinline)) const ParsedContract& ParseOnce(const InternalCallDeclaration& declaration)
{
    std::lock_guard<std::mutex> lock(gParseLock);
    if (const void* known = declaration.parsedContract.load(std::memory_order_acquire))
        return *static_cast<const ParsedContract*>(known);
    ParsedContract* parsed = Parse(declaration);
    if (!parsed->reason.empty())
    {
        ErrorString(
            ("Internal call " + std::string(declaration.fullName) + " checks nothing: " + parsed->reason).c_str());
        // Every call passes the inline test: there is nothing to check.
        parsed->quickGroups.assign(ParameterCodes(declaration.signature).size(), InternalCallQuickGroup());
    }
    declaration.parsedContract.store(parsed, std::memory_order_release);
    declaration.quickCount = parsed->quickGroups.size();
    declaration.quickGroups.store(parsed->quickGroups.data(), std::memory_order_release);
    return *parsed;
}

// The parsed form, made once per declaration; it lives as long as the
// declaration (the process).
inline const ParsedContract& Parsed(const InternalCallDeclaration& declaration)
{
    if (const void* known = declaration.parsedContract.load(std::memory_order_acquire))
        return *static_cast<const ParsedContract*>(known);
    return ParseOnce(declaration);
}

bool Keeps(const ContractGroup& group, const InternalCallArgument& argument)
{
    switch (argument.kind)
    {
    case InternalCallArgument::kNumber:
        return KeepsContract(group.where.c_str(), argument.number, group.contract);
    case InternalCallArgument::kString:
        return KeepsReferenceContract(group.where.c_str(), argument.reference, group.contract, "a string");
    default:
        if (group.contract.kind == ValueContract::kNotNull)
            return KeepsReferenceContract(group.where.c_str(), argument.reference, group.contract);
        // The address of a value: its floats (a null address is the body's
        // to answer).
        if (argument.reference == nullptr || argument.floats == 0)
            return true;
        if (argument.floatOffsets == nullptr)
        {
            const float* floats = static_cast<const float*>(argument.reference);
            return KeepsContract(group.where.c_str(), floats, argument.floats, group.contract);
        }
        {
            float components[16];
            const int count = argument.floats < 16 ? argument.floats : 16;
            for (int i = 0; i < count; ++i)
                std::memcpy(&components[i], static_cast<const char*>(argument.reference) + argument.floatOffsets[i],
                            sizeof(float));
            return KeepsContract(group.where.c_str(), components, count, group.contract);
        }
    }
}
} // namespace

bool CheckInternalCallArguments(const InternalCallDeclaration& declaration, const InternalCallArgument* arguments,
                                size_t count)
{
    if (declaration.contract == nullptr)
        return true;
    const ParsedContract& parsed = Parsed(declaration);
    if (!parsed.reason.empty() || parsed.groups.size() > count)
        return true;
    const size_t first = count - parsed.groups.size();
    for (size_t i = 0; i < parsed.groups.size(); ++i)
        if (!Keeps(parsed.groups[i], arguments[first + i]))
            return false;
    return true;
}

bool ValidateInternalCallContract(const InternalCallDeclaration& declaration, const char** reason)
{
    if (declaration.contract == nullptr)
        return true;
    const ParsedContract& parsed = Parsed(declaration);
    if (reason != nullptr)
        *reason = parsed.reason.c_str();
    return parsed.reason.empty();
}
} // namespace ro2ded
