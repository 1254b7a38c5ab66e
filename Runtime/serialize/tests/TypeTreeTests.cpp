/*
 * Tests TypeTree from three sides: trees generated from serialized structs or built by hand, trees
 * decoded from the blob form, and trees decoded from the older node-by-node form. OneInt and Named
 * feed GenerateTypeTree, and ExpectNodes compares the result one node at a time. BlobBytes and
 * PutLegacyNode produce the bytes that ReadTypeTree parses while it advances the caller's cursor;
 * the version passed to it goes with the form, 2 to 11 for the legacy one and 15 or 17 for the
 * blob. A node refers to its names by offset, either into the tree's own string buffer or, with
 * the top bit set, into a shared table of common names such as "int", and many expected values
 * below are such offsets.
 */
#include "Runtime/serialize/TypeTreeBuildTransfer.h"

#include <memory>

#include "Runtime/serialize/tests/SerializeTestSupport.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace type_tree_tests
{
using namespace serialize_test;

namespace
{
// The smallest useful tree: a root and one fixed-size field, with no alignment, version or
// variable-length data to affect the result.
struct OneInt
{
    DECLARE_SERIALIZE(OneInt)
    SInt32 m_Value = 0;
};
template <class TransferFunction> void OneInt::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Value);
}

// Covers what OneInt lacks: a field marked to be left out of the numbering, an explicit alignment,
// a version, and two variable-length fields. Several tests rely on the ten nodes this gives and on
// their positions, so a change to its fields shifts the node numbers they use.
struct Named
{
    DECLARE_SERIALIZE(Named)
    bool m_On = false;
    core::string m_Name;
    dynamic_array<UInt8> m_Raw = dynamic_array<UInt8>(kMemTempAlloc);
};
template <class TransferFunction> void Named::Transfer(TransferFunction& transfer)
{
    TRANSFER_WITH_FLAGS(m_On, kIgnoreIndexMetaFlag);
    // Alignment applies to the field transferred just before, so the 0x4000 bit is expected on
    // m_On. Moving this call changes which node carries it.
    transfer.Align();
    TRANSFER(m_Name);
    // The version belongs to the enclosing struct although it is set between two fields: the tests
    // expect 3 on node 0, the root.
    transfer.SetVersion(3);
    TRANSFER(m_Raw);
}

struct NodeExpectation
{
    const char* type;
    const char* name;
    int level;
    // -1 stands for a size that is not fixed. It spreads upwards, so a struct that holds a string
    // is -1 as well.
    int byteSize;
    int isArray;
    // Bits that must be present, not the full value: extra bits on the node are accepted, and 0
    // checks nothing. Tests that need an exact flag value compare m_MetaFlag themselves.
    UInt32 metaFlagsSet;
};

void ExpectNodes(const TypeTree& tree, const std::vector<NodeExpectation>& expected)
{
    // The counts must agree before the loop, which indexes both sequences with the same i. The
    // assertion leaves only this helper, and the calling test goes on.
    ASSERT_EQ(expected.size(), tree.GetNodes().size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        TypeTreeIterator it(&tree, i);
        EXPECT_STREQ(expected[i].type, it.Type()) << i;
        EXPECT_STREQ(expected[i].name, it.Name()) << i;
        EXPECT_EQ(expected[i].level, it.Node().m_Level) << i;
        EXPECT_EQ(expected[i].byteSize, it.Node().m_ByteSize) << i;
        EXPECT_EQ(expected[i].isArray, it.Node().m_IsArray) << i;
        EXPECT_EQ(expected[i].metaFlagsSet, it.Node().m_MetaFlag & expected[i].metaFlagsSet) << i;
    }
}

// The stored blob form of a tree, as a file holds it.
std::vector<UInt8> BlobBytes(const TypeTree& tree, bool bigEndian)
{
    std::vector<UInt8> out;
    auto put32 = [&](UInt32 v)
    {
        // The most significant byte goes first for big endian. The value 10 becomes 00 00 00 0A,
        // or 0A 00 00 00 in little endian.
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<UInt8>(bigEndian ? v >> (24 - 8 * i) : v >> (8 * i)));
    };
    auto put16 = [&](UInt16 v)
    {
        for (int i = 0; i < 2; ++i)
            out.push_back(static_cast<UInt8>(bigEndian ? v >> (8 - 8 * i) : v >> (8 * i)));
    };
    // Both counts come before any node, so a reader can work out the full size of the node and
    // name data before it touches either.
    put32(static_cast<UInt32>(tree.GetNodes().size()));
    put32(static_cast<UInt32>(tree.GetStringBuffer().size()));
    for (const TypeTreeEntry& node : tree.GetNodes())
    {
        // Fields are written one by one rather than copied from memory, so the output does not
        // depend on the host's byte order. The widths add up to 2 + 1 + 1 + 5 * 4 = 24 bytes per
        // node.
        put16(static_cast<UInt16>(node.m_Version));
        out.push_back(node.m_Level);
        out.push_back(node.m_IsArray);
        put32(node.m_TypeStrOffset);
        put32(node.m_NameStrOffset);
        put32(static_cast<UInt32>(node.m_ByteSize));
        put32(static_cast<UInt32>(node.m_Index));
        put32(node.m_MetaFlag);
    }
    // Names are single bytes with their terminators, so they are the same in both byte orders.
    out.insert(out.end(), tree.GetStringBuffer().begin(), tree.GetStringBuffer().end());
    return out;
}
} // namespace

TEST(TypeTree, OneIntFieldGivesTwoNodes)
{
    OneInt value;
    TypeTree tree;
    GenerateTypeTree(value, tree, 0);
    // The root's size is the sum of its content, here the 4 bytes of the single int.
    ExpectNodes(tree, {{"OneInt", "Base", 0, 4, 0, 0}, {"int", "m_Value", 1, 4, 0, 0}});
    EXPECT_EQ(0, tree.GetNodes()[0].m_Index);
    EXPECT_EQ(1, tree.GetNodes()[1].m_Index);
    // The top bit selects the shared table and 222 is the position of "int" in it, so this type
    // name takes no room in the tree's own buffer.
    EXPECT_EQ(222u | 0x80000000u, tree.GetNodes()[1].m_TypeStrOffset);
    EXPECT_EQ(0, TypeTreeIterator(&tree, 1).ByteOffset());
}

TEST(TypeTree, StringsArraysAlignmentAndVersions)
{
    Named value;
    TypeTree tree;
    // This flag goes together with the kIgnoreIndexMetaFlag mark on m_On; the index checks below
    // depend on both.
    GenerateTypeTree(value, tree, kTransferIgnoreMarkedIndices);
    // The 0x8000 bit is expected on nodes that have an aligned node beneath them: the root because
    // of m_On, and m_Name because of its Array. Strings and vectors both expand to an Array node
    // with a size and a data child.
    ExpectNodes(tree, {{"Named", "Base", 0, -1, 0, 0x8000},
                       {"bool", "m_On", 1, 1, 0, 0x4000 | 0x1000},
                       {"string", "m_Name", 1, -1, 0, 0x8000},
                       {"Array", "Array", 2, -1, 1, 0x4000},
                       {"int", "size", 3, 4, 0, 0},
                       {"char", "data", 3, 1, 0, 0},
                       {"vector", "m_Raw", 1, -1, 0, 0},
                       {"Array", "Array", 2, -1, 1, 0},
                       {"int", "size", 3, 4, 0, 0},
                       {"UInt8", "data", 3, 1, 0, 0}});
    // The marked node is not numbered and the counter does not advance.
    EXPECT_EQ(-1, tree.GetNodes()[1].m_Index);
    // The root took 0 and m_On took nothing, so m_Name gets 1 although it is the node at position
    // 2.
    EXPECT_EQ(1, tree.GetNodes()[2].m_Index);
    EXPECT_EQ(3, tree.GetNodes()[0].m_Version);
    // The 24-byte node layout.
    EXPECT_EQ(24u, sizeof(TypeTreeEntry));
    // Adding the field widths in the order BlobBytes writes them gives 2 + 1 + 1 + 4 + 4 = 12 for
    // the size, and two more 32-bit fields lead to 20 for the flags.
    EXPECT_EQ(12u, offsetof(TypeTreeEntry, m_ByteSize));
    EXPECT_EQ(20u, offsetof(TypeTreeEntry, m_MetaFlag));
}

TEST(TypeTree, NamesAreStoredOnce)
{
    TypeTree tree;
    TypeTreeIterator a = tree.AddChild(tree.Root());
    TypeTreeIterator b = tree.AddChild(tree.Root());
    tree.SetFieldName(a, "m_Custom");
    tree.SetFieldName(b, "m_Custom");
    tree.SetTypeName(a, "int");
    EXPECT_EQ(0u, tree.GetNodes()[1].m_NameStrOffset);
    EXPECT_EQ(0u, tree.GetNodes()[2].m_NameStrOffset);
    // "m_Custom" takes 8 characters and a terminator, once for both nodes. "int" adds nothing
    // because it comes from the shared table.
    EXPECT_EQ(9u, tree.GetStringBuffer().size());
    EXPECT_STREQ("int", a.Type());
    EXPECT_EQ(2u, a.NextSibling().GetPosition());
    EXPECT_EQ(0u, b.Parent().GetPosition());
    EXPECT_EQ(2u, tree.Root().LastChild().GetPosition());
}

// The offset of the first name in the buffer equal to text, walking the
// buffer name by name; -1 when there is none.
long FirstOffsetOf(const dynamic_array<char>& buffer, const std::string& text)
{
    // Moving from terminator to terminator means that only whole names can match. In "a", 0,
    // "longer", 0 the candidates are offsets 0 and 2, and "nger" is not found.
    for (size_t offset = 0; offset < buffer.size();)
    {
        const char* name = buffer.data() + offset;
        const size_t length = strnlen(name, buffer.size() - offset);
        // A name that runs to the buffer's end without a terminator is skipped, since comparing it
        // as a C string would read beyond the buffer.
        if (length < buffer.size() - offset && text == name)
            return static_cast<long>(offset);
        offset += length + 1;
    }
    return -1;
}

// However many names a tree holds, and whether it was built, copied,
// assigned or decoded, a name is stored once and found where it was first
// stored; new names go at the buffer's end.
TEST(TypeTree, NamesAreFoundWhereTheyWereFirstStored)
{
    TypeTree tree;
    std::vector<TypeTreeIterator> nodes;
    // All nodes exist before the first name is set, so the iterators kept here must stay usable
    // while the tree grows.
    for (int i = 0; i < 300; ++i)
        nodes.push_back(tree.AddChild(tree.Root()));
    size_t expectedSize = 0;
    for (int i = 0; i < 300; ++i)
    {
        const std::string name = "m_Field" + std::to_string(i % 150);
        // Only the first 150 names add bytes, as the second half repeats them. With terminators
        // that is 10 * 9 + 90 * 10 + 50 * 11 = 1540 bytes.
        if (i < 150)
            expectedSize += name.size() + 1;
        tree.SetFieldName(nodes[i], name.c_str());
    }
    ASSERT_EQ(expectedSize, tree.GetStringBuffer().size());
    for (int i = 0; i < 300; ++i)
    {
        const std::string name = "m_Field" + std::to_string(i % 150);
        // Node 0 is the root, so child i sits at i + 1.
        EXPECT_EQ(FirstOffsetOf(tree.GetStringBuffer(), name), long(tree.GetNodes()[i + 1].m_NameStrOffset)) << i;
        EXPECT_EQ(name, nodes[i].Name());
    }

    TypeTree copy(tree);
    TypeTreeIterator extra = copy.AddChild(copy.Root());
    copy.SetFieldName(extra, "m_Field7");
    // The source's buffer serves as the reference: the copy starts with the same bytes, so a
    // reused name must have the same offset in both.
    EXPECT_EQ(FirstOffsetOf(tree.GetStringBuffer(), "m_Field7"), long(copy.NodeAt(extra).m_NameStrOffset));
    copy.SetTypeName(extra, "MyOwnType");
    EXPECT_EQ(expectedSize, copy.NodeAt(extra).m_TypeStrOffset);

    TypeTree assigned;
    // Puts "Zzz" at offset 0 of a buffer that the assignment then replaces. If the old lookup
    // entries survived, the next "Zzz" would resolve to offset 0 instead of being appended at
    // 1540.
    assigned.SetFieldName(assigned.Root(), "Zzz");
    assigned = tree;
    assigned.SetTypeName(assigned.Root(), "Zzz");
    EXPECT_EQ(expectedSize, assigned.NodeAt(assigned.Root()).m_TypeStrOffset);
    EXPECT_STREQ("Zzz", assigned.Root().Type());

    TypeTree custom;
    custom.SetTypeName(custom.Root(), "MyOwnType");
    custom.SetFieldName(custom.Root(), "MyOwnField");
    const std::vector<UInt8> bytes = BlobBytes(custom, false);
    const UInt8* cursor = bytes.data();
    TypeTree decoded;
    ASSERT_TRUE(decoded.ReadTypeTree(cursor, bytes.data() + bytes.size(), 17, false));
    // The decoded buffer holds "MyOwnType" at 0 and "MyOwnField" at 10, 21 bytes in all. The
    // child's field name must therefore resolve to 10, and "Other" must be appended at 21.
    TypeTreeIterator child = decoded.AddChild(decoded.Root());
    decoded.SetFieldName(child, "MyOwnField");
    decoded.SetTypeName(child, "Other");
    EXPECT_EQ(FirstOffsetOf(decoded.GetStringBuffer(), "MyOwnField"), long(decoded.NodeAt(child).m_NameStrOffset));
    EXPECT_EQ(custom.GetStringBuffer().size(), decoded.NodeAt(child).m_TypeStrOffset);
}

// A copy's index reads the copy's own names: the copy goes on after its
// source is gone, an assigned tree after the tree it came from is gone, and
// both grow their index past its first slots.
TEST(TypeTree, CopiesIndexTheirOwnNames)
{
    auto source = std::make_unique<TypeTree>();
    for (int i = 0; i < 40; ++i)
        source->SetFieldName(source->AddChild(source->Root()), ("m_Old" + std::to_string(i)).c_str());
    TypeTree copy(*source);
    TypeTree assigned;
    assigned.SetFieldName(assigned.Root(), "m_Gone");
    assigned = *source;
    // Destroying the source before the trees are used again means that any lookup still tied to
    // its buffer would read freed memory.
    source.reset();
    for (TypeTree* tree : {&copy, &assigned})
    {
        const size_t oldSize = tree->GetStringBuffer().size();
        for (int i = 0; i < 80; ++i)
        {
            // Even steps ask for a name that came with the copy, odd steps for a new one: i = 6
            // gives "m_Old3" and i = 7 gives "m_New3". Lookups and insertions thus alternate while
            // the index grows.
            const std::string name = (i % 2 == 0 ? "m_Old" : "m_New") + std::to_string(i / 2);
            TypeTreeIterator node = tree->AddChild(tree->Root());
            tree->SetFieldName(node, name.c_str());
            EXPECT_EQ(FirstOffsetOf(tree->GetStringBuffer(), name), long(tree->NodeAt(node).m_NameStrOffset)) << i;
            if (i % 2 == 0)
            {
                // An inherited name must lie in the part of the buffer that was there before the
                // loop, so it was not stored a second time.
                EXPECT_GT(oldSize, tree->NodeAt(node).m_NameStrOffset) << i;
            }
        }
    }
}

TEST(TypeTree, BlobFormDecodesInBothByteOrders)
{
    Named value;
    TypeTree built;
    GenerateTypeTree(value, built, 0);
    TypeTree custom;
    custom.SetTypeName(custom.Root(), "MyOwnType");
    custom.SetFieldName(custom.Root(), "Base");
    for (const TypeTree* source : {&built, &custom})
    {
        for (bool big : {false, true})
        {
            std::vector<UInt8> bytes = BlobBytes(*source, big);
            // A byte that is not part of the tree. The cursor must stop right before it, which
            // shows that decoding consumes exactly the blob and tolerates data after it.
            bytes.push_back(0xAB);
            const UInt8* cursor = bytes.data();
            TypeTree decoded;
            ASSERT_TRUE(decoded.ReadTypeTree(cursor, bytes.data() + bytes.size(), 17, big));
            EXPECT_EQ(bytes.data() + bytes.size() - 1, cursor);
            EXPECT_TRUE(TypeTreeLayoutEquals(source->Root(), decoded.Root()));
            // Decoding must give the same nodes in memory whichever byte order was read, including
            // the fields that the layout comparison ignores.
            EXPECT_EQ(0, memcmp(source->GetNodes().data(), decoded.GetNodes().data(), source->GetNodes().size() * 24));
        }
    }
}

TEST(TypeTree, BlobCountsAndOffsetsAreCheckedAgainstTheBuffer)
{
    // Three nodes and 10 name bytes need 8 + 3 * 24 + 10 = 90 bytes, so 89 fails and 90 passes.
    // 0x20000000 nodes times 24 is a multiple of 2^32, so a 32-bit product would wrap to 0 and
    // seem to fit. A tree without nodes is refused even though its 8 header bytes are all there.
    struct Case
    {
        UInt32 nodes;
        UInt32 strings;
        size_t available;
        bool ok;
    } cases[] = {
        {3, 10, 89, false},           {3, 10, 90, true}, {3, 0x80000000u, 200, false},
        {0x20000000u, 0, 200, false}, {0, 0, 8, false},
    };
    for (const Case& c : cases)
    {
        LittleEndianBytes b;
        b.Put(c.nodes).Put(c.strings);
        // At most three nodes are written whatever count the header claims, so the huge count
        // costs no memory here.
        for (UInt32 i = 0; i < 3 && i < c.nodes; ++i)
        {
            b.Put<SInt16>(1).Put<UInt8>(i == 0 ? 0 : 1).Put<UInt8>(0);
            b.Put<UInt32>(222 | 0x80000000u).Put<UInt32>(i == 2 ? 2 : 0).Put<SInt32>(4).Put<SInt32>(i).Put<UInt32>(0);
        }
        std::vector<UInt8> bytes = b.bytes;
        const char strings[10] = {'a', 0, 'l', 'o', 'n', 'g', 'e', 'r', 0, 0};
        bytes.insert(bytes.end(), strings, strings + 10);
        // Sets the exact amount of data the reader may use, either cutting the names short or
        // padding with zeros.
        bytes.resize(c.available, 0);
        const UInt8* cursor = bytes.data();
        TypeTree tree;
        EXPECT_EQ(c.ok, tree.ReadTypeTree(cursor, bytes.data() + bytes.size(), 15, false)) << c.available;
        if (c.ok)
        {
            EXPECT_STREQ("longer", TypeTreeIterator(&tree, 2).Name());
            EXPECT_STREQ("a", TypeTreeIterator(&tree, 1).Name());
        }
    }
}

TEST(TypeTree, BlobNameOffsetsOutsideTheirBuffersAreRejected)
{
    // Only the type offset varies; the name offset 0 is valid, so it cannot cause the failure. 10
    // is one past the 10-byte buffer, and 8 lies inside it but reaches the end without a
    // terminator. The other two have the top bit set and so are checked against the shared table.
    for (UInt32 offset : {10u, 8u, 0x80000000u | 1058u, 0xFFFFFFFFu})
    {
        LittleEndianBytes b;
        b.Put<UInt32>(1).Put<UInt32>(10);
        b.Put<SInt16>(1).Put<UInt8>(0).Put<UInt8>(0).Put<UInt32>(offset).Put<UInt32>(0);
        b.Put<SInt32>(4).Put<SInt32>(0).Put<UInt32>(0);
        // The last name has no terminator inside the buffer.
        const char strings[10] = {'a', 0, 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'};
        std::vector<UInt8> bytes = b.bytes;
        bytes.insert(bytes.end(), strings, strings + 10);
        const UInt8* cursor = bytes.data();
        TypeTree tree;
        EXPECT_FALSE(tree.ReadTypeTree(cursor, bytes.data() + bytes.size(), 17, false)) << offset;
    }
}

namespace
{
// Writes one node without its children. The caller must add them right after it, depth first, and
// as many as the count says.
void PutLegacyNode(LittleEndianBytes& b, const char* type, const char* name, SInt32 size, SInt32 children, int version,
                   bool big = false)
{
    // LittleEndianBytes stores the value in little endian, so swapping it first yields big-endian
    // bytes. The text needs no swap.
    auto put = [&](SInt32 v) { b.Put<SInt32>(big ? static_cast<SInt32>(__builtin_bswap32(v)) : v); };
    b.Text(type).Text(name);
    put(size);
    // Version 2 alone has an extra word between the size and the index.
    if (version == 2)
        put(0);
    // Version 3 stores neither the index nor, further down, the meta flags. The 7 and 0x4000 used
    // elsewhere are easy to recognise in the decoded node.
    if (version != 3)
        put(7);
    put(0);
    put(2);
    if (version != 3)
        put(0x4000);
    put(children);
}
} // namespace

TEST(TypeTree, LegacyFormDecodesPerFormatVersion)
{
    for (int version : {2, 3, 5, 9, 11})
    {
        for (bool big : {false, true})
        {
            LittleEndianBytes b;
            PutLegacyNode(b, "Thing", "Base", 8, 2, version, big);
            PutLegacyNode(b, "SInt32", "m_A", 4, 0, version, big);
            PutLegacyNode(b, "UInt32", "m_B", 4, 0, version, big);
            const UInt8* cursor = b.bytes.data();
            TypeTree tree;
            ASSERT_TRUE(tree.ReadTypeTree(cursor, b.bytes.data() + b.bytes.size(), version, big)) << version;
            EXPECT_EQ(b.bytes.data() + b.bytes.size(), cursor);
            // The old type names come out under their current spelling: "SInt32" as "int" and
            // "UInt32" as "unsigned int".
            ExpectNodes(
                tree, {{"Thing", "Base", 0, 8, 0, 0}, {"int", "m_A", 1, 4, 0, 0}, {"unsigned int", "m_B", 1, 4, 0, 0}});
            EXPECT_EQ(2, tree.GetNodes()[1].m_Version);
            // Version 3 has no stored index or flags, so the decoder must supply -1 and 0.
            EXPECT_EQ(version == 3 ? -1 : 7, tree.GetNodes()[1].m_Index);
            EXPECT_EQ(version == 3 ? 0u : 0x4000u, tree.GetNodes()[1].m_MetaFlag);
        }
    }
}

TEST(TypeTree, LegacyChildCountAndDepthLimits)
{
    // The limit is inclusive: 5000 children are accepted, giving 5001 nodes with the root, and one
    // more is refused with a single logged message.
    for (SInt32 children : {5000, 5001})
    {
        LittleEndianBytes b;
        PutLegacyNode(b, "Many", "Base", -1, children, 9);
        for (SInt32 i = 0; i < 5000; ++i)
            PutLegacyNode(b, "int", "v", 4, 0, 9);
        const UInt8* cursor = b.bytes.data();
        TypeTree tree;
        LogCapture log;
        const bool ok = tree.ReadTypeTree(cursor, b.bytes.data() + b.bytes.size(), 9, false);
        EXPECT_EQ(children == 5000, ok);
        EXPECT_EQ(children == 5000 ? 0u : 1u, log.messages.size());
        if (ok)
            EXPECT_EQ(5001u, tree.GetNodes().size());
        else
            EXPECT_EQ("Fatal error while reading file. Header is invalid!", log.messages[0].text);
    }
    // Negative counts fail as huge ones; a chain of 50 levels fails.
    {
        LittleEndianBytes b;
        PutLegacyNode(b, "Bad", "Base", -1, -1, 9);
        const UInt8* cursor = b.bytes.data();
        TypeTree tree;
        LogCapture log;
        EXPECT_FALSE(tree.ReadTypeTree(cursor, b.bytes.data() + b.bytes.size(), 9, false));
    }
    // The root is level 0, so 49 nested nodes put the leaf at level 49, the deepest accepted. With
    // 50 the leaf would be at level 50.
    for (int depth : {49, 50})
    {
        LittleEndianBytes b;
        for (int i = 0; i < depth; ++i)
            PutLegacyNode(b, "Deep", "d", -1, 1, 9);
        PutLegacyNode(b, "int", "leaf", 4, 0, 9);
        const UInt8* cursor = b.bytes.data();
        TypeTree tree;
        LogCapture log;
        EXPECT_EQ(depth == 49, tree.ReadTypeTree(cursor, b.bytes.data() + b.bytes.size(), 9, false)) << depth;
    }
}

TEST(TypeTree, LegacyFormNeverReadsPastTheEnd)
{
    LittleEndianBytes b;
    PutLegacyNode(b, "Thing", "Base", 8, 1, 9);
    PutLegacyNode(b, "int", "m_A", 4, 0, 9);
    // Every truncation fails, including one inside a name.
    for (size_t cut = 0; cut < b.bytes.size(); ++cut)
    {
        // Each prefix gets a vector of its own, so its storage ends at the cut and a memory
        // checker can notice a read beyond it. The full length is left out of the loop because it
        // would decode.
        std::vector<UInt8> bytes(b.bytes.begin(), b.bytes.begin() + cut);
        const UInt8* cursor = bytes.data();
        TypeTree tree;
        LogCapture log;
        EXPECT_FALSE(tree.ReadTypeTree(cursor, bytes.data() + bytes.size(), 9, false)) << cut;
    }
}

TEST(TypeTree, LayoutEqualityIgnoresOtherMetaFlagsButNotAlignment)
{
    Named value;
    TypeTree a;
    TypeTree b;
    GenerateTypeTree(value, a, 0);
    GenerateTypeTree(value, b, 0);
    EXPECT_TRUE(TypeTreeLayoutEquals(a.Root(), b.Root()));
    TypeTree c = b;
    // Node 4 is the size field inside m_Name's Array. Neither this flag nor the index affects how
    // data is laid out, so the trees still count as equal.
    c.NodeAt(TypeTreeIterator(&c, 4)).m_MetaFlag |= 0x40;
    c.NodeAt(TypeTreeIterator(&c, 4)).m_Index = 99;
    EXPECT_TRUE(TypeTreeLayoutEquals(a.Root(), c.Root()));
    TypeTree d = b;
    // Node 5 is the string's character data. Alignment changes where the following bytes are
    // found, so this one bit makes the layouts differ.
    d.NodeAt(TypeTreeIterator(&d, 5)).m_MetaFlag |= 0x4000;
    EXPECT_FALSE(TypeTreeLayoutEquals(a.Root(), d.Root()));
    OneInt other;
    TypeTree e;
    GenerateTypeTree(other, e, 0);
    EXPECT_FALSE(TypeTreeLayoutEquals(a.Root(), e.Root()));
}
} // namespace type_tree_tests
