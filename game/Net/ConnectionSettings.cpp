#include "game/Net/ConnectionSettings.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <random>
#include <string>

#include "game/Core/ByteBuffer.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

void ConnectionSettingsSource::DefineClass(ro2ded::ClassBuilder<ConnectionSettingsSource>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ConnectionSettingsSource")
        .Interface()
        .AbstractMethod("get_helloSize", get_helloSizeSlot)
        .AbstractMethod("get_host", get_hostSlot)
        .AbstractMethod("set_host", set_hostSlot)
        .AbstractMethod("get_port", get_portSlot)
        .AbstractMethod("set_port", set_portSlot)
        .AbstractMethod("get_connectTimeoutHint", get_connectTimeoutHintSlot)
        .AbstractMethod("get_addressSwitchList", get_addressSwitchListSlot)
        .AbstractMethod("get_handshakeValue", get_handshakeValueSlot)
        .AbstractMethod("get_clientNonce", get_clientNonceSlot)
        .AbstractMethod("get_heartbeatHint", get_heartbeatHintSlot)
        .AbstractMethod("get_handshakeParams", get_handshakeParamsSlot)
        .AbstractMethod("get_textParams", get_textParamsSlot)
        .AbstractMethod("get_clientTag", get_clientTagSlot)
        .AbstractMethod("get_peerRoute", get_peerRouteSlot)
        .AbstractMethod("get_selfRoute", get_selfRouteSlot)
        .AbstractMethod("set_peerRoute", set_peerRouteSlot)
        .AbstractMethod("set_selfRoute", set_selfRouteSlot)
        .AbstractMethod("set_redirectHost", set_redirectHostSlot)
        .AbstractMethod("get_redirectHost", get_redirectHostSlot)
        .AbstractMethod("set_redirectPort", set_redirectPortSlot)
        .AbstractMethod("get_redirectPort", get_redirectPortSlot)
        .AbstractMethod("set_addressSwitch", set_addressSwitchSlot)
        .AbstractMethod("set_keyPrefix", set_keyPrefixSlot)
        .AbstractMethod("get_keyPrefix", get_keyPrefixSlot);
}

ConnectionSettings::ConnectionSettings()
    : redirectHost(System::String::New(kDefaultHost)), host(System::String::New(kDefaultHost)),
      keyPrefix(System::String::New(""))
{
}

SettingsIntList* ConnectionSettings::GetAddressSwitchList()
{
    auto* list = ro2ded::New<SettingsIntList>();
    list->Add(addressSwitch ? 1 : 0);
    return list;
}

ByteBuffer* ConnectionSettings::GetClientNonce()
{
    // A new generator seeded from the clock at every read: two reads in one
    // clock tick may give the same text.
    const size_t alphabetLength = std::strlen(kNonceAlphabet);
    std::mt19937 random(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<size_t> pick(0, alphabetLength - 1);
    std::string text;
    for (int i = 0; i < 16; ++i)
        text.push_back(kNonceAlphabet[pick(random)]);
    auto* buffer = ro2ded::New<ByteBuffer>();
    buffer->WriteUtf8(System::String::New(text));
    return buffer;
}

SettingsTextMap* ConnectionSettings::GetHandshakeParams()
{
    auto* map = ro2ded::New<SettingsTextMap>();
    map->Add(System::String::New(kParamsKey), GetClientTag());
    return map;
}

SettingsTextMap* ConnectionSettings::GetTextParams()
{
    return GetHandshakeParams();
}

System::String* ConnectionSettings::GetClientTag()
{
    return System::String::New(kClientTag);
}

void ConnectionSettings::DefineClass(ro2ded::ClassBuilder<ConnectionSettings>& c)
{
    using S = ConnectionSettingsSource;
    using C = ConnectionSettings;
    c.Name("Assembly-CSharp.dll", "", "ConnectionSettings")
        .Parent<System::Object>()
        .Implements<ConnectionSettingsSource>()
        .Constructor<>()
        .Field("redirectHost", &C::redirectHost, ro2ded::kFieldPrivate)
        .Field("redirectPort", &C::redirectPort, ro2ded::kFieldPrivate)
        .Field("helloSize", &C::helloSize, ro2ded::kFieldPrivate)
        .Field("host", &C::host, ro2ded::kFieldPrivate)
        .Field("port", &C::port, ro2ded::kFieldPrivate)
        .Field("addressSwitch", &C::addressSwitch, ro2ded::kFieldPrivate)
        .Field("selfRoute", &C::selfRoute, ro2ded::kFieldPrivate)
        .Field("peerRoute", &C::peerRoute, ro2ded::kFieldPrivate)
        .Field("keyPrefix", &C::keyPrefix, ro2ded::kFieldPrivate)
        .Override(S::get_helloSizeSlot, &C::GetHelloSize)
        .Override(S::get_hostSlot, &C::GetHost)
        .Override(S::set_hostSlot, &C::SetHost)
        .Override(S::get_portSlot, &C::GetPort)
        .Override(S::set_portSlot, &C::SetPort)
        .Override(S::get_connectTimeoutHintSlot, &C::GetConnectTimeoutHint)
        .Override(S::get_addressSwitchListSlot, &C::GetAddressSwitchList)
        .Override(S::get_handshakeValueSlot, &C::GetHandshakeValue)
        .Override(S::get_clientNonceSlot, &C::GetClientNonce)
        .Override(S::get_heartbeatHintSlot, &C::GetHeartbeatHint)
        .Override(S::get_handshakeParamsSlot, &C::GetHandshakeParams)
        .Override(S::get_textParamsSlot, &C::GetTextParams)
        .Override(S::get_clientTagSlot, &C::GetClientTag)
        .Override(S::get_peerRouteSlot, &C::GetPeerRoute)
        .Override(S::get_selfRouteSlot, &C::GetSelfRoute)
        .Override(S::set_peerRouteSlot, &C::SetPeerRoute)
        .Override(S::set_selfRouteSlot, &C::SetSelfRoute)
        .Override(S::set_redirectHostSlot, &C::SetRedirectHost)
        .Override(S::get_redirectHostSlot, &C::GetRedirectHost)
        .Override(S::set_redirectPortSlot, &C::SetRedirectPort)
        .Override(S::get_redirectPortSlot, &C::GetRedirectPort)
        .Override(S::set_addressSwitchSlot, &C::SetAddressSwitch)
        .Override(S::set_keyPrefixSlot, &C::SetKeyPrefix)
        .Override(S::get_keyPrefixSlot, &C::GetKeyPrefix);
}

namespace
{
std::mutex g_SettingsLock;
}

ConnectionSettingsSource* NetContext::get_Settings()
{
    // The receive thread and the main thread may both make the first read.
    std::lock_guard<std::mutex> lock(g_SettingsLock);
    if (settings == nullptr)
        settings = ro2ded::New<ConnectionSettings>();
    return settings;
}

void NetContext::DefineClass(ro2ded::ClassBuilder<NetContext>& c)
{
    c.Name("Assembly-CSharp.dll", "", "NetContext").Method("get_Settings", &NetContext::get_Settings);
}
