/*
 * Compares numbers read from stored data with a contract and hands back either the number or the
 * caller's fallback. The comparison comes first, so a value that holds costs no text; a refusal
 * puts the contract into words, asks RefusalAllowed whether a line may be logged, and if so passes
 * it to Refuse. The fallback is used whether or not the line is logged, and is not itself checked.
 * Float fields are compared and described with the bounds converted to float, double and int
 * fields with the bounds as doubles.
 */
#include "Runtime/core/log/StoredValueCheck.h"

#include <cmath>
#include <limits>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/StoredValueReport.h"
#include "Runtime/core/strings/FormatString.h"

namespace
{
// Converting a double beyond the float range is undefined, so such a bound becomes an infinity:
// 1e300 turns into +inf, which no finite float exceeds. Comparing in float also lets a field sit
// on its bound: 0.1f widened to double is about 0.1000000015 and would fail a max of 0.1, while as
// floats the two are equal.
float StoredFloatBound(double bound)
{
    if (bound > double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (bound < -double(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return float(bound);
}

// A contract's bounds as a float field meets them, converted once for all
// the components of a vector.
struct FloatBounds
{
    // A min at or below -1e300, or a max at or above 1e300, counts as no bound on that side.
    explicit FloatBounds(const StoredValueContract& contract)
        : hasMin(contract.min > -1e300), hasMax(contract.max < 1e300), minExclusive(contract.minExclusive),
          least(StoredFloatBound(contract.min)), most(StoredFloatBound(contract.max))
    {
    }
    bool Hold(float value) const
    {
        // Has to come first: NaN is not below any least, and +inf would pass where there is no
        // max.
        if (!std::isfinite(value))
            return false;
        // With a least of 0, zero is refused when minExclusive is set and kept otherwise; negative
        // zero compares equal to zero and goes the same way.
        if (hasMin && (minExclusive ? !(value > least) : value < least))
            return false;
        return !hasMax || value <= most;
    }
    bool hasMin, hasMax, minExclusive;
    float least, most;
};

core::string BoundText(double bound, bool single)
{
    return single ? ShortestNumberText(StoredFloatBound(bound)) : ShortestNumberText(bound);
}
} // namespace

bool StoredValueContract::Holds(double value) const
{
    if (!std::isfinite(value))
        return false;
    if (minExclusive ? !(value > min) : value < min)
        return false;
    return value <= max;
}

bool StoredValueContract::HoldsFloat(float value) const
{
    return FloatBounds(*this).Hold(value);
}

core::string StoredValueContract::Describe(bool single) const
{
    const bool hasMin = min > -1e300;
    const bool hasMax = max < 1e300;
    if (hasMin && hasMax)
        return FormatString("in [%s, %s]", BoundText(min, single).c_str(), BoundText(max, single).c_str());
    if (hasMin)
        return FormatString(minExclusive ? "above %s" : "at least %s", BoundText(min, single).c_str());
    if (hasMax)
        return FormatString("at most %s", BoundText(max, single).c_str());
    return core::string("finite");
}

namespace StoredValueCheck
{
// Does not ask the repeat bound itself; the checks below do that before they call it.
void Refuse(const StoredValueSite& site, const char* field, const core::string& what)
{
    if (site.object != nullptr)
    {
        ReportStoredValue(*site.object, field, what, site.file);
        return;
    }
    const core::string file = site.file.empty() ? core::string("(not from a file)") : site.file;
    ErrorString(
        FormatString("%s: %s: %s%s%s", file.c_str(), site.name.c_str(), field, what.empty() ? "" : " ", what.c_str())
            .c_str());
}

// One bound per field and contract: a scene of many objects each holding the
// same damaged field is one kind of line.
bool RefusalAllowed(const char* field, const core::string& contract)
{
    const core::string kind = FormatString("stored %s values that are not %s", field, contract.c_str());
    return LogRepeatAllowsKind(kind.c_str(), kLogTypeError);
}

float Check(const StoredValueSite& site, const char* field, float value, const StoredValueContract& contract,
            float fallback)
{
    if (contract.HoldsFloat(value))
        return value;
    // A stored -1 under AtLeast(0) with a fallback of 1 gives "-1 is not at least 0; 1 is used".
    const core::string words = contract.Describe(true);
    if (RefusalAllowed(field, words))
        Refuse(site, field,
               FormatString("%s is not %s; %s is used", ShortestNumberText(value).c_str(), words.c_str(),
                            ShortestNumberText(fallback).c_str()));
    return fallback;
}

double Check(const StoredValueSite& site, const char* field, double value, const StoredValueContract& contract,
             double fallback)
{
    if (contract.Holds(value))
        return value;
    const core::string words = contract.Describe();
    if (RefusalAllowed(field, words))
        Refuse(site, field,
               FormatString("%s is not %s; %s is used", ShortestNumberText(value).c_str(), words.c_str(),
                            ShortestNumberText(fallback).c_str()));
    return fallback;
}

int Check(const StoredValueSite& site, const char* field, int value, const StoredValueContract& contract, int fallback)
{
    // A 32-bit int widens to double exactly, so no value is rounded across a bound.
    if (contract.Holds(value))
        return value;
    const core::string words = contract.Describe();
    if (RefusalAllowed(field, words))
        Refuse(site, field, FormatString("%d is not %s; %d is used", value, words.c_str(), fallback));
    return fallback;
}

// The fallback must hold count values. A count of zero holds and touches nothing.
bool CheckComponents(const StoredValueSite& site, const char* field, float* components, int count,
                     const StoredValueContract& contract, const float* fallback)
{
    bool holds = true;
    for (int i = 0; i < count; ++i)
        holds = holds && contract.HoldsFloat(components[i]);
    if (holds)
        return true;
    // Both texts are made before the loop at the end overwrites the components, since the line has
    // to show what was stored.
    core::string stored, used;
    for (int i = 0; i < count; ++i)
    {
        stored += (i == 0 ? "" : ", ") + ShortestNumberText(components[i]);
        used += (i == 0 ? "" : ", ") + ShortestNumberText(fallback[i]);
    }
    const core::string what = contract.min <= -1e300 && contract.max >= 1e300
                                  ? core::string("finite")
                                  : FormatString("%s in every component", contract.Describe(true).c_str());
    if (RefusalAllowed(field, what))
        Refuse(site, field, FormatString("(%s) is not %s; (%s) is used", stored.c_str(), what.c_str(), used.c_str()));
    for (int i = 0; i < count; ++i)
        components[i] = fallback[i];
    return false;
}

bool CheckComponents(const Object& owner, const char* field, float* components, int count,
                     const StoredValueContract& contract, const float* fallback)
{
    const FloatBounds bounds(contract);
    for (int i = 0; i < count; ++i)
    {
        // The first component that fails hands the whole array to the overload above, which
        // compares again, logs and writes the fallback.
        if (!bounds.Hold(components[i]))
            return CheckComponents(StoredValueSite(owner), field, components, count, contract, fallback);
    }
    return true;
}
} // namespace StoredValueCheck
