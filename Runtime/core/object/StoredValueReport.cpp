#include "Runtime/core/object/StoredValueReport.h"

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/PersistentManager.h"
#include "Runtime/core/strings/FormatString.h"

core::string StoredFileBeingRead()
{
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->GetReadingPath() : core::string();
}

void ReportStoredValue(const Object& object, const char* field, const core::string& what,
                       const core::string& storedFile)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    core::string file = storedFile;
    if (file.empty() && manager != nullptr)
        file = manager->GetStoredPath(object.GetInstanceID());
    if (file.empty())
        file = "(not from a file)";
    ErrorString(FormatString("%s: %s '%s': %s%s%s", file.c_str(), object.GetClassName(), object.GetName(), field,
                             what.empty() ? "" : " ", what.c_str())
                    .c_str(),
                object.GetInstanceID());
}
