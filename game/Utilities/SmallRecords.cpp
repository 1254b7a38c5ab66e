/*
 * Registers small record classes with the managed runtime and holds the bodies that format and
 * compare them. The queue nodes are declared in a header of their own, and StableQueueNode builds
 * on the registration of QueueNode. UiListItem is plain storage behind accessors. LabelledTriple
 * and PairFormatter produce text through String::Format, which takes objects, so their numbers are
 * boxed first.
 */
#include "game/Utilities/SmallRecords.h"

#include "game/Utilities/QueueNode.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

void QueueNode::DefineClass(ro2ded::ClassBuilder<QueueNode>& c)
{
    c.Name("Assembly-CSharp.dll", "", "QueueNode")
        .Constructor<>()
        .Field("Priority", &QueueNode::Priority)
        .Field("QueueIndex", &QueueNode::QueueIndex)
        .Method("GetPriority", &QueueNode::GetPriority)
        .Method("SetPriority", &QueueNode::SetPriority)
        .Method("GetQueueIndex", &QueueNode::GetQueueIndex)
        .Method("SetQueueIndex", &QueueNode::SetQueueIndex);
}

void StableQueueNode::DefineClass(ro2ded::ClassBuilder<StableQueueNode>& c)
{
    // Priority and QueueIndex are not repeated here; they come with the parent, and this class
    // adds the insertion index.
    c.Name("Assembly-CSharp.dll", "", "StableQueueNode")
        .Parent<QueueNode>()
        .Constructor<>()
        .Field("InsertionIndex", &StableQueueNode::InsertionIndex)
        .Method("GetInsertionIndex", &StableQueueNode::GetInsertionIndex)
        .Method("SetInsertionIndex", &StableQueueNode::SetInsertionIndex);
}

void UiListItem::DefineClass(ro2ded::ClassBuilder<UiListItem>& c)
{
    c.Name("Assembly-CSharp.dll", "", "UiListItem")
        .Constructor<DazazEngine::GameObject*, int32_t>()
        .Field("Item", &UiListItem::Item)
        .Field("Slot", &UiListItem::Slot)
        .Field("ItemBounds", &UiListItem::ItemBounds)
        .Field("DataIndex", &UiListItem::DataIndex)
        .Method("get_Item", &UiListItem::get_Item)
        .Method("set_Item", &UiListItem::set_Item)
        .Method("get_Slot", &UiListItem::get_Slot)
        .Method("set_Slot", &UiListItem::set_Slot)
        .Method("get_ItemBounds", &UiListItem::get_ItemBounds)
        .Method("set_ItemBounds", &UiListItem::set_ItemBounds)
        .Method("get_DataIndex", &UiListItem::get_DataIndex)
        .Method("set_DataIndex", &UiListItem::set_DataIndex);
}

// Packs the label and the boxed numbers into an array, in the order of the format's placeholders.
// Label Gold with 1, 2 and 3 gives "Gold (1, 2, 3)".
System::String* LabelledTriple::ToString()
{
    auto* args = System::ArrayOf<System::Object*>::New(4);
    (*args)[0] = reinterpret_cast<System::Object*>(Label);
    (*args)[1] = ro2ded::Box(First);
    (*args)[2] = ro2ded::Box(Second);
    (*args)[3] = ro2ded::Box(Third);
    return System::String::Format(System::String::New("{0} ({1}, {2}, {3})"), args);
}

// Compares labels by their text, not by reference, and then the numbers. A triple A, 1, 2, 3
// matches A, 1, 2, 9 only when ignoreThird is true.
bool LabelledTriple::Matches(LabelledTriple* other, bool ignoreThird)
{
    if (other == nullptr)
        ro2ded::RaiseNullReferenceException();
    return System::String::Equals(Label, other->Label) && First == other->First && Second == other->Second &&
           (ignoreThird || Third == other->Third);
}

void LabelledTriple::DefineClass(ro2ded::ClassBuilder<LabelledTriple>& c)
{
    c.Name("Assembly-CSharp.dll", "", "LabelledTriple")
        .Constructor<System::String*, int32_t, int32_t, int32_t>()
        .Field("Label", &LabelledTriple::Label)
        .Field("First", &LabelledTriple::First)
        .Field("Second", &LabelledTriple::Second)
        .Field("Third", &LabelledTriple::Third)
        .Method("ToString", &LabelledTriple::ToString)
        .Method("Matches", &LabelledTriple::Matches);
}

PairFormatter::Map* PairFormatter::SharedMap()
{
    static const uint32_t handle = ro2ded::GCHandleNew(ro2ded::New<Map>());
    return static_cast<Map*>(ro2ded::GCHandleGetTarget(handle));
}

// Joins the value's text and the number with a colon: a value that prints as HP with number 5
// gives "HP:5".
System::String* PairFormatter::FormatPair(System::Object* value, int32_t number)
{
    return System::String::Format(System::String::New(kFormat), value, ro2ded::Box(number));
}

void PairFormatter::DefineClass(ro2ded::ClassBuilder<PairFormatter>& c)
{
    // Both entries carry one managed name and form an overload pair, told apart by whether the
    // first parameter is an object or a string.
    c.Name("Assembly-CSharp.dll", "", "PairFormatter")
        .Method("FormatPair", &PairFormatter::FormatPair)
        .Method("FormatPair", &PairFormatter::FormatPairText);
}
