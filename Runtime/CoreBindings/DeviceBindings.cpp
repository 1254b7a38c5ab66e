// The native side of "DazazEngine.iOS.Device": the backup exclusion of a file.

#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "platform/ios/NSURLBackupExclusion.h"

namespace DeviceBindingsDetail
{
bool SetNoBackupFlag(ScriptingStringPtr path)
{
    const core::string text = ScriptingStringToCoreString(path);
    return NSURLSetExcludedFromBackup(std::string(text.c_str(), text.size()));
}

const ScriptingInternalCall kDeviceCalls[] = {
    CORE_BINDING("DazazEngine.iOS.Device::SetNoBackupFlag", SetNoBackupFlag),
};
const InternalCallGroup kDeviceGroup("DazazEngine.iOS.Device", kDeviceCalls);
} // namespace DeviceBindingsDetail
