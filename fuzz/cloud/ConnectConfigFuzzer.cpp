// Reads random text as the analytics configuration document the client
// downloads: its "connect" member into the client's configuration record and
// its "prefs" member into the remote-settings store.
#include <cstddef>
#include <cstdint>

#include "Runtime/Cloud/BaseDazazConnectClient.h"
#include "Runtime/Cloud/RemoteSettingsStore.h"
#include "fuzz/FuzzConsole.h"

namespace
{
// Starting registers the configuration listener; there is no handler.
class FuzzClient : public BaseDazazConnectClient
{
public:
    FuzzClient() : BaseDazazConnectClient(nullptr) { RequestState(kStateStarted); }
    CloudServiceHandler* CreateCloudServiceHandler() override { return nullptr; }
    void PostAppRunningEvent() override {}
    void Read(const core::string& text)
    {
        m_ConfigCallbacks->Dispatch(text);
        ApplyConfig();
        FillDispatchConfig(GetConfig());
    }
    ConfigCallbackMap& Registry() { return *m_ConfigCallbacks; }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    const core::string text(reinterpret_cast<const char*>(data), size, kMemString);
    FuzzClient client;
    RemoteSettingsStore store;
    store.RegisterListener(client.Registry());
    client.Read(text);
    dynamic_array<core::string> keys(kMemTempAlloc);
    store.GetKeys(keys);
    for (const core::string& key : keys)
        (void)store.GetString(key, store.GetInt(key, 0) == 0 ? key : core::string());
    store.UnregisterListener();
    return 0;
}
