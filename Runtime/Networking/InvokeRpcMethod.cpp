#include "Runtime/Networking/InvokeRpcMethod.h"

#include <cstring>
#include <string>

#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingExceptionLogging.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "platform/net/BitStream.h"
#include "platform/net/StringCompressor.h"
#include "platform/ro2ded/RuntimeClass.h"

namespace
{
constexpr size_t kArenaBlockSize = 1024;

enum ParameterKind
{
    kUnsupported,
    kBool,
    kByte,
    kInt,
    kFloat,
    kString,
    kPlayer,
    kViewID,
    kVector3,
    kQuaternion,
    kMessageInfo,
    kArray
};

bool Named(ScriptingClassPtr klass, const char* namespaze, const char* name)
{
    return klass != nullptr && std::strcmp(GetScriptingClassNamespace(klass), namespaze) == 0 &&
           std::strcmp(GetScriptingClassName(klass), name) == 0;
}

ParameterKind KindOf(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return kUnsupported;
    if (Named(klass, "System", "Boolean"))
        return kBool;
    if (Named(klass, "System", "Byte"))
        return kByte;
    if (Named(klass, "System", "Int32"))
        return kInt;
    if (Named(klass, "System", "Single"))
        return kFloat;
    if (Named(klass, "System", "String"))
        return kString;
    if (Named(klass, "DazazEngine", "NetworkPlayer"))
        return kPlayer;
    if (Named(klass, "DazazEngine", "NetworkViewID"))
        return kViewID;
    if (Named(klass, "DazazEngine", "Vector3"))
        return kVector3;
    if (Named(klass, "DazazEngine", "Quaternion"))
        return kQuaternion;
    if (Named(klass, "DazazEngine", "NetworkMessageInfo"))
        return kMessageInfo;
    if (klass->IsArray() && klass->rank == 1)
        return kArray;
    return kUnsupported;
}

// Bytes one array element takes on the wire and in the managed array; 0 for
// element types an RPC cannot carry.
size_t ArrayElementSize(ScriptingClassPtr elementClass)
{
    switch (KindOf(elementClass))
    {
    case kBool:
    case kByte:
        return 1;
    case kInt:
    case kFloat:
    case kPlayer:
        return 4;
    case kViewID:
        return sizeof(NetworkViewID);
    case kVector3:
        return 12;
    case kQuaternion:
        return 16;
    default:
        return 0;
    }
}

// One parameter into the invocation; false when it cannot be decoded.
bool DecodeParameter(ScriptingClassPtr klass, net::BitStream& stream, ArgumentArena& arena,
                     ManagedInvocation& invocation, const net::SystemAddress& sender, UInt64 timeMs,
                     const NetworkViewID& viewID)
{
    switch (KindOf(klass))
    {
    case kBool:
    {
        bool value = false;
        if (!stream.Read(value))
            return false;
        invocation.AddBool(value);
        return true;
    }
    case kInt:
    case kPlayer:
    {
        SInt32 value = 0;
        if (!stream.Read(value))
            return false;
        if (KindOf(klass) == kInt)
            invocation.AddInt(value);
        else
        {
            SInt32* data = static_cast<SInt32*>(arena.Allocate(sizeof(SInt32)));
            if (data == nullptr)
                return false;
            *data = value;
            invocation.AddStruct(data);
        }
        return true;
    }
    case kFloat:
    {
        float value = 0;
        if (!stream.Read(value))
            return false;
        invocation.AddFloat(value);
        return true;
    }
    case kString:
    {
        std::string text;
        if (!net::StringCompressor::Decode(text, kMaxRpcStringLength, stream))
            return false;
        ScriptingStringPtr string = NewScriptingStringWithLength(text.data(), text.size());
        if (string == nullptr)
            return false;
        invocation.AddManagedString(string);
        return true;
    }
    case kViewID:
    {
        NetworkViewID* data = static_cast<NetworkViewID*>(arena.Allocate(sizeof(NetworkViewID)));
        if (data == nullptr || !data->Read(stream))
            return false;
        invocation.AddStruct(data);
        return true;
    }
    case kVector3:
    case kQuaternion:
    {
        const int count = KindOf(klass) == kVector3 ? 3 : 4;
        float* data = static_cast<float*>(arena.Allocate(sizeof(float) * count));
        if (data == nullptr)
            return false;
        for (int i = 0; i < count; ++i)
        {
            if (!stream.Read(data[i]))
                return false;
        }
        invocation.AddStruct(data);
        return true;
    }
    case kMessageInfo:
    {
        NetworkMessageInfoData* data =
            static_cast<NetworkMessageInfoData*>(arena.Allocate(sizeof(NetworkMessageInfoData)));
        if (data == nullptr)
            return false;
        NetworkManager* manager = GetNetworkManagerPtr();
        data->timeStamp = double(timeMs) / 1000.0;
        data->sender = manager != nullptr ? manager->FindPlayerIndex(sender) : -1;
        data->viewID = viewID;
        invocation.AddStruct(data);
        return true;
    }
    case kArray:
    {
        ScriptingClassPtr elementClass = klass->elementClass;
        const size_t elementSize = ArrayElementSize(elementClass);
        if (elementSize == 0)
            return false;
        SInt32 count = 0;
        if (!stream.Read(count))
            return false;
        // The count is the peer's: refuse what the bits left cannot hold
        // before anything is allocated.
        if (count < 0 || UInt64(count) * elementSize > stream.GetNumberOfUnreadBits() / 8)
            return false;
        ScriptingArrayPtr array = NewScriptingArray(elementClass, elementSize, count);
        if (array == nullptr)
            return false;
        if (count > 0)
        {
            void* elements = ScriptingArrayElementAddress(array, 0, elementSize);
            if (elements == nullptr || !stream.ReadBytes(elements, size_t(count) * elementSize))
                return false;
        }
        invocation.AddArray(array);
        return true;
    }
    default:
        return false;
    }
}
} // namespace

ArgumentArena::~ArgumentArena()
{
    while (m_Blocks != nullptr)
    {
        Block* next = m_Blocks->next;
        FreeWithLabel(m_Blocks, kMemTempAlloc);
        m_Blocks = next;
    }
}

void* ArgumentArena::Allocate(size_t size)
{
    size = (size + 15) & ~size_t(15);
    constexpr size_t kHeader = (sizeof(Block) + 15) & ~size_t(15);
    if (m_Blocks == nullptr || m_Blocks->size - m_Blocks->used < size)
    {
        const size_t capacity = size > kArenaBlockSize ? size : kArenaBlockSize;
        void* memory = AllocateWithLabel(kHeader + capacity, 16, kMemTempAlloc);
        if (memory == nullptr)
            return nullptr;
        Block* block = static_cast<Block*>(memory);
        block->next = m_Blocks;
        block->size = capacity;
        block->used = 0;
        m_Blocks = block;
    }
    void* result = reinterpret_cast<UInt8*>(m_Blocks) + kHeader + m_Blocks->used;
    m_Blocks->used += size;
    return result;
}

bool InvokeRpcMethodOnInstance(ScriptingObjectPtr instance, ScriptingMethodPtr method, net::BitStream& stream,
                               const net::SystemAddress& sender, UInt64 timeMs, const NetworkViewID& viewID,
                               int contextInstanceID, const char* className, ScriptingObjectPtr* enumerator)
{
    if (enumerator != nullptr)
        *enumerator = nullptr;
    ArgumentArena arena;
    ManagedInvocation invocation(instance, method);
    invocation.contextInstanceID = contextInstanceID;
    const int count = GetScriptingMethodParamCount(method);
    bool decoded = count <= ScriptingArguments::kMaxArguments;
    for (int i = 0; decoded && i < count; ++i)
    {
        ScriptingClassPtr klass = ClassFromScriptingType(GetScriptingMethodParamType(method, i));
        decoded = DecodeParameter(klass, stream, arena, invocation, sender, timeMs, viewID);
    }
    if (!decoded)
    {
        ErrorString(FormatString("Failed to invoke arriving RPC method because the parameters didn't match the "
                                 "function declaration. '%s' of '%s'.",
                                 GetScriptingMethodName(method), className != nullptr ? className : "")
                        .c_str(),
                    contextInstanceID);
        return false;
    }
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    if (exception != nullptr)
        return false;
    if (enumerator != nullptr)
        *enumerator = result;
    return true;
}

bool InvokeRpcMethod(MonoBehaviour& behaviour, ScriptingMethodPtr method, net::BitStream& stream,
                     const net::SystemAddress& sender, UInt64 timeMs, const NetworkViewID& viewID)
{
    ScriptingObjectPtr result = nullptr;
    const core::string className = behaviour.GetScriptClassName();
    if (!InvokeRpcMethodOnInstance(behaviour.GetInstance(), method, stream, sender, timeMs, viewID,
                                   behaviour.GetInstanceID(), className.c_str(), &result))
        return false;
    // A coroutine method returns its enumerator; any other result is dropped.
    static ScriptingClassPtr enumeratorClass = FindScriptingClass("mscorlib.dll", "System.Collections", "IEnumerator");
    if (result != nullptr && enumeratorClass != nullptr &&
        IsScriptingSubclassOf(GetScriptingObjectClass(result), enumeratorClass))
        StartCoroutineManaged2(behaviour, result);
    return true;
}
