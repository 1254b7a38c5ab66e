/*
 * Passes script calls straight to the native imports and registers the methods under the names
 * scripts use. The class keeps no state: it does not record that Init ran, so the order of calls
 * is left to the caller. Text arguments and results go through unchanged, and only the logout and
 * the two queries shape their own return value.
 */
#include "game/Platform/SdkBridge.h"

#include "game/Platform/SdkNativeImports.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

void SdkBridge::Init()
{
    SdkNativeImports::__spsdk_init();
}

void SdkBridge::Login()
{
    SdkNativeImports::__spsdk_login();
}

// The 0 is fixed and says nothing about whether the logout succeeded.
int32_t SdkBridge::Logout()
{
    SdkNativeImports::__spsdk_logout();
    return 0;
}

void SdkBridge::BindAccount()
{
    SdkNativeImports::__spsdk_bindAccount();
}

void SdkBridge::UserCenter()
{
    SdkNativeImports::__spsdk_userCenter();
}

// The text is neither parsed nor checked for null here, so the caller answers for its form.
void SdkBridge::SubmitRoleData(System::String* json)
{
    SdkNativeImports::__spsdk_submitRoleData(json);
}

void SdkBridge::FeedBack(System::String* json)
{
    SdkNativeImports::__feedBack(json);
}

// Nothing is cached: every call asks the import again, and a null result would reach the caller as
// null.
System::String* SdkBridge::GetChannelName()
{
    return SdkNativeImports::__spsdk_getChannelName();
}

System::String* SdkBridge::GetPlatformChannelName()
{
    return SdkNativeImports::__spsdk_getPlatformChannelName();
}

System::String* SdkBridge::GetSubChannel()
{
    return SdkNativeImports::__spsdk_getSubChannel();
}

System::String* SdkBridge::GetDisplayName()
{
    return SdkNativeImports::__spsdk_getDisplayName();
}

// The import's answer is a number, and any non-zero value counts as true: 0 gives false, 1 or 2
// gives true.
bool SdkBridge::StubQuery1()
{
    return SdkNativeImports::__spsdk_stubQuery1() != 0;
}

bool SdkBridge::StubQuery2()
{
    return SdkNativeImports::__spsdk_stubQuery2() != 0;
}

void SdkBridge::StubAction()
{
    SdkNativeImports::__spsdk_stubAction();
}

// Returns the shared empty string, not null, without calling an import.
System::String* SdkBridge::StubEmptyText()
{
    return System::String::Empty();
}

void SdkBridge::DefineClass(ro2ded::ClassBuilder<SdkBridge>& c)
{
    using B = SdkBridge;
    // The compiler checks the method addresses but not the quoted names, so a renamed method still
    // builds with its old name here. Keep each pair in step, and change a quoted name only
    // together with the code that looks it up.
    c.Name("Assembly-CSharp.dll", "", "SdkBridge")
        .Method("Init", &B::Init)
        .Method("Login", &B::Login)
        .Method("Logout", &B::Logout)
        .Method("BindAccount", &B::BindAccount)
        .Method("UserCenter", &B::UserCenter)
        .Method("SubmitRoleData", &B::SubmitRoleData)
        .Method("FeedBack", &B::FeedBack)
        .Method("GetChannelName", &B::GetChannelName)
        .Method("GetPlatformChannelName", &B::GetPlatformChannelName)
        .Method("GetSubChannel", &B::GetSubChannel)
        .Method("GetDisplayName", &B::GetDisplayName)
        .Method("StubQuery1", &B::StubQuery1)
        .Method("StubQuery2", &B::StubQuery2)
        .Method("StubAction", &B::StubAction)
        .Method("StubEmptyText", &B::StubEmptyText)
        .Method("StubOne", &B::StubOne)
        .Method("StubZero1", &B::StubZero1)
        .Method("StubZero2", &B::StubZero2)
        .Method("StubCheckTextNumber", &B::StubCheckTextNumber)
        .Method("StubCheckText", &B::StubCheckText)
        .Method("StubVoid1", &B::StubVoid1)
        .Method("StubVoid2", &B::StubVoid2)
        .Method("StubVoid3", &B::StubVoid3)
        .Method("StubVoid4", &B::StubVoid4)
        .Method("StubVoid5", &B::StubVoid5)
        .Method("StubVoid6", &B::StubVoid6)
        .Method("StubText1", &B::StubText1)
        .Method("StubText2", &B::StubText2)
        .Method("StubText3", &B::StubText3)
        .Method("StubText4", &B::StubText4)
        .Method("StubTexts", &B::StubTexts)
        .Method("StubOneOrTwoTexts", &B::StubOneOrTwoTexts)
        .Method("Prepare", &B::Prepare);
}
