#pragma once

// Typed reading of script arguments and storing of results, shared by the
// member callbacks of CS.Call and the delegates over script functions.

#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsRuntime.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

// The longest script array converted to a managed one.
constexpr int32_t kMaxScriptArrayLength = 1 << 24;

// Managed arrays cross as script arrays, element by element.
template <typename T> struct JsArrayTraits : std::false_type
{
};
template <typename E> struct JsArrayTraits<System::ArrayOf<E>*> : std::true_type
{
    using Element = E;
};

// The kind an array element of type E crosses as when the array crosses
// whole (jsb_SetPrimitiveArray), -1 for an element that crosses on its own.
template <typename E> constexpr int32_t JsPrimitiveKindOf()
{
    if constexpr (std::is_same_v<E, bool>)
        return kJsbPrimitiveBool;
    else if constexpr (std::is_same_v<E, char16_t>)
        return kJsbPrimitiveChar;
    else if constexpr (std::is_same_v<E, int8_t>)
        return kJsbPrimitiveSByte;
    else if constexpr (std::is_same_v<E, uint8_t>)
        return kJsbPrimitiveByte;
    else if constexpr (std::is_same_v<E, int16_t>)
        return kJsbPrimitiveInt16;
    else if constexpr (std::is_same_v<E, uint16_t>)
        return kJsbPrimitiveUInt16;
    else if constexpr (std::is_same_v<E, int32_t>)
        return kJsbPrimitiveInt32;
    else if constexpr (std::is_same_v<E, uint32_t>)
        return kJsbPrimitiveUInt32;
    else if constexpr (std::is_same_v<E, int64_t>)
        return kJsbPrimitiveInt64;
    else if constexpr (std::is_same_v<E, uint64_t>)
        return kJsbPrimitiveUInt64;
    else if constexpr (std::is_same_v<E, float>)
        return kJsbPrimitiveSingle;
    else if constexpr (std::is_same_v<E, double>)
        return kJsbPrimitiveDouble;
    else
        return -1;
}
template <typename E> constexpr int32_t kJsPrimitiveKind = JsPrimitiveKindOf<E>();

// Raises the argument exception naming the running member and the count of
// an array the script engine could not make.
[[noreturn]] void RefuseArrayForScript(int32_t count);
// The element of an array argument whose read went wrong, named with the
// argument by the refusal that follows (-1 once taken, or for none).
void NoteArgumentFaultElement(int32_t index);
int32_t TakeArgumentFaultElement();

template <typename T>
constexpr bool kIsJsDelegate = std::is_pointer_v<T>&& std::is_base_of_v<System::Delegate, std::remove_pointer_t<T>>;

// A delegate parameter: a script function, or a managed delegate of exactly D
// coming back through its mirror (JsScriptDelegates.h).
template <typename D> D* ReadDelegateArg(int32_t mode);

template <typename T> T ReadArg(int32_t mode)
{
    if constexpr (std::is_same_v<T, bool>)
        return JsNativeApi::GetBoolean(mode);
    else if constexpr (std::is_same_v<T, char16_t>)
        return JsNativeApi::GetChar(mode);
    else if constexpr (std::is_same_v<T, int8_t>)
        return JsNativeApi::GetSByte(mode);
    else if constexpr (std::is_same_v<T, uint8_t>)
        return JsNativeApi::GetByte(mode);
    else if constexpr (std::is_same_v<T, int16_t>)
        return JsNativeApi::GetInt16(mode);
    else if constexpr (std::is_same_v<T, uint16_t>)
        return JsNativeApi::GetUInt16(mode);
    else if constexpr (std::is_same_v<T, int32_t>)
        return JsNativeApi::GetInt32(mode);
    else if constexpr (std::is_same_v<T, uint32_t>)
        return JsNativeApi::GetUInt32(mode);
    else if constexpr (std::is_same_v<T, int64_t>)
        return JsNativeApi::GetInt64(mode);
    else if constexpr (std::is_same_v<T, uint64_t>)
        return JsNativeApi::GetUInt64(mode);
    else if constexpr (std::is_enum_v<T>)
        return static_cast<T>(JsNativeApi::GetEnum(mode));
    else if constexpr (std::is_same_v<T, float>)
        return JsNativeApi::GetSingle(mode);
    else if constexpr (std::is_same_v<T, double>)
        return JsNativeApi::GetDouble(mode);
    else if constexpr (std::is_same_v<T, System::String*>)
        return JsNativeApi::GetString(mode);
    else if constexpr (std::is_same_v<T, DazazEngine::Vector2>)
    {
        JsNativeApi::FetchVector2(mode);
        return DazazEngine::Vector2{JsNativeApi::GetFetchedX(), JsNativeApi::GetFetchedY()};
    }
    else if constexpr (std::is_same_v<T, DazazEngine::Vector3>)
    {
        JsNativeApi::FetchVector3(mode);
        return DazazEngine::Vector3{JsNativeApi::GetFetchedX(), JsNativeApi::GetFetchedY(), JsNativeApi::GetFetchedZ()};
    }
    else if constexpr (std::is_same_v<T, System::Object*>)
        return JsRuntime::GetAnyValueArg(mode);
    else if constexpr (std::is_same_v<T, JsObjectId>)
        return JsObjectId(JsNativeApi::GetObjectId(mode));
    else if constexpr (std::is_same_v<T, System::Type*>)
        return JsRuntime::GetTypeArg(mode);
    else if constexpr (std::is_same_v<T, System::IntPtr>)
        return System::IntPtr{reinterpret_cast<void*>(static_cast<intptr_t>(JsNativeApi::GetIntPtr(mode)))};
    else if constexpr (JsArrayTraits<T>::value)
    {
        using E = typename JsArrayTraits<T>::Element;
        const int32_t id = JsNativeApi::GetObjectId(mode);
        if (id == 0)
            return nullptr;
        const int32_t length = JsNativeApi::GetArrayLength(id);
        if (length < 0)
        {
            JsNativeApi::NoteArgumentFault(kJsbFaultNotAnArray);
            return nullptr;
        }
        // A script's length is only a number ([].length = 4e9, {length: 1e9}):
        // checked before a managed array of that size is made.
        if (length > kMaxScriptArrayLength)
        {
            char message[128];
            snprintf(message, sizeof(message), "An array of %d elements is longer than the %d a script may pass.",
                     length, kMaxScriptArrayLength);
            ro2ded::RaiseArgumentException(message);
        }
        auto* array = System::ArrayOf<E>::New(length);
        for (int32_t i = 0; i < length; ++i)
        {
            JsNativeApi::GetElement(id, i);
            array->Data()[i] = ReadArg<E>(3);
            // The first element that could not be read is named; the call is
            // refused, so the rest need not be read.
            if (const int32_t fault = JsNativeApi::TakeArgumentFault())
            {
                NoteArgumentFaultElement(i);
                JsNativeApi::NoteArgumentFault(fault);
                break;
            }
        }
        return array;
    }
    else if constexpr (kIsJsDelegate<T>)
        return ReadDelegateArg<std::remove_pointer_t<T>>(mode);
    else if constexpr (std::is_pointer_v<T>)
    {
        // A class: null passes, anything not of the class raises; a script's
        // own object is named as such (its handle's class means nothing to
        // the script's author).
        System::Object* obj = JsRuntime::GetObjectArg(mode);
        if constexpr (!std::is_same_v<T, JsObjectHandle*>)
            if (obj != nullptr && JsRuntime::IsScriptOwnObject(obj)) [[unlikely]]
            {
                JsNativeApi::NoteArgumentFault(kJsbFaultScriptObject);
                return nullptr;
            }
        return obj ? ro2ded::Cast<std::remove_pointer_t<T>>(obj) : nullptr;
    }
    else
    {
        // Any other struct: exactly a box of it.
        System::Object* obj = JsRuntime::GetObjectArg(mode);
        if (obj == nullptr)
            ro2ded::RaiseNullReferenceException();
        if (JsRuntime::IsScriptOwnObject(obj)) [[unlikely]]
        {
            JsNativeApi::NoteArgumentFault(kJsbFaultScriptObject);
            return T{};
        }
        return ro2ded::Unbox<T>(obj);
    }
}

template <typename T> void WriteResult(int32_t mode, T value)
{
    if constexpr (std::is_same_v<T, bool>)
        JsNativeApi::SetBoolean(mode, value);
    else if constexpr (std::is_same_v<T, char16_t>)
        JsNativeApi::SetChar(mode, value);
    else if constexpr (std::is_same_v<T, int8_t>)
        JsNativeApi::SetSByte(mode, value);
    else if constexpr (std::is_same_v<T, uint8_t>)
        JsNativeApi::SetByte(mode, value);
    else if constexpr (std::is_same_v<T, int16_t>)
        JsNativeApi::SetInt16(mode, value);
    else if constexpr (std::is_same_v<T, uint16_t>)
        JsNativeApi::SetUInt16(mode, value);
    else if constexpr (std::is_same_v<T, int32_t>)
        JsNativeApi::SetInt32(mode, value);
    else if constexpr (std::is_same_v<T, uint32_t>)
        JsNativeApi::SetUInt32(mode, value);
    else if constexpr (std::is_same_v<T, int64_t>)
        JsNativeApi::SetInt64(mode, value);
    else if constexpr (std::is_same_v<T, uint64_t>)
        JsNativeApi::SetUInt64(mode, value);
    else if constexpr (std::is_enum_v<T>)
        JsNativeApi::SetEnum(mode, static_cast<int32_t>(value));
    else if constexpr (std::is_same_v<T, float>)
        JsNativeApi::SetSingle(mode, value);
    else if constexpr (std::is_same_v<T, double>)
        JsNativeApi::SetDouble(mode, value);
    else if constexpr (std::is_same_v<T, System::String*>)
        JsNativeApi::SetString(mode, value);
    else if constexpr (std::is_same_v<T, DazazEngine::Vector2>)
        JsNativeApi::SetVector2Raw(mode, value.x, value.y);
    else if constexpr (std::is_same_v<T, DazazEngine::Vector3>)
        JsNativeApi::SetVector3Raw(mode, value.x, value.y, value.z);
    else if constexpr (std::is_same_v<T, System::Object*>)
        JsRuntime::PushValueToJs(mode, value);
    else if constexpr (std::is_same_v<T, JsObjectId>)
        JsNativeApi::SetObject(mode, value.id);
    else if constexpr (std::is_same_v<T, System::IntPtr>)
        JsNativeApi::SetIntPtr(mode, reinterpret_cast<intptr_t>(value.m_value));
    else if constexpr (JsArrayTraits<T>::value)
    {
        using E = typename JsArrayTraits<T>::Element;
        static_assert(!JsArrayTraits<E>::value, "arrays of arrays do not cross to scripts");
        const int32_t count = value != nullptr ? value->get_Length() : 0;
        if constexpr (kJsPrimitiveKind<E> >= 0)
        {
            // Numbers cross whole in one step: a file's bytes are millions
            // of elements.
            if (!JsNativeApi::SetPrimitiveArray(mode, static_cast<JsbPrimitiveKind>(kJsPrimitiveKind<E>),
                                                count > 0 ? value->Data() : nullptr, count))
                RefuseArrayForScript(count);
        }
        else
        {
            // Any other element goes through the shared argument-id array.
            for (int32_t i = 0; i < count; ++i)
            {
                WriteResult<E>(2, value->Data()[i]);
                JsNativeApi::PushArgId(i);
            }
            JsNativeApi::SetArray(mode, count, 1);
        }
    }
    else if constexpr (std::is_pointer_v<T>)
        JsRuntime::CreateJsObjectFor(mode, static_cast<System::Object*>(static_cast<Ro2DedObject*>(value)));
    else
        JsRuntime::CreateJsObjectFor(mode, ro2ded::Box(value));
}

template <typename T> bool JsCallContext::CallJsFunctionWithValue(int32_t thisId, int32_t functionId, T value)
{
    if (functionId <= 0 || JsRuntime::IsShuttingDown())
        return false;
    if constexpr (std::is_same_v<T, System::String*>)
    {
        if (value == nullptr)
            JsNativeApi::SetUndefined(2);
        else
            WriteResult<T>(2, value);
    }
    else
        WriteResult<T>(2, value);
    JsNativeApi::PushArgId(0);
    JsNativeApi::InvokeFunction(thisId, functionId, 1);
    return true;
}
