// The native side of "DazazEngine.BitStream": the script object names the
// network view's state packer in its first field only while
// "OnSerializeNetworkView" runs, so each member checks it first.

#include "Runtime/Networking/StateDeltaPacker.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"

namespace BitStreamBindings
{
namespace
{
constexpr size_t kNativePackerOffset = 16;

// A stream kept past its call names no packer any more: the script hears
// that plainly instead of writing into a packer that is gone.
StateDeltaPacker& Self(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceException(self);
    StateDeltaPacker* packer =
        *reinterpret_cast<StateDeltaPacker**>(reinterpret_cast<char*>(self) + kNativePackerOffset);
    if (packer == nullptr)
        RaiseInvalidOperationException(
            "The BitStream can only be used during the OnSerializeNetworkView call it was given to.");
    return *packer;
}

bool IsReading(ScriptingObjectPtr self)
{
    return Self(self).IsReading();
}
bool IsWriting(ScriptingObjectPtr self)
{
    return !Self(self).IsReading();
}
void SerializeBool(ScriptingObjectPtr self, bool* value)
{
    StateDeltaPacker& packer = Self(self);
    // A managed boolean may carry any non-zero byte.
    bool plain = *reinterpret_cast<const UInt8*>(value) != 0;
    packer.Serialize(plain);
    *value = plain;
}
void SerializeByte(ScriptingObjectPtr self, UInt8* value)
{
    Self(self).Serialize(*value);
}
void SerializeInt(ScriptingObjectPtr self, SInt32* value)
{
    Self(self).Serialize(*value);
}
void SerializeFloat(ScriptingObjectPtr self, float* value, float maxDelta)
{
    Self(self).Serialize(*value, maxDelta);
}
void SerializeVector3(ScriptingObjectPtr self, Vector3f* value, float maxDelta)
{
    Self(self).Serialize(*value, maxDelta);
}
void SerializeQuaternion(ScriptingObjectPtr self, Quaternionf* value, float maxDelta)
{
    Self(self).Serialize(*value, maxDelta);
}
void SerializeViewID(ScriptingObjectPtr self, NetworkViewID* value)
{
    Self(self).Serialize(*value);
}

#define BIT_STREAM_CALL(name, function)                                                                                \
    {                                                                                                                  \
        "DazazEngine.BitStream::" name, &function                                                                      \
    }
const ScriptingInternalCall kBitStreamCalls[] = {
    BIT_STREAM_CALL("get_isReading", IsReading),           BIT_STREAM_CALL("get_isWriting", IsWriting),
    BIT_STREAM_CALL("SerializeBool", SerializeBool),       BIT_STREAM_CALL("SerializeByte", SerializeByte),
    BIT_STREAM_CALL("SerializeInt", SerializeInt),         BIT_STREAM_CALL("SerializeFloat", SerializeFloat),
    BIT_STREAM_CALL("SerializeVector3", SerializeVector3), BIT_STREAM_CALL("SerializeQuaternion", SerializeQuaternion),
    BIT_STREAM_CALL("SerializeViewID", SerializeViewID),
};
#undef BIT_STREAM_CALL
const InternalCallGroup kBitStreamGroup("DazazEngine.BitStream", kBitStreamCalls);
} // namespace
} // namespace BitStreamBindings
