/*
 * Turns the calls of a Transfer function into nodes of a type tree. BeginTransfer opens a node and
 * EndTransfer closes it, so the two must pair up: m_Current and m_Open follow them. Meta flags
 * pass down as nodes open, while byte sizes and the alignment flag pass up as nodes close.
 * GenerateTypeTree runs this for a whole Object.
 */
#include "Runtime/serialize/TypeTreeBuildTransfer.h"

#include <atomic>

#include "Runtime/core/object/Object.h"

namespace
{
std::atomic<ScriptInstanceQuery> gScriptInstanceQuery{nullptr};
} // namespace

void SetScriptInstanceQuery(ScriptInstanceQuery query)
{
    gScriptInstanceQuery.store(query);
}

TypeTreeBuildTransfer::TypeTreeBuildTransfer(TypeTree& tree, SInt32 flags)
    : TransferBase(flags), m_Tree(&tree), m_Open(kMemTypeTree), m_ObjectBase(nullptr), m_ObjectSize(0),
      m_ScriptBase(nullptr), m_ScriptSize(0), m_NodeCounter(0)
{
}

void TypeTreeBuildTransfer::BeginTransfer(const char* name, const char* typeName, const void* data, UInt32 metaFlags)
{
    if (m_Current.IsNull())
    {
        // The tree already has its root, so it is reused rather than added.
        m_Current = m_Tree->Root();
        m_Tree->NodeAt(m_Current).m_MetaFlag = metaFlags;
        // A root opened again keeps the children it has.
        const TypeTreeIterator last = m_Current.LastChild();
        m_Open.clear();
        m_Open.push_back(OpenNode{m_Current.GetPosition(), last.IsNull() ? kNoChild : last.GetPosition()});
    }
    else
    {
        // Held by value, since AddChild can grow the node array. The any-child flag is masked out
        // because Align may have set it on the parent for an earlier sibling.
        const UInt32 inherited = m_Tree->NodeAt(m_Current).m_MetaFlag;
        m_Current = m_Tree->AddChild(m_Current);
        m_Tree->NodeAt(m_Current).m_MetaFlag = (metaFlags | inherited) & ~UInt32(kAnyChildUsesAlignBytesFlag);
        m_Open.back().lastChild = m_Current.GetPosition();
        m_Open.push_back(OpenNode{m_Current.GetPosition(), kNoChild});
    }
    m_Tree->SetTypeName(m_Current, typeName);
    m_Tree->SetFieldName(m_Current, name);
    TypeTreeEntry& node = m_Tree->NodeAt(m_Current);
    node.m_ByteSize = 0;
    // A node given -1 uses up no number, so the next counted node gets the one it would have had.
    if ((node.m_MetaFlag & kIgnoreIndexMetaFlag) != 0 && (m_Flags & kTransferIgnoreMarkedIndices) != 0)
        node.m_Index = -1;
    else
        node.m_Index = m_NodeCounter++;

    if (data != nullptr && m_ObjectBase != nullptr)
    {
        // A field 16 bytes into a 64-byte object gets offset 16. An address outside the object is
        // tried against the script instance, where offset 24 is stored as 0x80000018; bit 31 tells
        // the two bases apart.
        const char* address = static_cast<const char*>(data);
        const SInt32 offset = static_cast<SInt32>(address - m_ObjectBase);
        if (offset >= 0 && offset < m_ObjectSize)
            m_Tree->SetByteOffset(m_Current, offset);
        else if (m_ScriptBase != nullptr)
        {
            const SInt32 scriptOffset = static_cast<SInt32>(address - m_ScriptBase);
            if (scriptOffset >= 0 && scriptOffset < m_ScriptSize)
                m_Tree->SetByteOffset(m_Current, static_cast<SInt32>(UInt32(scriptOffset) | 0x80000000u));
        }
    }
}

void TypeTreeBuildTransfer::EndTransfer()
{
    const TypeTreeIterator closed = m_Current;
    if (!m_Open.empty())
        m_Open.pop_back();
    m_Current = m_Open.empty() ? TypeTreeIterator() : TypeTreeIterator(m_Tree, m_Open.back().position);
    if (m_Current.IsNull())
        return;
    TypeTreeEntry& child = m_Tree->NodeAt(closed);
    TypeTreeEntry& parent = m_Tree->NodeAt(m_Current);
    // Children of 4, 4 and 4 bytes give 12; a single child of -1 holds the parent at -1 whatever
    // the others add.
    parent.m_ByteSize = (parent.m_ByteSize == -1 || child.m_ByteSize == -1) ? -1 : parent.m_ByteSize + child.m_ByteSize;
    if ((child.m_MetaFlag & kAnyChildUsesAlignBytesFlag) != 0)
        parent.m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeBuildTransfer::BeginArrayTransfer(const char* name, const char* typeName, SInt32* size, UInt32 metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_Tree->NodeAt(m_Current).m_IsArray = 1;
    BeginTransfer("size", "int", size, 0);
    m_Tree->NodeAt(m_Current).m_ByteSize = 4;
    EndTransfer();
}

void TypeTreeBuildTransfer::EndArrayTransfer()
{
    // Replaces the sum of the children, 4 + 4 for an array of int, before EndTransfer adds it to
    // the parent.
    m_Tree->NodeAt(m_Current).m_ByteSize = -1;
    EndTransfer();
}

void TypeTreeBuildTransfer::Align()
{
    const size_t last = m_Open.empty() ? kNoChild : m_Open.back().lastChild;
    if (last == kNoChild)
        return;
    // The mark goes to the child opened last under the open node, not to the open node itself.
    m_Tree->NodeAt(TypeTreeIterator(m_Tree, last)).m_MetaFlag |= kAlignBytesFlag;
    m_Tree->NodeAt(m_Current).m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeBuildTransfer::TransferTypeless(SInt32* size, const char* name, UInt32 metaFlags)
{
    BeginArrayTransfer(name, "TypelessData", size, metaFlags);
    UInt8 element = 0;
    Transfer(element, "data");
    EndArrayTransfer();
    // Called once the array node is closed, so the mark lands on that node and not on its "data"
    // child.
    Align();
}

void GenerateTypeTree(Object& object, TypeTree& tree, SInt32 flags)
{
    tree.Reset();
    TypeTreeBuildTransfer transfer(tree, flags);
    const TypeRecord* record = object.GetTypeRecord();
    transfer.SetObjectBase(&object, record != nullptr ? record->size : 0);
    const void* instance = nullptr;
    SInt32 instanceSize = 0;
    // Loaded once, so the pointer tested is also the one called, even if another is stored
    // meanwhile.
    if (const ScriptInstanceQuery query = gScriptInstanceQuery.load())
    {
        if (query(object, instance, instanceSize) && instance != nullptr)
            transfer.SetScriptBase(instance, instanceSize);
    }
    object.TransferBuildTypeTree(transfer);
}
