// Feeds random bytes through the connection's receive path: optional
// deciphering, cutting into messages and parsing every message kind. A
// refusal is a managed exception (the receive loop's reason 10) or a
// disconnect with a reason; anything else is a finding. The timers a login
// starts (the idle check, the heartbeat) end with the connection, and the
// input waits for their threads to be gone, so that it frees what it made.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzManagedRuntime.h"
#include "fuzz/FuzzThreads.h"
#include "game/Core/ByteArrayHolder.h"
#include "game/Core/ByteBuffer.h"
#include "game/Net/NetClient.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Net/Sockets/Socket.h"
#include "platform/ro2ded/System/Timers/Timer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_managed_runtime::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 20))
        return 0;
    const int threads = fuzz_threads::Count();
    // First byte: keyed or not, logged in or not; second: the read size;
    // the rest: the stream.
    const bool keyed = (data[0] & 1) != 0;
    const bool loggedIn = (data[0] & 2) == 0;
    const size_t piece = 1 + data[1] * 37u;
    auto* client = ro2ded::New<NetClient>();
    client->Awake();
    auto* socket = ro2ded::New<System::Net::Sockets::Socket>(System::Net::AddressFamily::InterNetwork);
    socket->connected.store(true);
    client->socket.store(socket);
    client->state.store(NetClient::kEstablished);
    client->handshakeDone.store(loggedIn);
    client->loginDone.store(loggedIn);
    if (keyed)
        client->SetCipherKey(ro2ded::New<ByteArrayHolder>(fuzz_managed_runtime::InputBytes(data, 2)));
    auto* accumulation = ro2ded::New<ByteBuffer>();
    try
    {
        for (size_t at = 2; at < size && client->socket.load() != nullptr; at += piece)
        {
            const size_t n = size - at < piece ? size - at : piece;
            client->AppendReceived(accumulation, data + at, static_cast<int32_t>(n));
            client->ProcessMessages(accumulation);
        }
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    client->Close();
    System::Timers::Timer::WaitForIdle(2000);
    fuzz_threads::WaitUntilAtMost(threads, 2000);
    return 0;
}
