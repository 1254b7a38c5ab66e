#pragma once

#include <cstdint>

#include "platform/net/NetAddress.h"
#include "platform/net/Peer.h"

namespace net
{
// The kit's own messages between the NAT plug-ins and their servers.
enum NatMessageId : uint8_t
{
    kIdNatPunchRequest = 60, // client -> facilitator: 64-bit target guid
    kIdNatConnectAt = 61,    // facilitator -> both: initiator byte, other's address, other's guid
    kIdNatTypeRequest = 62,  // client -> detection server
};

// The client side of punch-through: asks the facilitator to bring this peer
// and the target together. The outcome reaches the application as a packet:
// 69 (target not known to the facilitator; carries its guid), 74 (succeeded;
// byte 1 non-zero when we initiated; sender = the target's address) or 73
// (failed; one bit: we initiated). An introduction that does not answer the
// request (another sender, another guid, none asked for) is dropped: no
// connection goes to an address a stranger names.
class NatPunchthroughClient : public PeerPlugin
{
public:
    bool OpenNat(PeerGuid target, const SystemAddress& facilitator);
    bool OnReceive(Peer& peer, Packet& packet) override;
    void OnAttach(Peer& peer) override { m_Peer = &peer; }
    void OnDetach(Peer&) override { m_Peer = nullptr; }

private:
    Peer* m_Peer = nullptr;
    // The introduction asked for: only the facilitator it went to may name
    // where to connect, and only for the target it was asked about.
    bool m_Pending = false;
    SystemAddress m_Facilitator;
    PeerGuid m_Target;
};

// The facilitator's side, for servers a test or tool runs: answers requests
// from its connected peers.
class NatPunchthroughServer : public PeerPlugin
{
public:
    bool OnReceive(Peer& peer, Packet& packet) override;
};

// NAT-type detection: the client asks, the server answers 108 with the type
// (0-4) in byte 1. On one host every peer sees the others directly: type 0.
class NatTypeDetectionClient : public PeerPlugin
{
public:
    bool DetectNatType(const SystemAddress& server);
    void OnAttach(Peer& peer) override { m_Peer = &peer; }
    void OnDetach(Peer&) override { m_Peer = nullptr; }

private:
    Peer* m_Peer = nullptr;
};

class NatTypeDetectionServer : public PeerPlugin
{
public:
    explicit NatTypeDetectionServer(uint8_t answer = 0) : m_Answer(answer) {}
    bool OnReceive(Peer& peer, Packet& packet) override;

private:
    uint8_t m_Answer;
};
} // namespace net
