#include "sdk/TallyKit/PemberrowchannelFactory.h"

#include <map>
#include <mutex>

#include "platform/ios/NSLog.h"

namespace pemberrow_factory
{
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::string, PemberrowSDKFactory::Maker>& Classes()
{
    static std::map<std::string, PemberrowSDKFactory::Maker> classes;
    return classes;
}
} // namespace pemberrow_factory

void PemberrowSDKFactory::registerClass(const std::string& name, Maker maker)
{
    std::lock_guard<std::mutex> hold(pemberrow_factory::Lock());
    pemberrow_factory::Classes()[name] = std::move(maker);
}

std::unique_ptr<PemberrowChannelSDK> PemberrowSDKFactory::createSdkWithName(const std::string& name)
{
    Maker maker;
    {
        std::lock_guard<std::mutex> hold(pemberrow_factory::Lock());
        auto it = pemberrow_factory::Classes().find(name);
        if (it != pemberrow_factory::Classes().end())
            maker = it->second;
    }
    if (!maker)
    {
        NSLog("can not find class %s", name.c_str());
        return nullptr;
    }
    return maker();
}
