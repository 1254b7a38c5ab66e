/*
 * Locates and reads fields inside data laid out by a stored type tree, using 64-bit positions
 * instead of a running cursor. BeginTransfer finds a child of the entry on top of the field stack,
 * works out where its bytes start and pushes an entry for it; EndTransfer pops that entry, so
 * non-zero answers must be closed in reverse order. Measure supplies the distances by walking
 * stored nodes, while the lookup memo and the element plan let repeated structures skip that walk.
 * SetupReadTransfer must run before each object, because the stacks, the memo and the minimum
 * sizes all belong to one stored tree.
 */
#include "Runtime/serialize/TypeTreeReadTransfer.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/serialize/CommonStrings.h"

namespace
{
// With a known size and no alignment in the node or below it, consecutive values lie exactly
// m_ByteSize apart, so element i can be reached by multiplication. Any alignment flag breaks this,
// since padding depends on the absolute position.
bool IsFixedBlock(const TypeTreeEntry& node)
{
    return node.m_ByteSize != -1 && (node.m_MetaFlag & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)) == 0;
}
} // namespace

TypeTreeReadTransfer::TypeTreeReadTransfer()
    : m_StartPosition(0), m_CurrentEntry(nullptr), m_CurrentArray(nullptr), m_FieldStack(kMemTempAlloc),
      m_ArrayStack(kMemTempAlloc), m_DidReadLastProperty(false), m_LocalFormerNames(nullptr)
{
    ClearLookupMemo();
    m_FieldStack.reserve(64);
    m_ArrayStack.reserve(64);
}

void TypeTreeReadTransfer::SetupReadTransfer(const TypeTreeIterator& storedRoot, UInt64 startPosition, SInt32 flags,
                                             MemoryLabel label)
{
    m_OldBaseType = storedRoot;
    m_StartPosition = startPosition;
    m_Flags = flags;
    m_MemLabel = label;
    m_LocalFormerNames = nullptr;
    m_FieldStack.clear();
    m_ArrayStack.clear();
    m_CurrentEntry = nullptr;
    m_CurrentArray = nullptr;
    // A plan is a local of the array function that made it, so a pointer to one must not survive
    // into another read. The zero replay count sends basic fields to the search.
    m_ElementPlan = nullptr;
    m_ReplayNext = 0;
    m_ReplayCount = 0;
    // Another tree (or the same memory holding another tree) may come next.
    ClearLookupMemo();
    m_MinimumBytesTree = nullptr;
}

void TypeTreeReadTransfer::ClearLookupMemo()
{
    for (LookupMemo& memo : m_LookupMemo)
        memo = LookupMemo();
}

// Delivers the bytes in stored order; swapping is left to the caller, as in ReadCount. Widths
// other than 1, 2, 4 and 8 also move the reader's position.
void TypeTreeReadTransfer::ReadAt(void* destination, size_t width, UInt64 position)
{
    switch (width)
    {
    case 1:
        m_Reader.ReadByteAt(destination, position);
        break;
    case 2:
        m_Reader.ReadInt16At(destination, position);
        break;
    case 4:
        m_Reader.ReadInt32At(destination, position);
        break;
    case 8:
        m_Reader.ReadInt64At(destination, position);
        break;
    default:
        m_Reader.SetPosition(position);
        m_Reader.Read(destination, width);
        break;
    }
}

SInt32 TypeTreeReadTransfer::ReadCount(UInt64 position)
{
    SInt32 count;
    ReadAt(&count, 4, position);
    return ShouldSwap() ? SwapBytes(count) : count;
}

// A position past the end gives 0; a plain subtraction would wrap to a huge unsigned value and let
// any count through.
UInt64 TypeTreeReadTransfer::RemainingFrom(UInt64 position) const
{
    const UInt64 end = m_Reader.GetRangeEnd();
    return position < end ? end - position : 0;
}

bool TypeTreeReadTransfer::AcceptCount(SInt32 count, const TypeTreeIterator& element, UInt64 position, bool countsBytes,
                                       UInt64 floorBytes)
{
    // This must come before the casts to UInt64, which would turn -1 into the largest possible
    // count.
    if (count < 0)
    {
        m_Reader.ReportCorruptedData();
        return false;
    }
    // Each element takes at least the fewest bytes its stored layout allows
    // (a byte count: one byte each); elements stored as no bytes at all (a
    // record without fields, or no element node) are held to a bounded count.
    UInt64 elementBytes = countsBytes ? 1 : floorBytes;
    if (!countsBytes && !element.IsNull())
        elementBytes = std::max(elementBytes, MinimumStoredBytes(element));
    if (elementBytes == 0)
    {
        if (static_cast<UInt64>(count) <= kMaxStoredElementsWithoutData && !m_Reader.HasError())
            return true;
        m_Reader.ReportCorruptedData();
        return false;
    }
    // Dividing avoids the overflow that count times size could cause. With 100 bytes left and
    // 12-byte elements, 100 / 12 is 8, so a count of 8 passes and 9 is refused.
    const UInt64 remaining = RemainingFrom(position);
    if (static_cast<UInt64>(count) <= remaining / elementBytes)
        return true;
    // The count is at least 1 here, as 0 passed the test above, so dividing by it is defined. The
    // reported end position saturates at the largest UInt64 instead of wrapping to a small one.
    const UInt64 needed =
        elementBytes > ~UInt64(0) / static_cast<UInt64>(count) ? ~UInt64(0) : static_cast<UInt64>(count) * elementBytes;
    m_Reader.ReportCorruptedData(needed > ~UInt64(0) - position ? ~UInt64(0) : position + needed);
    return false;
}

// The first request for a tree fills the table for all its nodes; later ones only index it. The
// table is rebuilt when the tree pointer or the node count differs.
UInt64 TypeTreeReadTransfer::MinimumStoredBytes(const TypeTreeIterator& node)
{
    const TypeTree* tree = node.GetTree();
    const dynamic_array<TypeTreeEntry>& nodes = tree->GetNodes();
    if (m_MinimumBytesTree != tree || m_MinimumBytes.size() != nodes.size())
    {
        // Nodes are stored depth first: each node's parent is the last node
        // before it one level up, and every child comes after its parent.
        m_MinimumBytesTree = tree;
        const size_t count = nodes.size();
        dynamic_array<SInt64> parents(kMemTempAlloc);
        parents.resize_uninitialized(count);
        dynamic_array<size_t> lastAtLevel(kMemTempAlloc);
        for (size_t i = 0; i < count; ++i)
        {
            const size_t level = nodes[i].m_Level;
            if (lastAtLevel.size() <= level)
                lastAtLevel.resize_initialized(level + 1, 0);
            // Levels 0, 1, 2, 2, 1 give the parents -1, 0, 1, 1, 0: the last node takes node 0,
            // because lastAtLevel[0] still holds it.
            parents[i] = level == 0 ? -1 : static_cast<SInt64>(lastAtLevel[level - 1]);
            lastAtLevel[level] = i;
        }
        dynamic_array<UInt64> fields(kMemTempAlloc);
        fields.resize_initialized(count, 0);
        m_MinimumBytes.set_memory_label(kMemTempAlloc);
        m_MinimumBytes.resize_initialized(count, 0);
        // Going backwards visits children before their parent, so fields[i] is already the
        // complete sum when node i is reached.
        for (size_t i = count; i-- > 0;)
        {
            const TypeTreeEntry& entry = nodes[i];
            const UInt64 stored = entry.m_ByteSize > 0 ? static_cast<UInt64>(entry.m_ByteSize) : 0;
            // An array may be empty, so only its 4-byte count is certain and its children's sum is
            // ignored. A structure of unknown size with a 4-byte integer and an array therefore
            // needs at least 4 + 4 = 8 bytes.
            const UInt64 minimum = entry.m_IsArray ? 4 : std::max(stored, fields[i]);
            m_MinimumBytes[i] = minimum;
            if (parents[i] >= 0)
            {
                // Saturated: a tree of absurd sizes only ever refuses more.
                UInt64& sum = fields[static_cast<size_t>(parents[i])];
                sum = sum > ~UInt64(0) - minimum ? ~UInt64(0) : sum + minimum;
            }
        }
    }
    return node.GetPosition() < m_MinimumBytes.size() ? m_MinimumBytes[node.GetPosition()] : 0;
}

// Returns the position just after the node's data. The node's own alignment does not rule out the
// fixed-size shortcut, because it is applied at the end, and it rounds the position itself, not
// the length: 13 becomes 16, while 16 stays. Alignment further down forces a walk through the
// children, so that their padding is counted.
UInt64 TypeTreeReadTransfer::Measure(const TypeTreeIterator& node, UInt64 position)
{
    const TypeTreeEntry& entry = node.Node();
    if (entry.m_ByteSize != -1 && (entry.m_MetaFlag & kAnyChildUsesAlignBytesFlag) == 0)
        position += static_cast<UInt64>(entry.m_ByteSize);
    else if (entry.m_IsArray)
    {
        const SInt32 count = ReadCount(position);
        position += 4;
        // An array node's first child describes the count and its second the element.
        TypeTreeIterator element = node.FirstChild();
        if (!element.IsNull())
            element = element.NextSibling();
        if (!element.IsNull() && count != 0)
        {
            // A count the object cannot hold ends the measuring: the reads
            // after it yield zeros and the damage is reported once.
            if (!AcceptCount(count, element, position))
                return m_Reader.GetRangeEnd();
            if (IsFixedBlock(element.Node()))
                position += static_cast<UInt64>(count) * static_cast<UInt64>(element.Node().m_ByteSize);
            else
            {
                // Elements of variable layout can differ in length, so each one is measured from
                // where the previous one ended.
                for (SInt32 i = 0; i < count && !m_Reader.HasError(); ++i)
                    position = Measure(element, position);
            }
        }
    }
    else
    {
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            position = Measure(child, position);
    }
    // Positions are 64-bit here: a stream past 4 GiB measures whole.
    if ((entry.m_MetaFlag & kAlignBytesFlag) != 0)
        position = (position + 3) & ~UInt64(3);
    return position;
}

void TypeTreeReadTransfer::PushEntry(const TypeTreeIterator& node, const char* type, UInt64 position)
{
    FieldEntry entry;
    entry.storedNode = node;
    entry.expectedType = type;
    entry.dataPosition = position;
    entry.expectedVersion = 1;
    entry.resumePosition = position;
    entry.resumeChild = node.FirstChild();
    m_FieldStack.push_back(entry);
    // push_back may move the entries to new storage, so the pointer is taken again after each
    // push, and references to older entries must not be used afterwards.
    m_CurrentEntry = &m_FieldStack.back();
}

// Must run between BeginTransfer and EndTransfer, while the field's entry is current. A result of
// 0 pushed no entry, so it is tested before m_CurrentEntry is looked at.
void TypeTreeReadTransfer::RecordElementStep(const char* name, const char* typeName, int result)
{
    ElementPlan& plan = *m_ElementPlan;
    // Only fields read as they are stored, found under their own name.
    if (result <= 0 || plan.stepCount == ElementPlan::kMaxSteps ||
        !TypeTreeNamesEqual(m_CurrentEntry->storedNode.Name(), name))
    {
        plan.usable = false;
        return;
    }
    ElementStep& step = plan.steps[plan.stepCount++];
    step.name = name;
    step.typeName = typeName;
    step.found = m_CurrentEntry->storedNode;
    step.storedName = step.found.Name();
    step.commonName = IsCommonString(name);
    // The offset is relative to the element, so it serves all later ones: a field at 208 in an
    // element starting at 200 gives 8, and an element starting at 220 has it at 228.
    step.offset = m_CurrentEntry->dataPosition - plan.base;
}

void TypeTreeReadTransfer::LeaveReplay()
{
    // The element's entry resumes after the last field the replay read, as
    // the search would have left it.
    ElementPlan& plan = *m_ElementPlan;
    plan.replaying = false;
    m_ReplayCount = 0;
    // With nothing replayed, the entry still stands at its first child as the array loop set it.
    // The depth test makes sure that the current entry is the element's own and not one nested in
    // it.
    if (m_ReplayNext > 0 && m_FieldStack.size() == plan.depth)
    {
        const ElementStep& last = plan.steps[m_ReplayNext - 1];
        m_CurrentEntry->resumeChild = last.found;
        m_CurrentEntry->resumePosition = plan.base + last.offset;
    }
}

int TypeTreeReadTransfer::BeginTransfer(const char* name, const char* typeName, ConversionFunction** converter,
                                        bool acceptAnyType)
{
    if (m_ElementPlan != nullptr)
    {
        if (m_ElementPlan->replaying)
            LeaveReplay();
        // Requests made inside nested structures or arrays are counted here but not recorded as
        // steps, so the totals differ and the array code drops the plan.
        if (m_ElementPlan->recording)
            ++m_ElementPlan->beginCalls;
    }
    if (converter != nullptr)
        *converter = nullptr;
    m_DidReadLastProperty = false;

    // The first request stands for the root: a different name is only logged, the type is not
    // compared, and the answer is 1 even for a fixed block.
    if (m_FieldStack.empty())
    {
        if (!TypeTreeNamesEqual(m_OldBaseType.Name(), name))
            LogMessage("name != m_OldBaseType.Name()", 0, "", 0, kLogModeError, 0);
        PushEntry(m_OldBaseType, typeName, m_StartPosition);
        return 1;
    }

    FieldEntry& parent = *m_CurrentEntry;
    const TypeTreeEntry& parentNode = parent.storedNode.Node();
    // Children of a fixed block lie at fixed distances: a search remembered
    // for this parent, starting child and name gives the same answer (the
    // name is compared again, as a name buffer may be reused).
    const bool memoizable = !parentNode.m_IsArray && IsFixedBlock(parentNode);
    LookupMemo* memo = memoizable ? &m_LookupMemo[LookupMemoSlot(parent.resumeChild, name)] : nullptr;
    if (memo != nullptr && memo->name == name && memo->parent == parent.storedNode &&
        memo->resumeChild == parent.resumeChild && TypeTreeNamesEqual(memo->found.Name(), name))
    {
        const TypeTreeIterator found = memo->found;
        const UInt64 position = parent.resumePosition + memo->distance;
        parent.resumeChild = found;
        parent.resumePosition = position;
        PushEntry(found, typeName, position);
        if (acceptAnyType || TypeTreeNamesEqual(found.Type(), typeName))
            return IsFixedBlock(found.Node()) ? 2 : 1;
        if (converter != nullptr)
            *converter = FindConverter(found.Type(), typeName);
        return -1;
    }

    TypeTreeIterator found;
    UInt64 position = parent.resumePosition;
    // Measuring a child of unknown size reads the data: such a search is not
    // remembered.
    bool measuredWithoutData = true;
    // The search starts at the child found last, so fields requested in stored order cost little:
    // with a, b, c stored and b just read, finding c measures only b.
    for (TypeTreeIterator child = parent.resumeChild; !child.IsNull(); child = child.NextSibling())
    {
        if (TypeTreeNamesEqual(child.Name(), name))
        {
            found = child;
            break;
        }
        if (child.Node().m_ByteSize == -1)
            measuredWithoutData = false;
        position = Measure(child, position);
    }
    if (memo != nullptr && !found.IsNull() && measuredWithoutData)
    {
        memo->parent = parent.storedNode;
        memo->resumeChild = parent.resumeChild;
        memo->name = name;
        memo->found = found;
        memo->distance = position - parent.resumePosition;
    }
    // The second pass starts again at the first child, which serves fields requested out of stored
    // order as well as renamed ones. The first stored child that matches by current or former name
    // wins.
    if (found.IsNull())
    {
        const FormerNameTable& global = GetFormerNameTable();
        position = parent.dataPosition;
        for (TypeTreeIterator child = parent.storedNode.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            const char* stored = child.Name();
            if (TypeTreeNamesEqual(stored, name) ||
                (m_LocalFormerNames != nullptr &&
                 m_LocalFormerNames->IsFormerName(parent.expectedType, name, stored)) ||
                global.IsFormerName(parent.expectedType, name, stored))
            {
                found = child;
                break;
            }
            position = Measure(child, position);
        }
        // Nothing was pushed and the parent's resume point is unchanged, so the caller must not
        // call EndTransfer.
        if (found.IsNull())
            return 0;
    }
    // Saved before the element index is applied and before PushEntry can move the parent. For an
    // array the resume point thus stays at the first element, and the offsets below are always
    // counted from there.
    parent.resumeChild = found;
    parent.resumePosition = position;

    const TypeTreeEntry& node = found.Node();
    if (parent.storedNode.Node().m_IsArray && !(found == parent.storedNode.FirstChild()))
    {
        // The record applies only if it belongs to the parent entry itself, which the matching
        // stack depth shows; otherwise index 0 is used.
        ArrayRecord* array =
            (m_CurrentArray != nullptr && m_CurrentArray->ownerDepth == m_FieldStack.size()) ? m_CurrentArray : nullptr;
        const SInt32 index = array != nullptr ? array->elementIndex : 0;
        if (!IsFixedBlock(node))
        {
            SInt32 measured = 0;
            UInt64 at = position;
            // Measuring continues from the last element located, so reading n variable elements in
            // order does not measure the earlier ones again each time. A cached index beyond the
            // wanted one cannot help, and measuring restarts at element 0.
            if (array != nullptr && array->cachedIndex <= index)
            {
                measured = array->cachedIndex;
                at = static_cast<UInt64>(array->cachedPosition);
            }
            for (; measured < index && !m_Reader.HasError(); ++measured)
                at = Measure(found, at);
            if (array != nullptr)
            {
                array->cachedIndex = index;
                array->cachedPosition = static_cast<SInt64>(at);
            }
            position = at;
        }
        else
            position += static_cast<UInt64>(index) * static_cast<UInt64>(node.m_ByteSize);
        // The index advances with the request, not in EndTransfer, so a caller that only probes
        // the first element must set it back to 0.
        if (array != nullptr)
            ++array->elementIndex;
    }

    PushEntry(found, typeName, position);
    if (acceptAnyType || TypeTreeNamesEqual(found.Type(), typeName))
        return IsFixedBlock(node) ? 2 : 1;
    if (converter != nullptr)
        *converter = FindConverter(found.Type(), typeName);
    return -1;
}

void TypeTreeReadTransfer::EndTransfer()
{
    m_FieldStack.pop_back();
    m_CurrentEntry = m_FieldStack.empty() ? nullptr : &m_FieldStack.back();
    m_DidReadLastProperty = true;
}

// Another stored type for the array is accepted; only absence gives false, with both stacks
// unchanged. If there is no stored size field, *size keeps the caller's value. The count is not
// checked here, so callers pass it to AcceptCount before sizing anything by it.
bool TypeTreeReadTransfer::BeginArrayTransfer(const char* name, const char* typeName, SInt32* size)
{
    if (BeginTransfer(name, typeName, nullptr, false) == 0)
        return false;
    ConversionFunction* converter;
    const int result = BeginTransfer("size", "int", &converter, false);
    if (result > 0)
        *size = ReadCount(m_CurrentEntry->dataPosition);
    else if (result < 0 && converter != nullptr)
        converter(size, *this);
    // The size entry must be closed before the record is made, as ownerDepth has to be the depth
    // at which the array's own entry is on top.
    if (result != 0)
        EndTransfer();
    ArrayRecord record;
    record.elementIndex = 0;
    record.cachedPosition = -1;
    // The largest index marks the cache as empty: it exceeds the first index requested, so
    // measuring starts at element 0.
    record.cachedIndex = 0x7FFFFFFF;
    record.ownerDepth = m_FieldStack.size();
    m_ArrayStack.push_back(record);
    m_CurrentArray = &m_ArrayStack.back();
    return true;
}

void TypeTreeReadTransfer::EndArrayTransfer()
{
    m_ArrayStack.pop_back();
    m_CurrentArray = m_ArrayStack.empty() ? nullptr : &m_ArrayStack.back();
    EndTransfer();
}

void TypeTreeReadTransfer::TransferTypeless(SInt32* size, const char* name, UInt32)
{
    SInt32 count = 0;
    if (!BeginArrayTransfer(name, "TypelessData", &count))
    {
        *size = 0;
        return;
    }
    TypeTreeIterator element = m_CurrentEntry->storedNode.FirstChild();
    if (!element.IsNull())
        element = element.NextSibling();
    // Kept in a member because EndArrayTransfer pops the entry, while TransferTypelessData needs
    // the position later. The 4 skips the stored count.
    m_TypelessDataPosition = m_CurrentEntry->dataPosition + 4;
    *size = AcceptCount(count, element, m_TypelessDataPosition, true) ? count : 0;
    EndArrayTransfer();
}

// Relies on the position left by the latest TransferTypeless, so the two calls must be paired
// before another typeless field is begun. The bytes are copied without swapping.
void TypeTreeReadTransfer::TransferTypelessData(UInt32 size, void* destination)
{
    // The bytes follow the stored size, wherever the reader stands now.
    if (size != 0 && destination != nullptr)
    {
        m_Reader.SetPosition(m_TypelessDataPosition);
        m_Reader.Read(destination, size);
    }
}
