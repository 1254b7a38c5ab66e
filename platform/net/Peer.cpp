/*
 * Links the peers of one process by moving packets straight into each other's queues, with no
 * socket involved. Startup enters a peer in a shared port registry; Connect records the link on
 * both sides, and Send then looks up the remote by port and queues a copy of the bytes there.
 * Receive drains the queue and offers a packet to the plug-ins before the application. RPC
 * messages travel as ordinary packets, and their receiver has to pass them to HandleRpcPacket. One
 * process-wide lock covers the registry, the connections and the queues.
 */
#include "platform/net/Peer.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/net/StringCompressor.h"

namespace net
{
// All peers of the process, by port on 127.0.0.1. One lock guards the
// registry and every peer's connections and queue, so a connect touching
// two peers cannot deadlock.
class LoopbackNetwork
{
public:
    static LoopbackNetwork& Get()
    {
        static LoopbackNetwork network;
        return network;
    }
    // Recursive because locked methods call others that lock again: Connect calls IsConnected, and
    // a plug-in run by Receive may call Send.
    std::recursive_mutex mutex;
    // The pointers are not owned. Startup adds an entry and Shutdown removes it, so a listed peer
    // is an active one.
    std::map<uint16_t, Peer*> peers;
    uint16_t nextPort = 40000;

    Peer* Find(const SystemAddress& address)
    {
        // Any other IP finds no peer, even when its port is registered.
        if (address.ip != 0x7F000001u)
            return nullptr;
        auto it = peers.find(address.port);
        return it != peers.end() ? it->second : nullptr;
    }
};

namespace
{
constexpr uint32_t kMaxRpcNameLength = 256;
// Starts at 1, so a guid of 0 belongs to no peer; Connect uses that for an attempt nobody
// answered.
std::atomic<uint64_t> gNextGuid{1};

typedef std::lock_guard<std::recursive_mutex> NetworkLock;
} // namespace

Peer* Peer::Create()
{
    return new Peer();
}

void Peer::Destroy(Peer* peer)
{
    delete peer;
}

uint64_t Peer::GetTimeMs()
{
    using namespace std::chrono;
    // Set by the first call, so times count from there and compare only within this process.
    static const steady_clock::time_point start = steady_clock::now();
    return uint64_t(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

Peer::Peer()
{
    m_Guid.g = gNextGuid.fetch_add(1);
}

Peer::~Peer()
{
    // Takes the peer out of the registry and out of its remotes' connection lists before its
    // memory goes; otherwise Find would return a dangling pointer.
    Shutdown(0);
}

bool Peer::Startup(int maxConnections, uint16_t port)
{
    LoopbackNetwork& network = LoopbackNetwork::Get();
    NetworkLock lock(network.mutex);
    // A second Startup keeps the port and connection limit of the first and still reports success.
    if (m_Active)
        return true;
    if (port == 0)
    {
        // Steps past taken ports. With nextPort at 40000 and both 40000 and 40001 taken, the
        // search picks 40002 and leaves 40003 as the next candidate.
        for (int tries = 0; tries < 20000 && network.peers.count(network.nextPort) != 0; ++tries)
            network.nextPort = network.nextPort >= 60000 ? 40000 : network.nextPort + 1;
        port = network.nextPort++;
    }
    // Covers a port asked for by number as well as a search that ended on a taken one.
    if (network.peers.count(port) != 0)
        return false;
    network.peers[port] = this;
    m_Address = SystemAddress::Loopback(port);
    // A negative limit counts as 0, which leaves the peer unable to open or accept a connection.
    m_MaxConnections = maxConnections < 0 ? 0 : maxConnections;
    m_Active = true;
    return true;
}

void Peer::Shutdown(unsigned blockMilliseconds, uint8_t orderingChannel, PacketPriority priority)
{
    (void)blockMilliseconds;
    (void)orderingChannel;
    (void)priority;
    LoopbackNetwork& network = LoopbackNetwork::Get();
    NetworkLock lock(network.mutex);
    if (!m_Active)
        return;
    // The remotes need this peer's address to drop their side of the link and to label the
    // notification, so m_Address is reset only after the loop and the registry erase. Connect
    // never links a peer to itself, so erasing from the other list cannot disturb this iteration.
    for (const SystemAddress& remote : m_Connections)
    {
        if (Peer* other = network.Find(remote))
        {
            other->m_Connections.erase(std::remove(other->m_Connections.begin(), other->m_Connections.end(), m_Address),
                                       other->m_Connections.end());
            other->Push(m_Address, m_Guid, {kIdDisconnectionNotification});
        }
    }
    m_Connections.clear();
    network.peers.erase(m_Address.port);
    m_Active = false;
    m_Address = SystemAddress();
    // Unread packets are dropped. RPCs, plug-ins, bans and the password stay for a later Startup.
    m_Queue.clear();
}

bool Peer::IsActive() const
{
    NetworkLock lock(LoopbackNetwork::Get().mutex);
    return m_Active;
}

bool Peer::IsConnected(const SystemAddress& address) const
{
    NetworkLock lock(LoopbackNetwork::Get().mutex);
    return std::find(m_Connections.begin(), m_Connections.end(), address) != m_Connections.end();
}

int Peer::NumberOfConnections() const
{
    NetworkLock lock(LoopbackNetwork::Get().mutex);
    return int(m_Connections.size());
}

int Peer::GetMaximumIncomingConnections() const
{
    NetworkLock lock(LoopbackNetwork::Get().mutex);
    return m_MaxConnections;
}

void Peer::SetIncomingPassword(const char* password, int length)
{
    NetworkLock lock(LoopbackNetwork::Get().mutex);
    m_IncomingPassword.assign(password != nullptr && length > 0 ? password : "", length > 0 ? size_t(length) : 0);
}

std::string Peer::GetIncomingPassword() const
{
    NetworkLock lock(LoopbackNetwork::Get().mutex);
    return m_IncomingPassword;
}

bool Peer::Connect(const char* host, uint16_t port, const char* password, int passwordLength, unsigned socketIndex,
                   unsigned sendConnectionAttemptCount, unsigned attemptIntervalMs)
{
    (void)socketIndex;
    (void)attemptIntervalMs;
    LoopbackNetwork& network = LoopbackNetwork::Get();
    NetworkLock lock(network.mutex);
    SystemAddress target;
    target.port = port;
    if (!m_Active || m_RefuseConnects || !target.SetFromText(host) || sendConnectionAttemptCount == 0)
        return false;
    Peer* other = network.Find(target);
    // A peer that dials its own address is treated like one that dials an empty port.
    if (other == nullptr || other == this)
    {
        // Every attempt went unanswered.
        Push(target, PeerGuid(), {kIdConnectionAttemptFailed});
        return true;
    }
    // Tested before the slot count, so a repeated request from a full peer reports the existing
    // connection instead of failing.
    if (IsConnected(target))
    {
        Push(target, other->m_Guid, {kIdAlreadyConnected});
        return true;
    }
    // No slot left for one more connection: the request cannot be made.
    if (int(m_Connections.size()) >= m_MaxConnections)
        return false;
    if (std::find(other->m_Banned.begin(), other->m_Banned.end(), m_Address.ip) != other->m_Banned.end())
    {
        Push(target, other->m_Guid, {kIdConnectionBanned});
        return true;
    }
    const std::string given(password != nullptr && passwordLength > 0 ? password : "",
                            passwordLength > 0 ? size_t(passwordLength) : 0);
    // Comes before the target's slot count: a wrong password given to a full peer is reported as a
    // wrong password.
    if (given != other->m_IncomingPassword)
    {
        Push(target, other->m_Guid, {kIdInvalidPassword});
        return true;
    }
    if (int(other->m_Connections.size()) >= other->m_MaxConnections)
    {
        Push(target, other->m_Guid, {kIdNoFreeIncomingConnections});
        return true;
    }
    // Both lists change under the same lock hold, so no other thread sees a link that exists on
    // one side only.
    m_Connections.push_back(target);
    other->m_Connections.push_back(m_Address);
    Push(target, other->m_Guid, {kIdConnectionAccepted});
    other->Push(m_Address, m_Guid, {kIdNewIncomingConnection});
    return true;
}

bool Peer::Ping(const char* host, uint16_t port)
{
    LoopbackNetwork& network = LoopbackNetwork::Get();
    NetworkLock lock(network.mutex);
    SystemAddress target;
    target.port = port;
    if (!m_Active || !target.SetFromText(host))
        return false;
    // Unlike Connect, this accepts the peer's own address; the peer then receives both the ping
    // and the pong.
    Peer* other = network.Find(target);
    if (other == nullptr)
        return false;
    BitStream ping;
    ping.Write(uint8_t(kIdUnconnectedPing));
    ping.Write(GetTimeMs());
    std::vector<uint8_t> bytes(ping.GetData(), ping.GetData() + ping.GetNumberOfBytesUsed());
    other->PushLocked(m_Address, m_Guid, bytes, uint32_t(ping.GetNumberOfBitsUsed()));
    // The target's packet has its own copy, so changing the id here turns the same 9 bytes (id and
    // 64-bit time) into the pong, with the send time kept.
    bytes[0] = kIdPong;
    PushLocked(target, other->m_Guid, bytes, uint32_t(ping.GetNumberOfBitsUsed()));
    return true;
}

void Peer::CloseConnection(const SystemAddress& address, bool sendNotification, uint8_t orderingChannel,
                           PacketPriority priority)
{
    (void)orderingChannel;
    (void)priority;
    LoopbackNetwork& network = LoopbackNetwork::Get();
    NetworkLock lock(network.mutex);
    auto it = std::find(m_Connections.begin(), m_Connections.end(), address);
    if (it == m_Connections.end())
        return;
    m_Connections.erase(it);
    if (Peer* other = network.Find(address))
    {
        other->m_Connections.erase(std::remove(other->m_Connections.begin(), other->m_Connections.end(), m_Address),
                                   other->m_Connections.end());
        // The remote hears of the closure either way; the flag only selects whether it reads as a
        // disconnection or as a lost connection. The closing side gets no packet.
        other->Push(m_Address, m_Guid, {sendNotification ? kIdDisconnectionNotification : kIdConnectionLost});
    }
}

Packet* Peer::Receive()
{
    NetworkLock lock(LoopbackNetwork::Get().mutex);
    // A packet taken by a plug-in leaves nothing to return, so the loop goes on to the next one;
    // null means the queue ran empty.
    while (!m_Queue.empty())
    {
        std::unique_ptr<Packet> packet = std::move(m_Queue.front());
        m_Queue.pop_front();
        bool taken = false;
        // Plug-ins are asked in the order they were attached, and the short circuit skips the rest
        // once one takes the packet. They run with the network lock held. A taken packet is freed
        // at the end of the pass.
        for (PeerPlugin* plugin : m_Plugins)
            taken = taken || plugin->OnReceive(*this, *packet);
        // Ownership passes to the caller, who ends it with DeallocatePacket.
        if (!taken)
            return packet.release();
    }
    return nullptr;
}

void Peer::DeallocatePacket(Packet* packet)
{
    delete packet;
}

// The caller must hold the network lock and know that this peer is active, since neither is tested
// here. Deliver takes the lock itself and drops the packet when the peer is not active.
void Peer::PushLocked(const SystemAddress& from, PeerGuid guid, std::vector<uint8_t> bytes, uint32_t bits, bool fromKit)
{
    std::unique_ptr<Packet> packet(new Packet());
    packet->fromKit = fromKit;
    packet->systemAddress = from;
    packet->guid = guid;
    packet->length = uint32_t(bytes.size());
    packet->bitSize = bits;
    packet->data = std::move(bytes);
    m_Queue.push_back(std::move(packet));
}

void Peer::Push(const SystemAddress& from, PeerGuid guid, std::initializer_list<uint8_t> bytes)
{
    PushLocked(from, guid, std::vector<uint8_t>(bytes), uint32_t(bytes.size() * 8));
}

void Peer::Deliver(std::unique_ptr<Packet> packet)
{
    NetworkLock lock(LoopbackNetwork::Get().mutex);
    if (m_Active)
        m_Queue.push_back(std::move(packet));
}

bool Peer::Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability,
                uint8_t orderingChannel, const SystemAddress& address, bool broadcast)
{
    (void)priority;
    (void)reliability;
    (void)orderingChannel;
    LoopbackNetwork& network = LoopbackNetwork::Get();
    NetworkLock lock(network.mutex);
    if (!m_Active || stream.GetNumberOfBitsUsed() == 0)
        return false;
    const std::vector<uint8_t> bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    bool sent = false;
    for (const SystemAddress& remote : m_Connections)
    {
        // With connections A, B and C and address B, a plain send reaches B and a broadcast
        // reaches A and C. An address that is not connected excludes nobody from a broadcast, but
        // a plain send to it returns false.
        if (broadcast ? remote == address : remote != address)
            continue;
        if (Peer* other = network.Find(remote))
        {
            other->PushLocked(m_Address, m_Guid, bytes, uint32_t(stream.GetNumberOfBitsUsed()), false);
            sent = true;
        }
    }
    return sent;
}

void Peer::RegisterRpc(const char* name, RpcHandler handler, void* userData)
{
    NetworkLock lock(LoopbackNetwork::Get().mutex);
    // Registering a name again replaces its handler and user data.
    m_Rpcs[name] = RpcEntry{handler, userData};
}

// Message 11: id, name, has-timestamp bit [, 64-bit time], 32-bit payload
// bit count, payload bits.
bool Peer::Rpc(const char* name, const BitStream* payload, PacketPriority priority, PacketReliability reliability,
               uint8_t orderingChannel, const SystemAddress& address, bool broadcast, bool includeTimestamp,
               const SystemAddress* relayTarget, uint64_t timestampMs)
{
    BitStream out;
    if (relayTarget != nullptr)
    {
        out.Write(uint8_t(134));
        out.Write(~relayTarget->ip);
        out.Write(relayTarget->port);
    }
    out.Write(uint8_t(kIdRpc));
    StringCompressor::Encode(name, out);
    out.Write(includeTimestamp);
    if (includeTimestamp)
        out.Write(timestampMs != 0 ? timestampMs : GetTimeMs());
    const uint32_t bits = payload != nullptr ? uint32_t(payload->GetNumberOfBitsUsed()) : 0;
    out.Write(bits);
    if (payload != nullptr)
        out.WriteStream(*payload);
    return Send(out, priority, reliability, orderingChannel, address, broadcast);
}

const char* Peer::HandleRpcPacket(const uint8_t* data, uint32_t length, const SystemAddress& sender)
{
    BitStream in(data, length);
    uint8_t id = 0;
    std::string name;
    bool hasTime = false;
    uint64_t time = 0;
    uint32_t bits = 0;
    // The fields are read in the order Rpc writes them, and the first failure stops the chain. The
    // last test keeps the copy loop below within the data; spare bits after the payload, such as
    // padding of the final byte, are accepted.
    if (!in.Read(id) || id != kIdRpc || !StringCompressor::Decode(name, kMaxRpcNameLength, in) || !in.Read(hasTime) ||
        (hasTime && !in.Read(time)) || !in.Read(bits) || bits > in.GetNumberOfUnreadBits())
        return "RPC packet is malformed";
    RpcEntry entry{};
    {
        NetworkLock lock(LoopbackNetwork::Get().mutex);
        auto it = m_Rpcs.find(name);
        if (it == m_Rpcs.end())
        {
            // The text lives in the peer, so the returned pointer is good only until the next
            // lookup error replaces it.
            m_LastRpcError = "RPC '" + name + "' is not registered";
            return m_LastRpcError.c_str();
        }
        // Copied so that the handler can run after this lock is released, and a new registration
        // meanwhile cannot alter the pair in use.
        entry = it->second;
    }
    if (entry.handler == nullptr)
    {
        m_LastRpcError = "RPC '" + name + "' has no handler";
        return m_LastRpcError.c_str();
    }
    // The payload starts at a bit offset: copy it to its own aligned buffer.
    BitStream payload;
    // For a three-letter name without a timestamp the payload starts at bit 8 + 16 + 24 + 1 + 32 =
    // 81, one bit into a byte.
    for (uint32_t i = 0; i < bits; ++i)
    {
        bool bit = false;
        in.ReadBit(bit);
        payload.WriteBit(bit);
    }
    RpcParameters parameters;
    // Points into the local payload stream, so a handler must copy whatever it needs after it
    // returns.
    parameters.input = payload.GetData();
    parameters.numberOfBitsOfData = bits;
    parameters.sender = sender;
    parameters.remoteTimestamp = hasTime ? time : 0;
    parameters.recipient = this;
    parameters.userData = entry.userData;
    entry.handler(&parameters);
    return nullptr;
}

void Peer::AttachPlugin(PeerPlugin* plugin)
{
    {
        NetworkLock lock(LoopbackNetwork::Get().mutex);
        // A plug-in already in the list is not added twice and gets no second OnAttach.
        if (std::find(m_Plugins.begin(), m_Plugins.end(), plugin) != m_Plugins.end())
            return;
        m_Plugins.push_back(plugin);
    }
    plugin->OnAttach(*this);
}

void Peer::DetachPlugin(PeerPlugin* plugin)
{
    {
        NetworkLock lock(LoopbackNetwork::Get().mutex);
        auto it = std::find(m_Plugins.begin(), m_Plugins.end(), plugin);
        if (it == m_Plugins.end())
            return;
        m_Plugins.erase(it);
    }
    // Called once the plug-in is off the list and this lock is released, so Receive no longer
    // picks it by then.
    plugin->OnDetach(*this);
}

SystemAddress Peer::GetInternalId() const
{
    NetworkLock lock(LoopbackNetwork::Get().mutex);
    return m_Address;
}

SystemAddress Peer::GetSystemAddressFromGuid(PeerGuid guid) const
{
    LoopbackNetwork& network = LoopbackNetwork::Get();
    NetworkLock lock(network.mutex);
    for (const SystemAddress& remote : m_Connections)
    {
        // Connections store addresses only, so the guid is read from the registered peer. A guid
        // without an open connection yields the unassigned address.
        if (Peer* other = network.Find(remote); other != nullptr && other->m_Guid == guid)
            return remote;
    }
    return SystemAddress();
}
} // namespace net
