/*
 * Tests numbers, float components and references against a value contract, and turns the written
 * form of contracts into ValueContract data. A check answers true or false and leaves the value
 * alone, so the caller decides what a refusal means. A failed number or component check goes to
 * Refuse, which describes the contract, asks RefusalAllowed and logs a warning; a null reference
 * asks RefusalAllowed and logs on its own. The answer is false even when the warning is held back.
 * The parsers report through a return value and an error text, and do not log.
 */
#include "Runtime/core/log/ValueContract.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContractText.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/strings/FormatString.h"

namespace
{
// A bound (or a value) as a float member is compared with: beyond the float range it is
// that side's infinity (a plain conversion is undefined there).
float FloatBound(double bound)
{
    if (bound > double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (bound < -double(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return float(bound);
}

// Both ends belong to the range, and the value has to be finite even where a bound is infinite.
// For a single contract the value is narrowed as well: 1e39 becomes +inf and is refused, while
// 0.1f still meets a high of 0.1, which it would exceed as a double.
bool InRange(double value, const ValueContract& contract)
{
    if (contract.single)
    {
        const float single = FloatBound(value);
        return std::isfinite(single) && single >= FloatBound(contract.low) && single <= FloatBound(contract.high);
    }
    return std::isfinite(value) && value >= contract.low && value <= contract.high;
}

bool KeepsNumber(double value, const ValueContract& contract)
{
    switch (contract.kind)
    {
    case ValueContract::kFinite:
        return std::isfinite(value);
    case ValueContract::kRange:
        return InRange(value, contract);
    case ValueContract::kNotNaN:
        return !std::isnan(value);
    // The value must equal a listed one exactly; with an enumCount of zero no number is kept.
    // ParseValueContract stores only the enumeration's name, so the list has to be filled in
    // before a parsed contract is tested here.
    case ValueContract::kEnum:
        for (int i = 0; i < contract.enumCount; ++i)
            if (double(contract.enumValues[i]) == value)
                return true;
        return false;
    // The remaining kinds, kNone and kNotNull among them, say nothing about numbers, so any number
    // passes.
    default:
        return true;
    }
}

core::string NumberText(double value, bool single)
{
    return single ? ShortestNumberText(FloatBound(value)) : ShortestNumberText(value);
}

// One bound per member and contract: the value is not part of the key, so a
// flood of refusals of one member, each of another value, is one kind.
bool RefusalAllowed(const char* where, const char* words)
{
    const core::string kind = FormatString("%s: values that are not %s", where != nullptr ? where : "", words);
    return LogRepeatAllowsKind(kind.c_str(), kLogTypeWarning);
}

void Refuse(const char* where, const core::string& value, const ValueContract& contract, int instanceID)
{
    // The description comes before the repeat check because it is part of the key. A text longer
    // than the buffer is cut to 127 characters, in the key as in the warning.
    char words[128];
    DescribeValueContract(contract, words, sizeof(words));
    if (!RefusalAllowed(where, words))
        return;
    WarningString(FormatString("%s: %s is not %s", where != nullptr ? where : "", value.c_str(), words).c_str(),
                  instanceID);
}
} // namespace

bool KeepsContract(const char* where, double value, const ValueContract& contract, int instanceID)
{
    if (KeepsNumber(value, contract))
        return true;
    Refuse(where, NumberText(value, contract.single), contract, instanceID);
    return false;
}

// The contract is copied so that the caller's stays as it was. Widening the float is exact and
// narrowing it again gives the same value, so the comparison and the text are those of the float
// itself.
bool KeepsFloatContract(const char* where, float value, const ValueContract& contract, int instanceID)
{
    ValueContract single = contract;
    single.single = true;
    return KeepsContract(where, double(value), single, instanceID);
}

namespace
{
// The per-frame road (a transform's position every frame): the bounds taken
// once, nothing else on the way.
bool ComponentsKeep(const float* components, int count, const ValueContract& contract)
{
    bool keeps = true;
    switch (contract.kind)
    {
    case ValueContract::kRange:
    {
        // Without branches: NaN fails every comparison, an infinity the
        // magnitude's.
        const float low = FloatBound(contract.low);
        const float high = FloatBound(contract.high);
        // Needed when high is infinite: an infinite component passes the comparison with high, and
        // only the magnitude test turns it away.
        constexpr float kLargest = std::numeric_limits<float>::max();
        for (int i = 0; i < count; ++i)
            keeps &= (components[i] >= low) & (components[i] <= high) & (std::fabs(components[i]) <= kLargest);
        return keeps;
    }
    case ValueContract::kFinite:
        for (int i = 0; i < count; ++i)
            keeps = keeps && std::isfinite(components[i]);
        return keeps;
    case ValueContract::kNotNaN:
        for (int i = 0; i < count; ++i)
            keeps = keeps && !std::isnan(components[i]);
        return keeps;
    default:
        // Components are numbers of a vector or a colour, never enumeration
        // values.
        return true;
    }
}

// Kept out of line so that the string work does not weigh on the caller's fast path. The copy is
// marked single to have the bounds printed as the floats they were compared as: (0.5, 2) against 0
// to 1 reads "(0.5, 2) is not in [0, 1]". It answers false so that the caller can return the call
// directly.
__attribute__((noinline, cold)) bool RefuseComponents(const char* where, const float* components, int count,
                                                      const ValueContract& contract, int instanceID)
{
    ValueContract single = contract;
    single.single = true;
    core::string values = "(";
    for (int i = 0; i < count; ++i)
    {
        if (i != 0)
            values += ", ";
        values += ShortestNumberText(components[i]);
    }
    Refuse(where, values + ")", single, instanceID);
    return false;
}
} // namespace

bool KeepsContract(const char* where, const float* components, int count, const ValueContract& contract, int instanceID)
{
    // Components are floats: compared with the bounds in float.
    if (ComponentsKeep(components, count, contract)) [[likely]]
        return true;
    return RefuseComponents(where, components, count, contract, instanceID);
}

// Only a kNotNull contract refuses null; under the other kinds a null reference passes.
bool KeepsReferenceContract(const char* where, const void* reference, const ValueContract& contract, const char* what,
                            int instanceID)
{
    if (reference != nullptr || contract.kind != ValueContract::kNotNull)
        return true;
    // The wanted object is not part of the key, so null refusals at one place share a bound
    // whatever what says.
    if (!RefusalAllowed(where, "null"))
        return false;
    WarningString(
        FormatString("%s: null is not %s", where != nullptr ? where : "", what != nullptr ? what : "an object").c_str(),
        instanceID);
    return false;
}

// Writes into the caller's buffer and returns that same pointer, so the text lives only as long as
// the buffer does. Text that does not fit in size is cut.
const char* DescribeValueContract(const ValueContract& contract, char* buffer, int size)
{
    const double kInf = std::numeric_limits<double>::infinity();
    const core::string low = NumberText(contract.low, contract.single);
    const core::string high = NumberText(contract.high, contract.single);
    switch (contract.kind)
    {
    case ValueContract::kFinite:
        std::snprintf(buffer, size_t(size), "finite");
        break;
    case ValueContract::kRange:
        // The word finite is spelled out for a one-sided range because InRange refuses an infinity
        // there too: low 0 with an infinite high reads "finite and at least 0".
        if (contract.high == kInf)
            std::snprintf(buffer, size_t(size), "finite and at least %s", low.c_str());
        else if (contract.low == -kInf)
            std::snprintf(buffer, size_t(size), "finite and at most %s", high.c_str());
        else
            std::snprintf(buffer, size_t(size), "in [%s, %s]", low.c_str(), high.c_str());
        break;
    case ValueContract::kNotNaN:
        std::snprintf(buffer, size_t(size), "a number");
        break;
    case ValueContract::kNotNull:
        std::snprintf(buffer, size_t(size), "an object");
        break;
    case ValueContract::kEnum:
        std::snprintf(buffer, size_t(size), "a value of %s", contract.enumName != nullptr ? contract.enumName : "?");
        break;
    default:
        std::snprintf(buffer, size_t(size), "anything");
        break;
    }
    return buffer;
}

// Converting a double outside the int32_t range is undefined, so the ends are clamped first: 3e9
// gives 2147483647. Values between them lose their fraction towards zero, so -2.9 gives -2.
int32_t SaturateToInt32(double value)
{
    // NaN fails both comparisons below and would otherwise reach the conversion.
    if (std::isnan(value))
        return 0;
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

namespace
{
// Reads one bound of a range: an infinity, a named limit with an optional minus sign, or a number.
// On failure out may already have been written.
bool ParseBound(const std::string& word, double& out)
{
    if (word == "inf" || word == "+inf")
        return out = std::numeric_limits<double>::infinity(), true;
    if (word == "-inf")
        return out = -std::numeric_limits<double>::infinity(), true;
    static const struct
    {
        const char* name;
        double limit;
    } kNamed[] = {{"world", ValueLimit::kWorld}, {"force", ValueLimit::kForce}, {"pixels", ValueLimit::kPixels}};
    // The comparison skips a leading minus, so "-world" matches world and gives
    // -ValueLimit::kWorld. A plus sign is not skipped, so "+world" is refused.
    const bool negative = !word.empty() && word[0] == '-';
    for (const auto& named : kNamed)
        if (word.compare(negative ? 1 : 0, std::string::npos, named.name) == 0)
            return out = negative ? -named.limit : named.limit, true;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    // The number has to use up the whole word, which refuses "10m". The empty word needs its own
    // test because strtod stops at its start, which is also its end. Spellings such as "nan" or
    // "infinity" and overflow such as 1e999 are refused as not finite.
    return !word.empty() && end == word.c_str() + word.size() && std::isfinite(out);
}
} // namespace

// Parses one group, an optional name followed by one bracketed contract. After a failure out may
// be partly filled, so it counts only when the answer is true.
bool ParseValueContract(const std::string& group, ValueContractWords& out, std::string& error)
{
    out = ValueContractWords();
    const size_t open = group.find('[');
    // Looking for the opening bracket first keeps back() away from an empty string. The other
    // tests allow just one pair of brackets, with the closing one as the last character.
    if (open == std::string::npos || group.back() != ']' || group.find('[', open + 1) != std::string::npos ||
        group.find(']') + 1 != group.size())
    {
        error = "a contract is written \"[<words>]\": " + group;
        return false;
    }
    // Cuts the blanks between name and bracket: in "speed [finite]" the bracket is at 6, the last
    // non-blank before it at 4, and the name is the first 5 characters. With the bracket at 0 this
    // yields "[", which the next step clears.
    out.name = group.substr(0, group.find_last_not_of(" \t", open == 0 ? 0 : open - 1) + 1);
    if (open == 0)
        out.name.clear();
    // Blanks before the name are refused as well; ParseValueContracts skips them before it cuts
    // out a group.
    if (out.name.find_first_of(" \t") != std::string::npos)
    {
        error = "a contract's name is one word: " + group;
        return false;
    }
    std::vector<std::string> words;
    std::string word;
    for (size_t i = open + 1; i + 1 < group.size(); ++i)
    {
        const char ch = group[i];
        if (ch == ' ' || ch == '\t')
        {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        }
        else
            word += ch;
    }
    // The last word has no blank after it, so the loop leaves it to be added here.
    if (!word.empty())
        words.push_back(word);
    const std::string kind = words.empty() ? std::string() : words[0];
    if (kind == "any" && words.size() == 1)
        out.contract.kind = ValueContract::kNone;
    else if (kind == "finite" && words.size() == 1)
        out.contract.kind = ValueContract::kFinite;
    else if (kind == "notnan" && words.size() == 1)
        out.contract.kind = ValueContract::kNotNaN;
    else if (kind == "notnull" && words.size() == 1)
        out.contract.kind = ValueContract::kNotNull;
    else if (kind == "enum" && words.size() == 2)
    {
        out.contract.kind = ValueContract::kEnum;
        out.enumName = words[1];
    }
    else if (kind == "range" && words.size() == 3)
    {
        out.contract.kind = ValueContract::kRange;
        // Equal bounds are refused, so "[range 0 0]" is an error, while "[range -inf inf]" is
        // accepted.
        if (!ParseBound(words[1], out.contract.low) || !ParseBound(words[2], out.contract.high) ||
            !(out.contract.low < out.contract.high))
        {
            error = "a range is \"[range <lo> <hi>]\" with lo below hi: " + group;
            return false;
        }
    }
    else
    {
        error = "a contract is [finite], [range <lo> <hi>], [notnan], [notnull], [enum <Name>] or [any]: " + group;
        return false;
    }
    return true;
}

// Parses a run of groups from left to right. Blank text succeeds with an empty list; after a
// failure out still holds the groups read before the bad one.
bool ParseValueContracts(const std::string& text, std::vector<ValueContractWords>& out, std::string& error)
{
    out.clear();
    size_t at = 0;
    while (true)
    {
        at = text.find_first_not_of(" \t", at);
        if (at == std::string::npos)
            return true;
        // A group runs up to the next closing bracket: in "a [finite] b [notnan]" the first is the
        // 10 characters up to index 9, and the search goes on from 10. Text left over without a
        // closing bracket is an error.
        const size_t close = text.find(']', at);
        if (close == std::string::npos)
        {
            error = "a contract is not closed with \"]\": " + text.substr(at);
            return false;
        }
        ValueContractWords words;
        if (!ParseValueContract(text.substr(at, close + 1 - at), words, error))
            return false;
        out.push_back(words);
        at = close + 1;
    }
}
