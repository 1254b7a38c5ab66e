#include "sdk/TallyKit/PemberrowChannelSDK.h"

#include "platform/ios/NSLog.h"

int32_t PemberrowChannelSDK::SdkInit(sdkInitConfigure&, UIApplication*, const UIApplicationOptions*)
{
    NSLog("sdk初始化");
    return 0;
}

int32_t PemberrowChannelSDK::SdkLogin()
{
    NSLog("sdk登录");
    return 0;
}

int32_t PemberrowChannelSDK::SdkLogout()
{
    NSLog("sdk注销");
    return 0;
}

void PemberrowChannelSDK::SdkSetdata(const std::string&, bool, bool)
{
    NSLog("sdk数据上传");
}

void PemberrowChannelSDK::extend()
{
    NSLog("sdk退出");
}
