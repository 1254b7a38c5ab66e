/*
 * Binds the script-side network stream to the engine's native bit packer and describes the small
 * network records to the class builder. A Serialize overload goes through SerializeCopy, which
 * hands the native call a stack copy and stores back what it left, so the same call serves sending
 * and receiving. The direction belongs to the stream, not to the call, and no call carries a name
 * or tag for its value, so both ends have to serialize the same values in the same order. Scripts
 * ask get_isReading or get_isWriting when the two directions need different work.
 */
#include "managed/engine/BitStream.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
// The engine reads and writes these records as raw memory, so a field added or resized here has to
// fail the build rather than shift what follows it.
static_assert(sizeof(NetworkPlayer) == 4, "a network player is its index");
static_assert(sizeof(NetworkViewID) == 12, "a view id is three words");
// Eight bytes of time stamp and four of sender put the view id at 12, and its own 12 bytes end the
// record at 24. That is a multiple of the double's alignment, so no tail padding is added.
static_assert(sizeof(NetworkMessageInfo) == 24 && offsetof(NetworkMessageInfo, m_ViewID) == 12,
              "the message info's layout is the engine's");
// A managed object is not standard layout (its fields follow the object
// header it derives from); both compilers still give a plain field's offset.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(BitStream, m_Ptr) == 16, "the native pointer follows the object header");
#pragma GCC diagnostic pop

namespace BitStreamCalls
{
// Sig is the C++ signature and the constructor's text the managed one. Where the text has "&" the
// C++ side has a pointer, as bool* for System.Boolean&, so the two must be changed together.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Adjacent literals are joined: "get_isReading()" becomes
// "DazazEngine.BitStream::get_isReading()".
#define BIT_STREAM_CALL(name) "DazazEngine.BitStream::" name
Call<bool(BitStream*)> isReading(BIT_STREAM_CALL("get_isReading()"));
Call<bool(BitStream*)> isWriting(BIT_STREAM_CALL("get_isWriting()"));
Call<void(BitStream*, bool*)> serializeBool(BIT_STREAM_CALL("SerializeBool(System.Boolean&)"));
Call<void(BitStream*, uint8_t*)> serializeByte(BIT_STREAM_CALL("SerializeByte(System.Byte&)"));
Call<void(BitStream*, int32_t*)> serializeInt(BIT_STREAM_CALL("SerializeInt(System.Int32&)"));
Call<void(BitStream*, float*, float)> serializeFloat(BIT_STREAM_CALL("SerializeFloat(System.Single&,System.Single)"));
Call<void(BitStream*, Vector3*, float)>
    serializeVector3(BIT_STREAM_CALL("SerializeVector3(DazazEngine.Vector3&,System.Single)"));
Call<void(BitStream*, Quaternion*, float)>
    serializeQuaternion(BIT_STREAM_CALL("SerializeQuaternion(DazazEngine.Quaternion&,System.Single)"));
Call<void(BitStream*, NetworkViewID*)> serializeViewID(BIT_STREAM_CALL("SerializeViewID(DazazEngine.NetworkViewID&)"));
#undef BIT_STREAM_CALL
} // namespace BitStreamCalls

// The native side gets a copy and the caller's variable takes what it left,
// so native code never holds the script's own storage.
template <typename T, typename Call, typename... Extra>
void SerializeCopy(BitStream* self, T& value, Call& call, Extra... extra)
{
    // Taken without looking at the direction: when sending this is the value that goes out, when
    // receiving it is simply overwritten.
    T local = value;
    call(self, &local, extra...);
    // Stored in both directions. A call that raises never gets here, so the caller's variable then
    // keeps its old value.
    value = local;
}

bool BitStream::get_isReading()
{
    return BitStreamCalls::isReading(this);
}
bool BitStream::get_isWriting()
{
    return BitStreamCalls::isWriting(this);
}
void BitStream::Serialize(bool& value)
{
    SerializeCopy(this, value, BitStreamCalls::serializeBool);
}
void BitStream::Serialize(uint8_t& value)
{
    SerializeCopy(this, value, BitStreamCalls::serializeByte);
}
void BitStream::Serialize(int32_t& value)
{
    SerializeCopy(this, value, BitStreamCalls::serializeInt);
}
void BitStream::Serialize(float& value, float maxDelta)
{
    // maxDelta travels as the Extra argument, by value and after the pointer to the copy, which is
    // the order of the managed signature.
    SerializeCopy(this, value, BitStreamCalls::serializeFloat, maxDelta);
}
void BitStream::Serialize(Vector3& value, float maxDelta)
{
    SerializeCopy(this, value, BitStreamCalls::serializeVector3, maxDelta);
}
void BitStream::Serialize(Quaternion& value, float maxDelta)
{
    SerializeCopy(this, value, BitStreamCalls::serializeQuaternion, maxDelta);
}
// A player crosses as its index, as in remote calls.
void BitStream::Serialize(NetworkPlayer& value)
{
    // The copy is of the bare index and the int call carries it, so a player is packed exactly
    // like a Serialize(int32_t&) of the same number.
    SerializeCopy(this, value.index, BitStreamCalls::serializeInt);
}
void BitStream::Serialize(NetworkViewID& viewID)
{
    // All three words are copied and handed over as one 12-byte value, never field by field.
    SerializeCopy(this, viewID, BitStreamCalls::serializeViewID);
}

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
    // Serialize is one name with eight overloads, so the address of each needs a cast that spells
    // out its parameters; without it the expression is ambiguous. A further overload needs its own
    // line here before scripts can find it.
    c.Name(kEngineAssembly, kEngineNamespace, "BitStream")
        .Sealed()
        .Field("m_Ptr", &BitStream::m_Ptr, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_isReading", &BitStream::get_isReading)
        .Method("get_isWriting", &BitStream::get_isWriting)
        .Method("Serialize", static_cast<void (BitStream::*)(bool&)>(&BitStream::Serialize))
        .Method("Serialize", static_cast<void (BitStream::*)(uint8_t&)>(&BitStream::Serialize))
        .Method("Serialize", static_cast<void (BitStream::*)(int32_t&)>(&BitStream::Serialize))
        .Method("Serialize", static_cast<void (BitStream::*)(float&, float)>(&BitStream::Serialize))
        .Method("Serialize", static_cast<void (BitStream::*)(Vector3&, float)>(&BitStream::Serialize))
        .Method("Serialize", static_cast<void (BitStream::*)(Quaternion&, float)>(&BitStream::Serialize))
        .Method("Serialize", static_cast<void (BitStream::*)(NetworkPlayer&)>(&BitStream::Serialize))
        .Method("Serialize", static_cast<void (BitStream::*)(NetworkViewID&)>(&BitStream::Serialize));
}
} // namespace DazazEngine
