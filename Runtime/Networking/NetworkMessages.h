#pragma once

#include <vector>

#include "Runtime/Networking/NetworkViewID.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/utilities/GUID.h"
#include "platform/net/BitStream.h"
#include "platform/net/NetAddress.h"

// The messages the legacy layer sends between peers on top of the kit, with
// one writer and one reader each. Readers skip the id byte, check every count
// against the bits left and fail without side effects on short data.
enum NetworkMessageID : UInt8
{
    kStateUpdate = 127,
    kStateInitial = 128,
    kServerInit = 129,
    kRemoveRPCs = 130,
    kClientInit = 131,
    kClientInitThroughProxy = 132,
    kClientMessageThroughProxy = 133,
    kRelayToPeer = 134,
    kRelayedFromPeer = 135,
    kProxyInit = 136,
    kMasterServerRowID = 200,
    kMasterServerAddresses = 201,
    kMasterServerText = 202,
    kTesterListenPort = 253,
    kTesterFailedToReach = 254,
};

constexpr UInt32 kNetworkProtocolVersion = 1;
// The largest text a 202 may carry.
constexpr SInt32 kMaxMasterServerTextLength = 4096;

// Complemented IPv4 address in network order, then the port.
void WriteNetworkAddress(net::BitStream& stream, const net::SystemAddress& address);
bool ReadNetworkAddress(net::BitStream& stream, net::SystemAddress& address);

// 27, the 64-bit kit time, then the id; one 133 in front when sent through
// the proxy.
void WriteTimestampedId(net::BitStream& stream, UInt64 timeMs, UInt8 id, bool throughProxy);

struct ServerInitMessage
{
    UInt32 protocolVersion = kNetworkProtocolVersion;
    UInt32 serverPlayerIndex = 0;
    UInt32 assignedPlayerIndex = 0;
    UInt32 batchSize = 0;
    std::vector<UInt32> batches;

    void Write(net::BitStream& stream) const;
    bool Read(net::BitStream& stream);
};

struct RemoveRPCsMessage
{
    SInt32 playerIndex = -1;
    NetworkViewID viewID;
    UInt32 groupMask = 0;

    void Write(net::BitStream& stream) const;
    bool Read(net::BitStream& stream);
};

struct ClientInitMessage
{
    UInt32 protocolVersion = kNetworkProtocolVersion;
    void Write(net::BitStream& stream) const;
    bool Read(net::BitStream& stream);
};

// 136 both ways: the server asks with value 1; the proxy answers with its
// version and the relay port (0: none free).
struct ProxyInitRequest
{
    void Write(net::BitStream& stream) const;
};
struct ProxyInitAnswer
{
    UInt32 proxyVersion = 0;
    UInt16 relayPort = 0;
    bool Succeeded() const { return relayPort != 0; }
    void Write(net::BitStream& stream) const;
    bool Read(net::BitStream& stream);
};

struct ClientInitThroughProxyMessage
{
    net::SystemAddress serverAddress;
    core::string password;
    bool natPluginAttached = false;

    void Write(net::BitStream& stream) const;
    // Passwords longer than maxPassword bytes are refused.
    bool Read(net::BitStream& stream, size_t maxPassword = 4096);
};

// 134: the target, then the message for it as whole bytes.
void WriteRelayToPeer(net::BitStream& stream, const net::SystemAddress& target, const UInt8* message, size_t length);

// A 135 as received: the source and where the source's message lies.
struct RelayedFromPeer
{
    net::SystemAddress source;
    // The wrapped message starts here (offset 7).
    size_t messageOffset = 0;
    // The wrapped message's id: at 7, or at 16 after a timestamp prefix.
    UInt8 messageId = 0;
    bool Parse(const UInt8* data, size_t length);
};

struct MasterServerRowIDMessage
{
    UInt32 rowID = 0;
    void Write(net::BitStream& stream) const;
    bool Read(net::BitStream& stream);
};

struct MasterServerAddressesMessage
{
    net::SystemAddress masterServer;
    net::SystemAddress facilitator;
    void Write(net::BitStream& stream) const;
    bool Read(net::BitStream& stream);
};

struct MasterServerTextMessage
{
    core::string text;
    void Write(net::BitStream& stream) const;
    // Negative lengths, lengths above kMaxMasterServerTextLength and lengths
    // beyond the bytes there are refused.
    bool Read(net::BitStream& stream);
};

struct TesterListenPortMessage
{
    UInt32 port = 0;
    void Write(net::BitStream& stream) const;
    bool Read(net::BitStream& stream);
};
void WriteTesterFailedToReach(net::BitStream& stream);

// Payloads of the built-in RPCs (no id byte: the kit's RPC message carries them).
extern const char* const kRPCNetworkInstantiate;
extern const char* const kRPCReceiveViewIDBatch;
extern const char* const kRPCRequestViewIDBatch;
extern const char* const kRPCNetworkDestroy;

struct ReceiveViewIDBatchPayload
{
    UInt32 batchIndex = 0;
    void Write(net::BitStream& stream) const;
    bool Read(net::BitStream& stream);
};

struct NetworkDestroyPayload
{
    NetworkViewID viewID;
    void Write(net::BitStream& stream) const;
    bool Read(net::BitStream& stream);
};

struct NetworkInstantiatePayload
{
    // The most view ids one instantiation may carry.
    static constexpr SInt32 kMaxViewIDs = 4096;

    SInt32 group = 0;
    GUID prefab;
    UInt8 componentIndex = 255; // 255: the prefab's game object itself
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    std::vector<NetworkViewID> viewIDs;

    void Write(net::BitStream& stream) const;
    // The view-id count is checked against the bits left (16 at least each)
    // and kMaxViewIDs before anything is kept; negative counts are refused.
    bool Read(net::BitStream& stream);
};
