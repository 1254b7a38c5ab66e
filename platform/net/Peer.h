#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/BitStream.h"
#include "platform/net/MessageIds.h"
#include "platform/net/NetAddress.h"

namespace net
{
class Peer;

// One received datagram; owned by the peer until DeallocatePacket.
struct Packet
{
    SystemAddress systemAddress;
    PeerGuid guid;
    std::vector<uint8_t> data;
    uint32_t length = 0; // bytes
    uint32_t bitSize = 0;
    // Made by the kit (connection events, pongs, plug-in results) rather
    // than sent by a peer: a peer's bytes may start with any id.
    bool fromKit = true;
};

// What an RPC handler receives: the payload bits after the kit's RPC header.
struct RpcParameters
{
    const uint8_t* input = nullptr;
    uint32_t numberOfBitsOfData = 0;
    SystemAddress sender;
    uint64_t remoteTimestamp = 0; // 0 without a timestamp
    Peer* recipient = nullptr;
    void* userData = nullptr;
};
typedef void (*RpcHandler)(RpcParameters* parameters);

// A plug-in sees every packet before the application does; returning true
// keeps the packet from the receive queue.
class PeerPlugin
{
public:
    virtual ~PeerPlugin() = default;
    virtual void OnAttach(Peer& peer) { (void)peer; }
    virtual void OnDetach(Peer& peer) { (void)peer; }
    virtual bool OnReceive(Peer& peer, Packet& packet)
    {
        (void)peer;
        (void)packet;
        return false;
    }
};

// A peer of the kit. Peers of one process reach each other by address on
// 127.0.0.1 through in-process queues; port 0 at start-up takes a free one.
// Everything here may be called from any thread.
class Peer
{
public:
    static Peer* Create();
    static void Destroy(Peer* peer);
    // Milliseconds of the kit's monotonic clock.
    static uint64_t GetTimeMs();

    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool Startup(int maxConnections, uint16_t port);
    // Unconnected ping: the target sees message 1, the sender gets 28 (pong)
    // with the 64-bit send time after the id. False when no peer listens there.
    bool Ping(const char* host, uint16_t port);
    // Connections from a banned IPv4 address are answered with 22.
    void AddToBanList(uint32_t ip) { m_Banned.push_back(ip); }
    // A control for tests: while set, Connect refuses every request of this
    // started peer, as a kit whose socket cannot send does.
    void SetRefuseConnectRequests(bool refuse) { m_RefuseConnects = refuse; }

    void Shutdown(unsigned blockMilliseconds, uint8_t orderingChannel = 0, PacketPriority priority = kLowPriority);
    bool IsActive() const;
    // Whether a connection to the address is open.
    bool IsConnected(const SystemAddress& address) const;
    int NumberOfConnections() const;
    int GetMaximumIncomingConnections() const;

    void SetIncomingPassword(const char* password, int length);
    std::string GetIncomingPassword() const;
    void DisableSecurity() {}
    // Asks for a connection; the outcome arrives as a packet (14, 15, 18, 23).
    // False when the request cannot be made at all (not started, bad host,
    // every connection slot of this peer taken, refused by the test control).
    bool Connect(const char* host, uint16_t port, const char* password, int passwordLength, unsigned socketIndex = 0,
                 unsigned sendConnectionAttemptCount = 12, unsigned attemptIntervalMs = 500);
    void CloseConnection(const SystemAddress& address, bool sendNotification, uint8_t orderingChannel = 0,
                         PacketPriority priority = kLowPriority);

    Packet* Receive();
    void DeallocatePacket(Packet* packet);

    // Sends the stream's bytes to the address, or with broadcast to every
    // connection but that address. False when nothing could be queued.
    bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, uint8_t orderingChannel,
              const SystemAddress& address, bool broadcast);

    void RegisterRpc(const char* name, RpcHandler handler, void* userData = nullptr);
    // Sends message 11 with the RPC's name, optional timestamp and payload.
    // A relay address wraps it in 134 (target address) and sends it to
    // `address`, the relay. The timestamp is the kit's clock, or the given
    // time when it is not 0 (a relayed RPC keeps the one it came with).
    bool Rpc(const char* name, const BitStream* payload, PacketPriority priority, PacketReliability reliability,
             uint8_t orderingChannel, const SystemAddress& address, bool broadcast, bool includeTimestamp,
             const SystemAddress* relayTarget = nullptr, uint64_t timestampMs = 0);
    // Decodes an RPC message and calls its handler; the error text, or null.
    const char* HandleRpcPacket(const uint8_t* data, uint32_t length, const SystemAddress& sender);

    void AttachPlugin(PeerPlugin* plugin);
    void DetachPlugin(PeerPlugin* plugin);

    SystemAddress GetInternalId() const;
    PeerGuid GetGuid() const { return m_Guid; }
    SystemAddress GetSystemAddressFromGuid(PeerGuid guid) const;

    // Called by the network on the receiving peer.
    void Deliver(std::unique_ptr<Packet> packet);

private:
    friend class LoopbackNetwork;
    void PushLocked(const SystemAddress& from, PeerGuid guid, std::vector<uint8_t> bytes, uint32_t bits,
                    bool fromKit = true);
    void Push(const SystemAddress& from, PeerGuid guid, std::initializer_list<uint8_t> bytes);

    bool m_Active = false;
    int m_MaxConnections = 0;
    SystemAddress m_Address;
    PeerGuid m_Guid;
    std::string m_IncomingPassword;
    std::vector<SystemAddress> m_Connections;
    std::vector<uint32_t> m_Banned;
    bool m_RefuseConnects = false;
    std::deque<std::unique_ptr<Packet>> m_Queue;
    struct RpcEntry
    {
        RpcHandler handler;
        void* userData;
    };
    std::map<std::string, RpcEntry> m_Rpcs;
    std::vector<PeerPlugin*> m_Plugins;
    std::string m_LastRpcError;
};
} // namespace net
