/*
 * Pins how a 16-byte hash and a script asset are laid out in stored data, and how the readers
 * bring them back. Small holder structs stand for the stored side: their Transfer yields both the
 * type tree and the bytes, and the real object is then read from that pair. The hash tests build
 * on one counting pattern. The script tests cover the current layout, a version 1 layout whose
 * assembly names are rewritten, and the full class name derived from a script.
 */
#include <string>

#include "Runtime/BaseClasses/ScriptClassName.h"
#include "Runtime/Misc/Hash128Transfer.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Misc/tests/ResourcesTestSupport.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace hash128_and_mono_script_tests
{
using namespace resources_test;

namespace
{
// Byte i holds i, so a swapped, shifted or lost byte shows up as a wrong value at its own index.
Hash128 CountingHash()
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.GetBytes()[i] = static_cast<UInt8>(i);
    return hash;
}

// Builds the same 0 to 15 pattern without going through Hash128, so the expected bytes don't
// depend on the type under test.
std::vector<UInt8> CountingBytes()
{
    std::vector<UInt8> bytes;
    for (int i = 0; i < 16; ++i)
        bytes.push_back(static_cast<UInt8>(i));
    return bytes;
}

// A structure holding one hash field, as stored inside other objects.
struct HashHolder
{
    Hash128 m_Hash;
    static const char* GetTypeString() { return "HashHolder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_Hash); }
};

class Hash128TransferTest : public ::testing::Test
{
protected:
    void SetUp() override { SetUpBaseClassesRegistry(); }
};
} // namespace

// One expected vector serves the writer and both readers. A byte array has no byte order, so the
// swapped reader must give 0 for byte 0, and not 3 as it would if the hash went through as 32-bit
// words.
TEST_F(Hash128TransferTest, BinaryFormIsTheSixteenBytesInOrderForEveryReader)
{
    HashHolder holder{CountingHash()};
    EXPECT_EQ(CountingBytes(), WriteStructure(holder));

    HashHolder plain;
    ReadStructure<BinaryReadTransfer>(plain, CountingBytes());
    EXPECT_EQ(CountingHash(), plain.m_Hash);
    // Bytes are never swapped.
    HashHolder swapped;
    ReadStructure<SwappedBinaryReadTransfer>(swapped, CountingBytes());
    EXPECT_EQ(CountingHash(), swapped.m_Hash);
}

TEST_F(Hash128TransferTest, TypeTreeHasSixteenNamedBytes)
{
    HashHolder holder;
    TypeTree tree;
    GenerateTypeTree(holder, tree, 0);
    const TypeTreeIterator field = tree.Root().FirstChild();
    EXPECT_EQ("Hash128 m_Hash", Describe(field));
    int i = 0;
    for (TypeTreeIterator it = field.FirstChild(); !it.IsNull(); it = it.NextSibling(), ++i)
    {
        EXPECT_EQ("UInt8 bytes[" + std::to_string(i) + "]", Describe(it));
        EXPECT_EQ(1, it.Node().m_ByteSize);
        EXPECT_EQ(0u, it.Node().m_MetaFlag);
    }
    EXPECT_EQ(16, i);
}

namespace
{
// Holder of a hash stored without its eighth byte: fifteen UInt8 members.
struct FifteenBytes
{
    // bytes[7] exists here but Transfer skips it, so the loop index and the index in the name stay
    // the same.
    UInt8 bytes[16] = {};
    // Named like the real type, so that the stored node agrees with the target's m_Hash in type as
    // well as in name.
    static const char* GetTypeString() { return "Hash128"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        for (int i = 0; i < 16; ++i)
        {
            if (i != 7)
                transfer.Transfer(bytes[i], Hash128TransferDetail::kByteNames[i]);
        }
    }
};
struct StoredHolderWithoutByte7
{
    FifteenBytes m_Hash;
    static const char* GetTypeString() { return "HashHolder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_Hash); }
};

// Reads a stored structure into a holder through the type-tree reader.
template <class Stored, class Target> void SafeReadStructure(Stored& stored, Target& target)
{
    // The tree and the bytes both come from stored.Transfer, so they describe each other by
    // construction. The target then looks up its own fields in that tree, which is what lets the
    // two layouts differ.
    TypeTree tree;
    GenerateTypeTree(stored, tree, 0);
    const std::vector<UInt8> data = WriteStructure(stored);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(data.begin(), data.end());
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer reader;
    reader.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    reader.GetReader().Init(cache, 0, bytes.size());
    reader.TransferRoot(target);
}
} // namespace

// The stored data is 15 bytes: 100 to 106, then 108 to 115. A reader that copied them in sequence
// would put 108 in slot 7; matching by name puts 108 in slot 8 and leaves the 0xEE prefill in slot
// 7.
TEST_F(Hash128TransferTest, TypeTreeReadLeavesMissingBytesUnchanged)
{
    StoredHolderWithoutByte7 stored;
    for (int i = 0; i < 16; ++i)
        stored.m_Hash.bytes[i] = static_cast<UInt8>(100 + i);
    HashHolder target;
    for (int i = 0; i < 16; ++i)
        target.m_Hash.GetBytes()[i] = 0xEE;
    SafeReadStructure(stored, target);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i == 7 ? 0xEE : 100 + i, target.m_Hash.GetBytes()[i]) << i;
}

namespace
{
class MonoScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUpBaseClassesRegistry();
        script = Create<MonoScript>();
        // A fatal failure in SetUp makes gtest skip the test body, so no test dereferences a null
        // script.
        ASSERT_NE(nullptr, script);
    }
    void TearDown() override { Object::Delete(script); }

    MonoScript* script = nullptr;
};

// A script stored with version 1: the assembly named by an identifier.
struct LegacyScript
{
    core::string m_Name{kMemTempAlloc};
    SInt32 m_ExecutionOrder = 0;
    core::string m_ClassName{kMemTempAlloc};
    core::string m_Namespace{kMemTempAlloc};
    core::string m_AssemblyName{kMemTempAlloc};
    bool m_IsEditorScript = false;
    core::string m_AssemblyIdentifier{kMemTempAlloc};
    // Chosen per case before the tree is generated. Transfer runs for the tree and for the bytes,
    // so the identifier is present in both or absent from both.
    bool withIdentifier = true;

    static const char* GetTypeString() { return "MonoScript"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version ends up in the type tree, and it is what marks the names as needing the
        // rename on reading.
        transfer.SetVersion(1);
        TRANSFER(m_Name);
        TRANSFER(m_ExecutionOrder);
        TRANSFER(m_ClassName);
        TRANSFER(m_Namespace);
        TRANSFER(m_AssemblyName);
        TRANSFER(m_IsEditorScript);
        transfer.Align();
        if (withIdentifier)
            TRANSFER(m_AssemblyIdentifier);
    }
};
} // namespace

TEST_F(MonoScriptTest, BinaryFormOfANamedScript)
{
    script->SetName("A");
    script->SetExecutionOrder(-7);
    // Init clears the hash: it is set afterwards.
    script->Init("", "", "", true);
    script->SetPropertiesHash(CountingHash());

    ByteWriter expected;
    expected.String("A");
    expected.Int(static_cast<UInt32>(-7));
    for (UInt8 b : CountingBytes())
        expected.Byte(b);
    expected.Int(0);
    expected.Int(0);
    expected.Int(0);
    expected.Byte(1); // no padding after the flag
    EXPECT_EQ(expected.out, WriteObject(*script));
}

// Runs the same checks over three routes, and form tells in a failure which one it was: 0 plain, 1
// byte-swapped, 2 through the type tree.
TEST_F(MonoScriptTest, ReadersRoundTripEveryField)
{
    script->SetName("Player");
    script->SetExecutionOrder(100);
    script->SetPropertiesHash(Hash128(0x0102030405060708ull, 0x1112131415161718ull));
    script->Init("PlayerController", "Game.Logic", "Assembly-CSharp.dll", false);
    const std::vector<UInt8> written = WriteObject(*script);

    // The byte-swapped form of the same script, encoded by hand.
    ByteWriter big;
    big.bigEndian = true;
    big.String("Player");
    big.Int(100);
    // Taken from the script as it stands after Init, and byte by byte, because the hash is the
    // same in both byte orders.
    for (int i = 0; i < 16; ++i)
        big.Byte(script->GetPropertiesHash().GetBytes()[i]);
    big.String("PlayerController");
    big.String("Game.Logic");
    big.String("Assembly-CSharp.dll");
    big.Byte(0);

    for (int form = 0; form < 3; ++form)
    {
        MonoScript* read = Create<MonoScript>();
        if (form == 0)
            ReadObject<BinaryReadTransfer>(*read, written);
        else if (form == 1)
            ReadObject<SwappedBinaryReadTransfer>(*read, big.out);
        else
        {
            TypeTree tree;
            GenerateTypeTree(*script, tree, 0);
            EXPECT_EQ(4, tree.Root().Node().m_Version);
            ReadWithTree(tree, written, *read);
        }
        EXPECT_STREQ("Player", read->GetName()) << form;
        EXPECT_EQ(100, read->GetExecutionOrder()) << form;
        EXPECT_EQ(script->GetPropertiesHash(), read->GetPropertiesHash()) << form;
        EXPECT_STREQ("PlayerController", read->GetClassName().c_str()) << form;
        EXPECT_STREQ("Game.Logic", read->GetNameSpace().c_str()) << form;
        EXPECT_STREQ("Assembly-CSharp.dll", read->GetAssemblyName().c_str()) << form;
        EXPECT_FALSE(read->IsEditorScript()) << form;
        Object::Delete(read);
    }
}

// An identifier that is stored wins even if empty: the result is then "Assembly - .dll" and the
// stored name Old is not used. The two special identifiers also replace the stored namespace; the
// other cases leave Stored.Ns.
TEST_F(MonoScriptTest, VersionOneAssemblyIdentifiersAreRenamed)
{
    struct Case
    {
        const char* identifier;
        bool stored;
        const char* assembly;
        const char* nameSpace;
    };
    const Case cases[] = {
        {"Dazaz Engine Special", true, "DazazEngine.dll", "DazazEngine"},
        {"Dazaz Editor Special", true, "DazazEditor.dll", "DazazEditor"},
        {"Assembly-GameScript", true, "Assembly - Assembly-GameScript.dll", "Stored.Ns"},
        {"", true, "Assembly - .dll", "Stored.Ns"},
        // Without the identifier the stored assembly name is renamed.
        {"", false, "Assembly - Old.dll", "Stored.Ns"},
    };
    for (const Case& c : cases)
    {
        LegacyScript stored;
        stored.m_Name = "S";
        stored.m_Namespace = "Stored.Ns";
        stored.m_AssemblyName = "Old";
        stored.m_AssemblyIdentifier = c.identifier;
        stored.withIdentifier = c.stored;
        MonoScript* read = Create<MonoScript>();
        ReadThroughTypeTree(stored, *read);
        EXPECT_STREQ(c.assembly, read->GetAssemblyName().c_str()) << c.identifier;
        EXPECT_STREQ(c.nameSpace, read->GetNameSpace().c_str()) << c.identifier;
        Object::Delete(read);
    }
}

// Uses the very string that version 1 turns into DazazEngine.dll. Under the tree's version 4 it
// must come through as it is, so the rename depends on the stored version and not on the text.
TEST_F(MonoScriptTest, VersionFourKeepsStoredNames)
{
    script->Init("C", "DazazEngine", "Dazaz Engine Special", false);
    TypeTree tree;
    GenerateTypeTree(*script, tree, 0);
    MonoScript* read = Create<MonoScript>();
    ReadWithTree(tree, WriteObject(*script), *read);
    EXPECT_STREQ("Dazaz Engine Special", read->GetAssemblyName().c_str());
    EXPECT_STREQ("DazazEngine", read->GetNameSpace().c_str());
    Object::Delete(read);
}

// Namespace and class are joined with a dot only if there is a namespace, so an empty one gives
// Mover and not .Mover.
TEST_F(MonoScriptTest, LowerLayersNameTheScriptsFullClass)
{
    struct Case
    {
        const char* nameSpace;
        const char* expected;
    } cases[] = {{"Game.Units", "Game.Units.Mover"}, {"", "Mover"}};
    for (const Case& c : cases)
    {
        script->Init("Mover", c.nameSpace, "Assembly-CSharp", false);
        core::string name;
        ASSERT_TRUE(GetScriptClassFullName(*script, name));
        EXPECT_STREQ(c.expected, name.c_str());
    }
    // Objects that are not scripts have no script class.
    TextAsset* text = Create<TextAsset>();
    ASSERT_NE(nullptr, text);
    core::string name;
    EXPECT_FALSE(GetScriptClassFullName(*text, name));
    Object::Delete(text);
}
} // namespace hash128_and_mono_script_tests
