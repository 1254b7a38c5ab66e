#include "managed/engine/BitStream.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
static_assert(sizeof(NetworkPlayer) == 4, "a network player is its index");
static_assert(sizeof(NetworkViewID) == 12, "a view id is three words");
static_assert(sizeof(NetworkMessageInfo) == 24 && offsetof(NetworkMessageInfo, m_ViewID) == 12,
              "the message info's layout is the engine's");
static_assert(offsetof(BitStream, m_Ptr) == 16, "the native pointer follows the object header");

void NetworkPlayer::DefineClass(ro2ded::ClassBuilder<NetworkPlayer>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "NetworkPlayer").Field("index", &NetworkPlayer::index);
}

void NetworkViewID::DefineClass(ro2ded::ClassBuilder<NetworkViewID>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "NetworkViewID")
        .Field("a", &NetworkViewID::a, ro2ded::kFieldPrivate)
        .Field("b", &NetworkViewID::b, ro2ded::kFieldPrivate)
        .Field("c", &NetworkViewID::c, ro2ded::kFieldPrivate);
}

void NetworkMessageInfo::DefineClass(ro2ded::ClassBuilder<NetworkMessageInfo>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "NetworkMessageInfo")
        .Field("m_TimeStamp", &NetworkMessageInfo::m_TimeStamp, ro2ded::kFieldPrivate)
        .Field("m_Sender", &NetworkMessageInfo::m_Sender, ro2ded::kFieldPrivate)
        .Field("m_ViewID", &NetworkMessageInfo::m_ViewID, ro2ded::kFieldPrivate);
}

void BitStream::DefineClass(ro2ded::ClassBuilder<BitStream>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "BitStream")
        .Sealed()
        .Field("m_Ptr", &BitStream::m_Ptr, ro2ded::kFieldPrivate)
        .Constructor<>();
}
} // namespace DazazEngine
