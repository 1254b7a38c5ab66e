#pragma once

// The in-process network of the punch-through fuzzer, which its seed writer
// builds too, so that the peers' guids and addresses the seeds name are the
// fuzzer's: a facilitator with a server and a client joined to it.
#include <cstdint>

#include "platform/net/NatPunchthrough.h"
#include "platform/net/Peer.h"

namespace nat_messages_fuzzer
{
using namespace net;

// Fixed ports, so that the addresses the seeds name are the peers'.
inline constexpr uint16_t kFacilitatorPort = 41000;
inline constexpr uint16_t kServerPort = 41001;
inline constexpr uint16_t kClientPort = 41002;

struct Network
{
    Peer facilitator, server, client;
    NatPunchthroughServer facilitating;
    NatTypeDetectionServer detecting{2};
    NatPunchthroughClient serverNat, clientNat;

    Network()
    {
        facilitator.Startup(8, kFacilitatorPort);
        server.Startup(4, kServerPort);
        client.Startup(4, kClientPort);
        facilitator.AttachPlugin(&facilitating);
        facilitator.AttachPlugin(&detecting);
        server.AttachPlugin(&serverNat);
        client.AttachPlugin(&clientNat);
        server.Connect("127.0.0.1", kFacilitatorPort, "", 0);
        client.Connect("127.0.0.1", kFacilitatorPort, "", 0);
        Settle();
    }

    // Receives what every peer holds until none has more (a message's
    // answer may bring another).
    void Settle()
    {
        for (int round = 0; round < 8; ++round)
        {
            bool any = false;
            for (Peer* peer : {&facilitator, &server, &client})
                while (Packet* packet = peer->Receive())
                {
                    peer->DeallocatePacket(packet);
                    any = true;
                }
            if (!any)
                return;
        }
    }
};
} // namespace nat_messages_fuzzer
