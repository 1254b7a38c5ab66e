#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sdk/TallyKit/PemberrowChannelSDK.h"

// Makes channel objects by class name. Channel classes register under their
// name (a later registration of the name replaces the earlier one).
class PemberrowSDKFactory
{
public:
    typedef std::function<std::unique_ptr<PemberrowChannelSDK>()> Maker;

    static void registerClass(const std::string& name, Maker maker);
    // A new object on every call; null, logged, when no class has the name.
    static std::unique_ptr<PemberrowChannelSDK> createSdkWithName(const std::string& name);
};

// Registers a channel class from a file-scope object.
struct PemberrowChannelRegistration
{
    PemberrowChannelRegistration(const char* name, PemberrowSDKFactory::Maker maker)
    {
        PemberrowSDKFactory::registerClass(name, std::move(maker));
    }
};
