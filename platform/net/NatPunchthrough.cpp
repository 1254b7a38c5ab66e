#include "platform/net/NatPunchthrough.h"

#include "platform/net/BitStream.h"

namespace net
{
namespace
{
// Queues a message on the peer as if the sender had sent it.
void Inject(Peer& peer, const SystemAddress& from, PeerGuid guid, const BitStream& stream)
{
    std::unique_ptr<Packet> packet(new Packet());
    packet->systemAddress = from;
    packet->guid = guid;
    packet->data.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    packet->length = uint32_t(packet->data.size());
    packet->bitSize = uint32_t(stream.GetNumberOfBitsUsed());
    peer.Deliver(std::move(packet));
}

void WriteAddress(BitStream& s, const SystemAddress& a)
{
    s.Write(uint32_t(~a.ip));
    s.Write(a.port);
}

bool ReadAddress(BitStream& s, SystemAddress& a)
{
    uint32_t ip = 0;
    uint16_t port = 0;
    if (!s.Read(ip) || !s.Read(port))
        return false;
    a.ip = ~ip;
    a.port = port;
    return true;
}
} // namespace

bool NatPunchthroughClient::OpenNat(PeerGuid target, const SystemAddress& facilitator)
{
    if (m_Peer == nullptr || !m_Peer->IsConnected(facilitator))
        return false;
    BitStream s;
    s.Write(uint8_t(kIdNatPunchRequest));
    s.Write(target.g);
    m_Pending = true;
    m_Facilitator = facilitator;
    m_Target = target;
    return m_Peer->Send(s, kHighPriority, kReliableOrdered, 0, facilitator, false);
}

bool NatPunchthroughClient::OnReceive(Peer& peer, Packet& packet)
{
    if (packet.length == 0 || packet.data[0] != kIdNatConnectAt)
        return false;
    BitStream in(packet.data.data(), packet.length);
    in.IgnoreBytes(1);
    uint8_t initiator = 0;
    SystemAddress other;
    uint64_t guid = 0;
    if (!in.Read(initiator) || !ReadAddress(in, other) || !in.Read(guid))
        return true; // damaged: dropped
    if (initiator != 0)
    {
        if (!m_Pending || packet.systemAddress != m_Facilitator || guid != m_Target.g)
            return true; // no introduction we asked for: dropped
        m_Pending = false;
    }
    // Only the initiator connects; on one host the connect answers at once.
    const bool reached = initiator == 0 || peer.IsConnected(other) ||
                         peer.Connect(other.ToString(false).c_str(), other.port, nullptr, 0);
    BitStream out;
    if (reached)
    {
        out.Write(uint8_t(kIdNatPunchthroughSucceeded));
        out.Write(initiator);
    }
    else
    {
        out.Write(uint8_t(kIdNatPunchthroughFailed));
        out.Write(initiator != 0);
    }
    Inject(peer, other, PeerGuid{guid}, out);
    return true;
}

bool NatPunchthroughServer::OnReceive(Peer& peer, Packet& packet)
{
    if (packet.length == 0 || packet.data[0] != kIdNatPunchRequest)
        return false;
    BitStream in(packet.data.data(), packet.length);
    in.IgnoreBytes(1);
    uint64_t target = 0;
    if (!in.Read(target))
        return true;
    const SystemAddress targetAddress = peer.GetSystemAddressFromGuid(PeerGuid{target});
    if (targetAddress.IsUnassigned())
    {
        BitStream out;
        out.Write(uint8_t(kIdNatTargetNotConnected));
        out.Write(target);
        peer.Send(out, kHighPriority, kReliableOrdered, 0, packet.systemAddress, false);
        return true;
    }
    for (int initiator = 0; initiator < 2; ++initiator)
    {
        const SystemAddress to = initiator != 0 ? packet.systemAddress : targetAddress;
        const SystemAddress other = initiator != 0 ? targetAddress : packet.systemAddress;
        const uint64_t otherGuid = initiator != 0 ? target : packet.guid.g;
        BitStream out;
        out.Write(uint8_t(kIdNatConnectAt));
        out.Write(uint8_t(initiator));
        WriteAddress(out, other);
        out.Write(otherGuid);
        peer.Send(out, kHighPriority, kReliableOrdered, 0, to, false);
    }
    return true;
}

bool NatTypeDetectionClient::DetectNatType(const SystemAddress& server)
{
    if (m_Peer == nullptr || !m_Peer->IsConnected(server))
        return false;
    BitStream s;
    s.Write(uint8_t(kIdNatTypeRequest));
    return m_Peer->Send(s, kHighPriority, kReliable, 0, server, false);
}

bool NatTypeDetectionServer::OnReceive(Peer& peer, Packet& packet)
{
    if (packet.length == 0 || packet.data[0] != kIdNatTypeRequest)
        return false;
    BitStream out;
    out.Write(uint8_t(kIdNatTypeDetectionResult));
    out.Write(m_Answer);
    peer.Send(out, kHighPriority, kReliable, 0, packet.systemAddress, false);
    return true;
}
} // namespace net
