#pragma once

#include "Runtime/serialize/TransferBase.h"
#include "Runtime/serialize/TypeTree.h"

class Object;

// Records the layout that a Transfer function visits as a type tree: one node
// per field with its type, name, byte size, version and meta flags.
class TypeTreeBuildTransfer : public TransferBase
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;

    TypeTreeBuildTransfer(TypeTree& tree, SInt32 flags);

    // The native object (and, for scripts, the managed instance) whose field
    // addresses become the nodes' byte offsets.
    void SetObjectBase(const void* base, SInt32 size)
    {
        m_ObjectBase = static_cast<const char*>(base);
        m_ObjectSize = size;
    }
    void SetScriptBase(const void* base, SInt32 size)
    {
        m_ScriptBase = static_cast<const char*>(base);
        m_ScriptSize = size;
    }

    template <class T> void Transfer(T& data, const char* name, UInt32 metaFlags = 0)
    {
        BeginTransfer(name, SerializeTraits<T>::GetTypeString(), &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }
    // The root node: "Base" with the given type name.
    template <class T> void TransferRoot(T& data, const char* typeName)
    {
        BeginTransfer("Base", typeName, &data, 0);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }
    template <class T> void TransferRoot(T& data) { TransferRoot(data, SerializeTraits<T>::GetTypeString()); }

    template <class T> void TransferBasicData(T&) { m_Tree->NodeAt(m_Current).m_ByteSize = sizeof(T); }

    template <class TContainer> void TransferSTLStyleArray(TContainer&, UInt32 metaFlags = 0)
    {
        SInt32 size = 0;
        BeginArrayTransfer("Array", "Array", &size, metaFlags);
        ContainerElement<TContainer> element{};
        Transfer(element, "data");
        EndArrayTransfer();
    }

    void TransferPPtr(InstanceID&)
    {
        SInt32 fileID = 0;
        SInt64 pathID = 0;
        Transfer(fileID, "m_FileID", kHideInEditorMask);
        Transfer(pathID, "m_PathID", kHideInEditorMask);
    }

    void BeginTransfer(const char* name, const char* typeName, const void* data, UInt32 metaFlags);
    void EndTransfer();
    void BeginArrayTransfer(const char* name, const char* typeName, SInt32* size, UInt32 metaFlags);
    void EndArrayTransfer();
    void SetVersion(int version) { m_Tree->NodeAt(m_Current).m_Version = static_cast<SInt16>(version); }
    // Adds meta flags to the open node (its later children inherit them), for
    // types that mark their own node whatever flags the field passed.
    void AddMetaFlags(UInt32 metaFlags) { m_Tree->NodeAt(m_Current).m_MetaFlag |= metaFlags; }
    void Align();
    void TransferTypeless(SInt32* size, const char* name, UInt32 metaFlags = 0);
    void TransferTypelessData(UInt32, const void*) {}

private:
    // An open node and its last child so far (kNoChild: none yet).
    struct OpenNode
    {
        size_t position;
        size_t lastChild;
    };
    static constexpr size_t kNoChild = ~size_t(0);

    TypeTree* m_Tree;
    TypeTreeIterator m_Current;
    // The open nodes, root first, m_Current last: closing one goes back to
    // its parent, and an alignment marks the last child, without walking
    // the nodes (a walk back over every earlier sibling's fields each time).
    dynamic_array<OpenNode> m_Open;
    const char* m_ObjectBase;
    SInt32 m_ObjectSize;
    const char* m_ScriptBase;
    SInt32 m_ScriptSize;
    SInt32 m_NodeCounter;
};

// Resets the tree and builds the object's layout through its slot 19. For a
// script component with a managed instance the instance is the script base,
// so its fields get byte offsets too.
void GenerateTypeTree(Object& object, TypeTree& tree, SInt32 flags);

// The managed instance of a script component and the instance size of its
// class; false for other objects and behaviours without an instance. The
// script-component module installs it.
typedef bool (*ScriptInstanceQuery)(Object& object, const void*& instance, SInt32& size);
void SetScriptInstanceQuery(ScriptInstanceQuery query);

// The same for a plain structure with a Transfer member: the root is "Base"
// of the structure's type name.
template <class T> void GenerateTypeTree(T& data, TypeTree& tree, SInt32 flags)
{
    tree.Reset();
    TypeTreeBuildTransfer transfer(tree, flags);
    transfer.SetObjectBase(&data, sizeof(T));
    transfer.TransferRoot(data);
}
