#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}
struct ByteBuffer;

using SettingsTextMap = System::Collections::Generic::Dictionary<System::String*, System::String*>;
using SettingsIntList = System::Collections::Generic::List<int32_t>;

// What the connection and the message builders read about the server and the
// client. They go through this interface only, so scripts may hand in their
// own source.
struct ConnectionSettingsSource : System::Object
{
    static inline ro2ded::VirtualSlot<uint32_t()> get_helloSizeSlot;
    static inline ro2ded::VirtualSlot<System::String*()> get_hostSlot;
    static inline ro2ded::VirtualSlot<void(System::String*)> set_hostSlot;
    static inline ro2ded::VirtualSlot<int32_t()> get_portSlot;
    static inline ro2ded::VirtualSlot<void(int32_t)> set_portSlot;
    static inline ro2ded::VirtualSlot<int32_t()> get_connectTimeoutHintSlot;
    static inline ro2ded::VirtualSlot<SettingsIntList*()> get_addressSwitchListSlot;
    static inline ro2ded::VirtualSlot<uint32_t()> get_handshakeValueSlot;
    static inline ro2ded::VirtualSlot<ByteBuffer*()> get_clientNonceSlot;
    static inline ro2ded::VirtualSlot<int32_t()> get_heartbeatHintSlot;
    static inline ro2ded::VirtualSlot<SettingsTextMap*()> get_handshakeParamsSlot;
    static inline ro2ded::VirtualSlot<SettingsTextMap*()> get_textParamsSlot;
    static inline ro2ded::VirtualSlot<System::String*()> get_clientTagSlot;
    static inline ro2ded::VirtualSlot<uint32_t()> get_peerRouteSlot;
    static inline ro2ded::VirtualSlot<uint32_t()> get_selfRouteSlot;
    static inline ro2ded::VirtualSlot<void(uint32_t)> set_peerRouteSlot;
    static inline ro2ded::VirtualSlot<void(uint32_t)> set_selfRouteSlot;
    static inline ro2ded::VirtualSlot<void(System::String*)> set_redirectHostSlot;
    static inline ro2ded::VirtualSlot<System::String*()> get_redirectHostSlot;
    static inline ro2ded::VirtualSlot<void(int32_t)> set_redirectPortSlot;
    static inline ro2ded::VirtualSlot<int32_t()> get_redirectPortSlot;
    static inline ro2ded::VirtualSlot<void(bool)> set_addressSwitchSlot;
    static inline ro2ded::VirtualSlot<void(System::String*)> set_keyPrefixSlot;
    static inline ro2ded::VirtualSlot<System::String*()> get_keyPrefixSlot;

    uint32_t get_helloSize() { return get_helloSizeSlot(this); }
    System::String* get_host() { return get_hostSlot(this); }
    void set_host(System::String* value) { set_hostSlot(this, value); }
    int32_t get_port() { return get_portSlot(this); }
    void set_port(int32_t value) { set_portSlot(this, value); }
    int32_t get_connectTimeoutHint() { return get_connectTimeoutHintSlot(this); }
    SettingsIntList* get_addressSwitchList() { return get_addressSwitchListSlot(this); }
    uint32_t get_handshakeValue() { return get_handshakeValueSlot(this); }
    ByteBuffer* get_clientNonce() { return get_clientNonceSlot(this); }
    int32_t get_heartbeatHint() { return get_heartbeatHintSlot(this); }
    SettingsTextMap* get_handshakeParams() { return get_handshakeParamsSlot(this); }
    SettingsTextMap* get_textParams() { return get_textParamsSlot(this); }
    System::String* get_clientTag() { return get_clientTagSlot(this); }
    uint32_t get_peerRoute() { return get_peerRouteSlot(this); }
    uint32_t get_selfRoute() { return get_selfRouteSlot(this); }
    void set_peerRoute(uint32_t value) { set_peerRouteSlot(this, value); }
    void set_selfRoute(uint32_t value) { set_selfRouteSlot(this, value); }
    void set_redirectHost(System::String* value) { set_redirectHostSlot(this, value); }
    System::String* get_redirectHost() { return get_redirectHostSlot(this); }
    void set_redirectPort(int32_t value) { set_redirectPortSlot(this, value); }
    int32_t get_redirectPort() { return get_redirectPortSlot(this); }
    void set_addressSwitch(bool value) { set_addressSwitchSlot(this, value); }
    void set_keyPrefix(System::String* value) { set_keyPrefixSlot(this, value); }
    System::String* get_keyPrefix() { return get_keyPrefixSlot(this); }

    static void DefineClass(ro2ded::ClassBuilder<ConnectionSettingsSource>& c);
};

// The process-wide settings object with its defaults; filled by the
// server-list loader, the server's login replies and scripts.
struct ConnectionSettings : ConnectionSettingsSource
{
    System::String* redirectHost = nullptr;
    int32_t redirectPort = 0;
    uint32_t helloSize = 65536;
    System::String* host = nullptr;
    int32_t port = 443;
    bool addressSwitch = true;
    uint32_t selfRoute = 0;
    uint32_t peerRoute = 0;
    System::String* keyPrefix = nullptr;

    // The fixed texts of the settings, shared with whoever must match them.
    static constexpr const char* kDefaultHost = "127.0.0.1";
    static constexpr const char* kClientTag = "dazaz-client";
    static constexpr const char* kParamsKey = "clientTag";
    static constexpr const char* kNonceAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

    ConnectionSettings();

    uint32_t GetHelloSize() { return helloSize; }
    System::String* GetHost() { return host; }
    void SetHost(System::String* value) { host = value; }
    int32_t GetPort() { return port; }
    void SetPort(int32_t value) { port = value; }
    int32_t GetConnectTimeoutHint() { return 5000; }
    SettingsIntList* GetAddressSwitchList();
    uint32_t GetHandshakeValue() { return 0; }
    ByteBuffer* GetClientNonce();
    int32_t GetHeartbeatHint() { return 3000; }
    SettingsTextMap* GetHandshakeParams();
    SettingsTextMap* GetTextParams();
    System::String* GetClientTag();
    uint32_t GetPeerRoute() { return peerRoute; }
    uint32_t GetSelfRoute() { return selfRoute; }
    void SetPeerRoute(uint32_t value) { peerRoute = value; }
    void SetSelfRoute(uint32_t value) { selfRoute = value; }
    void SetRedirectHost(System::String* value) { redirectHost = value; }
    System::String* GetRedirectHost() { return redirectHost; }
    void SetRedirectPort(int32_t value) { redirectPort = value; }
    int32_t GetRedirectPort() { return redirectPort; }
    void SetAddressSwitch(bool value) { addressSwitch = value; }
    void SetKeyPrefix(System::String* value) { keyPrefix = value; }
    System::String* GetKeyPrefix() { return keyPrefix; }

    static void DefineClass(ro2ded::ClassBuilder<ConnectionSettings>& c);
};

// Where the connection code finds the shared settings.
struct NetContext : System::Object
{
    static inline ConnectionSettingsSource* settings = nullptr;

    // The shared settings, created with the defaults on first use.
    static ConnectionSettingsSource* get_Settings();

    static void DefineClass(ro2ded::ClassBuilder<NetContext>& c);
};
