#pragma once

#include <cstdint>

#include "managed/engine/BitStream.h"
#include "managed/engine/Component.h"

// The script face of the network view: which component of its game object
// it sends (a script's own "OnSerializeNetworkView" state included), how,
// and under which view id.
namespace DazazEngine
{
enum class NetworkStateSynchronization : int32_t
{
    Off = 0,
    ReliableDeltaCompressed = 1,
    Unreliable = 2
};
void DefineClass(ro2ded::ClassBuilder<NetworkStateSynchronization>& c);

struct NetworkView : Behaviour
{
    Component* get_observed();
    void set_observed(Component* value);
    NetworkStateSynchronization get_stateSynchronization();
    void set_stateSynchronization(NetworkStateSynchronization value);
    NetworkViewID get_viewID();
    // The owner follows from the id's batch.
    void set_viewID(NetworkViewID value);

    static void DefineClass(ro2ded::ClassBuilder<NetworkView>& c);
};
} // namespace DazazEngine
