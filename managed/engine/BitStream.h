#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
struct Vector3;
struct Quaternion;
} // namespace DazazEngine

// The script-side records of the legacy network layer, laid out as the
// engine's network code reads and writes them.
namespace DazazEngine
{
// A player as scripts see it: its index in the network manager's table.
struct NetworkPlayer
{
    int32_t index = 0;

    static void DefineClass(ro2ded::ClassBuilder<NetworkPlayer>& c);
};

// A network view's identifier: level prefix, id and kind (12 bytes, as the
// engine's).
struct NetworkViewID
{
    int32_t a = 0, b = 0, c = 0;

    static void DefineClass(ro2ded::ClassBuilder<NetworkViewID>& c);
};

// What a network callback is told about the message: when it was sent (in
// seconds, -1 without), by which player (-1 without) and for which view.
struct NetworkMessageInfo
{
    double m_TimeStamp = 0.0;
    NetworkPlayer m_Sender;
    NetworkViewID m_ViewID;

    static void DefineClass(ro2ded::ClassBuilder<NetworkMessageInfo>& c);
};

// The stream a script's "OnSerializeNetworkView" writes to or reads from:
// its native pointer names the engine's state packer during the call and
// is zero otherwise. Each Serialize writes the value (on the view's owner)
// or replaces it with what arrived, as the packer's direction says; used
// after the call, each member raises InvalidOperationException.
struct BitStream : System::Object
{
    System::IntPtr m_Ptr;

    bool get_isReading();
    bool get_isWriting();
    void Serialize(bool& value);
    void Serialize(uint8_t& value);
    void Serialize(int32_t& value);
    // Floats within maxDelta of the last sent value count as unchanged.
    void Serialize(float& value, float maxDelta);
    void Serialize(Vector3& value, float maxDelta);
    void Serialize(Quaternion& value, float maxDelta);
    void Serialize(NetworkPlayer& value);
    void Serialize(NetworkViewID& viewID);

    static void DefineClass(ro2ded::ClassBuilder<BitStream>& c);
};
} // namespace DazazEngine
