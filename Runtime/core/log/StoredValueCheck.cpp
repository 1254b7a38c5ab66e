#include "Runtime/core/log/StoredValueCheck.h"

#include <cmath>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/StoredValueReport.h"
#include "Runtime/core/strings/FormatString.h"

bool StoredValueContract::Holds(double value) const
{
    if (!std::isfinite(value))
        return false;
    if (minExclusive ? !(value > min) : value < min)
        return false;
    return value <= max;
}

core::string StoredValueContract::Describe() const
{
    const bool hasMin = min > -1e300;
    const bool hasMax = max < 1e300;
    if (hasMin && hasMax)
        return FormatString("in [%g, %g]", min, max);
    if (hasMin)
        return FormatString(minExclusive ? "above %g" : "at least %g", min);
    if (hasMax)
        return FormatString("at most %g", max);
    return core::string("finite");
}

namespace StoredValueCheck
{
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

float Check(const StoredValueSite& site, const char* field, float value, const StoredValueContract& contract,
            float fallback)
{
    if (contract.Holds(value))
        return value;
    Refuse(site, field,
           FormatString("%g is not %s; %g is used", double(value), contract.Describe().c_str(), double(fallback)));
    return fallback;
}

double Check(const StoredValueSite& site, const char* field, double value, const StoredValueContract& contract,
             double fallback)
{
    if (contract.Holds(value))
        return value;
    Refuse(site, field, FormatString("%g is not %s; %g is used", value, contract.Describe().c_str(), fallback));
    return fallback;
}

int Check(const StoredValueSite& site, const char* field, int value, const StoredValueContract& contract, int fallback)
{
    if (contract.Holds(value))
        return value;
    Refuse(site, field, FormatString("%d is not %s; %d is used", value, contract.Describe().c_str(), fallback));
    return fallback;
}

bool CheckComponents(const StoredValueSite& site, const char* field, float* components, int count,
                     const StoredValueContract& contract, const float* fallback)
{
    bool holds = true;
    for (int i = 0; i < count; ++i)
        holds = holds && contract.Holds(components[i]);
    if (holds)
        return true;
    core::string stored, used;
    for (int i = 0; i < count; ++i)
    {
        stored += FormatString(i == 0 ? "%g" : ", %g", double(components[i]));
        used += FormatString(i == 0 ? "%g" : ", %g", double(fallback[i]));
    }
    const core::string what = contract.min <= -1e300 && contract.max >= 1e300
                                  ? core::string("finite")
                                  : FormatString("%s in every component", contract.Describe().c_str());
    Refuse(site, field, FormatString("(%s) is not %s; (%s) is used", stored.c_str(), what.c_str(), used.c_str()));
    for (int i = 0; i < count; ++i)
        components[i] = fallback[i];
    return false;
}
} // namespace StoredValueCheck
