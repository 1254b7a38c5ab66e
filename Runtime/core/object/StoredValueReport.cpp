#include "Runtime/core/object/StoredValueReport.h"

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/PersistentManager.h"
#include "Runtime/core/strings/FormatString.h"

void ReportStoredValue(const Object& object, const char* field, const core::string& what)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    core::string file = manager != nullptr ? manager->GetStoredPath(object.GetInstanceID()) : core::string();
    if (file.empty())
        file = "(not from a file)";
    ErrorString(
        FormatString("%s: %s '%s': %s %s", file.c_str(), object.GetClassName(), object.GetName(), field, what.c_str())
            .c_str(),
        object.GetInstanceID());
}
