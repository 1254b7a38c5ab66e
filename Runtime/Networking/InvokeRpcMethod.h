#pragma once

#include "Runtime/Networking/NetworkViewID.h"
#include "Runtime/core/Types.h"
#include "Runtime/scripting/ScriptingTypes.h"
#include "platform/net/NetAddress.h"

class MonoBehaviour;
namespace net
{
class BitStream;
}

// The decoded arguments of one call: 1024-byte blocks (or one of a larger
// request's size), chained and freed together.
class ArgumentArena
{
public:
    ArgumentArena() = default;
    ~ArgumentArena();
    ArgumentArena(const ArgumentArena&) = delete;
    ArgumentArena& operator=(const ArgumentArena&) = delete;

    // 16-byte aligned; null when no memory could be had.
    void* Allocate(size_t size);

private:
    struct Block
    {
        Block* next;
        size_t size;
        size_t used;
    };
    Block* m_Blocks = nullptr;
};

// What a script's NetworkMessageInfo holds, as the managed struct lays it out.
struct NetworkMessageInfoData
{
    double timeStamp;
    SInt32 sender;
    NetworkViewID viewID;
};

// The largest string argument an RPC may carry, in characters.
constexpr size_t kMaxRpcStringLength = 4096;

// Decodes the method's parameters from the stream and calls it on the
// instance. False (and the mismatch logged with the context object) when a
// parameter type cannot be decoded or a read fails; false when the call
// raised (logged). enumerator receives a returned IEnumerator, if any.
bool InvokeRpcMethodOnInstance(ScriptingObjectPtr instance, ScriptingMethodPtr method, net::BitStream& stream,
                               const net::SystemAddress& sender, UInt64 timeMs, const NetworkViewID& viewID,
                               int contextInstanceID, const char* className, ScriptingObjectPtr* enumerator);

// The behaviour's script instance as the target; a returned enumerator runs
// as a coroutine of the behaviour.
bool InvokeRpcMethod(MonoBehaviour& behaviour, ScriptingMethodPtr method, net::BitStream& stream,
                     const net::SystemAddress& sender, UInt64 timeMs, const NetworkViewID& viewID);
