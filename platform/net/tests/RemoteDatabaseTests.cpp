/*
 * Drives a table held by a server peer through requests from a client peer, and checks how a
 * serialized table is refused when damaged. Each request needs three steps: the client sends it,
 * Serve lets the server's plug-in process it, and NextPacket on the client fetches the answer if
 * there is one. The fixture shares one connected pair and one table, so the steps within a test
 * build on the rows left by those before.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/net/BitStream.h"
#include "platform/net/Peer.h"
#include "platform/net/RemoteDatabase.h"

using namespace net;

namespace
{
// Gives an empty vector when no packet comes out, which includes the case that a plug-in kept the
// one that was waiting. Serve relies on that.
std::vector<uint8_t> NextPacket(Peer& peer)
{
    Packet* p = peer.Receive();
    if (p == nullptr)
        return {};
    std::vector<uint8_t> bytes = p->data;
    peer.DeallocatePacket(p);
    return bytes;
}

DataTable::Cell Text(const char* text)
{
    DataTable::Cell cell;
    cell.isEmpty = false;
    cell.text = text;
    return cell;
}

DataTable::Cell Number(double value)
{
    DataTable::Cell cell;
    cell.isEmpty = false;
    cell.numeric = value;
    return cell;
}

} // namespace

class RemoteDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Startup(4, 0) && client.Startup(1, 0));
        server.AttachPlugin(&database);
        client.AttachPlugin(&db);
        ASSERT_TRUE(client.Connect("127.0.0.1", server.GetInternalId().port, "", 0));
        // Both connection notices are taken out here. Otherwise Serve would find the server's one,
        // and a test would read the client's one as its first reply.
        NextPacket(client);
        NextPacket(server);
        DatabaseServer::Table hosts;
        hosts.queryPassword = "q";
        hosts.updatePassword = "u";
        database.tables["hosts"] = hosts;
    }
    // Lets the server's plug-in answer.
    void Serve() { EXPECT_TRUE(NextPacket(server).empty()); }

    Peer server, client;
    DatabaseServer database;
    DatabaseClient db;
};

TEST_F(RemoteDatabaseTest, UpdateQueryAndRemoveRows)
{
    // The row id -1 asks for a new row; the ids handed out are 1 and then 2. The table starts
    // without columns, and the three named here become its columns.
    ASSERT_TRUE(db.UpdateRow("hosts", "u", -1,
                             {{"name", DataTable::kString, Text("harbour")},
                              {"players", DataTable::kNumeric, Number(3)},
                              {"blob", DataTable::kBinary, Text(std::string("\0\1", 2).c_str())}},
                             server.GetInternalId()));
    Serve();
    ASSERT_TRUE(db.UpdateRow("hosts", "u", -1, {{"name", DataTable::kString, Text("dock")}}, server.GetInternalId()));
    Serve();
    ASSERT_TRUE(db.QueryTable("hosts", "q", server.GetInternalId()));
    Serve();
    // The query's reply is the first packet waiting, so the two successful updates sent none.
    std::vector<uint8_t> reply = NextPacket(client);
    ASSERT_FALSE(reply.empty());
    ASSERT_EQ(kIdDatabaseQueryReply, reply[0]);
    BitStream in(reply.data(), reply.size());
    // Skips the id byte; the table starts right behind it.
    in.IgnoreBytes(1);
    DataTable table;
    ASSERT_TRUE(table.Deserialize(in));
    ASSERT_EQ(3u, table.columns.size());
    ASSERT_EQ(2u, table.rows.size());
    EXPECT_EQ(1u, table.rows[0].id);
    EXPECT_EQ("harbour", table.rows[0].cells[0].text);
    EXPECT_EQ(3.0, table.rows[0].cells[1].numeric);
    EXPECT_EQ("dock", table.rows[1].cells[0].text);
    // The second update named only the first column, so its row has an empty cell here.
    EXPECT_TRUE(table.rows[1].cells[1].isEmpty);

    ASSERT_TRUE(db.RemoveRow("hosts", "u", 1, server.GetInternalId()));
    Serve();
    EXPECT_EQ(1u, database.tables["hosts"].data.rows.size());
    // The remaining row moves to index 0 but keeps its id 2.
    EXPECT_EQ(2u, database.tables["hosts"].data.rows[0].id);
}

TEST_F(RemoteDatabaseTest, UnknownTableAndWrongPasswordAreAnswered)
{
    ASSERT_TRUE(db.QueryTable("nope", "q", server.GetInternalId()));
    Serve();
    EXPECT_EQ((std::vector<uint8_t>{kIdDatabaseUnknownTable}), NextPacket(client));
    // The password given is the one for queries, which does not permit updates.
    ASSERT_TRUE(db.UpdateRow("hosts", "q", -1, {}, server.GetInternalId()));
    Serve();
    EXPECT_EQ((std::vector<uint8_t>{kIdDatabaseIncorrectPassword}), NextPacket(client));
    EXPECT_TRUE(database.tables["hosts"].data.rows.empty());
}

TEST(DataTable, DamagedTablesAreRefusedWhole)
{
    DataTable table;
    table.columns = {{"name", DataTable::kString}, {"data", DataTable::kBinary}};
    DataTable::Row row;
    row.id = 4;
    row.cells = {Text("a"), Text("bytes")};
    table.rows = {row};
    BitStream whole;
    table.Serialize(whole);
    for (size_t cut = 0; cut < whole.GetNumberOfBytesUsed() - 1; ++cut)
    {
        BitStream part(whole.GetData(), cut);
        DataTable back;
        EXPECT_FALSE(back.Deserialize(part)) << cut;
        // A refused table must leave nothing half read in the target.
        EXPECT_TRUE(back.columns.empty() && back.rows.empty());
    }
    // Counts far beyond the data.
    for (const std::vector<uint8_t>& bytes :
         {std::vector<uint8_t>{0xFF, 0xFF}, std::vector<uint8_t>{0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}})
    {
        // The first input is 65535 with no data after it; the second ends in 4294967295, again
        // with nothing behind it.
        BitStream damaged(bytes.data(), bytes.size());
        DataTable back;
        EXPECT_FALSE(back.Deserialize(damaged));
    }
}
