// The stored form of procedural materials and textures: old versions, the
// flags converted on reading and writing, inputs, texture output records.

#include <gtest/gtest.h>

#include "Runtime/Graphics/Substance/tests/SubstanceTestSupport.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/TypeTree.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

namespace procedural_records_tests
{
using namespace substance_test;

// Version 2 of the stored material: one "m_MaximumSize" and flags without a
// loading behaviour (the material part left out: its own tests cover it).
class OldProceduralMaterial : public NamedObject
{
    REGISTER_CLASS(OldProceduralMaterial, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    OldProceduralMaterial(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    // One value stands for both dimensions here. The version two test expects width and height to
    // be 10 each after reading it.
    SInt32 maximumSize = 10;
    UInt32 flags = 0x1;
};

// The same function drives the tree generation and the binary write, so the tree that SafeRead
// builds describes exactly the bytes it reads. The quoted names are the stored names, so changing
// one changes which old field the material finds.
template <class TransferFunction> void OldProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(maximumSize, "m_MaximumSize");
    transfer.Transfer(flags, "m_Flags");
}
IMPLEMENT_OBJECT_SERIALIZE(OldProceduralMaterial)

class ProceduralRecordsTest : public SubstanceTest
{
protected:
    // The base has already set up an object world, so it is stopped and started again with a
    // callback that adds the extra class to the registry. CreateObject of the old class depends on
    // that registration.
    void SetUp() override
    {
        SubstanceTest::SetUp();
        StopObjectWorld();
        StartObjectWorld([](TypeRegistry& registry) { RegisterTestClass<OldProceduralMaterial>(registry, 9441); });
    }
    // The tests create old materials and never delete them, so they are removed here, before the
    // base teardown runs.
    void TearDown() override
    {
        DeleteAllOf(OldProceduralMaterial::GetClassTypeRecord());
        SubstanceTest::TearDown();
    }

    // Takes a non-const object because writing can change it: the flags test sees a bit cleared in
    // memory by this call. The array is complete only after CompleteWriting.
    static dynamic_array<UInt8> Write(Object& object)
    {
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer writer;
        writer.GetWriter().Init(sink);
        object.TransferWrite(writer);
        EXPECT_TRUE(writer.GetWriter().CompleteWriting());
        return bytes;
    }
    // Plain binary read: no tree goes with the bytes, so field order alone decides what lands
    // where. The caller resets the target first. The cast is there because the reader takes a
    // non-const array.
    static void Read(const dynamic_array<UInt8>& bytes, Object& into)
    {
        MemoryCacheReader cache(const_cast<dynamic_array<UInt8>&>(bytes));
        BinaryReadTransfer reader;
        reader.GetReader().Init(cache, 0, bytes.size());
        into.TransferRead(reader);
    }
    // Reads an object's bytes through its own tree, stored as typeName of
    // the given version.
    static void SafeRead(Object& from, const char* typeName, int version, Object& into)
    {
        TypeTree tree;
        GenerateTypeTree(from, tree, 0);
        // The tree was generated from the stand-alone old class, so its root is renamed and given
        // the old version. The target then takes the data for an earlier form of its own type and
        // converts it.
        tree.SetTypeName(tree.Root(), typeName);
        tree.NodeAt(tree.Root()).m_Version = SInt16(version);
        // Written from the same object as the tree, so offsets and sizes agree between the two.
        dynamic_array<UInt8> bytes = Write(from);
        MemoryCacheReader cache(bytes);
        TypeTreeReadTransfer reader;
        reader.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
        reader.GetReader().Init(cache, 0, bytes.size());
        into.TransferSafeRead(reader);
    }
};

TEST_F(ProceduralRecordsTest, AVersionTwoMaterialTakesBothSizesAndItsBehaviourFromOldFields)
{
    OldProceduralMaterial* old = CreateObject<OldProceduralMaterial>();
    old->Reset();
    ProceduralMaterial* material = CreateObject<ProceduralMaterial>();
    material->Reset();
    // Set to something other than the expected 1, so the check below shows that reading replaced
    // the value and did not just leave it alone.
    material->GetData().loadingBehavior = 3;
    SafeRead(*old, "ProceduralMaterial", 2, *material);
    EXPECT_EQ(10, material->GetWidth());
    EXPECT_EQ(10, material->GetHeight());
    EXPECT_TRUE(material->GetGenerateMipmaps());
    EXPECT_EQ(1, material->GetLoadingBehavior());
    // The old flags were 0x1, and that bit is not carried over into the new flags.
    EXPECT_EQ(0u, material->GetData().flags);
}

TEST_F(ProceduralRecordsTest, FlagsInputsAndThePrototypeNameAfterAWriteAndARead)
{
    ProceduralMaterial* material = CreateObject<ProceduralMaterial>();
    material->Reset();
    material->SetName("Bricks");
    // Two bits, 0x20000 and 0x1. Writing leaves 0x1 in memory, and reading the bytes into the copy
    // gives 0, so neither bit comes through a full round trip.
    material->GetData().flags = 0x20001;
    material->GetData().loadingBehavior = 4;
    SubstanceInput input;
    input.name = "color";
    input.flags = kInputCached | kInputClamped;
    // Given out of order on purpose: the copy is compared with {3, 7}, so the order of the
    // identifiers does not matter.
    input.alteredTexturesUID = {7, 3};
    input.enumValues.push_back({5, "five"});
    material->GetData().inputs.push_back(input);
    const dynamic_array<UInt8> bytes = Write(*material);
    // The stale-cache bit is written and then cleared in memory.
    EXPECT_EQ(0x1u, material->GetData().flags);

    ProceduralMaterial* copy = CreateObject<ProceduralMaterial>();
    copy->Reset();
    copy->SetName("Bricks");
    Read(bytes, *copy);
    EXPECT_EQ(0u, copy->GetData().flags);
    EXPECT_EQ(4, copy->GetLoadingBehavior());
    ASSERT_EQ(1u, copy->GetData().inputs.size());
    const SubstanceInput& read = copy->GetData().inputs[0];
    // The cached bit comes back as the push-next bit, while the clamped bit is kept as it was.
    EXPECT_EQ(kInputPushNext | kInputClamped, read.flags);
    EXPECT_EQ((SubstanceIdSet{3, 7}), read.alteredTexturesUID);
    EXPECT_EQ("five", read.enumValues[0].text);
    // The test never sets a prototype name. The copy has one after reading, equal to the
    // material's name.
    EXPECT_EQ("Bricks", copy->GetData().prototypeName);
    // The lowest finite float, the bound of an input whose minimum was never set, survives the
    // write and the read.
    EXPECT_EQ(-3.40282347e38f, read.minimum);
}

TEST_F(ProceduralRecordsTest, ATextureFormatAboveThreeReadsAsZero)
{
    ProceduralTexture* texture = CreateObject<ProceduralTexture>();
    texture->Reset();
    texture->GetOutput().outputFormat = 7;
    // Each byte differs, so a lost or swapped half of the 64 bits would show.
    texture->GetOutput().identifierPair = 0x1122334455667788ull;
    texture->GetOutput().alphaIsGrayscale = false;
    // Five bytes cannot fill a 2 x 2 texture with four bytes a pixel, which needs 16. Reading
    // still returns both the data and the description unchanged, as the texture is never woken
    // here.
    texture->GetBakedData().resize_initialized(5, UInt8(9));
    texture->GetBakedParameters() = TextureParameters{2, 2, 1, 4};
    const dynamic_array<UInt8> bytes = Write(*texture);
    ProceduralTexture* copy = CreateObject<ProceduralTexture>();
    copy->Reset();
    Read(bytes, *copy);
    EXPECT_EQ(0, copy->GetOutput().outputFormat);
    EXPECT_EQ(0x1122334455667788ull, copy->GetOutput().identifierPair);
    EXPECT_FALSE(copy->GetOutput().alphaIsGrayscale);
    EXPECT_EQ(5u, copy->GetBakedData().size());
    EXPECT_EQ(2, copy->GetBakedParameters().width);

    // The type tree names the fields as stored.
    TypeTree tree;
    GenerateTypeTree(*static_cast<Object*>(texture), tree, 0);
    std::vector<std::string> names;
    // Visits only the direct children of the root, so the fields nested inside a setting or a
    // parameter block are not listed.
    for (TypeTreeIterator node = tree.Root().FirstChild(); !node.IsNull(); node = node.NextSibling())
        names.push_back(node.Name());
    // Must be fatal: with fewer than 15 names, the iterator arithmetic below would start before
    // the beginning of the vector. Comparing only the tail leaves out the fields that come before
    // the texture's own.
    ASSERT_GE(names.size(), 15u);
    const std::vector<std::string> tail(names.end() - 15, names.end());
    EXPECT_EQ((std::vector<std::string>{"m_SubstanceMaterial", "m_SubstanceTextureUID", "Type", "AlphaSource",
                                        "m_AlphaSourceUID", "AlphaSourceIsGrayscale", "m_AlphaSourceIsInverted",
                                        "m_Mipmaps", "Format", "m_TextureSettings", "m_BakedData", "m_BakedParameters",
                                        "m_TextureParameters", "m_LightmapFormat", "m_ColorSpace"}),
              tail);
}
} // namespace procedural_records_tests
