/*
 * Runs one connection test against a remote tester through a peer of its own and turns the answer
 * into a result code. Start connects; Update then drains the peer's packets, and an accepted
 * connection makes it send the test request that m_State selects. Finish stores the result, goes
 * idle and shuts the peer down, and later Updates just return the stored result. ReportReached
 * ends the test from outside the packet loop.
 */
#include "Runtime/Networking/ConnectionTester.h"

#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/core/log/LogMessage.h"
#include "platform/net/Peer.h"

namespace
{
constexpr double kTestTimeoutSeconds = 60.0;
constexpr unsigned kShutdownBlockMs = 200;
} // namespace

ConnectionTester::ConnectionTester(NetworkManager& manager, const net::SystemAddress& tester, int state)
    : m_Manager(manager), m_Result(kUndetermined), m_State(state), m_Peer(net::Peer::Create()), m_TesterAddress(tester),
      m_StartTime(0.0)
{
    m_Peer->AttachPlugin(&m_NatTypeDetection);
}

ConnectionTester::~ConnectionTester()
{
    // The plugin is a member of this object, so it is detached while both it and the peer still
    // exist.
    m_Peer->DetachPlugin(&m_NatTypeDetection);
    net::Peer::Destroy(m_Peer);
}

// True only means that the attempt has begun; its outcome arrives as a packet in Update. The time
// must come from the same clock as the one passed to Update, which measures the timeout from it.
bool ConnectionTester::Start(double now)
{
    m_StartTime = now;
    const std::string host = m_TesterAddress.ToString(false);
    if (!m_Peer->Startup(1, 0) || !m_Peer->Connect(host.c_str(), m_TesterAddress.port, "", 0))
    {
        Finish(kFailed);
        return false;
    }
    return true;
}

void ConnectionTester::Finish(int result)
{
    m_Result = result;
    m_State = kIdle;
    m_Peer->Shutdown(kShutdownBlockMs, 0, net::kLowPriority);
}

void ConnectionTester::ReportReached()
{
    Finish(kPublicIPIsConnectable);
}

int ConnectionTester::Update(double now)
{
    // The bound is strict: a test started at 100.0 still runs at 160.0 and times out at the first
    // Update after that.
    if (m_State > 0 && now - m_StartTime > kTestTimeoutSeconds)
    {
        LogString("Timeout during connection test");
        // The failure stays the result: the manager reads it every frame.
        m_Result = kFailed;
        m_State = kIdle;
        return m_Result;
    }
    if (!m_Peer->IsActive() || m_State <= 0)
        return m_Result;
    const std::string tester = m_TesterAddress.ToString();
    while (net::Packet* packet = m_Peer->Receive())
    {
        // An empty packet has no id byte to read; -1 sends it to the default case.
        const int id = packet->length > 0 ? packet->data[0] : -1;
        switch (id)
        {
        // An existing connection serves as well as a new one, so the request is sent either way.
        case net::kIdAlreadyConnected:
            m_Manager.NetworkInfo("Already connected to connection tester, attempting to trigger new test.");
            [[fallthrough]];
        case net::kIdConnectionAccepted:
            SendTestRequest();
            break;
        case net::kIdConnectionAttemptFailed:
            m_Manager.NetworkInfo("Failed to connect to connection tester at %s", tester.c_str());
            Finish(kFailed);
            break;
        case net::kIdNoFreeIncomingConnections:
            m_Manager.NetworkError("The connection tester is not accepting new connections, test finished.");
            Finish(kFailed);
            break;
        case net::kIdDisconnectionNotification:
            m_Manager.NetworkInfo("Disconnected from connection tester.");
            Finish(kFailed);
            break;
        case net::kIdConnectionLost:
            m_Manager.NetworkError("Lost connection to connection tester.");
            Finish(kFailed);
            break;
        case net::kIdConnectionBanned:
            m_Manager.NetworkInfo("The connection tester has banned this connection.");
            Finish(kFailed);
            break;
        case net::kIdNatTypeDetectionResult:
        {
            // Indexed by the NAT type in the packet's second byte, so the order is part of the
            // protocol: type 3 gives kLimitedNATPunchthroughPortRestricted. A packet too short to
            // hold a type yields -1 and fails the range check.
            static const int kByNatType[] = {kPublicIPIsConnectable, kNATpunchthroughFullCone,
                                             kNATpunchthroughAddressRestrictedCone,
                                             kLimitedNATPunchthroughPortRestricted, kLimitedNATPunchthroughSymmetric};
            const int type = packet->length >= 2 ? packet->data[1] : -1;
            if (type >= 0 && type < 5)
                Finish(kByNatType[type]);
            else
            {
                m_Manager.NetworkError("Connection Tester returned invalid NAT type.");
                Finish(kFailed);
            }
            break;
        }
        case kTesterFailedToReach:
            Finish(kPublicIPPortBlocked);
            break;
        default:
            m_Manager.NetworkInfo("Received invalid message type %d from connection tester at %s", id, tester.c_str());
            break;
        }
        // The cases leave the switch with break and not with return, so that the packet is always
        // handed back here.
        m_Peer->DeallocatePacket(packet);
        // A finished test shut the peer down, which dropped its queue.
        if (!m_Peer->IsActive())
            break;
    }
    return m_Result;
}

// Needs an open connection, so it is called from the connected cases only. A NAT test is left to
// the plugin, whose verdict comes back to Update as a packet. The other test sends a port, and a
// failure comes back as kTesterFailedToReach.
void ConnectionTester::SendTestRequest()
{
    if (m_State == kNatTypeTest)
    {
        m_Manager.NetworkInfo("Starting NAT connection test.");
        m_NatTypeDetection.DetectNatType(m_TesterAddress);
        return;
    }
    TesterListenPortMessage request;
    // The port under test is the manager's listen port, not one of this object's own peer.
    request.port = m_Manager.GetListenPort();
    net::BitStream out;
    request.Write(out);
    m_Peer->Send(out, net::kHighPriority, net::kReliable, 0, m_TesterAddress, false);
    m_Manager.NetworkInfo("Connection Tester requesting test on external IP and port %d", int(request.port));
}
