#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/net/Peer.h"

namespace net
{
class BitStream;

// A table of the remote database: named, typed columns and rows with ids.
struct DataTable
{
    enum ColumnType : uint8_t
    {
        kNumeric = 0,
        kString = 1,
        kBinary = 2
    };
    struct Cell
    {
        bool isEmpty = true;
        double numeric = 0;
        std::string text; // string and binary cells
    };
    struct Column
    {
        std::string name;
        ColumnType type = kNumeric;
    };
    struct Row
    {
        uint32_t id = 0;
        std::vector<Cell> cells; // one per column
    };

    std::vector<Column> columns;
    std::vector<Row> rows;

    int ColumnIndex(const std::string& name) const;
    void Serialize(BitStream& stream) const;
    // Counts and lengths are checked against the bits left before anything
    // is kept; false leaves the table empty.
    bool Deserialize(BitStream& stream);
};

// The kit's database messages (replies use the ids 78-80).
enum DatabaseMessageId : uint8_t
{
    kIdDatabaseQuery = 64,     // table, password
    kIdDatabaseUpdateRow = 65, // table, password, has-row-id bit [, id], the row's cells by column name
    kIdDatabaseRemoveRow = 66, // table, password, row id
};

// Client plug-in: each request goes to the server; the answer reaches the
// application as 78 (the table after the id byte), 79 (unknown table) or 80
// (incorrect password).
class DatabaseClient : public PeerPlugin
{
public:
    struct NamedCell
    {
        std::string column;
        DataTable::ColumnType type;
        DataTable::Cell cell;
    };

    bool QueryTable(const std::string& table, const std::string& password, const SystemAddress& server);
    // rowId < 0 asks for a new row.
    bool UpdateRow(const std::string& table, const std::string& password, int64_t rowId,
                   const std::vector<NamedCell>& cells, const SystemAddress& server);
    bool RemoveRow(const std::string& table, const std::string& password, uint32_t rowId, const SystemAddress& server);
    void OnAttach(Peer& peer) override { m_Peer = &peer; }
    void OnDetach(Peer&) override { m_Peer = nullptr; }

private:
    Peer* m_Peer = nullptr;
};

// Server plug-in for tests and tools: tables in memory, one password each for
// queries and for changes.
class DatabaseServer : public PeerPlugin
{
public:
    struct Table
    {
        DataTable data;
        std::string queryPassword;
        std::string updatePassword;
        uint32_t nextRowId = 1;
    };
    std::map<std::string, Table> tables;

    bool OnReceive(Peer& peer, Packet& packet) override;
};
} // namespace net
