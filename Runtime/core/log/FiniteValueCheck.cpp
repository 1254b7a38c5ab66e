#include "Runtime/core/log/FiniteValueCheck.h"

#include <cmath>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/strings/FormatString.h"

namespace
{
template <typename T>
bool CheckComponents(const char* member, const char* objectName, const T* components, int count, int instanceID)
{
    bool finite = true;
    for (int i = 0; i < count; ++i)
        finite = finite && std::isfinite(components[i]);
    if (finite)
        return true;
    // One bound per member, as for the value contracts: the object's name and
    // the values are not part of the kind, so a flood of timers or objects
    // each refused by the same member is one kind of line.
    const core::string kind = FormatString("%s: values that are not finite", member != nullptr ? member : "");
    if (!LogRepeatAllowsKind(kind.c_str(), kLogTypeWarning))
        return false;
    core::string values;
    for (int i = 0; i < count; ++i)
        values += FormatString(i == 0 ? "%g" : ", %g", double(components[i]));
    core::string text = member != nullptr ? member : "";
    if (objectName != nullptr && objectName[0] != '\0')
        text += FormatString(" of '%s'", objectName);
    text += FormatString(" is left unchanged: (%s) is not finite", values.c_str());
    WarningString(text.c_str(), instanceID);
    return false;
}
} // namespace

bool CheckFiniteValue(const char* member, const char* objectName, const float* components, int count, int instanceID)
{
    return CheckComponents(member, objectName, components, count, instanceID);
}

bool CheckFiniteValue(const char* member, const char* objectName, const double* components, int count, int instanceID)
{
    return CheckComponents(member, objectName, components, count, instanceID);
}
