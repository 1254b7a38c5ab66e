#pragma once

// The tests' master server: a kit peer on 127.0.0.1 that keeps the host
// tables in memory as the master server does. Each table starts with the
// server's own four columns (cells 0-3 of a host row), then takes the eight
// registration columns in the order a host sends them, and ends with the
// host's guid text (cell 12); a new registration row is confirmed to its host
// with message 200 and the row's identifier. Query, update and removal
// answers are the kit database server's.

#include <map>
#include <string>
#include <vector>

#include "Runtime/Networking/NetworkMessages.h"
#include "platform/net/Peer.h"
#include "platform/net/RemoteDatabase.h"

namespace test_support
{
class MasterServerDouble : public net::PeerPlugin
{
public:
    static constexpr const char* kRegistrationColumns[8] = {
        "NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address", "Port", "Comment"};

    ~MasterServerDouble() override { Stop(); }

    // Port 0 takes a free one; each game type gets its table.
    bool Start(const std::vector<std::string>& gameTypes, uint16_t port = 0)
    {
        for (const std::string& type : gameTypes)
        {
            net::DataTable& table = database.tables[type].data;
            for (const char* own : {"Last ping", "Next ping", "System address", "System port"})
                table.columns.push_back({own, net::DataTable::kNumeric});
            const net::DataTable::ColumnType types[8] = {
                net::DataTable::kNumeric, net::DataTable::kString, net::DataTable::kNumeric, net::DataTable::kNumeric,
                net::DataTable::kNumeric, net::DataTable::kBinary, net::DataTable::kNumeric, net::DataTable::kString};
            for (int i = 0; i < 8; ++i)
                table.columns.push_back({kRegistrationColumns[i], types[i]});
            table.columns.push_back({"GUID", net::DataTable::kString});
        }
        if (!peer.Startup(32, port))
            return false;
        peer.AttachPlugin(this);
        m_Started = true;
        return true;
    }
    void Stop()
    {
        if (!m_Started)
            return;
        peer.Shutdown(0);
        peer.DetachPlugin(this);
        m_Started = false;
    }
    net::SystemAddress GetAddress() const { return peer.GetInternalId(); }

    // Takes what arrived; the plug-in answers the database requests.
    void Serve()
    {
        while (net::Packet* p = peer.Receive())
        {
            received.push_back(p->length > 0 ? p->data[0] : -1);
            peer.DeallocatePacket(p);
        }
    }

    bool OnReceive(net::Peer& self, net::Packet& packet) override
    {
        if (packet.length == 0 || packet.data[0] != net::kIdDatabaseUpdateRow)
            return database.OnReceive(self, packet);
        std::map<std::string, size_t> before;
        for (const auto& [name, table] : database.tables)
            before[name] = table.data.rows.size();
        const bool kept = database.OnReceive(self, packet);
        for (auto& [name, table] : database.tables)
        {
            if (table.data.rows.size() <= before[name])
                continue;
            net::DataTable::Row& row = table.data.rows.back();
            row.cells.resize(table.data.columns.size());
            row.cells[2] = Numeric(double(packet.systemAddress.ip));
            row.cells[3] = Numeric(double(packet.systemAddress.port));
            const int guid = table.data.ColumnIndex("GUID");
            row.cells[size_t(guid)].isEmpty = false;
            row.cells[size_t(guid)].text = packet.systemAddress.ToString();
            net::BitStream confirm;
            MasterServerRowIDMessage{row.id}.Write(confirm);
            self.Send(confirm, net::kHighPriority, net::kReliableOrdered, 0, packet.systemAddress, false);
        }
        return kept;
    }

    size_t Rows(const std::string& gameType) { return database.tables[gameType].data.rows.size(); }

    net::Peer peer;
    net::DatabaseServer database;
    std::vector<int> received;

private:
    static net::DataTable::Cell Numeric(double value)
    {
        net::DataTable::Cell cell;
        cell.isEmpty = false;
        cell.numeric = value;
        return cell;
    }
    bool m_Started = false;
};
} // namespace test_support
