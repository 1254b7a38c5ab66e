#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "platform/net/NetAddress.h"
#include "platform/net/RemoteDatabase.h"

class MessageIdentifier;
namespace net
{
class Peer;
struct Packet;
} // namespace net

// One registered game as the master server lists it.
struct HostRecord
{
    int nat = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    std::vector<std::string> ip;
    int port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

extern MessageIdentifier kOnFailedToConnectToMasterServer; // NetworkConnectionError
extern MessageIdentifier kOnDisconnectedFromMasterServer;  // NetworkDisconnection
extern MessageIdentifier kOnMasterServerEvent;             // MasterServerEvent

// The master-server client: registers a running server as a row of a remote
// table (over the network manager's own peer, so the master server sees its
// public address) and asks for the hosts of a game type over a peer of its
// own, shut down when idle. No serialized fields.
class MasterServerInterface : public GlobalGameManager
{
    REGISTER_CLASS(MasterServerInterface, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    enum Event
    {
        kRegistrationFailedGameType = 0,
        kRegistrationFailedGameName = 1,
        kRegistrationFailedNoServer = 2,
        kRegistrationSucceeded = 3,
        kHostListReceived = 4,
    };
    static constexpr UInt16 kDefaultPort = 23466;

    MasterServerInterface(MemoryLabel label, ObjectCreationMode mode);
    ~MasterServerInterface() override;

    void CleanupBeforeDestroy() override;
    void NetworkUpdate() override;
    void ResetNetworkState() override;

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void QueryHostList(const std::string& gameType);
    void UnregisterHost();
    // Shuts the query peer down and detaches its database client.
    void ShutdownQueryPeer(unsigned blockMilliseconds);
    // Packets of the query peer and those reaching the network manager's
    // peer from the master server.
    void ProcessPacket(net::Packet& packet);

    net::Peer* GetPeer() { return m_Peer; }
    const std::vector<HostRecord>& GetHostList() const { return m_HostList; }
    const net::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const net::SystemAddress& address) { m_MasterServerAddress = address; }
    int GetRowIdentifier() const { return m_RowID; }
    bool IsRegistered() const { return m_Registered; }

    // The host's internal IPv4 addresses (not 127.0.0.1), at most 10.
    static std::vector<std::string> GetInternalIPAddresses();

private:
    bool ResolveDefaultHost();
    bool ConnectForRegistration();
    // False when the kit refused the request: no answer will come.
    bool ConnectForQuery();
    bool UpdateRegistrationRow();
    void OnHostList(net::Packet& packet);
    void OnRedirect(net::Packet& packet);
    double Now() const;

    net::Peer* m_Peer;
    net::DatabaseClient m_QueryDatabase;
    net::DatabaseClient m_RegistrationDatabase;
    bool m_RegistrationAttached;
    bool m_ConnectingForRegistration;
    bool m_QueryPending;
    bool m_UpdatePending;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostRecord> m_HostList;
    int m_RowID;
    bool m_Registered;
    double m_LastUpdateTime;
    net::SystemAddress m_MasterServerAddress;
    int m_UpdateRate;
    std::vector<net::DatabaseClient::NamedCell> m_Row;
    bool m_DedicatedServer;
    double m_LastQueryTime;
};

MasterServerInterface* GetMasterServerInterfacePtr();
