// Reads random bytes as the JSON texts that cross the SDK bridge: the role
// data and the feedback request scripts hand the channel SDK
// (OrrinSdkController::ReadRoleData, showFeedBack) and the SDK's event the
// sample's receiver reads (HarbourSdkEvents::OnSdkCallback). The first byte
// picks the reader; the rest is the text. Text that is not the object asked
// for is refused; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Libraries/Plugins/iOS/SdkBridge/OrrinSdkController.h"
#include "fuzz/FuzzManagedRuntime.h"
#include "game/Harbour/HarbourSdkEvents.h"
#include "platform/channel-sdk/cls_SUserExtraData.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace sdk_json_fuzzer
{
OrrinSdkController* gController = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_managed_runtime::Start();
    sdk_json_fuzzer::gController = new OrrinSdkController();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;
    const std::string json(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3)
    {
    case 0:
    {
        cls_SUserExtraData role;
        OrrinSdkController::ReadRoleData(json, role);
        break;
    }
    case 1:
        sdk_json_fuzzer::gController->showFeedBack(json);
        break;
    default:
        ro2ded::New<HarbourSdkEvents>()->OnSdkCallback(System::String::New(json));
        break;
    }
    return 0;
}
