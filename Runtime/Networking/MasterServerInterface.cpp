#include "Runtime/Networking/MasterServerInterface.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ifaddrs.h>
#include <limits>
#include <net/if.h>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/SendMessageToAllGameObjects.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/MessageData.h"
#include "Runtime/core/object/MessageIdentifier.h"
#include "Runtime/core/strings/FormatString.h"
#include "platform/net/Peer.h"

IMPLEMENT_REGISTER_CLASS(MasterServerInterface, 155, 0);

MessageIdentifier kOnFailedToConnectToMasterServer("OnFailedToConnectToMasterServer", MessageIdentifier::kSendToScripts,
                                                   GetPlainTypeRecord(kPlainTypeInt), "NetworkConnectionError");
MessageIdentifier kOnDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", MessageIdentifier::kSendToScripts,
                                                  GetPlainTypeRecord(kPlainTypeInt), "NetworkDisconnection");
MessageIdentifier kOnMasterServerEvent("OnMasterServerEvent", MessageIdentifier::kSendToScripts,
                                       GetPlainTypeRecord(kPlainTypeInt), "MasterServerEvent");

namespace
{
// The default master server is this machine's (the kit reaches nothing
// else): an address of IP 0 resolves to 127.0.0.1 with the address's port.
constexpr const char* kDefaultMasterServerHost = "localhost";
constexpr unsigned kMasterConnectAttempts = 12;
constexpr unsigned kMasterConnectAttemptIntervalMs = 500;
constexpr double kMinimumRegistrationInterval = 2.0;
constexpr double kIdleQuerySeconds = 20.0;
constexpr int kMaxInternalAddresses = 10;
constexpr size_t kAddressSlot = 16;
constexpr size_t kHostRowCells = 13;

enum RowCell
{
    kCellNat,
    kCellGameName,
    kCellConnectedPlayers,
    kCellPlayerLimit,
    kCellPasswordProtected,
    kCellIPAddress,
    kCellPort,
    kCellComment,
    kRowCellCount
};

void AnnounceToScripts(const MessageIdentifier& message, int value)
{
    MessageData data;
    data.SetData(value, GetPlainTypeRecord(kPlainTypeInt));
    SendMessageToAllGameObjects(message, data);
}

void MasterError(const char* text)
{
    LogMessage(text, 0, "", 0, kLogModeError, 0);
}

void MasterInfo(const char* text)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr && manager->GetDebugLevel() >= 1)
        LogMessage(text, 0, "", 0, kLogModeLog, 0);
}

void MasterFull(const char* text)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr && manager->GetDebugLevel() >= 2)
        LogMessage(text, 0, "", 0, kLogModeLog, 0);
}

net::DataTable::Cell NumericCell(double value)
{
    net::DataTable::Cell cell;
    cell.isEmpty = false;
    cell.numeric = value;
    return cell;
}

net::DataTable::Cell TextCell(const std::string& text)
{
    net::DataTable::Cell cell;
    cell.isEmpty = false;
    cell.text = text;
    return cell;
}

bool SameCell(const net::DataTable::Cell& a, const net::DataTable::Cell& b)
{
    return a.isEmpty == b.isEmpty && a.numeric == b.numeric && a.text == b.text;
}
} // namespace

MasterServerInterface::MasterServerInterface(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Peer(net::Peer::Create()), m_RegistrationAttached(false),
      m_ConnectingForRegistration(false), m_QueryPending(false), m_UpdatePending(false), m_RowID(-1),
      m_Registered(false),
      m_LastUpdateTime(-std::numeric_limits<double>::infinity()), m_MasterServerAddress{0, kDefaultPort},
      m_UpdateRate(10), m_DedicatedServer(false), m_LastQueryTime(0.0)
{
    static const char* const kColumns[kRowCellCount] = {
        "NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address", "Port", "Comment"};
    static const net::DataTable::ColumnType kTypes[kRowCellCount] = {
        net::DataTable::kNumeric, net::DataTable::kString, net::DataTable::kNumeric, net::DataTable::kNumeric,
        net::DataTable::kNumeric, net::DataTable::kBinary, net::DataTable::kNumeric, net::DataTable::kString};
    m_Row.resize(kRowCellCount);
    for (int i = 0; i < kRowCellCount; ++i)
    {
        m_Row[size_t(i)].column = kColumns[i];
        m_Row[size_t(i)].type = kTypes[i];
    }
    m_LastQueryTime = Now();
}

MasterServerInterface::~MasterServerInterface()
{
    if (m_Peer != nullptr)
        net::Peer::Destroy(m_Peer);
}

void MasterServerInterface::CleanupBeforeDestroy()
{
    if (m_Peer != nullptr)
    {
        net::Peer::Destroy(m_Peer);
        m_Peer = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

double MasterServerInterface::Now() const
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetRealtimeSinceStartup() : 0.0;
}

bool MasterServerInterface::ResolveDefaultHost()
{
    if (m_MasterServerAddress.ip != 0)
        return true;
    net::SystemAddress resolved = m_MasterServerAddress;
    if (!resolved.SetFromText(kDefaultMasterServerHost))
    {
        MasterError(
            "Cannot resolve master server address, you must be connected to the internet before using it or set "
            "the address to something accessible to you.");
        return false;
    }
    m_MasterServerAddress = resolved;
    return true;
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    const double now = Now();
    if (m_ConnectingForRegistration || now - m_LastUpdateTime < kMinimumRegistrationInterval)
        return;
    NetworkManager* manager = GetNetworkManagerPtr();
    if (gameType.empty())
    {
        MasterError("Empty game type given during host registration, aborting");
        AnnounceToScripts(kOnMasterServerEvent, kRegistrationFailedGameType);
        return;
    }
    if (gameName.empty())
    {
        MasterError("Empty game name given during host registration, aborting");
        AnnounceToScripts(kOnMasterServerEvent, kRegistrationFailedGameName);
        return;
    }
    if (manager == nullptr || manager->GetListenPort() == 0)
    {
        MasterError("It's not possible to register a host until it is running.");
        AnnounceToScripts(kOnMasterServerEvent, kRegistrationFailedNoServer);
        return;
    }
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    if (!m_RegistrationAttached)
    {
        manager->GetPeer()->AttachPlugin(&m_RegistrationDatabase);
        m_RegistrationAttached = true;
    }
    if (!ConnectForRegistration())
        return;
    UpdateRegistrationRow();
    m_LastUpdateTime = now;
    m_RegistrationDatabase.UpdateRow(m_GameType, "", -1, m_Row, m_MasterServerAddress);
    MasterFull(
        FormatString("Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", "
                     "%d, %d, %s, \"%s\"",
                     manager->IsNatPluginAttached() ? "" : "non-", m_GameName.c_str(),
                     int(m_Row[kCellConnectedPlayers].cell.numeric), int(m_Row[kCellPlayerLimit].cell.numeric),
                     m_Row[kCellPasswordProtected].cell.numeric != 0 ? "password protected" : "not password protected",
                     m_Comment.c_str())
            .c_str());
    m_Registered = true;
}

bool MasterServerInterface::ConnectForRegistration()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || !ResolveDefaultHost())
        return false;
    net::Peer* peer = manager->GetPeer();
    if (peer->IsConnected(m_MasterServerAddress) && peer->IsActive())
        return true;
    const std::string host = m_MasterServerAddress.ToString(false);
    if (!peer->Connect(host.c_str(), m_MasterServerAddress.port, "", 0, 0, kMasterConnectAttempts,
                       kMasterConnectAttemptIntervalMs))
    {
        MasterError("Internal error while attempting to connect to master server\n");
        AnnounceToScripts(kOnFailedToConnectToMasterServer, -5);
    }
    MasterInfo(
        FormatString("Attempting to connect to master server at %s:%d", host.c_str(), int(m_MasterServerAddress.port))
            .c_str());
    m_ConnectingForRegistration = true;
    return false;
}

void MasterServerInterface::SendHostUpdate()
{
    if (m_UpdatePending)
    {
        MasterInfo("Still waiting for a master server reponse to another host update, ignoring this update.");
        return;
    }
    if (!ConnectForRegistration() || !UpdateRegistrationRow())
        return;
    m_LastUpdateTime = Now();
    if (m_RowID == -1)
    {
        m_RegistrationDatabase.UpdateRow(m_GameType, "", -1, m_Row, m_MasterServerAddress);
        MasterInfo("Sent new host update to master server");
    }
    else
    {
        m_RegistrationDatabase.UpdateRow(m_GameType, "", m_RowID, m_Row, m_MasterServerAddress);
        MasterInfo(FormatString("Sent host update to master server with identifier %d", m_RowID).c_str());
    }
    m_Registered = true;
}

std::vector<std::string> MasterServerInterface::GetInternalIPAddresses()
{
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        MasterError(FormatString("Error getting interface addresses: %s", strerror(errno)).c_str());
        return addresses;
    }
    for (ifaddrs* entry = list; entry != nullptr && int(addresses.size()) < kMaxInternalAddresses;
         entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        char text[kAddressSlot] = {};
        const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) == nullptr)
        {
            MasterError(FormatString("%s: inet_ntop failed!\n", entry->ifa_name).c_str());
            continue;
        }
        if (strcmp(text, "127.0.0.1") != 0)
            addresses.push_back(text);
    }
    freeifaddrs(list);
    return addresses;
}

bool MasterServerInterface::UpdateRegistrationRow()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return false;
    const std::vector<std::string> addresses = GetInternalIPAddresses();
    if (addresses.empty())
        MasterError("Could not retrieve internal IP address. Host registration failed.");
    std::string ipCell(addresses.size() * kAddressSlot, '\0');
    for (size_t i = 0; i < addresses.size(); ++i)
        memcpy(&ipCell[i * kAddressSlot], addresses[i].c_str(), std::min(addresses[i].size(), kAddressSlot - 1));
    const int self = m_DedicatedServer ? 0 : 1;
    const net::DataTable::Cell cells[kRowCellCount] = {
        NumericCell(manager->IsNatPluginAttached() ? 1 : 0),
        TextCell(m_GameName),
        NumericCell(double(manager->GetPlayers().size()) + self),
        NumericCell(double(manager->GetPeer()->GetMaximumIncomingConnections()) + self),
        NumericCell(manager->GetPeer()->GetIncomingPassword().empty() ? 0 : 1),
        TextCell(ipCell),
        NumericCell(double(manager->GetListenPort())),
        TextCell(m_Comment)};
    bool same = true;
    for (int i = 0; i < kRowCellCount; ++i)
        same = same && SameCell(m_Row[size_t(i)].cell, cells[i]);
    if (same)
        return false;
    for (int i = 0; i < kRowCellCount; ++i)
        m_Row[size_t(i)].cell = cells[i];
    return true;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    m_LastQueryTime = Now();
    if (m_QueryPending)
        return;
    if (gameType.empty())
    {
        MasterError("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    if (!ResolveDefaultHost())
        return;
    if (m_Peer->IsActive() && m_Peer->IsConnected(m_MasterServerAddress))
    {
        m_QueryDatabase.QueryTable(m_GameType, "", m_MasterServerAddress);
        return;
    }
    // A request the kit refused gets no answer: left pending, it would turn
    // every later query away.
    m_QueryPending = ConnectForQuery();
}

bool MasterServerInterface::ConnectForQuery()
{
    if (!m_Peer->Startup(1, 0))
        AnnounceToScripts(kOnFailedToConnectToMasterServer, -2);
    m_Peer->AttachPlugin(&m_QueryDatabase);
    const std::string host = m_MasterServerAddress.ToString(false);
    if (m_Peer->Connect(host.c_str(), m_MasterServerAddress.port, "", 0, 0, kMasterConnectAttempts,
                        kMasterConnectAttemptIntervalMs))
        return true;
    if (m_Peer->NumberOfConnections() >= m_Peer->GetMaximumIncomingConnections())
        MasterError("Internal error while connecting to master server. Too many connected peers.");
    else
    {
        MasterError("Internal error while attempting to connect to master server.");
        AnnounceToScripts(kOnFailedToConnectToMasterServer, -3);
    }
    return false;
}

void MasterServerInterface::UnregisterHost()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr && manager->GetPeer()->IsConnected(m_MasterServerAddress))
    {
        if (m_RowID >= 0)
            m_RegistrationDatabase.RemoveRow(m_GameType, "", UInt32(m_RowID), m_MasterServerAddress);
        if (manager->GetPeerType() == NetworkManager::kServer && m_RegistrationAttached)
        {
            manager->GetPeer()->DetachPlugin(&m_RegistrationDatabase);
            m_RegistrationAttached = false;
        }
    }
    m_RowID = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::ShutdownQueryPeer(unsigned blockMilliseconds)
{
    m_Peer->Shutdown(blockMilliseconds, 0, net::kLowPriority);
    m_Peer->DetachPlugin(&m_QueryDatabase);
}

void MasterServerInterface::ProcessPacket(net::Packet& packet)
{
    const std::string from = packet.systemAddress.ToString();
    const int id = packet.length > 0 ? packet.data[0] : -1;
    NetworkManager* manager = GetNetworkManagerPtr();
    const bool server = manager != nullptr && manager->GetPeerType() == NetworkManager::kServer;
    switch (id)
    {
    case net::kIdConnectionAccepted:
        MasterInfo(FormatString("Connected to master server at %s", from.c_str()).c_str());
        if (m_ConnectingForRegistration)
        {
            m_ConnectingForRegistration = false;
            const std::string type = m_GameType, name = m_GameName, comment = m_Comment;
            RegisterHost(type, name, comment);
        }
        if (m_QueryPending)
        {
            m_QueryPending = false;
            QueryHostList(m_GameType);
        }
        if (m_UpdatePending)
        {
            m_UpdatePending = false;
            SendHostUpdate();
        }
        break;
    case net::kIdConnectionAttemptFailed:
        MasterError(FormatString("Failed to connect to master server at %s", from.c_str()).c_str());
        AnnounceToScripts(kOnFailedToConnectToMasterServer, id);
        m_ConnectingForRegistration = false;
        m_UpdatePending = false;
        break;
    case net::kIdAlreadyConnected:
        MasterError(
            "Already connected to the master server, the server probably hasn't cleaned up because of an abrupt "
            "disconnection.");
        AnnounceToScripts(kOnFailedToConnectToMasterServer, id);
        m_QueryPending = false;
        break;
    case net::kIdDisconnectionNotification:
        MasterInfo("Disconnected from master server");
        AnnounceToScripts(kOnDisconnectedFromMasterServer, id);
        m_QueryPending = false;
        break;
    case net::kIdConnectionLost:
        if (server)
        {
            MasterInfo("Lost connection to master server, reconnecting and resending host info");
            m_ConnectingForRegistration = false;
            m_UpdatePending = false;
            SendHostUpdate();
        }
        else
        {
            MasterError("Connection with master server lost");
            AnnounceToScripts(kOnDisconnectedFromMasterServer, id);
            m_QueryPending = false;
        }
        break;
    case net::kIdConnectionBanned:
        MasterError("Temporarily banned from the master server");
        AnnounceToScripts(kOnFailedToConnectToMasterServer, id);
        break;
    case net::kIdDatabaseQueryReply:
        OnHostList(packet);
        break;
    case net::kIdDatabaseUnknownTable:
        MasterError("Unkown game type");
        break;
    case net::kIdDatabaseIncorrectPassword:
        MasterError("Incorrect master server password");
        break;
    case kMasterServerRowID:
    {
        net::BitStream in(packet.data.data(), packet.length);
        MasterServerRowIDMessage message;
        if (!message.Read(in))
        {
            MasterError("Received a malformed identifier from the master server");
            break;
        }
        MasterInfo(FormatString("Received identifier %u from master server", unsigned(message.rowID)).c_str());
        AnnounceToScripts(kOnMasterServerEvent, kRegistrationSucceeded);
        m_RowID = int(message.rowID);
        break;
    }
    case kMasterServerAddresses:
        OnRedirect(packet);
        break;
    case kMasterServerText:
    {
        net::BitStream in(packet.data.data(), packet.length);
        MasterServerTextMessage message;
        if (!message.Read(in))
        {
            MasterError("Received a malformed message from the master server");
            break;
        }
        if (!message.text.empty())
            LogString(
                ("Message from master server: " + std::string(message.text.c_str(), message.text.size())).c_str());
        break;
    }
    default:
        MasterError(FormatString("Unknown message from master server (%s) %d", from.c_str(), id).c_str());
        break;
    }
}

void MasterServerInterface::OnHostList(net::Packet& packet)
{
    MasterInfo("Incoming host list query response from master server.");
    net::BitStream in(packet.data.data(), packet.length);
    in.IgnoreBytes(1);
    net::DataTable table;
    m_HostList.clear();
    if (table.Deserialize(in))
    {
        auto isType = [&](size_t cell, net::DataTable::ColumnType type)
        { return cell < table.columns.size() && table.columns[cell].type == type; };
        // The numbers become whole ones: a NaN, an infinity or a value
        // beyond 32 bits has no such meaning.
        auto isWhole = [&](const net::DataTable::Row& row, size_t cell)
        {
            const double value = row.cells[cell].numeric;
            return std::isfinite(value) && value >= double(std::numeric_limits<SInt32>::min()) &&
                   value <= double(std::numeric_limits<SInt32>::max());
        };
        for (const net::DataTable::Row& row : table.rows)
        {
            // Cells 0-3 are the master server's own.
            const bool wellFormed = row.cells.size() >= kHostRowCells && isType(5, net::DataTable::kString) &&
                                    isType(9, net::DataTable::kBinary) && !row.cells[9].text.empty() &&
                                    row.cells[10].numeric != 0 && isType(12, net::DataTable::kString) &&
                                    isWhole(row, 4) && isWhole(row, 6) && isWhole(row, 7) && isWhole(row, 10);
            if (!wellFormed)
            {
                MasterError("Received malformed data in the host list from the master server\n");
                continue;
            }
            HostRecord host;
            host.nat = int(row.cells[4].numeric);
            host.gameType = m_GameType;
            host.gameName = row.cells[5].text;
            host.connectedPlayers = int(row.cells[6].numeric);
            host.playerLimit = int(row.cells[7].numeric);
            host.passwordProtected = row.cells[8].numeric != 0;
            const std::string& ip = row.cells[9].text;
            if (ip.size() % kAddressSlot != 0)
                MasterError(FormatString("Malformed data inside IP information packet. Size was %f", double(ip.size()))
                                .c_str());
            else
            {
                for (size_t slot = 0; slot < ip.size(); slot += kAddressSlot)
                {
                    const std::string text(ip.c_str() + slot, strnlen(ip.c_str() + slot, kAddressSlot));
                    if (text.empty())
                        break;
                    host.ip.push_back(text);
                }
            }
            host.port = int(row.cells[10].numeric);
            host.comment = row.cells[11].isEmpty ? std::string() : row.cells[11].text;
            host.guid = row.cells[12].text;
            m_HostList.push_back(host);
        }
    }
    AnnounceToScripts(kOnMasterServerEvent, kHostListReceived);
}

void MasterServerInterface::OnRedirect(net::Packet& packet)
{
    net::BitStream in(packet.data.data(), packet.length);
    MasterServerAddressesMessage message;
    if (!message.Read(in))
    {
        MasterError("Received a malformed redirect from the master server");
        return;
    }
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr)
    {
        manager->ChangeFacilitator(message.facilitator);
        manager->SetMasterServerAddressCopy(m_MasterServerAddress);
    }
    const net::SystemAddress old = m_MasterServerAddress;
    m_MasterServerAddress = message.masterServer;
    m_ConnectingForRegistration = false;
    m_UpdatePending = false;
    const std::string master = message.masterServer.ToString(), facilitator = message.facilitator.ToString();
    if (manager != nullptr && manager->GetPeerType() == NetworkManager::kServer)
    {
        manager->GetPeer()->CloseConnection(old, true, 0, net::kLowPriority);
        MasterInfo(FormatString("Redirecting master server host updates to %s", master.c_str()).c_str());
        MasterInfo(FormatString("Changing facilitator location to %s", facilitator.c_str()).c_str());
        SendHostUpdate();
        return;
    }
    MasterInfo(FormatString("Redirecting master server host list queries to %s", master.c_str()).c_str());
    MasterInfo(FormatString("Changing facilitator location to %s", facilitator.c_str()).c_str());
    ShutdownQueryPeer(200);
    QueryHostList(m_GameType);
}

void MasterServerInterface::NetworkUpdate()
{
    if (m_Peer == nullptr)
        return;
    const double now = Now();
    if (m_UpdateRate > 0 && m_Registered && now - m_LastUpdateTime > m_UpdateRate && m_GameName.size() >= 2 &&
        !m_ConnectingForRegistration)
        SendHostUpdate();
    if (!m_Peer->IsActive())
        return;
    if (!m_Registered && !m_ConnectingForRegistration && now - m_LastQueryTime > kIdleQuerySeconds)
        m_Peer->Shutdown(50, 0, net::kLowPriority);
    while (net::Packet* packet = m_Peer->Receive())
    {
        ProcessPacket(*packet);
        m_Peer->DeallocatePacket(packet);
    }
}

void MasterServerInterface::ResetNetworkState()
{
    if (m_Peer != nullptr)
        m_Peer->Shutdown(100, 0, net::kLowPriority);
    m_HostList.clear();
    m_MasterServerAddress = net::SystemAddress{0, kDefaultPort};
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_ConnectingForRegistration = m_QueryPending = m_UpdatePending = false;
    m_RowID = -1;
    m_Registered = false;
    m_UpdateRate = 10;
    m_DedicatedServer = false;
}

template <class TransferFunction> void MasterServerInterface::Transfer(TransferFunction& transfer)
{
    // The manager bases store nothing of their own.
    (void)transfer;
}

IMPLEMENT_OBJECT_SERIALIZE(MasterServerInterface)

MasterServerInterface* GetMasterServerInterfacePtr()
{
    GameManager* manager = GetManagerFromTable(kMasterServerInterface);
    if (manager == nullptr || !manager->Is<MasterServerInterface>())
        return nullptr;
    return static_cast<MasterServerInterface*>(manager);
}
