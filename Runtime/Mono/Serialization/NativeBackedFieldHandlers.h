#pragma once

// The handlers of managed classes whose object owns a native value through
// its first field after the object header (curves, gradients, rect offsets,
// GUI styles). A field moves as the native value's serialized form, through a
// temporary native value, so members a reader lacks end with the defaults of
// a new value. Modules that own such a class instantiate these for its row.

#include <type_traits>
#include <vector>

#include "Runtime/Mono/Serialization/ManagedValueViews.h"
#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "Runtime/serialize/json/JsonReadTransfer.h"
#include "Runtime/serialize/json/JsonWriteTransfer.h"
#include "platform/ro2ded/Ro2DedObject.h"

namespace ManagedFieldHandlersDetail
{
template <class T>
constexpr bool kIsBinaryRead = std::is_same_v<T, BinaryReadTransfer> || std::is_same_v<T, SwappedBinaryReadTransfer>;
template <class T> constexpr bool kIsTypeTreeRead = std::is_same_v<T, TypeTreeReadTransfer>;
template <class T> constexpr bool kIsReading = kIsBinaryRead<T> || kIsTypeTreeRead<T>;
template <class T> constexpr bool kIsWrite = std::is_same_v<T, BinaryWriteTransfer>;
template <class T> constexpr bool kIsBuild = std::is_same_v<T, TypeTreeBuildTransfer>;
template <class T> constexpr bool kIsRemap = std::is_same_v<T, PPtrRemapTransfer>;

typedef void (*NativeBackedAfterRead)(ScriptingObjectPtr object);

// One such class: its native type, the serialized view of it (the native
// value with its Transfer function), the step run on each object a read
// filled, and whether the value holds object references (only then does the
// remap pass run it).
template <class TNative, class TSerialized, NativeBackedAfterRead kAfterReadValue = nullptr,
          bool kHoldsReferencesValue = false>
struct NativeBackedRow
{
    typedef TNative Native;
    typedef TSerialized Value;
    static constexpr NativeBackedAfterRead kAfterRead = kAfterReadValue;
    static constexpr bool kHoldsReferences = kHoldsReferencesValue;
};

template <class Row> typename Row::Native* NativeBehind(ScriptingObjectPtr object)
{
    return *reinterpret_cast<typename Row::Native**>(static_cast<char*>(static_cast<void*>(object)) +
                                                     ro2ded::kObjectHeaderSize);
}

template <class Row> void AfterRead(ScriptingObjectPtr object)
{
    if constexpr (Row::kAfterRead != nullptr)
    {
        if (object != nullptr)
            Row::kAfterRead(object);
    }
}

// A null slot first gets a new object of the class, constructed (its
// constructor makes the native value; an exception is logged).
inline void EnsureManagedObject(ScriptingClassPtr klass, ScriptingObjectPtr& slot)
{
    if (slot == nullptr)
        slot = NewScriptingObjectLogged(klass);
}

template <class Row> void ManagedToNative(ScriptingClassPtr klass, ScriptingObjectPtr& slot, typename Row::Value& out)
{
    EnsureManagedObject(klass, slot);
    if (slot == nullptr)
        return;
    if (const typename Row::Native* native = NativeBehind<Row>(slot))
        static_cast<typename Row::Native&>(out) = *native;
}

template <class Row>
void NativeToManaged(ScriptingClassPtr klass, const typename Row::Value& value, ScriptingObjectPtr& slot)
{
    EnsureManagedObject(klass, slot);
    if (slot == nullptr)
        return;
    if (typename Row::Native* native = NativeBehind<Row>(slot))
        *native = static_cast<const typename Row::Native&>(value);
}

// Null elements write the default value and create nothing.
template <class Row>
void ManagedArrayToNative(std::vector<typename Row::Value>& values, const ManagedArraySlot& slot,
                          ScriptingClassPtr elementClass)
{
    values.assign(static_cast<size_t>(slot.count > 0 ? slot.count : 0), typename Row::Value());
    if (values.empty())
        return;
    ScriptingObjectPtr* elements = reinterpret_cast<ScriptingObjectPtr*>(ElementAddress(slot, elementClass, 0));
    for (size_t i = 0; i < values.size(); ++i)
        if (elements[i] != nullptr)
            ManagedToNative<Row>(elementClass, elements[i], values[i]);
}

// An array of the stored length is kept and its objects overwritten in
// place; null elements get new objects. The after-read step runs on every
// element once all are stored.
template <class Row>
void NativeToManagedArray(const std::vector<typename Row::Value>& values, ManagedArraySlot& slot,
                          ScriptingClassPtr elementClass)
{
    ResizeSlot(slot, elementClass, static_cast<SInt32>(values.size()));
    if (values.empty())
        return;
    ScriptingObjectPtr* elements = reinterpret_cast<ScriptingObjectPtr*>(ElementAddress(slot, elementClass, 0));
    for (size_t i = 0; i < values.size(); ++i)
        NativeToManaged<Row>(elementClass, values[i], elements[i]);
    for (size_t i = 0; i < values.size(); ++i)
        AfterRead<Row>(elements[i]);
}

template <class Transfer, class Row>
void NativeBackedSingle(const SerializationCommandData& data, CommandExecutionContext& context)
{
    Transfer& transfer = context.GetTransfer<Transfer>();
    ScriptingObjectPtr local = nullptr;
    ScriptingObjectPtr* field = context.target.data != nullptr
                                    ? reinterpret_cast<ScriptingObjectPtr*>(context.target.FieldAddress(data.offset))
                                    : &local;
    typename Row::Value temporary;
    if constexpr (kIsRemap<Transfer>)
    {
        // Values without references get no remap commands at all.
        if constexpr (Row::kHoldsReferences)
        {
            // A null field converts through a new object in a local slot.
            local = *field;
            ManagedToNative<Row>(data.elementClass, local, temporary);
            transfer.Transfer(temporary, data.name, data.metaFlags);
            ScriptingObjectPtr object = *field;
            NativeToManaged<Row>(data.elementClass, temporary, object);
            *field = object;
        }
    }
    else
    {
        if constexpr (kIsWrite<Transfer>)
        {
            // A null field is written as a new object's defaults and stays null.
            local = *field;
            ManagedToNative<Row>(data.elementClass, local, temporary);
        }
        transfer.Transfer(temporary, data.name, data.metaFlags);
        if constexpr (kIsReading<Transfer>)
        {
            if constexpr (kIsTypeTreeRead<Transfer>)
            {
                if (!transfer.DidReadLastProperty())
                    return;
            }
            ScriptingObjectPtr object = *field;
            NativeToManaged<Row>(data.elementClass, temporary, object);
            *field = object;
            AfterRead<Row>(object);
        }
    }
}

template <class Transfer, class Row>
void NativeBackedArray(const SerializationCommandData& data, CommandExecutionContext& context)
{
    Transfer& transfer = context.GetTransfer<Transfer>();
    ManagedArraySlot& slot = *context.slot;
    std::vector<typename Row::Value> values;
    if constexpr (kIsRemap<Transfer>)
    {
        if constexpr (Row::kHoldsReferences)
        {
            ManagedArrayToNative<Row>(values, slot, data.elementClass);
            if (data.metaFlags != 0)
                transfer.PushMetaFlags(data.metaFlags);
            for (typename Row::Value& value : values)
                transfer.Transfer(value, "data");
            if (data.metaFlags != 0)
                transfer.PopMetaFlags();
            ResizeSlot(slot, data.elementClass, static_cast<SInt32>(values.size()));
            if (!values.empty())
            {
                ScriptingObjectPtr* elements =
                    reinterpret_cast<ScriptingObjectPtr*>(ElementAddress(slot, data.elementClass, 0));
                for (size_t i = 0; i < values.size(); ++i)
                    NativeToManaged<Row>(data.elementClass, values[i], elements[i]);
            }
        }
    }
    else
    {
        if constexpr (kIsWrite<Transfer>)
            ManagedArrayToNative<Row>(values, slot, data.elementClass);
        if constexpr (kIsBinaryRead<Transfer> || kIsWrite<Transfer>)
            transfer.TransferSTLStyleArray(values);
        else
            transfer.Transfer(values, data.name, data.metaFlags);
        if constexpr (kIsReading<Transfer>)
        {
            if constexpr (kIsTypeTreeRead<Transfer>)
            {
                if (!transfer.DidReadLastProperty())
                    return;
            }
            NativeToManagedArray<Row>(values, slot, data.elementClass);
        }
    }
}

// The row of such a class in the table of an engine backend.
template <class Transfer, class Row> SerializationTypeHandler NativeBackedEngineRow(ScriptingClassPtr klass)
{
    SerializationTypeHandler handler{};
    handler.managedClass = klass;
    handler.single = &NativeBackedSingle<Transfer, Row>;
    handler.array = &NativeBackedArray<Transfer, Row>;
    handler.holdsReferences = Row::kHoldsReferences ? 1 : 0;
    return handler;
}

// ------------------------------------------------------------------ JSON

template <class Row> void JsonReadNativeBacked(const SerializationCommandData& data, CommandExecutionContext& context)
{
    JsonReadTransfer& transfer = context.GetTransfer<JsonReadTransfer>();
    typename Row::Value temporary;
    transfer.Transfer(temporary, data.name, data.metaFlags);
    if (!transfer.DidReadLastProperty() || context.target.data == nullptr)
        return;
    ScriptingObjectPtr& field = *reinterpret_cast<ScriptingObjectPtr*>(context.target.FieldAddress(data.offset));
    NativeToManaged<Row>(data.elementClass, temporary, field);
    AfterRead<Row>(field);
}

// A null object is written as a new object's value; the field stays null.
template <class Row> void JsonWriteNativeBacked(const SerializationCommandData& data, CommandExecutionContext& context)
{
    ScriptingObjectPtr object = *reinterpret_cast<ScriptingObjectPtr*>(context.target.FieldAddress(data.offset));
    typename Row::Value value;
    ManagedToNative<Row>(data.elementClass, object, value);
    context.GetTransfer<JsonWriteTransfer>().Transfer(value, data.name, data.metaFlags);
}

template <class Row>
void JsonReadNativeBackedArray(const SerializationCommandData& data, CommandExecutionContext& context)
{
    JsonReadTransfer& transfer = context.GetTransfer<JsonReadTransfer>();
    std::vector<typename Row::Value> values;
    transfer.Transfer(values, data.name, data.metaFlags);
    if (!transfer.DidReadLastProperty())
        return;
    NativeToManagedArray<Row>(values, *context.slot, data.elementClass);
}

// Null elements are written as the default value.
template <class Row>
void JsonWriteNativeBackedArray(const SerializationCommandData& data, CommandExecutionContext& context)
{
    std::vector<typename Row::Value> values;
    ManagedArrayToNative<Row>(values, *context.slot, data.elementClass);
    context.GetTransfer<JsonWriteTransfer>().TransferElements(values.data(), values.size(), data.name, data.metaFlags);
}

template <class Row> SerializationTypeHandler NativeBackedJsonRow(ScriptingClassPtr klass, bool writing)
{
    SerializationTypeHandler handler{};
    handler.managedClass = klass;
    handler.single = writing ? &JsonWriteNativeBacked<Row> : &JsonReadNativeBacked<Row>;
    handler.array = writing ? &JsonWriteNativeBackedArray<Row> : &JsonReadNativeBackedArray<Row>;
    handler.holdsReferences = Row::kHoldsReferences ? 1 : 0;
    return handler;
}
} // namespace ManagedFieldHandlersDetail
