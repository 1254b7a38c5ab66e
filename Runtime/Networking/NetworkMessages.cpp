/*
 * Turns the layer's messages and built-in RPC payloads into bit streams and back. A writer and its
 * reader must list the same fields in the same order and width, since the stream carries no field
 * tags. Messages start with an id byte that the reader checks, while the RPC payloads at the end
 * have none. Multi-field stream readers put the read position back on failure, so a caller can
 * hand the same stream to another reader. Fields read before the failure keep their new values, so
 * a message is usable only after its reader returned true.
 */
#include "Runtime/Networking/NetworkMessages.h"

#include "platform/net/MessageIds.h"

// The extern declarations in the header give these const pointers external linkage; without that
// include they would be local to this translation unit.
const char* const kRPCNetworkInstantiate = "__RPCNetworkInstantiate";
const char* const kRPCReceiveViewIDBatch = "__RPCReceiveViewIDBatch";
const char* const kRPCRequestViewIDBatch = "__RPCRequestViewIDBatch";
const char* const kRPCNetworkDestroy = "__RPCNetworkDestroy";

namespace
{
// Restores the read position when a reader fails half-way.
class ReadGuard
{
public:
    explicit ReadGuard(net::BitStream& stream) : m_Stream(stream), m_Start(stream.GetReadOffset()) {}
    // Returns false so that a reader can rewind and report failure in one statement. Success needs
    // no call: the destructor does nothing and the position stays after the message.
    bool Fail()
    {
        m_Stream.SetReadBit(m_Start);
        return false;
    }

private:
    net::BitStream& m_Stream;
    size_t m_Start;
};

// Consumes the id even when it differs from the expected one, so callers need a ReadGuard to give
// it back.
bool SkipId(net::BitStream& stream, UInt8 expected)
{
    UInt8 id = 0;
    return stream.Read(id) && id == expected;
}
} // namespace

void WriteNetworkAddress(net::BitStream& stream, const net::SystemAddress& address)
{
    // Only the address is complemented, not the port: 0x7F000001 is written as 0x80FFFFFE. The
    // reader has to invert it again.
    stream.Write(UInt32(~address.ip));
    stream.Write(UInt16(address.port));
}

bool ReadNetworkAddress(net::BitStream& stream, net::SystemAddress& address)
{
    // 32 address bits and 16 port bits are checked together, so short data consumes nothing and
    // leaves the caller's address untouched.
    if (stream.GetNumberOfUnreadBits() < 48)
        return false;
    UInt32 ip = 0;
    UInt16 port = 0;
    stream.Read(ip);
    stream.Read(port);
    address.ip = ~ip;
    address.port = port;
    return true;
}

void WriteTimestampedId(net::BitStream& stream, UInt64 timeMs, UInt8 id, bool throughProxy)
{
    // The proxy id has to come before the timestamp. Without it the message id lies at byte 9,
    // after one id byte and eight time bytes.
    if (throughProxy)
        stream.Write(UInt8(kClientMessageThroughProxy));
    stream.Write(UInt8(net::kIdTimestamp));
    stream.Write(UInt64(timeMs));
    stream.Write(id);
}

void ServerInitMessage::Write(net::BitStream& stream) const
{
    stream.Write(UInt8(kServerInit));
    stream.Write(protocolVersion);
    stream.Write(serverPlayerIndex);
    stream.Write(assignedPlayerIndex);
    stream.Write(batchSize);
    stream.Write(UInt32(batches.size()));
    for (UInt32 b : batches)
        stream.Write(b);
}

bool ServerInitMessage::Read(net::BitStream& stream)
{
    ReadGuard guard(stream);
    UInt32 count = 0;
    // The count is tested before the resize, so a short message cannot demand a huge vector.
    // Widening to 64 bits matters: 134217728 batches times 32 would wrap to 0 in 32 bits and pass.
    if (!SkipId(stream, kServerInit) || !stream.Read(protocolVersion) || !stream.Read(serverPlayerIndex) ||
        !stream.Read(assignedPlayerIndex) || !stream.Read(batchSize) || !stream.Read(count) ||
        UInt64(count) * 32 > stream.GetNumberOfUnreadBits())
        return guard.Fail();
    batches.resize(count);
    // These reads go unchecked because the test above proved that 32 bits per entry are there; 3
    // batches need 96.
    for (UInt32& b : batches)
        stream.Read(b);
    return true;
}

void RemoveRPCsMessage::Write(net::BitStream& stream) const
{
    stream.Write(UInt8(kRemoveRPCs));
    stream.Write(playerIndex);
    viewID.Write(stream);
    stream.Write(groupMask);
}

bool RemoveRPCsMessage::Read(net::BitStream& stream)
{
    ReadGuard guard(stream);
    if (!SkipId(stream, kRemoveRPCs) || !stream.Read(playerIndex) || !viewID.Read(stream) || !stream.Read(groupMask))
        return guard.Fail();
    return true;
}

void ClientInitMessage::Write(net::BitStream& stream) const
{
    stream.Write(UInt8(kClientInit));
    stream.Write(protocolVersion);
}

bool ClientInitMessage::Read(net::BitStream& stream)
{
    ReadGuard guard(stream);
    if (!SkipId(stream, kClientInit) || !stream.Read(protocolVersion))
        return guard.Fail();
    return true;
}

void ProxyInitRequest::Write(net::BitStream& stream) const
{
    stream.Write(UInt8(kProxyInit));
    // The request shares its id with the answer but is 16 bits shorter, so ProxyInitAnswer::Read
    // fails at the port on a stream that holds only a request.
    stream.Write(UInt32(1));
}

void ProxyInitAnswer::Write(net::BitStream& stream) const
{
    stream.Write(UInt8(kProxyInit));
    stream.Write(proxyVersion);
    stream.Write(relayPort);
}

bool ProxyInitAnswer::Read(net::BitStream& stream)
{
    ReadGuard guard(stream);
    if (!SkipId(stream, kProxyInit) || !stream.Read(proxyVersion) || !stream.Read(relayPort))
        return guard.Fail();
    return true;
}

void ClientInitThroughProxyMessage::Write(net::BitStream& stream) const
{
    stream.Write(UInt8(kClientInitThroughProxy));
    stream.Write(UInt32(1));
    WriteNetworkAddress(stream, serverAddress);
    // The flag tells the reader whether a length and password bytes follow; an empty password adds
    // nothing more.
    stream.Write(!password.empty());
    if (!password.empty())
    {
        stream.Write(UInt64(password.size()));
        stream.WriteBytes(password.c_str(), password.size());
    }
    stream.Write(natPluginAttached);
    stream.Write(UInt32(1));
}

bool ClientInitThroughProxyMessage::Read(net::BitStream& stream, size_t maxPassword)
{
    ReadGuard guard(stream);
    // Receives both constant words of the message; they are read to move past them and their value
    // is not checked.
    UInt32 one = 0;
    bool hasPassword = false;
    if (!SkipId(stream, kClientInitThroughProxy) || !stream.Read(one) || !ReadNetworkAddress(stream, serverAddress) ||
        !stream.Read(hasPassword))
        return guard.Fail();
    // Clears what an earlier use of this object left, since a message without a password skips the
    // block below.
    password.clear();
    if (hasPassword)
    {
        UInt64 length = 0;
        // The length is compared as 64 bits before it is narrowed to size_t. Dividing by 8 rounds
        // down, so a partial last byte does not count as available.
        if (!stream.Read(length) || length > maxPassword || length > stream.GetNumberOfUnreadBits() / 8)
            return guard.Fail();
        password.resize(size_t(length));
        stream.ReadBytes(&password[0], size_t(length));
    }
    if (!stream.Read(natPluginAttached) || !stream.Read(one))
        return guard.Fail();
    return true;
}

void WriteRelayToPeer(net::BitStream& stream, const net::SystemAddress& target, const UInt8* message, size_t length)
{
    // Puts 7 bytes before the message: id, address and port. RelayedFromPeer::Parse expects the
    // same layout under its own id.
    stream.Write(UInt8(kRelayToPeer));
    WriteNetworkAddress(stream, target);
    stream.WriteBytes(message, length);
}

bool RelayedFromPeer::Parse(const UInt8* data, size_t length)
{
    // id (1), complemented address (4), port (2), then the source's message.
    if (data == nullptr || length < 8 || data[0] != kRelayedFromPeer)
        return false;
    // The stream covers just the 7 header bytes. After the id is skipped exactly 48 bits remain,
    // so ReadNetworkAddress cannot fail and its result is not tested.
    net::BitStream stream(data, 7);
    stream.IgnoreBytes(1);
    ReadNetworkAddress(stream, source);
    // Stays 7 for timestamped messages too, so whoever reads from here meets the timestamp prefix
    // first.
    messageOffset = 7;
    if (data[7] == net::kIdTimestamp)
    {
        // The inner id follows 7 header bytes, the timestamp id and 8 time bytes: 7 + 1 + 8 = 16,
        // which takes at least 17 bytes.
        if (length < 17)
            return false;
        messageId = data[16];
    }
    else
        messageId = data[7];
    return true;
}

void MasterServerRowIDMessage::Write(net::BitStream& stream) const
{
    stream.Write(UInt8(kMasterServerRowID));
    stream.Write(rowID);
}

bool MasterServerRowIDMessage::Read(net::BitStream& stream)
{
    ReadGuard guard(stream);
    if (!SkipId(stream, kMasterServerRowID) || !stream.Read(rowID))
        return guard.Fail();
    return true;
}

void MasterServerAddressesMessage::Write(net::BitStream& stream) const
{
    stream.Write(UInt8(kMasterServerAddresses));
    WriteNetworkAddress(stream, masterServer);
    WriteNetworkAddress(stream, facilitator);
}

bool MasterServerAddressesMessage::Read(net::BitStream& stream)
{
    ReadGuard guard(stream);
    if (!SkipId(stream, kMasterServerAddresses) || !ReadNetworkAddress(stream, masterServer) ||
        !ReadNetworkAddress(stream, facilitator))
        return guard.Fail();
    return true;
}

void MasterServerTextMessage::Write(net::BitStream& stream) const
{
    stream.Write(UInt8(kMasterServerText));
    // The length is not capped here, while Read refuses more than kMaxMasterServerTextLength; a
    // text of 5000 bytes would be written but not accepted.
    stream.Write(SInt32(text.size()));
    stream.WriteBytes(text.c_str(), text.size());
}

bool MasterServerTextMessage::Read(net::BitStream& stream)
{
    ReadGuard guard(stream);
    SInt32 length = 0;
    // The sign is tested before the cast, as -1 would become a huge size_t.
    if (!SkipId(stream, kMasterServerText) || !stream.Read(length) || length < 0 ||
        length > kMaxMasterServerTextLength || size_t(length) > stream.GetNumberOfUnreadBits() / 8)
        return guard.Fail();
    text.resize(size_t(length));
    // An empty text has no first character to read into, so the read is skipped.
    if (length > 0)
        stream.ReadBytes(&text[0], size_t(length));
    return true;
}

void TesterListenPortMessage::Write(net::BitStream& stream) const
{
    stream.Write(UInt8(kTesterListenPort));
    // This port travels as 32 bits, unlike the 16-bit port of a network address.
    stream.Write(port);
}

bool TesterListenPortMessage::Read(net::BitStream& stream)
{
    ReadGuard guard(stream);
    if (!SkipId(stream, kTesterListenPort) || !stream.Read(port))
        return guard.Fail();
    return true;
}

void WriteTesterFailedToReach(net::BitStream& stream)
{
    stream.Write(UInt8(kTesterFailedToReach));
}

void ReceiveViewIDBatchPayload::Write(net::BitStream& stream) const
{
    stream.Write(batchIndex);
}

bool ReceiveViewIDBatchPayload::Read(net::BitStream& stream)
{
    return stream.Read(batchIndex);
}

void NetworkDestroyPayload::Write(net::BitStream& stream) const
{
    viewID.Write(stream);
}

bool NetworkDestroyPayload::Read(net::BitStream& stream)
{
    // With no ReadGuard here, the position after a failure is whatever NetworkViewID::Read leaves.
    return viewID.Read(stream);
}

void NetworkInstantiatePayload::Write(net::BitStream& stream) const
{
    stream.Write(group);
    for (UInt32 word : prefab.data)
        stream.Write(word);
    stream.Write(componentIndex);
    for (float f : position)
        stream.Write(f);
    for (float f : rotation)
        stream.Write(f);
    // Signed and 32 bits wide to match the reader, which accepts at most kMaxViewIDs.
    stream.Write(SInt32(viewIDs.size()));
    for (const NetworkViewID& id : viewIDs)
        id.Write(stream);
}

bool NetworkInstantiatePayload::Read(net::BitStream& stream)
{
    ReadGuard guard(stream);
    if (!stream.Read(group))
        return guard.Fail();
    for (UInt32& word : prefab.data)
    {
        if (!stream.Read(word))
            return guard.Fail();
    }
    if (!stream.Read(componentIndex))
        return guard.Fail();
    for (float& f : position)
    {
        if (!stream.Read(f))
            return guard.Fail();
    }
    for (float& f : rotation)
    {
        if (!stream.Read(f))
            return guard.Fail();
    }
    SInt32 count = 0;
    // 16 bits is only the least an id takes, so this bounds the allocation but does not prove that
    // the ids are complete: 3 ids pass with 48 bits left, yet may need more. That is why the loop
    // below still checks each read.
    if (!stream.Read(count) || count < 0 || count > kMaxViewIDs || UInt64(count) * 16 > stream.GetNumberOfUnreadBits())
        return guard.Fail();
    viewIDs.assign(size_t(count), NetworkViewID());
    for (NetworkViewID& id : viewIDs)
    {
        if (!id.Read(stream))
            return guard.Fail();
    }
    return true;
}
