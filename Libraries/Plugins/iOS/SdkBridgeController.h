#pragma once

#include <string>

// What the SDK entry points ask of the application delegate that bridges
// the game to the channel login SDK. The delegate lives in the app layer;
// the entry points reach it through this face.
class SdkBridgeController
{
public:
    virtual ~SdkBridgeController() = default;

    // Sends the stored SDK initialisation result again, when there is one.
    virtual void initsdk() = 0;
    virtual void login() = 0;
    virtual void logout() = 0;
    virtual void bindAccount() = 0;
    virtual void userCenter() = 0;
    virtual void submitRoleData(const std::string& json) = 0;
    virtual void showFeedBack(const std::string& json) = 0;
};
