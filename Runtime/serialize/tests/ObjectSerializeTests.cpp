#include "Runtime/core/object/Object.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"

using namespace serialize_test;

namespace
{
// An engine class serialized through Object's six transfer slots.
class Thing : public Object
{
public:
    static constexpr const char* kTypeName = "Thing";
    explicit Thing(MemoryLabel label) : Object(label) {}

    DECLARE_OBJECT_SERIALIZE()

    SInt32 m_Health = 0;
    core::string m_Label;
    PPtr<Object> m_Owner;
};

template <class TransferFunction> void Thing::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Health);
    TRANSFER(m_Label);
    TRANSFER_WITH_FLAGS(m_Owner, kFollowReferenceMetaFlag);
}

IMPLEMENT_OBJECT_SERIALIZE(Thing)

class Collect : public GenerateIDFunctor
{
public:
    InstanceID GenerateInstanceID(InstanceID id, SInt32 metaFlags) override
    {
        last = id;
        flags = metaFlags;
        return id;
    }
    InstanceID last = 0;
    SInt32 flags = 0;
};
} // namespace

TEST(ObjectSerialize, SlotsRunTheClassTransfer)
{
    Thing source(kMemTempAlloc);
    source.m_Health = 12;
    source.m_Label = "crate";
    source.m_Owner = PPtr<Object>::FromInstanceID(-8);
    Object& asObject = source;

    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer writer;
    writer.GetWriter().Init(sink);
    asObject.TransferWrite(writer);
    ASSERT_TRUE(writer.GetWriter().CompleteWriting());
    // int, "crate" with its length padded to 12, the reference pair.
    EXPECT_EQ(4u + 12u + 12u, bytes.size());

    Thing copy(kMemTempAlloc);
    MemoryCacheReader cache(bytes);
    BinaryReadTransfer reader;
    reader.GetReader().Init(cache, 0, bytes.size());
    static_cast<Object&>(copy).TransferRead(reader);
    EXPECT_EQ(bytes.size(), reader.GetReader().End());
    EXPECT_EQ(12, copy.m_Health);
    EXPECT_STREQ("crate", copy.m_Label.c_str());
    EXPECT_EQ(-8, copy.m_Owner.GetInstanceID());

    TypeTree tree;
    GenerateTypeTree(asObject, tree, 0);
    EXPECT_STREQ("Thing", tree.Root().Type());
    EXPECT_STREQ("Base", tree.Root().Name());
    EXPECT_STREQ("m_Owner", tree.Root().LastChild().Name());
    EXPECT_STREQ("PPtr<Object>", tree.Root().LastChild().Type());
    EXPECT_EQ(12, tree.Root().LastChild().Node().m_ByteSize);

    Collect collect;
    PPtrRemapTransfer remap(0, false);
    remap.SetGenerateIDFunctor(&collect);
    asObject.TransferRemapPPtrs(remap);
    EXPECT_EQ(-8, collect.last);
    EXPECT_EQ(kFollowReferenceMetaFlag, collect.flags);

    // The type-tree reader through slot 21, against the class's own tree.
    Thing safe(kMemTempAlloc);
    MemoryCacheReader cache2(bytes);
    TypeTreeReadTransfer safeReader;
    safeReader.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    safeReader.GetReader().Init(cache2, 0, bytes.size());
    static_cast<Object&>(safe).TransferSafeRead(safeReader);
    EXPECT_EQ(12, safe.m_Health);
    EXPECT_STREQ("crate", safe.m_Label.c_str());
    EXPECT_EQ(-8, safe.m_Owner.GetInstanceID());
}
