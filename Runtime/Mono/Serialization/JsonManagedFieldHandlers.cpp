// The handler tables of the JSON transfers: transfer kind 9 reads managed
// fields from a JSON document, kind 8 writes them into one. Rows follow the
// value rows of the other backends; the structural commands (arrays, nested
// objects, callbacks, object references) have JSON forms of their own.

#include <cstring>
#include <vector>

#include "Runtime/Misc/CurveAndGradientTransfers.h"
#include "Runtime/Mono/Serialization/JsonUtility.h"
#include "Runtime/Mono/Serialization/ManagedValueViews.h"
#include "Runtime/Mono/Serialization/NativeBackedFieldHandlers.h"
#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/modules/IIMGUI.h"
#include "Runtime/core/modules/ModuleCallbacks.h"
#include "Runtime/scripting/CommonScriptingClasses.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/serialize/json/JsonReadTransfer.h"
#include "Runtime/serialize/json/JsonWriteTransfer.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/RuntimeClass.h"

namespace JsonManagedFieldHandlersDetail
{
using ManagedFieldHandlersDetail::ElementAddress;
using ManagedFieldHandlersDetail::MakeElementTarget;
using ManagedFieldHandlersDetail::MakeNestedClassTarget;
using ManagedFieldHandlersDetail::ResizeSlot;
using ManagedFieldHandlersDetail::RunChildren;
using ManagedFieldHandlersDetail::TakeChildren;

// PrebuildJsonCommands and both TransferManagedObject overloads name their backend through these
// two constants, so a command list is built and asked for under the same key. Changing one use
// without the others would split them.
constexpr SerializationCommandKey kReadKey{kJSONReadBackend, 0};
constexpr SerializationCommandKey kWriteKey{kJSONWriteBackend, 0};

// An engine-object reference in its JSON form.
struct ReferenceView
{
    // Zero until a transfer fills it in.
    InstanceID id = 0;
    static const char* GetTypeString() { return "PPtr<$>"; }
    // One body serves both directions: a read transfer stores into id, a write transfer takes its
    // value from it.
    template <class T> void Transfer(T& transfer) { transfer.TransferPPtr(id); }
};

// Views the field's bytes in place, with no copy, so a store through the result lands in the
// managed object itself. The View type must therefore match the managed field's memory layout, and
// the target must have data; the readers test for that before they come here.
template <class View> View& FieldValue(const SerializationCommandData& data, CommandExecutionContext& context)
{
    return *reinterpret_cast<View*>(context.target.FieldAddress(data.offset));
}

// ---------------------------------------------------------------- values

template <class View, UInt32 kNodeFlags>
void ReadValue(const SerializationCommandData& data, CommandExecutionContext& context)
{
    // Without target data there is no field address to read into, so the member is not looked up
    // at all. The row's node flags are joined to the field's own with OR, which keeps whatever
    // flags the field brings.
    if (context.target.data != nullptr)
        context.GetTransfer<JsonReadTransfer>().Transfer(FieldValue<View>(data, context), data.name,
                                                         data.metaFlags | kNodeFlags);
}

// Mirror of ReadValue with the same joined flags, so a value is written under the node flags it is
// later read with.
template <class View, UInt32 kNodeFlags>
void WriteValue(const SerializationCommandData& data, CommandExecutionContext& context)
{
    context.GetTransfer<JsonWriteTransfer>().Transfer(FieldValue<View>(data, context), data.name,
                                                      data.metaFlags | kNodeFlags);
}

// Read straight into the managed array: the array takes the member's length
// (a new array when that differs) and each element is read by position.
template <class View> void ReadValueArray(const SerializationCommandData& data, CommandExecutionContext& context)
{
    // The slot is the local copy held by ReadArrayField. A resize shows only there until that
    // function stores the slot back into the field.
    ManagedArraySlot& slot = *context.slot;
    // The transfer calls the lambda with the member's element count and reads the elements through
    // the pointer it returns. For [4, 5, 6] the count is 3, the slot is brought to length 3, and
    // the address of element 0 goes back.
    context.GetTransfer<JsonReadTransfer>().TransferArrayInto<View>(
        data.name, data.metaFlags,
        [&](rapidjson::SizeType count)
        {
            ResizeSlot(slot, data.elementClass, static_cast<SInt32>(count));
            // The address is taken after the resize, because the resize may put another array in
            // the slot. An empty array has no element 0 to point at, hence the null.
            return count != 0 ? reinterpret_cast<View*>(ElementAddress(slot, data.elementClass, 0)) : nullptr;
        });
}

// Straight from the managed array's memory.
template <class View> void WriteValueArray(const SerializationCommandData& data, CommandExecutionContext& context)
{
    const ManagedArraySlot& slot = *context.slot;
    // An empty slot gives a null pointer with a size of 0, so the address of a missing first
    // element is never asked for. WriteArrayField has already turned a negative count into 0,
    // which keeps the cast to size_t below from wrapping to a huge number.
    View* elements = slot.count > 0 ? reinterpret_cast<View*>(ElementAddress(slot, data.elementClass, 0)) : nullptr;
    context.GetTransfer<JsonWriteTransfer>().TransferElements(elements, static_cast<size_t>(slot.count), data.name,
                                                              data.metaFlags);
}

// --------------------------------------------------------------- strings

// A JSON string becomes the managed string without an engine copy.
void ReadString(const SerializationCommandData& data, CommandExecutionContext& context)
{
    JsonReadTransfer& transfer = context.GetTransfer<JsonReadTransfer>();
    // When the member cannot be entered the field keeps its old string, and EndMember must not be
    // called: it pairs only with a BeginMember that returned true.
    if (!transfer.BeginMember(data.name, "string", data.metaFlags))
        return;
    const JsonValue& node = *transfer.GetCurrentNode();
    ScriptingStringPtr value;
    if (node.IsString())
    {
        // The text ends at its first NUL, as the engine string reader has it.
        const char* text = node.GetString();
        // strnlen stops at the first NUL but never runs past the node's length. A JSON text of
        // "ab", a NUL and "cd" has length 5, strnlen gives 2, and the managed string is "ab".
        value = NewScriptingStringWithLength(text, strnlen(text, node.GetStringLength()));
    }
    else
    {
        // Nodes of other kinds, such as numbers, are left to the transfer's own string reader, at
        // the cost of one engine string.
        core::string text(kMemString);
        transfer.ReadString(text, node);
        value = NewScriptingStringWithLength(text.c_str(), text.size());
    }
    // Called before the target test, so that the member is closed even when there is no field to
    // store into.
    transfer.EndMember();
    if (context.target.data != nullptr)
        FieldValue<ScriptingStringPtr>(data, context) = value;
}

// A null managed string is written as an empty one, so the JSON text does not tell the two apart.
void WriteString(const SerializationCommandData& data, CommandExecutionContext& context)
{
    ScriptingStringPtr value = FieldValue<ScriptingStringPtr>(data, context);
    core::string text = value != nullptr ? ScriptingStringToCoreString(value) : core::string();
    context.GetTransfer<JsonWriteTransfer>().Transfer(text, data.name, data.metaFlags);
}

void ReadStringArray(const SerializationCommandData& data, CommandExecutionContext& context)
{
    JsonReadTransfer& transfer = context.GetTransfer<JsonReadTransfer>();
    // Each element needs a managed string object of its own, so the texts cannot be read straight
    // into the array as plain values are. They are gathered as engine strings first.
    std::vector<core::string> texts;
    transfer.Transfer(texts, data.name, data.metaFlags);
    // A missing member leaves the slot untouched. Without this test the empty vector would shrink
    // the field's array to length 0.
    if (!transfer.DidReadLastProperty())
        return;
    ManagedArraySlot& slot = *context.slot;
    const SInt32 count = static_cast<SInt32>(texts.size());
    ResizeSlot(slot, data.elementClass, count);
    ScriptingStringPtr* elements = reinterpret_cast<ScriptingStringPtr*>(ElementAddress(slot, data.elementClass, 0));
    // The texts go in by position, each as a new managed string, so strings the array held before
    // are replaced and not altered.
    for (SInt32 i = 0; i < count; ++i)
        elements[i] = NewScriptingStringWithLength(texts[i].c_str(), texts[i].size());
}

void WriteStringArray(const SerializationCommandData& data, CommandExecutionContext& context)
{
    const ManagedArraySlot& slot = *context.slot;
    // Every text starts out empty, one for each element, and the loop fills in those that have a
    // string.
    std::vector<core::string> texts(static_cast<size_t>(slot.count > 0 ? slot.count : 0));
    for (size_t i = 0; i < texts.size(); ++i)
    {
        ScriptingStringPtr element =
            *reinterpret_cast<ScriptingStringPtr*>(ElementAddress(slot, data.elementClass, static_cast<SInt32>(i)));
        // A null element keeps its place as an empty text, so later elements do not move up: "a",
        // null, "b" is written as "a", "", "b".
        if (element != nullptr)
            texts[i] = ScriptingStringToCoreString(element);
    }
    context.GetTransfer<JsonWriteTransfer>().TransferElements(texts.data(), texts.size(), data.name, data.metaFlags);
}

// ------------------------------------------------------ object references

// The field takes the object only when it is of the field's class: JSON text
// may come from anywhere and name any object.
void ReadReference(const SerializationCommandData& data, CommandExecutionContext& context)
{
    JsonReadTransfer& transfer = context.GetTransfer<JsonReadTransfer>();
    ReferenceView reference;
    transfer.Transfer(reference, data.name, data.metaFlags);
    // Only a member that was read may change the field. Otherwise the id would still be its
    // initial 0, and resolving that would overwrite the reference the field already holds.
    if (transfer.DidReadLastProperty() && context.target.data != nullptr)
        FieldValue<ScriptingObjectPtr>(data, context) =
            ManagedFieldHandlersDetail::ResolveReference(reference.id, transfer.GetFlags(), data.elementClass);
}

void WriteReference(const SerializationCommandData& data, CommandExecutionContext& context)
{
    ReferenceView reference;
    // Only the instance id goes to the transfer; the object's own contents are not written here.
    reference.id = GetInstanceIDFromScriptingObject(FieldValue<ScriptingObjectPtr>(data, context));
    context.GetTransfer<JsonWriteTransfer>().Transfer(reference, data.name, data.metaFlags);
}

void ReadReferenceArray(const SerializationCommandData& data, CommandExecutionContext& context)
{
    JsonReadTransfer& transfer = context.GetTransfer<JsonReadTransfer>();
    dynamic_array<ReferenceView> references;
    transfer.Transfer(references, data.name, data.metaFlags);
    // As with strings, a missing member must not empty the array the field already has.
    if (!transfer.DidReadLastProperty())
        return;
    ManagedArraySlot& slot = *context.slot;
    const SInt32 count = static_cast<SInt32>(references.size());
    ResizeSlot(slot, data.elementClass, count);
    ScriptingObjectPtr* elements = reinterpret_cast<ScriptingObjectPtr*>(ElementAddress(slot, data.elementClass, 0));
    // Each id is resolved on its own against the element class, and the result is stored at the
    // same index, so the order of the JSON array is kept.
    for (SInt32 i = 0; i < count; ++i)
        elements[i] =
            ManagedFieldHandlersDetail::ResolveReference(references[i].id, transfer.GetFlags(), data.elementClass);
}

void WriteReferenceArray(const SerializationCommandData& data, CommandExecutionContext& context)
{
    const ManagedArraySlot& slot = *context.slot;
    // The ids are collected in a temporary array that lives only for this call, since the managed
    // array holds object pointers and not the ids that are written.
    dynamic_array<ReferenceView> references(kMemTempAlloc);
    references.resize(static_cast<size_t>(slot.count > 0 ? slot.count : 0));
    for (size_t i = 0; i < references.size(); ++i)
        references[i].id = GetInstanceIDFromScriptingObject(
            *reinterpret_cast<ScriptingObjectPtr*>(ElementAddress(slot, data.elementClass, static_cast<SInt32>(i))));
    context.GetTransfer<JsonWriteTransfer>().TransferElements(references.data(), references.size(), data.name,
                                                              data.metaFlags);
}

// ------------------------------------------- classes backed by native values

// Curves, gradients and rect offsets (NativeBackedFieldHandlers.h).
typedef ManagedFieldHandlersDetail::NativeBackedRow<AnimationCurveTpl<float>, SerializedAnimationCurve>
    AnimationCurveRow;
typedef ManagedFieldHandlersDetail::NativeBackedRow<Gradient, SerializedGradient> GradientRow;
// RectOffset fills both places of the row, where the curve and the gradient name a separate
// serialized type.
typedef ManagedFieldHandlersDetail::NativeBackedRow<RectOffset, RectOffset> RectOffsetRow;

// --------------------------------------------------------- nested objects

const char* NestedTypeName(ScriptingClassPtr klass)
{
    // The name is passed on as the type name when the reader enters a member or an element; the
    // fallback covers commands that carry no class.
    return klass != nullptr ? klass->name : "Generic Mono";
}

// The nested instance is prepared first (a null class field always ends
// holding a new object); its steps run only when the member is there.
void ReadNestedObject(const SerializationCommandData& data, CommandExecutionContext& context)
{
    JsonReadTransfer& transfer = context.GetTransfer<JsonReadTransfer>();
    const ManagedDataTarget child = MakeNestedClassTarget(data, context.target);
    // Taken ahead of the early return, so TakeChildren is called whether or not the member is
    // present.
    const SerializationCommand* children = TakeChildren(data, context);
    if (!transfer.BeginMember(data.name, NestedTypeName(data.elementClass), data.metaFlags))
        return;
    // The children look up their names inside the member just entered, so they have to run between
    // BeginMember and EndMember.
    RunChildren(children, data, context.transfer, child);
    transfer.EndMember();
}

// Writing a null class field stores the new default object it writes.
void WriteNestedObject(const SerializationCommandData& data, CommandExecutionContext& context)
{
    JsonWriteTransfer& transfer = context.GetTransfer<JsonWriteTransfer>();
    const ManagedDataTarget child = MakeNestedClassTarget(data, context.target);
    const SerializationCommand* children = TakeChildren(data, context);
    // A member the transfer declines is skipped whole, children included. The child target above
    // has been prepared by then, so a null field is filled even in that case.
    if (!transfer.BeginMember(data.name, data.metaFlags))
        return;
    RunChildren(children, data, context.transfer, child);
    transfer.EndMember();
}

void ReadNestedArray(const SerializationCommandData& data, CommandExecutionContext& context)
{
    JsonReadTransfer& transfer = context.GetTransfer<JsonReadTransfer>();
    const SerializationCommand* children = TakeChildren(data, context);
    if (!transfer.BeginMember(data.name, "Array", data.metaFlags))
        return;
    const JsonValue& node = *transfer.GetCurrentNode();
    ManagedArraySlot& slot = *context.slot;
    // JSON null gives an array of length 0. A node of another wrong kind is only logged and leaves
    // the slot as it was.
    if (node.IsNull())
        ResizeSlot(slot, data.elementClass, 0);
    else if (!node.IsArray())
        JsonReadTransfer::LogUnexpectedNodeType();
    else
    {
        const SInt32 count = static_cast<SInt32>(node.Size());
        // Sized once before the loop, so each element target is made from the final array.
        ResizeSlot(slot, data.elementClass, count);
        // WithNode makes element i the current node while its children run. For [{"x":1},{"x":2}]
        // the count is 2, and in the pass with i = 1 the children find x = 2 and store it in
        // element 1.
        for (SInt32 i = 0; i < count; ++i)
            transfer.WithNode(
                &node[static_cast<rapidjson::SizeType>(i)], NestedTypeName(data.elementClass),
                [&] { RunChildren(children, data, context.transfer, MakeElementTarget(slot, data.elementClass, i)); });
    }
    transfer.EndMember();
}

void WriteNestedArray(const SerializationCommandData& data, CommandExecutionContext& context)
{
    JsonWriteTransfer& transfer = context.GetTransfer<JsonWriteTransfer>();
    const SerializationCommand* children = TakeChildren(data, context);
    if (!transfer.BeginMember(data.name, data.metaFlags))
        return;
    // Turns the member just opened into an array, so it has to come before the first element. With
    // no elements the loop is skipped and an empty array is written.
    transfer.BeginArray();
    const ManagedArraySlot& slot = *context.slot;
    for (SInt32 i = 0; i < slot.count; ++i)
    {
        // Each element gets a member of its own inside the array, closed before the next is
        // opened. The children's fields therefore land in their own element, and the last
        // EndMember closes the array's member.
        transfer.BeginMember("data", 0);
        RunChildren(children, data, context.transfer, MakeElementTarget(slot, data.elementClass, i));
        transfer.EndMember();
    }
    transfer.EndMember();
}

// ------------------------------------------------------------ structure

// Reading calls the after-deserialize step, writing the before-serialize
// step; flag 0x80 turns both off.
template <bool kWriting> void CallbackCommand(const SerializationCommandData& data, CommandExecutionContext& context)
{
    typedef std::conditional_t<kWriting, JsonWriteTransfer, JsonReadTransfer> Transfer;
    const SInt32 flags = context.GetTransfer<Transfer>().GetFlags();
    // Commands are sorted out here at run time: one marked isAfter returns at once when writing,
    // one marked isBefore when reading. A command with only isBefore set thus runs during a write
    // and does nothing during a read.
    if ((kWriting ? data.isAfter : data.isBefore) || (flags & kDontInvokeScriptCallbacks) != 0)
        return;
    InvokeSerializationCallback(data, context);
}

// Every array or list field: the handler works on the field's array and
// count; a read array is stored back (a list made when the field held none),
// a field without one writes as empty.
void ReadArrayField(const SerializationCommandData& data, CommandExecutionContext& context)
{
    // Tested before the accessor is set up, since that needs an object holding the field.
    if (context.target.data == nullptr)
        return;
    ManagedArrayAccessor accessor;
    accessor.Init(context.target, data.field);
    ManagedArraySlot slot = accessor.Get();
    // The context is copied so that only the inner one carries the slot. The slot is a local
    // variable, and its address must not outlive the handler call.
    CommandExecutionContext inner = context;
    inner.slot = &slot;
    data.handler(data, inner);
    // The array is stored back only if the member was read. The array can still be null then, when
    // the field held none and the handler made none, as for a node of the wrong kind; the field is
    // left alone in that case.
    if (context.GetTransfer<JsonReadTransfer>().DidReadLastProperty() && slot.array != nullptr)
        accessor.Set(slot);
}

void WriteArrayField(const SerializationCommandData& data, CommandExecutionContext& context)
{
    ManagedArrayAccessor accessor;
    accessor.Init(context.target, data.field);
    ManagedArraySlot slot = accessor.Get();
    // The handlers cast the count to size_t or loop up to it, so a negative count becomes 0 with a
    // null array before they see it.
    if (slot.count < 0)
        slot = ManagedArraySlot{nullptr, 0};
    // No accessor.Set follows as it does in the read: the array write handlers here take the slot
    // as const and do not replace its array.
    CommandExecutionContext inner = context;
    inner.slot = &slot;
    data.handler(data, inner);
}

// ------------------------------------------------------------------ tables

template <class View, UInt32 kNodeFlags = 0> struct JsonRow
{
    // Picks the handler pair for one direction. The node flags are compiled into the single-value
    // handlers only; the array handlers pass just the field's flags. The metaFlags argument is
    // separate and is stored in the row.
    static SerializationTypeHandler Make(ScriptingClassPtr klass, UInt32 metaFlags, bool writing)
    {
        // Value-initialized, so members not set below are zero.
        SerializationTypeHandler handler{};
        handler.managedClass = klass;
        handler.single = writing ? &WriteValue<View, kNodeFlags> : &ReadValue<View, kNodeFlags>;
        handler.array = writing ? &WriteValueArray<View> : &ReadValueArray<View>;
        handler.metaFlags = metaFlags;
        return handler;
    }
};

void FillJsonProvider(SerializationCommandProvider& provider, bool writing)
{
    using namespace ManagedFieldHandlersDetail;
    // The rows are keyed by managed class pointers, so the scripting classes must be loaded before
    // this runs. That is why the tables are filled from the scriptingManagerAwake callback and not
    // at module start.
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    SerializationTypeHandler stringRow{};
    stringRow.managedClass = common.string;
    stringRow.single = writing ? &WriteString : &ReadString;
    stringRow.array = writing ? &WriteStringArray : &ReadStringArray;
    // Two managed classes may share a view when their memory has the same size: boolean and
    // byteClass both use UInt8, charClass and uInt16 both use UInt16. Their class and metaFlags
    // keep such rows apart.
    const SerializationTypeHandler rows[] = {
        JsonRow<SInt32>::Make(common.int32, 0, writing),
        JsonRow<UInt8>::Make(common.boolean, 0x100, writing),
        JsonRow<float>::Make(common.floatClass, 0, writing),
        stringRow,
        JsonRow<Vector3View, kVectorBody>::Make(core.vector3, 0, writing),
        JsonRow<Vector2View, kVectorBody>::Make(core.vector2, 0, writing),
        JsonRow<QuaternionView, kVectorBody>::Make(core.quaternion, 0, writing),
        JsonRow<ColorView, kVectorBody>::Make(core.color, 0, writing),
        JsonRow<BoundsView>::Make(core.bounds, 0, writing),
        JsonRow<UInt8>::Make(common.byteClass, 0, writing),
        JsonRow<SInt16>::Make(common.int16, 0, writing),
        JsonRow<SInt64>::Make(common.int64, 0, writing),
        JsonRow<UInt16>::Make(common.charClass, 0x2000000, writing),
        JsonRow<Vector4View, kVectorBody>::Make(core.vector4, 0, writing),
        JsonRow<RectView>::Make(core.rect, 0, writing),
        JsonRow<MatrixView>::Make(core.matrix4x4, 0, writing),
        JsonRow<Color32View>::Make(core.color32, 0, writing),
        JsonRow<LayerMaskView>::Make(core.layerMask, 0, writing),
        JsonRow<PropertyNameView>::Make(core.propertyName, 0, writing),
        NativeBackedJsonRow<AnimationCurveRow>(core.animationCurve, writing),
        NativeBackedJsonRow<GradientRow>(core.gradient, writing),
        NativeBackedJsonRow<RectOffsetRow>(core.rectOffset, writing),
        JsonRow<SInt8>::Make(common.sByte, 0, writing),
        JsonRow<UInt16>::Make(common.uInt16, 0, writing),
        JsonRow<UInt32>::Make(common.uInt32, 0, writing),
        JsonRow<UInt64>::Make(common.uInt64, 0, writing),
        JsonRow<double>::Make(common.doubleClass, 0, writing),
    };
    // Emptied first, so that filling a provider again replaces its rows and does not double them.
    provider.typeHandlers.clear();
    for (const SerializationTypeHandler& row : rows)
        provider.typeHandlers.push_back(row);
    // The style row comes from the IMGUI module, which may be absent. It is added only if the
    // module supplies a handler with a class, because rows are keyed by class.
    SerializationTypeHandler styleRow{};
    if (IIMGUI* gui = GetIMGUIModule())
        if (gui->GetGUIStyleFieldHandler(writing ? kJSONWriteBackend : kJSONReadBackend, styleRow) &&
            styleRow.managedClass != nullptr)
            provider.typeHandlers.push_back(styleRow);
    provider.callbackCommand = writing ? &CallbackCommand<true> : &CallbackCommand<false>;
    // The array command must wrap every array handler, nestedArrayElementsHandler included: those
    // handlers work on context.slot, which ReadArrayField and WriteArrayField set up.
    provider.arrayCommand = writing ? &WriteArrayField : &ReadArrayField;
    provider.nestedClassCommand = writing ? &WriteNestedObject : &ReadNestedObject;
    provider.nestedArrayElementsHandler = writing ? &WriteNestedArray : &ReadNestedArray;
    // One row covers references to all engine object classes. The field's actual class reaches the
    // handlers through data.elementClass, which the readers pass to ResolveReference.
    provider.objectReferenceHandler =
        SerializationTypeHandler{core.object, writing ? &WriteReference : &ReadReference,
                                 writing ? &WriteReferenceArray : &ReadReferenceArray, 0, 1};
}

// Gives the unused callback a function to call that has no effect.
void ModuleNoOp() {}

// Only hooks the module callbacks; the scripting classes are not touched until the tables are
// filled later.
void RegisterModule(void*)
{
    ModuleCallbacks* callbacks = GetModuleCallbacks();
    callbacks->unused.Register(&ModuleNoOp);
    callbacks->initialize.Register(&JsonModuleInit);
    callbacks->cleanup.Register(&JsonModuleCleanup);
}
// Its constructor runs during static initialization and hands over RegisterModule, so nothing else
// here has to call it.
const InitCleanupRegistration kModuleRegistration(&RegisterModule, nullptr, 0);
} // namespace JsonManagedFieldHandlersDetail

void RegisterJsonHandlerTables()
{
    // Static because the registry is given pointers to these providers, which must stay valid
    // after this function returns. Index 0 reads, index 1 writes.
    static SerializationCommandProvider providers[2];
    // Both are reset on each call, so no class pointer from an earlier scripting start stays in
    // the tables.
    providers[0] = SerializationCommandProvider();
    providers[1] = SerializationCommandProvider();
    JsonManagedFieldHandlersDetail::FillJsonProvider(providers[0], false);
    JsonManagedFieldHandlersDetail::FillJsonProvider(providers[1], true);
    RegisterSerializationCommandProvider(kJSONReadBackend, &providers[0]);
    RegisterSerializationCommandProvider(kJSONWriteBackend, &providers[1]);
}

// Builds the commands of one class for both directions, reading first. Both builds report into the
// same cache and errorByte.
void PrebuildJsonCommands(ScriptingClassPtr klass, SerializationCommandCache& cache, UInt8& errorByte)
{
    BuildSerializationCommandsForKey(JsonManagedFieldHandlersDetail::kReadKey, klass, cache, errorByte);
    BuildSerializationCommandsForKey(JsonManagedFieldHandlersDetail::kWriteKey, klass, cache, errorByte);
}

void JsonModuleInit()
{
    // Each hook is taken out before it is added, so running the init twice still leaves one
    // registration of each.
    GetGlobalCallbacks().scriptingManagerAwake.Unregister(&RegisterJsonHandlerTables);
    GetGlobalCallbacks().scriptingManagerAwake.Register(&RegisterJsonHandlerTables);
    UnregisterSerializationCommandBuilder(&PrebuildJsonCommands);
    RegisterSerializationCommandBuilder(&PrebuildJsonCommands);
}

void JsonModuleCleanup()
{
    // Removes the two hooks that JsonModuleInit added. The provider tables themselves are not
    // unregistered here.
    GetGlobalCallbacks().scriptingManagerAwake.Unregister(&RegisterJsonHandlerTables);
    UnregisterSerializationCommandBuilder(&PrebuildJsonCommands);
}

// The key has to fit the transfer's type: the handlers it selects fetch the transfer back as a
// JsonWriteTransfer through GetTransfer. The overload for JsonReadTransfer pairs with the read key
// in the same way.
void TransferManagedObject(JsonWriteTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                           MonoScriptCache* cache)
{
    RunScriptingObjectCommands(&transfer, JsonManagedFieldHandlersDetail::kWriteKey, object, klass, cache);
}

void TransferManagedObject(JsonReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                           MonoScriptCache* cache)
{
    RunScriptingObjectCommands(&transfer, JsonManagedFieldHandlersDetail::kReadKey, object, klass, cache);
}
