// The execute functions of managed-field commands for the six engine
// backends: the structural commands (callbacks, arrays, nested classes), the
// value rows generated from one table, and object references.

#include <cfloat>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Runtime/Misc/CurveAndGradientTransfers.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Serialization/ManagedValueViews.h"
#include "Runtime/Mono/Serialization/NativeBackedFieldHandlers.h"
#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/modules/IIMGUI.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/StoredValueReport.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/CommonScriptingClasses.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/scripting/StoredFieldRules.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "platform/ro2ded/Ro2DedObject.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Array.h"

namespace ManagedFieldHandlersDetail
{
// Element 0 starts this many bytes after the array pointer. ElementAddress and MakeElementTarget
// both build on it: element 3 of a class with 12-byte elements lies at 32 + 3 * 12 = 68.
constexpr SInt32 kArrayElementsOffset = 32;

// One row of the value table: the serialized view of the managed storage,
// the flags its node gains, alignment after the value and, for arrays,
// alignment inside the vector node.
template <class TView, UInt32 kNodeFlagsValue, bool kAlignValue, bool kInnerAlignValue = false> struct ValueRow
{
    // ValueSingle lays this type directly over the managed field and ValueArray copies elements by
    // its sizeof, so its size and layout must equal those of the managed value.
    typedef TView View;
    static constexpr UInt32 kNodeFlags = kNodeFlagsValue;
    static constexpr bool kAlign = kAlignValue;
    // The type-tree build alone looks at this, and for arrays alone: it aligns before the vector
    // node is closed, in addition to the alignment after the node that kAlign asks for.
    static constexpr bool kInnerAlign = kInnerAlignValue;
    static constexpr bool kBoolean = false;
};

typedef ValueRow<SInt32, 0, false> Int32Row;
typedef ValueRow<UInt8, 0, true, true> ByteRow;
// A boolean is stored as a byte of which only 0 and 1 are values.
struct BoolRow : ByteRow
{
    // Hides the false inherited from ValueRow. View, flags and alignment stay those of a byte, so
    // the stored form is the same and just the check after a read differs.
    static constexpr bool kBoolean = true;
};
typedef ValueRow<float, 0, false> SingleRow;
typedef ValueRow<Vector3View, kVectorBody, false> Vector3Row;
typedef ValueRow<Vector2View, kVectorBody, false> Vector2Row;
typedef ValueRow<QuaternionView, kVectorBody, false> QuaternionRow;
typedef ValueRow<ColorView, kVectorBody, false> ColorRow;
typedef ValueRow<BoundsView, 0, false> BoundsRow;
// The one- and two-byte integer rows are the ones that align after a value. Reading, writing and
// building take this from the same row, so the positions of the fields that follow agree; a row
// changed here changes the stored layout.
typedef ValueRow<SInt16, 0, true> Int16Row;
typedef ValueRow<SInt64, 0, false> Int64Row;
typedef ValueRow<UInt16, 0, true> UInt16Row; // Char and UInt16
typedef ValueRow<Vector4View, kVectorBody, false> Vector4Row;
typedef ValueRow<RectView, 0, false> RectRow;
typedef ValueRow<MatrixView, 0, false> MatrixRow;
typedef ValueRow<Color32View, 0, false> Color32Row;
typedef ValueRow<LayerMaskView, 0, false> LayerMaskRow;
typedef ValueRow<PropertyNameView, 0, false> PropertyNameRow;
typedef ValueRow<SInt8, 0, true> SByteRow;
typedef ValueRow<UInt32, 0, false> UInt32Row;
typedef ValueRow<UInt64, 0, false> UInt64Row;
typedef ValueRow<double, 0, false> DoubleRow;

// ------------------------------------------------------------ shared parts

void ResizeSlot(ManagedArraySlot& slot, ScriptingClassPtr elementClass, SInt32 count)
{
    // An array of the right length is kept, so nested elements are read into the instances that
    // are already there. With another length a new array takes its place and nothing is copied
    // over: a slot of 3 and a count of 5 give 5 fresh elements. The managed field itself changes
    // when ArrayCommand sets it from the slot.
    if (slot.array != nullptr && slot.count == count)
        return;
    slot.array = NewScriptingArray(elementClass, ro2ded::GetElementSize(elementClass), count);
    slot.count = count;
}

char* ElementAddress(const ManagedArraySlot& slot, ScriptingClassPtr elementClass, SInt32 index)
{
    // The index is widened before the multiplication, so the byte offset of a large array is not
    // computed in 32 bits. The index is not compared with slot.count; callers ask for 0 or stay
    // below the count.
    return reinterpret_cast<char*>(slot.array) + kArrayElementsOffset +
           static_cast<size_t>(index) * ro2ded::GetElementSize(elementClass);
}

// Reads past the data zero-fill; a count the remaining bytes cannot hold is
// refused (reported once by the stream) and read as 0.
// Elements that store nothing are held to a bounded count instead.
template <class Transfer> SInt32 ReadBoundedCount(Transfer& transfer, UInt64 bytesPerElement)
{
    SInt32 count = 0;
    transfer.TransferBasicData(count);
    // With 12 bytes per element a count of 10 needs 120 bytes still in the stream. Elements that
    // store nothing would pass that test with a count of any size, and a damaged count would then
    // allocate a huge array, hence the fixed limit for them.
    const bool fits =
        bytesPerElement == 0
            ? static_cast<UInt64>(count) <= kMaxStoredElementsWithoutData && !transfer.GetReader().HasError()
            : transfer.GetReader().CheckRemaining(static_cast<UInt64>(count) * bytesPerElement);
    // The sign is tested separately because a negative count wraps to a large unsigned number in
    // the product above. Returning 0 lets the caller go on with an empty array.
    if (count < 0 || !fits)
    {
        transfer.GetReader().ReportCorruptedData();
        return 0;
    }
    return count;
}

const SerializationCommand* TakeChildren(const SerializationCommandData& data, CommandExecutionContext& context)
{
    // The children lie directly behind their parent in the command list. Moving the shared cursor
    // past them keeps the enclosing loop from running them again as fields of the outer object:
    // with next at 5 and a childCount of 3, commands 5 to 7 are returned and the loop goes on at
    // 8.
    const SerializationCommand* children = context.cursor->next;
    context.cursor->next += data.childCount;
    // The remaining count is derived from the new position, so next and remaining have to be
    // updated together.
    context.cursor->remaining = static_cast<SInt32>(context.cursor->end - context.cursor->next);
    return children;
}

void RunChildren(const SerializationCommand* children, const SerializationCommandData& data, void* transfer,
                 const ManagedDataTarget& target)
{
    ExecuteSerializationCommands(children, static_cast<size_t>(data.childCount), transfer, target);
}

ManagedDataTarget MakeNestedClassTarget(const SerializationCommandData& data, const ManagedDataTarget& target)
{
    // The result depends on where the nested data lives. A reference field has an object of its
    // own, while a value-type field lies inside its parent's memory and keeps the parent's data
    // pointer with another offset.
    if (target.data != nullptr)
    {
        if (!data.isValueType)
            return GetOrCreateManagedFieldObject(data.field, target, true);
        // Inside an object the field's offset is used as it is. Inside another value the parent's
        // position is added and 16 taken off, because a value's own field offsets start at 16: a
        // parent at 40 and a field at 24 give 48, and a field at 16 gives 40, the start of the
        // parent.
        return ManagedDataTarget{0, target.data, data.declaredClass,
                                 data.offset + (target.isObject ? 0 : target.extraOffset - 16)};
    }
    // Without a parent object a value type gets a boxed instance, so its children have storage to
    // work on. A reference type gets a target with null data, which the single-value handlers
    // answer with a temporary or by skipping the store.
    void* boxed = data.isValueType ? NewScriptingObject(data.declaredClass) : nullptr;
    return ManagedDataTarget{1, boxed, data.declaredClass, -1};
}

ManagedDataTarget MakeElementTarget(const ManagedArraySlot& slot, ScriptingClassPtr elementClass, SInt32 index)
{
    // A value element is addressed inside the array: the target holds the array pointer and the
    // element's byte offset, so the children work on the element in place and no copy has to be
    // written back.
    if (elementClass->IsValueType())
        return ManagedDataTarget{0, slot.array, elementClass,
                                 static_cast<SInt32>(kArrayElementsOffset + static_cast<size_t>(index) *
                                                                                ro2ded::GetElementSize(elementClass))};
    ScriptingObjectPtr* element = reinterpret_cast<ScriptingObjectPtr*>(ElementAddress(slot, elementClass, index));
    // A null element is replaced in the array itself, and this happens on writing and remapping as
    // well as on reading. The children then have an object to work on, and a null element is
    // stored as the fields of a new instance.
    if (*element == nullptr)
        *element = NewScriptingObjectLogged(elementClass);
    return ManagedDataTarget{1, *element, elementClass, -1};
}

// ------------------------------------------------------- structural commands

} // namespace ManagedFieldHandlersDetail

void InvokeSerializationCallback(const SerializationCommandData& data, const CommandExecutionContext& context)
{
    // There is no instance to call the method on, as when a layout is described without an object.
    if (context.target.data == nullptr)
        return;
    ManagedInvocation invocation;
    // An object is passed as it is. For a value the data pointer belongs to its container, so the
    // method gets the address of the value's own bytes, extraOffset further on.
    if (context.target.isObject)
        invocation.InitWithTarget(static_cast<ScriptingObjectPtr>(context.target.data), data.method);
    else
        invocation.InitValueTarget(static_cast<char*>(context.target.data) + context.target.extraOffset, data.method);
    invocation.Invoke(nullptr);
}

namespace ManagedFieldHandlersDetail
{
// Decides by direction whether a script callback runs. The callback before serialization prepares
// fields that are about to be written, and the one after deserialization rebuilds state from
// fields just read, so each is of use in one direction. Building a layout calls neither, as no
// field values pass through it.
template <class Transfer> void CallbackCommand(const SerializationCommandData& data, CommandExecutionContext& context)
{
    Transfer& transfer = context.GetTransfer<Transfer>();
    const bool noCallbacks = (transfer.GetFlags() & kDontInvokeScriptCallbacks) != 0;
    if constexpr (kIsBuild<Transfer>)
        return;
    else
    {
        if constexpr (kIsReading<Transfer>)
        {
            if (data.isBefore || noCallbacks)
                return;
        }
        else if constexpr (kIsWrite<Transfer>)
        {
            // On writing, the callback that belongs after a read is left out, and the flag
            // silences the one before.
            if (data.isAfter || (data.isBefore && noCallbacks))
                return;
        }
        else if constexpr (kIsRemap<Transfer>)
        {
            // A remap visits the fields like a write and may also store them like a read. The
            // callback before runs unless the flag forbids it, and the one after runs when the
            // remap writes back, since the fields may have changed then.
            if ((data.isAfter && !transfer.IsWriteBack()) || (data.isBefore && noCallbacks))
                return;
        }
        InvokeSerializationCallback(data, context);
    }
}

template <class Transfer> void ArrayCommand(const SerializationCommandData& data, CommandExecutionContext& context)
{
    ManagedArrayAccessor accessor;
    accessor.Init(context.target, data.field);
    // A count of -1 means that no array is known. It differs from 0, an array without elements,
    // and the steps below rely on that difference.
    ManagedArraySlot slot{nullptr, -1};
    if (context.target.data != nullptr)
        slot = accessor.Get();
    // A missing array is written as an empty one. The element handlers turn slot.count into a
    // size_t, so a -1 that reached them would ask for an enormous buffer.
    if constexpr (kIsWrite<Transfer> || kIsRemap<Transfer>)
    {
        if (context.target.data == nullptr || slot.count == -1)
            slot =
                ManagedArraySlot{NewScriptingArray(data.elementClass, ro2ded::GetElementSize(data.elementClass), 0), 0};
    }
    // The copy gives the handler a slot without changing the caller's context. The cursor is a
    // pointer shared by both, so children taken by the handler are also skipped in the caller's
    // loop.
    CommandExecutionContext inner = context;
    inner.slot = &slot;
    data.handler(data, inner);
    if constexpr (kIsReading<Transfer>)
    {
        // A slot that is still at -1 had no array before and got none from the data, so the field
        // is left alone.
        if (slot.count != -1)
            accessor.Set(slot);
    }
    else if constexpr (kIsRemap<Transfer>)
    {
        // The field is set when the remap writes back; otherwise the slot, including an empty
        // array made for it above, is dropped.
        if (slot.count != -1 && context.GetTransfer<Transfer>().IsWriteBack())
            accessor.Set(slot);
    }
}

// Runs the commands of a nested class or struct on its own target. The binary transfers add
// nothing around the children, whose values follow one another in the stream, while the type-tree
// transfers need a node that carries the field's name.
template <class Transfer>
void NestedClassCommand(const SerializationCommandData& data, CommandExecutionContext& context)
{
    Transfer& transfer = context.GetTransfer<Transfer>();
    const ManagedDataTarget child = MakeNestedClassTarget(data, context.target);
    // The children are taken before the type-tree branch can return. If a field without stored
    // data left them in the list, the outer loop would run them on the outer object.
    const SerializationCommand* children = TakeChildren(data, context);
    if constexpr (kIsBuild<Transfer>)
    {
        transfer.BeginTransfer(data.name, data.typeName, nullptr, data.metaFlags);
        RunChildren(children, data, context.transfer, child);
        transfer.EndTransfer();
    }
    else if constexpr (kIsTypeTreeRead<Transfer>)
    {
        // A result of 0 means there is no node to enter. EndTransfer is then left out too, as it
        // closes a node that BeginTransfer opened.
        if (transfer.BeginTransfer(data.name, data.typeName, nullptr, true) == 0)
            return;
        RunChildren(children, data, context.transfer, child);
        transfer.EndTransfer();
    }
    else if constexpr (kIsRemap<Transfer>)
    {
        // The field's flags apply to the references found below it, so they are pushed around the
        // children. Push and pop stand under the same condition to keep the stack balanced.
        if (data.metaFlags != 0)
            transfer.PushMetaFlags(data.metaFlags);
        RunChildren(children, data, context.transfer, child);
        if (data.metaFlags != 0)
            transfer.PopMetaFlags();
    }
    else
        RunChildren(children, data, context.transfer, child);
}

// The elements of a nested-class array as the type-tree reader's array read
// sees them: sizing the container sizes the managed array, and transferring
// element i runs the children on element i.
struct NestedArrayReadState
{
    const SerializationCommandData* data;
    const SerializationCommand* children;
    ManagedArraySlot* slot;
    TypeTreeReadTransfer* transfer;
    // The first of the elements in NestedArrayElements. An element finds its index from it, so it
    // has to be set again whenever the vector gets new storage.
    struct Element* base;
};
// Stands in for one element of the managed array and holds no data of its own, just the shared
// state. The type-tree reader handles it like a native array element, and its Transfer passes the
// work on to the commands of the element class.
struct Element
{
    NestedArrayReadState* state;
    static const char* GetTypeString() { return "Generic Mono"; }
    template <class T> void Transfer(T&)
    {
        // The index is the distance from the first element, so Transfer has to be called on the
        // element inside the vector; a copy of it would give a wrong index.
        const SInt32 index = static_cast<SInt32>(this - state->base);
        const ManagedDataTarget target = MakeElementTarget(*state->slot, state->data->elementClass, index);
        RunChildren(state->children, *state->data, state->transfer, target);
    }
};
struct NestedArrayElements
{
    typedef Element value_type;
    NestedArrayReadState* state;
    std::vector<Element> elements;

    size_t size() const { return elements.size(); }
    // Called by the array read once the stored size is known. The managed array is sized first,
    // because the elements' targets point into it; base is taken last, because assign may move the
    // storage.
    void resize(size_t count)
    {
        ResizeSlot(*state->slot, state->data->elementClass, static_cast<SInt32>(count));
        elements.assign(count, Element{state});
        state->base = elements.data();
        resized = true;
    }
    // Tells a stored array apart from one that was not read, a difference size() cannot show: both
    // a stored array of length 0 and an absent one have no elements.
    bool resized = false;
    Element* begin() { return elements.data(); }
    Element* end() { return elements.data() + elements.size(); }
};

// The fewest bytes one element of a nested-class array stores: none when its
// commands are only callbacks and nested classes (which store nothing of
// their own), else at least one.
template <class Transfer> UInt64 ElementStoredBytes(const SerializationCommand* children, SInt32 count)
{
    // The children of nested classes lie in the same run of commands, so a value deeper down is
    // found here too. An array command counts as storing something, since its length is written
    // even when it is empty. The comparison works because the list was built from the provider of
    // the same Transfer.
    for (SInt32 i = 0; i < count; ++i)
        if (children[i].execute != &CallbackCommand<Transfer> && children[i].execute != &NestedClassCommand<Transfer>)
            return 1;
    return 0;
}

// Transfers the elements of an array of nested classes by running one list of child commands once
// per element. The binary form is a count followed by the elements' fields; the type-tree build
// describes a single element that stands for them all.
template <class Transfer>
void NestedArrayElementsHandler(const SerializationCommandData& data, CommandExecutionContext& context)
{
    Transfer& transfer = context.GetTransfer<Transfer>();
    ManagedArraySlot& slot = *context.slot;
    // Taken before any branch, so the cursor moves on by the same amount whichever transfer runs
    // and also when the stored field is absent.
    const SerializationCommand* children = TakeChildren(data, context);
    if constexpr (kIsBinaryRead<Transfer>)
    {
        // The bound is a lower one: an element with any stored value counts as one byte. A count
        // of 1000 with 200 bytes left is refused before an array is allocated for it.
        const SInt32 count = ReadBoundedCount(transfer, ElementStoredBytes<Transfer>(children, data.childCount));
        ResizeSlot(slot, data.elementClass, count);
        for (SInt32 i = 0; i < count; ++i)
            RunChildren(children, data, context.transfer, MakeElementTarget(slot, data.elementClass, i));
    }
    else if constexpr (kIsWrite<Transfer>)
    {
        // TransferBasicData takes a reference, so it gets a copy and the slot's own count stays
        // out of its reach.
        SInt32 count = slot.count;
        transfer.TransferBasicData(count);
        for (SInt32 i = 0; i < count; ++i)
            RunChildren(children, data, context.transfer, MakeElementTarget(slot, data.elementClass, i));
    }
    else if constexpr (kIsRemap<Transfer>)
    {
        if (data.metaFlags != 0)
            transfer.PushMetaFlags(data.metaFlags);
        // No count is transferred, as a remap visits the references in memory and has no element
        // data to delimit.
        for (SInt32 i = 0; i < slot.count; ++i)
            RunChildren(children, data, context.transfer, MakeElementTarget(slot, data.elementClass, i));
        if (data.metaFlags != 0)
            transfer.PopMetaFlags();
    }
    else if constexpr (kIsBuild<Transfer>)
    {
        const char* elementName = data.elementClass != nullptr ? data.elementClass->name : "Generic Mono";
        SInt32 size = 0;
        transfer.BeginTransfer(data.name, data.elementClassName, nullptr, data.metaFlags);
        transfer.BeginArrayTransfer("Array", "Array", &size, 0);
        transfer.BeginTransfer("data", elementName, nullptr, 0);
        // The target has null data on purpose. The children describe their names and types without
        // an instance, and one element is enough because all of them share a layout.
        RunChildren(children, data, context.transfer, ManagedDataTarget{0, nullptr, data.elementClass, -1});
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (kIsTypeTreeRead<Transfer>)
    {
        // Returning here leaves the slot as ArrayCommand filled it, so the object keeps the array
        // it had.
        if (transfer.BeginTransfer(data.name, data.elementClassName, nullptr, true) == 0)
            return;
        // The state holds pointers to locals of this call, and the elements point back to the
        // state. Both have to outlive the array read below, which calls resize and then the
        // elements' Transfer.
        NestedArrayReadState state{&data, children, &slot, &transfer, nullptr};
        NestedArrayElements elements{&state, {}};
        transfer.TransferSTLStyleArray(elements);
        // Every element of a stored array has its target made, also one whose
        // "data" node is not stored: a null reference element gets its new
        // object all the same.
        if (elements.resized && !data.elementClass->IsValueType())
            for (SInt32 i = 0; i < slot.count; ++i)
                MakeElementTarget(slot, data.elementClass, i);
        transfer.EndTransfer();
    }
}

// ------------------------------------------------------------- value rows

// A stored boolean byte other than 0 and 1 (damaged data) reads as true,
// with one line per field or array.
void NormaliseStoredBooleans(UInt8* values, size_t count, const char* name)
{
    // Values are corrected in place and counted, so an array with many bad bytes gives a single
    // line. The bytes 0, 1, 7, 255 become 0, 1, 1, 1 with a count of 2.
    size_t odd = 0;
    for (size_t i = 0; i < count; ++i)
        if (values[i] > 1)
        {
            values[i] = 1;
            ++odd;
        }
    if (odd > 0)
        WarningString(FormatString("The stored boolean field '%s' holds %u bytes other than 0 and 1; read as true",
                                   name != nullptr ? name : "", unsigned(odd))
                          .c_str());
}

// Where a stored value's line points: the engine object whose managed
// fields are read, else the file and the managed class.
StoredValueSite StoredFieldSite(const CommandExecutionContext& context)
{
    const core::string file = StoredFileBeingRead();
    const ManagedDataTarget& target = context.target;
    const ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    // The object's pointer can be used just when the target is an object. For a value type the
    // data pointer may be an array or a containing object, and dataClass names the value instead
    // of the owner.
    if (target.isObject && target.dataClass != nullptr && engineObject != nullptr &&
        ro2ded::IsSubclassOf(target.dataClass, engineObject))
    {
        if (const ::Object* native = GetCachedNativePtr(static_cast<ScriptingObjectPtr>(target.data)))
            return StoredValueSite(*native, file);
    }
    return StoredValueSite(file, target.dataClass != nullptr ? target.dataClass->name : "");
}

// A stored number of a field with a rule: kept when it holds, else the
// rule's value after one line.
template <class View>
void CheckStoredField(const SerializationCommandData& data, const CommandExecutionContext& context, View& value,
                      const View& before)
{
    const StoredFieldRule& rule = *data.storedRule;
    // A rule over every float says "finite".
    const bool everyFloat = rule.min <= -double(FLT_MAX) && rule.max >= double(FLT_MAX);
    // The contract describes the rule for the report. Whether a value is accepted was asked of
    // rule.Holds first, so a good value costs neither a site nor a log call.
    const StoredValueContract contract =
        everyFloat ? StoredValueContract::Finite() : StoredValueContract::Between(rule.min, rule.max);
    if constexpr (std::is_same_v<View, float>)
    {
        if (!rule.Holds(value))
            value =
                StoredValueCheck::Check(StoredFieldSite(context), data.name, value, contract, float(rule.Apply(value)));
    }
    else if constexpr (std::is_same_v<View, SInt32>)
    {
        if (!rule.Holds(value))
            value = StoredValueCheck::Check(StoredFieldSite(context), data.name, int(value), contract,
                                            int(rule.Apply(value)));
    }
    else if constexpr (std::is_same_v<View, Vector2View>)
    {
        // Both components share one fallback. CheckComponents gets the address of x and a count of
        // 2, so x and y must lie next to each other in the view; the same holds for the four
        // components below.
        const float fallback[2] = {float(rule.fallback), float(rule.fallback)};
        if (!rule.Holds(value.x) || !rule.Holds(value.y))
            StoredValueCheck::CheckComponents(StoredFieldSite(context), data.name, &value.x, 2, contract, fallback);
    }
    else if constexpr (std::is_same_v<View, Vector4View>)
    {
        // A rectangle or region is kept whole: one out of its rule leaves
        // the value the object had before the read (its class's default).
        const float fallback[4] = {before.x, before.y, before.z, before.w};
        if (!rule.Holds(value.x) || !rule.Holds(value.y) || !rule.Holds(value.z) || !rule.Holds(value.w))
            StoredValueCheck::CheckComponents(StoredFieldSite(context), data.name, &value.x, 4, contract, fallback);
    }
}

// Transfers one plain value directly between the stream and the managed field. For a remap the
// function is empty, since a plain value holds no object reference.
template <class Transfer, class Row>
void ValueSingle(const SerializationCommandData& data, CommandExecutionContext& context)
{
    if constexpr (!kIsRemap<Transfer>)
    {
        typedef typename Row::View View;
        Transfer& transfer = context.GetTransfer<Transfer>();
        // Without an object the value goes through a temporary. The transfer still has to run
        // then, as a reader must move past the stored bytes and a builder must still emit the
        // node.
        View temporary{};
        View& value = context.target.data != nullptr
                          ? *reinterpret_cast<View*>(context.target.FieldAddress(data.offset))
                          : temporary;
        // Copied before the transfer, because value refers to the field itself and is overwritten
        // by a read. CheckStoredField needs the earlier value to restore a rectangle or region.
        const View before = value;
        transfer.Transfer(value, data.name, data.metaFlags | Row::kNodeFlags);
        if constexpr (Row::kAlign)
            transfer.Align();
        if constexpr (Row::kBoolean && kIsReading<Transfer>)
            NormaliseStoredBooleans(&value, 1, data.name);
        if constexpr (kIsReading<Transfer>)
        {
            // A rule is applied to real fields and not to the temporary, and it comes last, after
            // the value has been read and aligned. A damaged value therefore does not change the
            // position in the stream.
            if (data.storedRule != nullptr && context.target.data != nullptr)
                CheckStoredField(data, context, value, before);
        }
    }
}

void AdoptValues(ManagedArraySlot& slot, ScriptingClassPtr elementClass, const void* values, SInt32 count,
                 size_t elementSize)
{
    // The copy uses the size of the view, while the array is laid out by the runtime's element
    // size, so the two must be equal. Three SInt32 values copy 12 bytes. An empty array skips the
    // copy, as it has no source data to point to.
    ResizeSlot(slot, elementClass, count);
    if (count > 0)
        std::memcpy(ElementAddress(slot, elementClass, 0), values, static_cast<size_t>(count) * elementSize);
}

// Transfers an array of plain values through a native buffer, which is then copied to or from the
// managed array as one block. Like the single form it does nothing for a remap.
template <class Transfer, class Row>
void ValueArray(const SerializationCommandData& data, CommandExecutionContext& context)
{
    if constexpr (!kIsRemap<Transfer>)
    {
        typedef typename Row::View View;
        Transfer& transfer = context.GetTransfer<Transfer>();
        ManagedArraySlot& slot = *context.slot;
        dynamic_array<View> values(kMemTempAlloc);
        if constexpr (kIsBinaryRead<Transfer>)
        {
            // The binary stream has no names, so the array is read where the stream stands. The
            // alignment comes after all elements and not after each, the same as in the write
            // branch.
            transfer.TransferSTLStyleArray(values);
            if constexpr (Row::kAlign)
                transfer.Align();
            if constexpr (Row::kBoolean)
                NormaliseStoredBooleans(values.data(), values.size(), data.name);
            AdoptValues(slot, data.elementClass, values.data(), static_cast<SInt32>(values.size()), sizeof(View));
        }
        else if constexpr (kIsTypeTreeRead<Transfer>)
        {
            transfer.Transfer(values, data.name, data.metaFlags);
            if constexpr (Row::kBoolean)
                NormaliseStoredBooleans(values.data(), values.size(), data.name);
            // When the field is not stored, the buffer is empty for want of data. Adopting it
            // would replace the object's array by one of length 0, so the slot is left as it is.
            if (transfer.DidReadLastProperty())
                AdoptValues(slot, data.elementClass, values.data(), static_cast<SInt32>(values.size()), sizeof(View));
        }
        else if constexpr (kIsWrite<Transfer>)
        {
            // ArrayCommand has turned a missing array into an empty one, so the count is at least
            // 0. The buffer needs no initial values because the copy below fills all of it.
            values.resize_uninitialized(static_cast<size_t>(slot.count));
            if (slot.count > 0)
                std::memcpy(values.data(), ElementAddress(slot, data.elementClass, 0), slot.count * sizeof(View));
            transfer.TransferSTLStyleArray(values);
            if constexpr (Row::kAlign)
                transfer.Align();
        }
        else if constexpr (kIsBuild<Transfer>)
        {
            // The node is opened by hand so that alignment can be marked at two levels: inside the
            // vector node for byte and boolean rows, and after it for every row that aligns.
            // Moving either call across EndTransfer would change the described layout.
            transfer.BeginTransfer(data.name, CommonOr("vector"), &values, data.metaFlags);
            transfer.TransferSTLStyleArray(values);
            if constexpr (Row::kInnerAlign)
                transfer.Align();
            transfer.EndTransfer();
            if constexpr (Row::kAlign)
                transfer.Align();
        }
    }
}

// Strings: UTF-8 text in the data, managed strings in the fields; a read
// never leaves null behind.
template <class Transfer> void StringSingle(const SerializationCommandData& data, CommandExecutionContext& context)
{
    if constexpr (!kIsRemap<Transfer>)
    {
        Transfer& transfer = context.GetTransfer<Transfer>();
        ScriptingStringPtr* field =
            context.target.data != nullptr
                ? reinterpret_cast<ScriptingStringPtr*>(context.target.FieldAddress(data.offset))
                : nullptr;
        core::string text;
        if constexpr (kIsWrite<Transfer>)
        {
            // A null string leaves the text empty, so null and empty strings are stored alike and
            // both come back as an empty string.
            if (field != nullptr && *field != nullptr)
                text = ScriptingStringToCoreString(*field);
        }
        transfer.Transfer(text, data.name, data.metaFlags);
        if constexpr (kIsReading<Transfer>)
        {
            // The text is transferred even without a field, to keep the stream in step; just the
            // store is skipped. A type-tree read also skips it when the property was not found, so
            // the object keeps its string.
            bool store = field != nullptr;
            if constexpr (kIsTypeTreeRead<Transfer>)
                store = store && transfer.DidReadLastProperty();
            if (store)
                *field = NewScriptingStringWithLength(text.c_str(), text.size());
        }
    }
}

template <class Transfer> void StringArray(const SerializationCommandData& data, CommandExecutionContext& context)
{
    if constexpr (!kIsRemap<Transfer>)
    {
        Transfer& transfer = context.GetTransfer<Transfer>();
        ManagedArraySlot& slot = *context.slot;
        std::vector<core::string> texts;
        if constexpr (kIsWrite<Transfer>)
        {
            // The vector is sized first and the null elements are passed over, which leaves them
            // as empty texts at their own positions. The number of strings stays the same: "a",
            // null, "b" is stored as three entries.
            texts.resize(static_cast<size_t>(slot.count));
            ScriptingStringPtr* elements =
                reinterpret_cast<ScriptingStringPtr*>(ElementAddress(slot, data.elementClass, 0));
            for (SInt32 i = 0; i < slot.count; ++i)
                if (elements[i] != nullptr)
                    texts[i] = ScriptingStringToCoreString(elements[i]);
        }
        // The type-tree transfers need the field's name to find or describe the node. The binary
        // ones take the array at the current position.
        if constexpr (kIsBuild<Transfer> || kIsTypeTreeRead<Transfer>)
            transfer.Transfer(texts, data.name, data.metaFlags);
        else
            transfer.TransferSTLStyleArray(texts);
        if constexpr (kIsReading<Transfer>)
        {
            if constexpr (kIsTypeTreeRead<Transfer>)
            {
                if (!transfer.DidReadLastProperty())
                    return;
            }
            const SInt32 count = static_cast<SInt32>(texts.size());
            // The old array may be reused when its length matches, but each element gets a new
            // string, so no earlier text stays behind.
            ResizeSlot(slot, data.elementClass, count);
            ScriptingStringPtr* elements =
                reinterpret_cast<ScriptingStringPtr*>(ElementAddress(slot, data.elementClass, 0));
            for (SInt32 i = 0; i < count; ++i)
                elements[i] = NewScriptingStringWithLength(texts[i].c_str(), texts[i].size());
        }
    }
}

// ------------------------------------------------ rows backed by native values

typedef NativeBackedRow<AnimationCurveTpl<float>, SerializedAnimationCurve> AnimationCurveRow;
typedef NativeBackedRow<Gradient, SerializedGradient> GradientRow;
typedef NativeBackedRow<RectOffset, RectOffset> RectOffsetRow;

// ------------------------------------------------------- object references

// The managed object of an instance id, or null when there is none or it is
// not of the field's class. With threaded serialization nothing is loaded on
// the spot: an object not in memory is the persistent manager's preallocated
// (not yet read) one.
ScriptingObjectPtr ResolveReference(InstanceID id, SInt32 flags, ScriptingClassPtr fieldClass)
{
    // The id 0 stands for no object, so it is answered before any lookup.
    if (id == 0)
        return nullptr;
    ScriptingObjectPtr object = nullptr;
    // Without the threaded flag the wrapper lookup by id is used. With it the native object is
    // found first and its wrapper taken from that, so that loading can be ruled out.
    if ((flags & kThreadedSerialization) == 0)
        object = GetScriptingWrapperForInstanceID(id);
    else
    {
        Object* native = FindObjectFromInstanceID(id, kFindObjectDontLoad);
        if (native == nullptr)
        {
            // The manager may not exist, and then the reference stays null.
            PathNamePersistentManager* manager = GetPersistentManagerIfExists();
            native = manager != nullptr ? manager->PreallocateObject(id) : nullptr;
        }
        object = native != nullptr ? GetScriptingWrapper(native) : nullptr;
    }
    // The class test keeps an object of an unrelated class out of a typed managed field, where
    // code using the field's declared type would work on the wrong layout. A null field class
    // accepts any object.
    if (object != nullptr && fieldClass != nullptr &&
        !ro2ded::IsSubclassOf(GetScriptingObjectClass(object), fieldClass))
    {
        // A field of an engine class that finds an object of another engine
        // class names its file, as native references do; a script class is
        // not judged (its object may not be read yet).
        const TypeRecord* expected = GetNativeTypeForScriptingClass(fieldClass);
        const ::Object* native = GetCachedNativePtr(object);
        if (expected != nullptr && native != nullptr && !native->IsDerivedFrom(expected))
            ReportReferenceOfAnotherClass(native, expected);
        // The mismatched reference becomes null whether or not a line was reported for it.
        return nullptr;
    }
    return object;
}

// Builds the type name of a reference node: a class named Light gives PPtr<$Light>, and a null
// class gives PPtr<$>. Reading asks for the form without a class name.
core::string ReferenceTypeName(ScriptingClassPtr klass)
{
    core::string name("PPtr<$");
    if (klass != nullptr)
        name += klass->name;
    name += ">";
    return name;
}

// Wraps an instance id as an array element with a type name and a Transfer method, so that a
// vector of references can go through the generic array transfer. A new element holds 0, no
// object.
struct ObjectReferenceElement
{
    InstanceID id = 0;
    static const char* GetTypeString() { return "PPtr<$>"; }
    template <class T> void Transfer(T& t) { t.TransferPPtr(id); }
};

// Transfers one reference field. The managed pointer is turned into an instance id before it is
// handed to the transfer, and the id that comes out of a read or remap is turned back by
// ResolveReference.
template <class Transfer> void ReferenceSingle(const SerializationCommandData& data, CommandExecutionContext& context)
{
    Transfer& transfer = context.GetTransfer<Transfer>();
    ScriptingObjectPtr* field = context.target.data != nullptr
                                    ? reinterpret_cast<ScriptingObjectPtr*>(context.target.FieldAddress(data.offset))
                                    : nullptr;
    InstanceID id = 0;
    if constexpr (kIsBuild<Transfer>)
    {
        const core::string typeName = ReferenceTypeName(data.elementClass);
        transfer.BeginTransfer(data.name, typeName.c_str(), field, data.metaFlags);
        transfer.TransferPPtr(id);
        transfer.EndTransfer();
    }
    else if constexpr (kIsBinaryRead<Transfer>)
    {
        // The id is read even when there is no field to fill, because the stored reference has to
        // be passed over before the next value.
        transfer.TransferPPtr(id);
        if (field != nullptr)
            *field = ResolveReference(id, transfer.GetFlags(), data.elementClass);
    }
    else if constexpr (kIsTypeTreeRead<Transfer>)
    {
        // The type is asked for without a class name, so the field's class is not part of the
        // request; ResolveReference checks the class of the object afterwards.
        if (transfer.BeginTransfer(data.name, "PPtr<$>", nullptr, true) != 0)
        {
            transfer.TransferPPtr(id);
            transfer.EndTransfer();
        }
        // If the property was not read, id is still 0, and storing it would clear a reference the
        // object already has.
        if (field != nullptr && transfer.DidReadLastProperty())
            *field = ResolveReference(id, transfer.GetFlags(), data.elementClass);
    }
    else if constexpr (kIsWrite<Transfer>)
    {
        id = field != nullptr ? GetInstanceIDFromScriptingObject(*field) : 0;
        transfer.TransferPPtr(id);
    }
    else if constexpr (kIsRemap<Transfer>)
    {
        // A missing field is remapped as id 0, so the transfer sees the same sequence of calls
        // with and without an object.
        id = field != nullptr ? GetInstanceIDFromScriptingObject(*field) : 0;
        if (data.metaFlags != 0)
            transfer.PushMetaFlags(data.metaFlags);
        transfer.TransferPPtr(id);
        if (data.metaFlags != 0)
            transfer.PopMetaFlags();
        // TransferPPtr may have replaced the id, so the field is resolved again from it. The
        // result goes through the same class check as a read and can become null.
        if (field != nullptr)
            *field = ResolveReference(id, transfer.GetFlags(), data.elementClass);
    }
}

void AdoptReferences(ManagedArraySlot& slot, ScriptingClassPtr elementClass,
                     const std::vector<ObjectReferenceElement>& ids, SInt32 flags)
{
    // Each id keeps its position, also when it resolves to nothing: the ids 7, 0, 9 give three
    // elements with null in the middle.
    const SInt32 count = static_cast<SInt32>(ids.size());
    ResizeSlot(slot, elementClass, count);
    ScriptingObjectPtr* elements = reinterpret_cast<ScriptingObjectPtr*>(ElementAddress(slot, elementClass, 0));
    // Every element is overwritten, so a reused array keeps no earlier reference.
    for (SInt32 i = 0; i < count; ++i)
        elements[i] = ResolveReference(ids[i].id, flags, elementClass);
}

template <class Transfer> void ReferenceArray(const SerializationCommandData& data, CommandExecutionContext& context)
{
    Transfer& transfer = context.GetTransfer<Transfer>();
    ManagedArraySlot& slot = *context.slot;
    std::vector<ObjectReferenceElement> ids;
    // Gathers the ids for the write and remap branches. It relies on ArrayCommand having replaced
    // a missing array by an empty one, as a count of -1 would become a huge size here.
    auto collect = [&]()
    {
        ids.resize(static_cast<size_t>(slot.count));
        ScriptingObjectPtr* elements =
            reinterpret_cast<ScriptingObjectPtr*>(ElementAddress(slot, data.elementClass, 0));
        for (SInt32 i = 0; i < slot.count; ++i)
            ids[i].id = elements[i] != nullptr ? GetInstanceIDFromScriptingObject(elements[i]) : 0;
    };
    if constexpr (kIsBinaryRead<Transfer>)
    {
        // A stored reference takes 12 bytes.
        const SInt32 count = ReadBoundedCount(transfer, 12);
        // All ids are read before AdoptReferences resolves the first. The lookups therefore run
        // after the whole array has been taken from the stream and not between two of its
        // elements.
        ids.resize(static_cast<size_t>(count));
        for (ObjectReferenceElement& element : ids)
            transfer.TransferPPtr(element.id);
        AdoptReferences(slot, data.elementClass, ids, transfer.GetFlags());
    }
    else if constexpr (kIsTypeTreeRead<Transfer>)
    {
        transfer.Transfer(ids, data.name, data.metaFlags);
        // An absent property leaves ids empty, so the test keeps the existing array from being
        // replaced by an empty one.
        if (transfer.DidReadLastProperty())
            AdoptReferences(slot, data.elementClass, ids, transfer.GetFlags());
    }
    else if constexpr (kIsWrite<Transfer>)
    {
        collect();
        // The count goes first and then the ids one by one, the order in which the binary read
        // takes them.
        SInt32 count = static_cast<SInt32>(ids.size());
        transfer.TransferBasicData(count);
        for (ObjectReferenceElement& element : ids)
            transfer.TransferPPtr(element.id);
    }
    else if constexpr (kIsRemap<Transfer>)
    {
        collect();
        if (data.metaFlags != 0)
            transfer.PushMetaFlags(data.metaFlags);
        // The ids are handed over by reference, so a replaced id is in the vector when
        // AdoptReferences puts the objects back. The flags pushed above cover all elements of the
        // field.
        for (ObjectReferenceElement& element : ids)
            transfer.TransferPPtr(element.id);
        if (data.metaFlags != 0)
            transfer.PopMetaFlags();
        AdoptReferences(slot, data.elementClass, ids, transfer.GetFlags());
    }
    else if constexpr (kIsBuild<Transfer>)
    {
        const core::string typeName = ReferenceTypeName(data.elementClass);
        SInt32 size = 0;
        InstanceID id = 0;
        // Describes the array as three nested nodes: the named vector, its Array and one data node
        // with the type of a reference. Each begin has its end in reverse order, or the nodes
        // after this one would be attached at the wrong level.
        transfer.BeginTransfer(data.name, CommonOr("vector"), nullptr, data.metaFlags);
        transfer.BeginArrayTransfer("Array", "Array", &size, 0);
        transfer.BeginTransfer("data", typeName.c_str(), nullptr, 0);
        transfer.TransferPPtr(id);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
}

// ------------------------------------------------------------------ table

enum ClassSource
{
    kSystemClass,
    kEngineClass
};

// One line of the table that ties a managed class to its two handlers. The class is named by a
// pointer to member, so the static table holds no class pointer and the current class is looked up
// when a provider is filled.
template <class Transfer> struct HandlerRow
{
    ClassSource source;
    // Valid for system rows and null for engine rows; core is the opposite. The source field says
    // which of the two may be used.
    ScriptingClassPtr CommonScriptingClasses::*common;
    ScriptingClassPtr CoreScriptingClasses::*core;
    SerializationCommandFunction single;
    SerializationCommandFunction array;
    UInt32 metaFlags;
};

// The row macros use the name Transfer from the function around them, so they work only inside a
// template with that parameter. They are undefined again after FillProvider.
#define SYSTEM_ROW(member, Row, flags)                                                                                 \
    {                                                                                                                  \
        kSystemClass, &CommonScriptingClasses::member, nullptr, &ValueSingle<Transfer, Row>,                           \
            &ValueArray<Transfer, Row>, flags                                                                          \
    }
#define ENGINE_ROW(member, Row)                                                                                        \
    {                                                                                                                  \
        kEngineClass, nullptr, &CoreScriptingClasses::member, &ValueSingle<Transfer, Row>, &ValueArray<Transfer, Row>, \
            0                                                                                                          \
    }

#define NATIVE_BACKED_ROW(member, Row)                                                                                 \
    {                                                                                                                  \
        kEngineClass, nullptr, &CoreScriptingClasses::member, &NativeBackedSingle<Transfer, Row>,                      \
            &NativeBackedArray<Transfer, Row>, 0                                                                       \
    }

// The rows every provider registers, in this order.
template <class Transfer> void FillProvider(UInt8 backendId, SerializationCommandProvider& provider)
{
    static const HandlerRow<Transfer> kRows[] = {
        SYSTEM_ROW(int32, Int32Row, 0),
        SYSTEM_ROW(boolean, BoolRow, 0x100),
        SYSTEM_ROW(floatClass, SingleRow, 0),
        {kSystemClass, &CommonScriptingClasses::string, nullptr, &StringSingle<Transfer>, &StringArray<Transfer>, 0},
        ENGINE_ROW(vector3, Vector3Row),
        ENGINE_ROW(vector2, Vector2Row),
        ENGINE_ROW(quaternion, QuaternionRow),
        ENGINE_ROW(color, ColorRow),
        ENGINE_ROW(bounds, BoundsRow),
        SYSTEM_ROW(byteClass, ByteRow, 0),
        SYSTEM_ROW(int16, Int16Row, 0),
        SYSTEM_ROW(int64, Int64Row, 0),
        SYSTEM_ROW(charClass, UInt16Row, 0x2000000),
        ENGINE_ROW(vector4, Vector4Row),
        ENGINE_ROW(rect, RectRow),
        ENGINE_ROW(matrix4x4, MatrixRow),
        ENGINE_ROW(color32, Color32Row),
        ENGINE_ROW(layerMask, LayerMaskRow),
        ENGINE_ROW(propertyName, PropertyNameRow),
        NATIVE_BACKED_ROW(animationCurve, AnimationCurveRow),
        NATIVE_BACKED_ROW(gradient, GradientRow),
        NATIVE_BACKED_ROW(rectOffset, RectOffsetRow),
        SYSTEM_ROW(sByte, SByteRow, 0),
        SYSTEM_ROW(uInt16, UInt16Row, 0),
        SYSTEM_ROW(uInt32, UInt32Row, 0),
        SYSTEM_ROW(uInt64, UInt64Row, 0),
        SYSTEM_ROW(doubleClass, DoubleRow, 0),
    };
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // Clearing first lets the same provider be filled again, with current class pointers and
    // without duplicate rows.
    provider.typeHandlers.clear();
    for (const HandlerRow<Transfer>& row : kRows)
    {
        SerializationTypeHandler handler{};
        // The member pointer that does not belong to the source is null and must not be applied,
        // so the source decides first.
        handler.managedClass = row.source == kSystemClass ? common.*row.common : core.*row.core;
        handler.single = row.single;
        handler.array = row.array;
        handler.metaFlags = row.metaFlags;
        // Plain values hold no object references, and ValueSingle and ValueArray do nothing for a
        // remap. The object reference handler at the end carries 1 instead.
        handler.holdsReferences = 0;
        provider.typeHandlers.push_back(handler);
    }
    // The style class and its native record belong to the immediate-mode GUI,
    // which supplies the row when it is present.
    SerializationTypeHandler styleRow{};
    // The row is added when the module exists, accepts this backend and has its class. The test
    // for a null class keeps out a row that no field could be matched to.
    if (IIMGUI* gui = GetIMGUIModule())
        if (gui->GetGUIStyleFieldHandler(backendId, styleRow) && styleRow.managedClass != nullptr)
            provider.typeHandlers.push_back(styleRow);
    // The structural commands are instantiated for the same Transfer as the rows.
    // ElementStoredBytes depends on this when it compares command pointers.
    provider.callbackCommand = &CallbackCommand<Transfer>;
    provider.arrayCommand = &ArrayCommand<Transfer>;
    provider.nestedClassCommand = &NestedClassCommand<Transfer>;
    provider.nestedArrayElementsHandler = &NestedArrayElementsHandler<Transfer>;
    // Kept apart from the table because it serves a whole family of classes, those under the
    // engine's object class, and not one exact class.
    provider.objectReferenceHandler =
        SerializationTypeHandler{core.object, &ReferenceSingle<Transfer>, &ReferenceArray<Transfer>, 0, 1};
}
#undef SYSTEM_ROW
#undef ENGINE_ROW
#undef NATIVE_BACKED_ROW

// Maps a transfer type to the key of its command lists at compile time. The general template has
// no definition, so a transfer without an entry here does not compile in TransferScriptingObject.
template <class Transfer> struct BackendKey;
template <> struct BackendKey<BinaryReadTransfer>
{
    static constexpr SerializationCommandKey kKey{kBinaryReadBackend, 0};
};
template <> struct BackendKey<SwappedBinaryReadTransfer>
{
    static constexpr SerializationCommandKey kKey{kSwappedBinaryReadBackend, 0};
};
template <> struct BackendKey<BinaryWriteTransfer>
{
    static constexpr SerializationCommandKey kKey{kBinaryWriteBackend, 0};
};
template <> struct BackendKey<TypeTreeReadTransfer>
{
    static constexpr SerializationCommandKey kKey{kTypeTreeReadBackend, 0};
};
template <> struct BackendKey<TypeTreeBuildTransfer>
{
    static constexpr SerializationCommandKey kKey{kTypeTreeBuildBackend, 0};
};
template <> struct BackendKey<PPtrRemapTransfer>
{
    static constexpr SerializationCommandKey kKey{kPPtrRemapBackend, 1};
};
} // namespace ManagedFieldHandlersDetail

// Turns a backend id known at run time into the matching template instance. The commands get the
// transfer as an untyped pointer and cast it back to this type, so an id paired with another
// transfer type would make them work on the wrong object.
void FillSerializationCommandProvider(UInt8 backendId, SerializationCommandProvider& provider)
{
    using namespace ManagedFieldHandlersDetail;
    switch (backendId)
    {
    case kBinaryReadBackend:
        FillProvider<BinaryReadTransfer>(backendId, provider);
        break;
    case kSwappedBinaryReadBackend:
        FillProvider<SwappedBinaryReadTransfer>(backendId, provider);
        break;
    case kBinaryWriteBackend:
        FillProvider<BinaryWriteTransfer>(backendId, provider);
        break;
    case kTypeTreeReadBackend:
        FillProvider<TypeTreeReadTransfer>(backendId, provider);
        break;
    case kTypeTreeBuildBackend:
        FillProvider<TypeTreeBuildTransfer>(backendId, provider);
        break;
    case kPPtrRemapBackend:
        FillProvider<PPtrRemapTransfer>(backendId, provider);
        break;
    // An unknown id leaves the provider as the caller passed it; nothing is cleared.
    default:
        break;
    }
}

namespace ManagedFieldHandlersDetail
{
// Passes a typed transfer on as a plain pointer together with its key. When the swapped reader
// drops the cache, RunScriptingObjectCommands can build a list for that call.
template <class Transfer>
void TransferScriptingObjectFields(Transfer& transfer, const ManagedDataTarget& target, ScriptingClassPtr klass,
                                   MonoScriptCache* cache, SerializationCommandKey key)
{
    // The swapped reader has no cached list: it is rare.
    RunScriptingObjectCommands(&transfer, key, static_cast<ScriptingObjectPtr>(target.data), klass,
                               key.backend != kSwappedBinaryReadBackend ? cache : nullptr);
}
} // namespace ManagedFieldHandlersDetail

void RunScriptingObjectCommands(void* transfer, SerializationCommandKey key, ScriptingObjectPtr object,
                                ScriptingClassPtr klass, MonoScriptCache* cache)
{
    // The target is the object as a whole, so the fields' own offsets apply and no extra offset is
    // set.
    const ManagedDataTarget target{1, object, klass, -1};
    // A prebuilt list saves walking the class for every object. If there is none for this key, the
    // commands are built below from the same kind of provider.
    const dynamic_array<SerializationCommand>* commands = GetSerializationCommandList(cache, key);
    if (commands != nullptr)
    {
        ExecuteSerializationCommands(commands->data(), commands->size(), transfer, target);
        return;
    }
    // Without a provider or a class there is nothing to build from, and the object is left as it
    // is without an error.
    const SerializationCommandProvider* provider = GetSerializationCommandProvider(key);
    if (provider == nullptr || klass == nullptr)
        return;
    CommandBuildContext context{klass, klass, &GetCoreScriptingClasses(), 0, key, provider};
    // The list is local and is freed on return, so it has to stay alive until its commands have
    // run. Its cost is paid again on each call without a cached list.
    SerializationCommandList list;
    BuildSerializationCommands(context, nullptr, list);
    ExecuteSerializationCommands(list.commands.data(), list.commands.size(), transfer, target);
}

// The typed entry point for transferring the script fields of one object. The transfer type
// selects the key, and the key selects the command list, so callers cannot pair a transfer with
// the commands of another backend.
template <class Transfer>
void TransferScriptingObject(Transfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                             MonoScriptCache* cache)
{
    const SerializationCommandKey key = ManagedFieldHandlersDetail::BackendKey<Transfer>::kKey;
    const ManagedDataTarget target{1, object, klass, -1};
    if constexpr (std::is_same_v<Transfer, TypeTreeReadTransfer>)
    {
        // The fields are looked up as members of the script class, so that
        // former names registered for that class apply.
        if (klass != nullptr)
        {
            // The name in use before is kept, because the script's fields can be part of a larger
            // read. Without restoring it, members read afterwards would be looked up under the
            // script class.
            const char* const outerType = transfer.GetCurrentTypeName();
            transfer.SetCurrentTypeName(klass->name);
            ManagedFieldHandlersDetail::TransferScriptingObjectFields(transfer, target, klass, cache, key);
            transfer.SetCurrentTypeName(outerType);
            return;
        }
    }
    // Reached by the other five transfers, and by the type-tree reader when the class is null and
    // there is no name to set.
    ManagedFieldHandlersDetail::TransferScriptingObjectFields(transfer, target, klass, cache, key);
}

// The template's body is in this source file, so callers elsewhere link against these instances. A
// further backend needs an instance here, a BackendKey entry and a case in
// FillSerializationCommandProvider.
template void TransferScriptingObject<BinaryReadTransfer>(BinaryReadTransfer&, ScriptingObjectPtr, ScriptingClassPtr,
                                                          MonoScriptCache*);
template void TransferScriptingObject<SwappedBinaryReadTransfer>(SwappedBinaryReadTransfer&, ScriptingObjectPtr,
                                                                 ScriptingClassPtr, MonoScriptCache*);
template void TransferScriptingObject<BinaryWriteTransfer>(BinaryWriteTransfer&, ScriptingObjectPtr, ScriptingClassPtr,
                                                           MonoScriptCache*);
template void TransferScriptingObject<TypeTreeReadTransfer>(TypeTreeReadTransfer&, ScriptingObjectPtr,
                                                            ScriptingClassPtr, MonoScriptCache*);
template void TransferScriptingObject<TypeTreeBuildTransfer>(TypeTreeBuildTransfer&, ScriptingObjectPtr,
                                                             ScriptingClassPtr, MonoScriptCache*);
template void TransferScriptingObject<PPtrRemapTransfer>(PPtrRemapTransfer&, ScriptingObjectPtr, ScriptingClassPtr,
                                                         MonoScriptCache*);
