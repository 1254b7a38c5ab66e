#pragma once

#include "platform/net/NatPunchthrough.h"
#include "platform/net/NetAddress.h"

class NetworkManager;
namespace net
{
class Peer;
}

// One connectivity test on a peer of its own: the kit's NAT type detection
// against the tester, or a public-address test in which the tester tries to
// connect back to the manager's listen port.
class ConnectionTester
{
public:
    enum Result
    {
        kUndetermined = -1,
        kFailed = -2,
        kPublicIPIsConnectable = 2,
        kPublicIPPortBlocked = 3,
        kLimitedNATPunchthroughPortRestricted = 5,
        kLimitedNATPunchthroughSymmetric = 6,
        kNATpunchthroughFullCone = 7,
        kNATpunchthroughAddressRestrictedCone = 8,
    };
    enum State
    {
        kIdle = 0,
        kNatTypeTest = 1,
        kPublicAddressTest = 2,
    };

    ConnectionTester(NetworkManager& manager, const net::SystemAddress& tester, int state);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    // Starts the own peer and connects to the tester; false when the peer
    // cannot start or the request cannot be made (the result is then failed).
    bool Start(double now);
    // Takes the tester's answers; the result so far.
    int Update(double now);
    void SendTestRequest();
    // The tester reached the manager's peer (a public-address success).
    void ReportReached();
    int GetResult() const { return m_Result; }

private:
    void Finish(int result);

    NetworkManager& m_Manager;
    int m_Result;
    int m_State;
    net::Peer* m_Peer;
    net::NatTypeDetectionClient m_NatTypeDetection;
    net::SystemAddress m_TesterAddress;
    double m_StartTime;
};
