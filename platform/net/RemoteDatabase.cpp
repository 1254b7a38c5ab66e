/*
 * Carries tables between peers as bit-packed messages. DatabaseClient sends a request with the
 * table name and password; DatabaseServer takes it during its peer's Receive, checks the password,
 * then changes the table in memory or replies with its whole content. Replies pass through the
 * client plug-in to the application as ordinary packets. The streams hold no field names, so the
 * writing and reading sides must keep the same order: WriteCell with ReadCell, Serialize with
 * Deserialize, and the client's requests with OnReceive.
 */
#include "platform/net/RemoteDatabase.h"

#include <cstring>

#include "platform/net/BitStream.h"
#include "platform/net/StringCompressor.h"

namespace net
{
namespace
{
constexpr size_t kMaxNameLength = 256;
constexpr size_t kMaxTextLength = 65535;

void WriteCell(BitStream& s, DataTable::ColumnType type, const DataTable::Cell& cell)
{
    // The presence bit comes first, so an empty cell costs 1 bit and a numeric one 1 + 64 = 65.
    s.Write(!cell.isEmpty);
    if (cell.isEmpty)
        return;
    if (type == DataTable::kNumeric)
    {
        uint64_t bits;
        // Sends the bit pattern of the double, so the value arrives exactly, without rounding.
        std::memcpy(&bits, &cell.numeric, 8);
        s.Write(bits);
    }
    else if (type == DataTable::kString)
        StringCompressor::Encode(cell.text, s);
    else
    {
        s.Write(uint32_t(cell.text.size()));
        s.WriteBytes(cell.text.data(), cell.text.size());
    }
}

bool ReadCell(BitStream& s, DataTable::ColumnType type, DataTable::Cell& cell)
{
    bool present = false;
    if (!s.Read(present))
        return false;
    // Clears whatever the cell held, so an absent value reads back as a default empty cell.
    cell = DataTable::Cell();
    if (!present)
        return true;
    cell.isEmpty = false;
    if (type == DataTable::kNumeric)
    {
        uint64_t bits = 0;
        if (!s.Read(bits))
            return false;
        std::memcpy(&cell.numeric, &bits, 8);
        return true;
    }
    if (type == DataTable::kString)
        return StringCompressor::Decode(cell.text, kMaxTextLength, s);
    uint32_t length = 0;
    // Checked before the resize, so a false length cannot cause a large allocation: with 80 bits
    // left, at most 10 bytes are accepted.
    if (!s.Read(length) || length > s.GetNumberOfUnreadBits() / 8)
        return false;
    cell.text.resize(length);
    return s.ReadBytes(cell.text.data(), length);
}

void WriteHeader(BitStream& s, uint8_t id, const std::string& table, const std::string& password)
{
    s.Write(id);
    StringCompressor::Encode(table, s);
    StringCompressor::Encode(password, s);
}
} // namespace

int DataTable::ColumnIndex(const std::string& name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
    {
        if (columns[i].name == name)
            return int(i);
    }
    return -1;
}

void DataTable::Serialize(BitStream& s) const
{
    s.Write(uint16_t(columns.size()));
    for (const Column& column : columns)
    {
        StringCompressor::Encode(column.name, s);
        s.Write(uint8_t(column.type));
    }
    s.Write(uint32_t(rows.size()));
    for (const Row& row : rows)
    {
        s.Write(row.id);
        // The reader expects one cell per column, so a short row is filled up with empty cells:
        // two cells in a three-column table are followed by one empty one.
        for (size_t i = 0; i < columns.size(); ++i)
            WriteCell(s, columns[i].type, i < row.cells.size() ? row.cells[i] : Cell());
    }
}

bool DataTable::Deserialize(BitStream& s)
{
    columns.clear();
    rows.clear();
    uint16_t columnCount = 0;
    // A column takes at least 24 bits (empty name, type).
    if (!s.Read(columnCount) || size_t(columnCount) * 24 > s.GetNumberOfUnreadBits())
        return false;
    columns.resize(columnCount);
    for (Column& column : columns)
    {
        uint8_t type = 0;
        if (!StringCompressor::Decode(column.name, kMaxNameLength, s) || !s.Read(type) || type > kBinary)
        {
            columns.clear();
            return false;
        }
        column.type = ColumnType(type);
    }
    uint32_t rowCount = 0;
    // A row takes at least its id and one bit per column.
    if (!s.Read(rowCount) || uint64_t(rowCount) * (32 + columnCount) > s.GetNumberOfUnreadBits())
    {
        columns.clear();
        return false;
    }
    rows.resize(rowCount);
    for (Row& row : rows)
    {
        row.cells.resize(columnCount);
        bool ok = s.Read(row.id);
        // Stops at the first cell that fails, since the position of later ones is then unknown.
        for (size_t i = 0; ok && i < columnCount; ++i)
            ok = ReadCell(s, columns[i].type, row.cells[i]);
        if (!ok)
        {
            columns.clear();
            rows.clear();
            return false;
        }
    }
    return true;
}

bool DatabaseClient::QueryTable(const std::string& table, const std::string& password, const SystemAddress& server)
{
    if (m_Peer == nullptr)
        return false;
    BitStream s;
    WriteHeader(s, kIdDatabaseQuery, table, password);
    // True means only that the request was queued, which takes an open connection to the server.
    // The table or an error arrives later as a packet.
    return m_Peer->Send(s, kHighPriority, kReliableOrdered, 0, server, false);
}

bool DatabaseClient::UpdateRow(const std::string& table, const std::string& password, int64_t rowId,
                               const std::vector<NamedCell>& cells, const SystemAddress& server)
{
    if (m_Peer == nullptr)
        return false;
    BitStream s;
    WriteHeader(s, kIdDatabaseUpdateRow, table, password);
    // A negative id sends just a false bit and lets the server choose the id; 0 counts as a given
    // id.
    s.Write(rowId >= 0);
    if (rowId >= 0)
        s.Write(uint32_t(rowId));
    s.Write(uint16_t(cells.size()));
    for (const NamedCell& named : cells)
    {
        StringCompressor::Encode(named.column, s);
        // The type goes with each cell because the server needs it to decode the value and to
        // create a column it does not have yet.
        s.Write(uint8_t(named.type));
        WriteCell(s, named.type, named.cell);
    }
    return m_Peer->Send(s, kHighPriority, kReliableOrdered, 0, server, false);
}

bool DatabaseClient::RemoveRow(const std::string& table, const std::string& password, uint32_t rowId,
                               const SystemAddress& server)
{
    if (m_Peer == nullptr)
        return false;
    BitStream s;
    WriteHeader(s, kIdDatabaseRemoveRow, table, password);
    s.Write(rowId);
    // The server answers only an unknown table or a wrong password; a completed removal or update
    // brings no reply.
    return m_Peer->Send(s, kHighPriority, kReliableOrdered, 0, server, false);
}

bool DatabaseServer::OnReceive(Peer& peer, Packet& packet)
{
    // The length test must come first, as an empty packet has no id byte to look at. Other ids are
    // left to later plug-ins and the application.
    if (packet.length == 0 || (packet.data[0] != kIdDatabaseQuery && packet.data[0] != kIdDatabaseUpdateRow &&
                               packet.data[0] != kIdDatabaseRemoveRow))
        return false;
    BitStream in(packet.data.data(), packet.length);
    uint8_t id = 0;
    std::string name, password;
    in.Read(id);
    // From here on the packet counts as taken, so a malformed request is dropped without a reply
    // and never reaches the application.
    if (!StringCompressor::Decode(name, kMaxNameLength, in) || !StringCompressor::Decode(password, kMaxNameLength, in))
        return true;
    BitStream out;
    auto it = tables.find(name);
    if (it == tables.end())
    {
        out.Write(uint8_t(kIdDatabaseUnknownTable));
        peer.Send(out, kHighPriority, kReliableOrdered, 0, packet.systemAddress, false);
        return true;
    }
    Table& table = it->second;
    // Queries have their own password; updates and removals share the other.
    const std::string& expected = id == kIdDatabaseQuery ? table.queryPassword : table.updatePassword;
    if (password != expected)
    {
        out.Write(uint8_t(kIdDatabaseIncorrectPassword));
        peer.Send(out, kHighPriority, kReliableOrdered, 0, packet.systemAddress, false);
        return true;
    }
    if (id == kIdDatabaseQuery)
    {
        out.Write(uint8_t(kIdDatabaseQueryReply));
        table.data.Serialize(out);
        peer.Send(out, kHighPriority, kReliableOrdered, 0, packet.systemAddress, false);
        return true;
    }
    if (id == kIdDatabaseRemoveRow)
    {
        uint32_t rowId = 0;
        if (!in.Read(rowId))
            return true;
        for (size_t i = 0; i < table.data.rows.size(); ++i)
        {
            if (table.data.rows[i].id == rowId)
            {
                table.data.rows.erase(table.data.rows.begin() + long(i));
                // The erase shifts the later rows, and the search ends here. An id that matches no
                // row changes nothing.
                break;
            }
        }
        return true;
    }
    bool hasId = false;
    uint32_t rowId = 0;
    uint16_t cellCount = 0;
    if (!in.Read(hasId) || (hasId && !in.Read(rowId)) || !in.Read(cellCount))
        return true;
    DataTable::Row* row = nullptr;
    for (DataTable::Row& existing : table.data.rows)
    {
        if (hasId && existing.id == rowId)
            row = &existing;
    }
    // A given id that matches no row creates a row with that id. Without one the table's counter
    // supplies it: 1 for the first such row of a new table, then 2.
    if (row == nullptr)
    {
        table.data.rows.push_back(DataTable::Row());
        // Points into the rows vector, so nothing below may add or remove rows while it is in use.
        row = &table.data.rows.back();
        row->id = hasId ? rowId : table.nextRowId++;
    }
    for (uint16_t c = 0; c < cellCount; ++c)
    {
        std::string column;
        uint8_t type = 0;
        DataTable::Cell cell;
        if (!StringCompressor::Decode(column, kMaxNameLength, in) || !in.Read(type) || type > DataTable::kBinary ||
            !ReadCell(in, DataTable::ColumnType(type), cell))
            return true;
        int index = table.data.ColumnIndex(column);
        if (index < 0)
        {
            table.data.columns.push_back(DataTable::Column{column, DataTable::ColumnType(type)});
            // Keeps one cell per column in every row: a third column gets index 2, and each row
            // grows to three cells, the new one empty.
            for (DataTable::Row& r : table.data.rows)
                r.cells.resize(table.data.columns.size());
            index = int(table.data.columns.size() - 1);
        }
        // A row just created has no cells yet, so it must be sized before the index below is used.
        row->cells.resize(table.data.columns.size());
        row->cells[size_t(index)] = cell;
    }
    return true;
}
} // namespace net
