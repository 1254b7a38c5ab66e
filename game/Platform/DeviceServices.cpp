#include "game/Platform/DeviceServices.h"

#include "managed/engine/Application.h"
#include "managed/engine/SystemInfo.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace device_services
{
constexpr int32_t kIPhonePlayer = 8;

bool OnIos()
{
    return DazazEngine::Application::get_platform() == kIPhonePlayer;
}
} // namespace device_services

void DeviceServices::SetNoBackupFlag(System::String* path)
{
    if (device_services::OnIos())
        DazazEngine::iOS::Device::SetNoBackupFlag(path);
}

void DeviceServices::DefineClass(ro2ded::ClassBuilder<DeviceServices>& c)
{
    c.Name("Assembly-CSharp.dll", "", "DeviceServices").Method("SetNoBackupFlag", &DeviceServices::SetNoBackupFlag);
}
