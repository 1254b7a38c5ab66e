#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The server side of the game protocol, shared by the game server tool
// (dazaz-game-server) and the tests' double (tests/support/GameServerDouble.h):
// its own RC4, the body fields, and a server on 127.0.0.1 that answers the
// handshake, hello and login and sends the rest on command or on a schedule.
// It uses none of the game's code, so a fault there is not mirrored here.

// RC4 key scheduling and keystream.
class TestRc4
{
public:
    explicit TestRc4(const std::string& key);
    void Apply(uint8_t* bytes, size_t count);

private:
    uint8_t m_S[256];
    int m_I = 0;
    int m_J = 0;
};

// Big-endian body fields of the game protocol, for building messages.
struct GameWire
{
    std::vector<uint8_t> bytes;

    GameWire& U8(uint8_t v);
    GameWire& I16(int16_t v);
    GameWire& I32(int32_t v);
    GameWire& F64(double v);
    GameWire& Str(const std::string& s);
    GameWire& Block(const std::vector<uint8_t>& b);
    GameWire& Map(const std::vector<std::pair<std::string, std::string>>& pairs);

    // A whole message: the 16-byte header, then the body.
    static std::vector<uint8_t> Message(int16_t id, const std::vector<uint8_t>& body, int32_t route1 = 0,
                                        int32_t route2 = 0, uint8_t flags2 = 0);
    static int32_t ReadI32(const std::vector<uint8_t>& b, size_t at);
    static int16_t ReadI16(const std::vector<uint8_t>& b, size_t at);
};

// Reads big-endian fields from a received message, refusing any that runs
// past its end (Ok() turns false and stays false).
class GameWireReader
{
public:
    GameWireReader(const std::vector<uint8_t>& bytes, size_t at) : m_Bytes(bytes), m_At(at) {}
    int32_t I32();
    int16_t I16();
    std::string Str();
    bool Ok() const { return m_Ok; }
    size_t Left() const { return m_At <= m_Bytes.size() ? m_Bytes.size() - m_At : 0; }

private:
    bool Take(size_t count);
    const std::vector<uint8_t>& m_Bytes;
    size_t m_At;
    bool m_Ok = true;
};

// A game server on 127.0.0.1 (port 0: the system picks one), one connection
// at a time. It answers the handshake (1) with its reply (2: key flag and key
// text) and from then on enciphers both ways when keyed, sending nothing
// more until the hello arrives; answers the hello (16) and the login (32)
// with 33 (address " host:port", state loginState), then runs afterLogin on
// its thread. Everything else comes on command.
class GameServerDouble
{
public:
    bool keyed = true;
    std::string keyText = "double-key";
    // The client prepends its prefix; the server must use the same key.
    std::string keyPrefix;
    int32_t replyRoute1 = 11;
    int32_t replyRoute2 = 22;
    uint8_t loginState = 1;
    bool answerLogin = true;
    // Whole messages written in the same write as the handshake reply, after
    // it (enciphered under the new key when keyed), as a server that does
    // not wait for the hello may send them.
    std::vector<uint8_t> withHandshakeReply;
    // Called for every whole message received (deciphered), on the
    // server's thread, before it is answered.
    std::function<void(const std::vector<uint8_t>&)> onReceived;
    // Called on the server's thread once the login answer is sent.
    std::function<void()> afterLogin;
    // Called on the server's thread when the client closes its connection.
    std::function<void()> onClosed;

    explicit GameServerDouble(int port = 0);
    ~GameServerDouble();
    GameServerDouble(const GameServerDouble&) = delete;
    GameServerDouble& operator=(const GameServerDouble&) = delete;

    // 0 when the port could not be bound.
    int Port() const { return m_Port; }
    void Stop();

    // Every whole message received (deciphered), in order.
    std::vector<std::vector<uint8_t>> Received();
    size_t CountOf(int16_t id);
    // Waits until count messages with the id have arrived.
    bool WaitFor(int16_t id, size_t count, int timeoutMs = 5000);

    // Sends bytes as they are (enciphered when keyed), in pieces of the
    // given sizes with a pause between them (none: one write).
    void SendRaw(std::vector<uint8_t> bytes, const std::vector<size_t>& pieces = {}, int pauseMs = 20);
    void SendMessage(int16_t id, const std::vector<uint8_t>& body, uint8_t flags2 = 0);
    // Closes the current connection from the server's side.
    void DropConnection();
    // Ends the current connection with a reset, as a server that went away
    // does: the client's next read fails.
    void ResetConnection();

private:
    void WriteAll(const uint8_t* bytes, size_t count);
    void Serve();
    void ServeConnection(int client);
    void Answer(const std::vector<uint8_t>& message);

    int m_Listener = -1;
    int m_Port = 0;
    int m_Client = -1;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
    std::mutex m_Lock;
    std::mutex m_SendLock;
    std::condition_variable m_Changed;
    std::vector<std::vector<uint8_t>> m_Received;
    std::unique_ptr<TestRc4> m_SendCipher;
    std::unique_ptr<TestRc4> m_ReceiveCipher;
};
