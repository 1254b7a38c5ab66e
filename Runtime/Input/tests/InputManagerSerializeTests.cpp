/*
 * Checks the stored form of the input manager's axes against bytes built by hand. EncodeManager
 * turns plain AxisFields into the expected bytes, so a mistake shared by the writer and the reader
 * cannot cancel itself out. kTwoAxes is the common sample, and ExpectTwoAxes checks a manager that
 * has read it, whether from plain, byte-swapped or type-tree data. The last test goes another way:
 * it stores an older layout through small structs and checks what the manager makes of it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/tests/InputTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
// Buttons are held here as the key names that get stored, whereas InputAxis keeps them as key
// codes.
struct AxisFields
{
    std::string name, descriptive, descriptiveNegative;
    std::string negative, positive, altNegative, altPositive;
    float gravity, dead, sensitivity;
    bool snap, invert;
    int type, axis, joyNum;
};

// The stored form of a manager with these axes, written independently of
// the transfer code.
std::vector<UInt8> EncodeManager(const std::vector<AxisFields>& axes)
{
    ByteWriter out;
    // The layout is the axis count, then for each axis seven strings, three floats, two bool bytes
    // padded to four, and three ints. A new stored field needs its place here and in the offset
    // walk of SwappedReadsByteReversedNumbers.
    out.Int(static_cast<UInt32>(axes.size()));
    for (const AxisFields& a : axes)
    {
        for (const std::string* text : {&a.name, &a.descriptive, &a.descriptiveNegative, &a.negative, &a.positive,
                                        &a.altNegative, &a.altPositive})
            out.String(*text);
        out.Float(a.gravity);
        out.Float(a.dead);
        out.Float(a.sensitivity);
        out.Byte(a.snap ? 1 : 0);
        out.Byte(a.invert ? 1 : 0);
        out.Pad();
        out.Int(static_cast<UInt32>(a.type));
        out.Int(static_cast<UInt32>(a.axis));
        out.Int(static_cast<UInt32>(a.joyNum));
    }
    return out.out;
}

// snap and invert are opposite in the two axes, and the second has different non-zero values for
// type, axis and joyNum, so exchanged or dropped fields show up. Its empty strings cover a length
// of 0 with no text after it.
const std::vector<AxisFields> kTwoAxes = {
    {"Steer", "Steering", "Left", "left", "right", "", "joystick 3 button 7", 2.5f, 0.05f, 4.0f, true, false, 0, 0, 0},
    {"Look", "", "", "", "", "", "", 0.0f, 0.19f, 1.0f, false, true, 2, 4, 3},
};

class InputManagerSerializeTest : public ::testing::Test
{
protected:
    // The classes are registered before CreateObject is asked for an InputManager. A failed ASSERT
    // in SetUp keeps the test body from running with a null pointer.
    void SetUp() override
    {
        SetUpBaseClassesRegistry();
        InputManager::InitializeClass();
        input = CreateObject<InputManager>();
        ASSERT_NE(nullptr, input);
    }
    void TearDown() override { Object::Delete(input); }

    // The ASSERT on the size guards the indexing below, but it leaves only this helper, and the
    // calling test goes on. The floats can be compared exactly because each is stored as its own
    // bits.
    void ExpectTwoAxes()
    {
        ASSERT_EQ(2u, input->GetAxes().size());
        const InputAxis& steer = input->GetAxes()[0];
        EXPECT_STREQ("Steer", steer.GetName().c_str());
        EXPECT_EQ(HashAxisName("Steer"), steer.GetNameHash());
        EXPECT_STREQ("Steering", steer.descriptiveName.c_str());
        EXPECT_STREQ("Left", steer.descriptiveNegativeName.c_str());
        EXPECT_EQ(276, steer.negativeButton);
        EXPECT_EQ(275, steer.positiveButton);
        EXPECT_EQ(0, steer.altNegativeButton);
        // This is 397, the code that BinaryFormWritesKeyNames sets for the same key name.
        EXPECT_EQ(350 + 40 + 7, steer.altPositiveButton);
        EXPECT_EQ(2.5f, steer.gravity);
        EXPECT_EQ(0.05f, steer.dead);
        EXPECT_EQ(4.0f, steer.sensitivity);
        EXPECT_TRUE(steer.snap);
        EXPECT_FALSE(steer.invert);
        const InputAxis& look = input->GetAxes()[1];
        EXPECT_STREQ("Look", look.GetName().c_str());
        EXPECT_TRUE(look.invert);
        EXPECT_EQ(2, look.type);
        EXPECT_EQ(4, look.axis);
        EXPECT_EQ(3, look.joyNum);
        EXPECT_EQ(0.19f, look.dead);
    }

    InputManager* input = nullptr;
};
} // namespace

TEST_F(InputManagerSerializeTest, BinaryFormWritesKeyNames)
{
    // A new manager comes with default axes, which would otherwise be written ahead of these two.
    input->GetAxes().clear();
    InputAxis& steer = input->GetAxes().emplace_back("Steer");
    steer.descriptiveName = "Steering";
    steer.descriptiveNegativeName = "Left";
    steer.negativeButton = 276;
    steer.positiveButton = 275;
    steer.altPositiveButton = 397;
    steer.gravity = 2.5f;
    steer.dead = 0.05f;
    steer.sensitivity = 4.0f;
    steer.snap = true;
    // Added only once steer is filled in, since growing the array may move its elements and leave
    // that reference dangling. Gravity is not set for this axis, so the 0 in kTwoAxes is the value
    // a new axis starts with.
    InputAxis& look = input->GetAxes().emplace_back("Look");
    look.dead = 0.19f;
    look.sensitivity = 1.0f;
    look.invert = true;
    look.type = 2;
    look.axis = 4;
    look.joyNum = 3;
    // A code outside the table is stored as no name.
    look.altNegativeButton = 9999;
    // Values that are not stored.
    look.value = 0.5f;
    look.rawValue = 0.25f;
    // Comparing the whole byte string catches an extra, missing or reordered field as well as a
    // wrong value.
    EXPECT_EQ(EncodeManager(kTwoAxes), WriteObject(*input));
}

TEST_F(InputManagerSerializeTest, BinaryReadsReplaceTheAxes)
{
    // The manager still holds its default axes here, so finding exactly two afterwards shows that
    // they were replaced and not added to.
    ReadObject<BinaryReadTransfer>(*input, EncodeManager(kTwoAxes));
    ExpectTwoAxes();

    // An unknown key name reads back as no key, without a message.
    std::vector<AxisFields> unknown = kTwoAxes;
    unknown[0].positive = "hyperspace";
    ReadObject<BinaryReadTransfer>(*input, EncodeManager(unknown));
    // After the first read this button was 275, so 0 shows that the unknown name cleared it
    // instead of leaving the old key.
    EXPECT_EQ(0, input->GetAxes()[0].positiveButton);
    EXPECT_EQ(276, input->GetAxes()[0].negativeButton);
}

TEST_F(InputManagerSerializeTest, SwappedReadsByteReversedNumbers)
{
    // Big-endian: every 32-bit number reversed; strings and bools as bytes.
    const std::vector<UInt8> little = EncodeManager(kTwoAxes);
    std::vector<UInt8> big = little;
    // Works on the copy in big, while little keeps the original size for the check at the end of
    // the walk.
    auto reverseAt = [&](size_t at) { std::reverse(big.begin() + at, big.begin() + at + 4); };
    size_t at = 0;
    reverseAt(at);
    at += 4;
    for (const AxisFields& a : kTwoAxes)
    {
        for (const std::string* text : {&a.name, &a.descriptive, &a.descriptiveNegative, &a.negative, &a.positive,
                                        &a.altNegative, &a.altPositive})
        {
            reverseAt(at);
            // A string is a 4-byte length and its text rounded up to a multiple of 4: "Steer" has
            // 5 characters and takes 4 + 8 = 12 bytes, an empty string takes 4.
            at += 4 + (text->size() + 3) / 4 * 4;
        }
        for (int i = 0; i < 3; ++i, at += 4)
            reverseAt(at);
        at += 4; // two bools and padding
        for (int i = 0; i < 3; ++i, at += 4)
            reverseAt(at);
    }
    // A walk that does not end exactly at the last byte has reversed the wrong places, and the
    // read below would then prove nothing.
    ASSERT_EQ(little.size(), at);
    ReadObject<SwappedBinaryReadTransfer>(*input, big);
    ExpectTwoAxes();
}

TEST_F(InputManagerSerializeTest, DamagedCountLeavesTheAxes)
{
    std::vector<UInt8> data = EncodeManager(kTwoAxes);
    // The count is little-endian, so setting its top byte turns 2 into 0x7F000002, more than two
    // billion axes and far beyond what the data holds.
    data[3] = 0x7F;
    ReadObject<BinaryReadTransfer>(*input, data);
    // 18 is the number of axes the manager was created with; the refused count neither empties nor
    // resizes the array.
    EXPECT_EQ(18u, input->GetAxes().size());
}

// A stored response that is not finite is replaced by the axis default, in
// one line naming the axis field; the joystick axis then answers numbers.
TEST_F(InputManagerSerializeTest, ConsistencyReplacesResponsesThatAreNotFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<AxisFields> damaged = kTwoAxes;
    // Each of the three responses is damaged once, and each with a different value: infinity, NaN
    // and negative infinity.
    damaged[0].gravity = inf;
    damaged[1].dead = nan;
    damaged[1].sensitivity = -inf;
    ReadObject<BinaryReadTransfer>(*input, EncodeManager(damaged));
    // Created after the read, so that the total of 3 counts what CheckConsistency logs and nothing
    // from loading.
    LogCapture log;
    input->CheckConsistency();
    EXPECT_EQ(3u, log.messages.size());
    EXPECT_EQ(1, log.CountMessages("m_Axes[0].gravity inf is not finite; 0 is used", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("m_Axes[1].dead nan is not finite; 0.001 is used", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("m_Axes[1].sensitivity -inf is not finite; 0.1 is used", kLogTypeError));
    const InputAxis& steer = input->GetAxes()[0];
    EXPECT_EQ(0.0f, steer.gravity);
    // The finite values beside the damaged one are kept: the replacement works field by field, not
    // on the whole axis.
    EXPECT_EQ(0.05f, steer.dead);
    EXPECT_EQ(4.0f, steer.sensitivity);
    const InputAxis& look = input->GetAxes()[1];
    EXPECT_EQ(0.001f, look.dead);
    EXPECT_EQ(0.1f, look.sensitivity);

    // Stored values that hold are kept without a word.
    ReadObject<BinaryReadTransfer>(*input, EncodeManager(kTwoAxes));
    LogCapture quiet;
    input->CheckConsistency();
    EXPECT_TRUE(quiet.messages.empty());
    ExpectTwoAxes();
}

TEST_F(InputManagerSerializeTest, TypeTreeDescribesTheAxisFields)
{
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*input), tree, 0);
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("InputManager", root.Type());
    // The manager and the axis have separate versions, 2 and 3. VersionOneGainsSubmitAndCancel
    // depends on the manager's being 2.
    EXPECT_EQ(2, root.Node().m_Version);
    TypeTreeIterator axes = root.FirstChild();
    EXPECT_STREQ("m_Axes", axes.Name());
    EXPECT_STREQ("vector", axes.Type());
    // m_Axes has no sibling, so it is the only field the manager stores.
    EXPECT_TRUE(axes.NextSibling().IsNull());
    // The vector's first child holds the array, and the last child of that describes one element.
    TypeTreeIterator element = axes.FirstChild().LastChild();
    EXPECT_STREQ("data", element.Name());
    EXPECT_STREQ("InputAxis", element.Type());
    EXPECT_EQ(3, element.Node().m_Version);
    struct Field
    {
        const char* name;
        const char* type;
    };
    // Listed in the order in which EncodeManager writes them. The four buttons are strings because
    // key names are stored, not the integer codes.
    const Field fields[] = {{"m_Name", "string"},
                            {"descriptiveName", "string"},
                            {"descriptiveNegativeName", "string"},
                            {"negativeButton", "string"},
                            {"positiveButton", "string"},
                            {"altNegativeButton", "string"},
                            {"altPositiveButton", "string"},
                            {"gravity", "float"},
                            {"dead", "float"},
                            {"sensitivity", "float"},
                            {"snap", "bool"},
                            {"invert", "bool"},
                            {"type", "int"},
                            {"axis", "int"},
                            {"joyNum", "int"}};
    TypeTreeIterator field = element.FirstChild();
    for (const Field& f : fields)
    {
        // An ASSERT, so that a missing field ends the walk here instead of reading a null node;
        // the message names the field that was expected.
        ASSERT_FALSE(field.IsNull()) << f.name;
        EXPECT_STREQ(f.name, field.Name());
        EXPECT_STREQ(f.type, field.Type());
        field = field.NextSibling();
    }
    // Together with the loop this makes the list exact: no further field may follow joyNum.
    EXPECT_TRUE(field.IsNull());

    // The current layout reads back through the type-tree reader unchanged.
    ReadObject<BinaryReadTransfer>(*input, EncodeManager(kTwoAxes));
    const std::vector<UInt8> data = WriteObject(*input);
    // Without the reset the axes from the read above would still be in place, and ExpectTwoAxes
    // would pass even if the type-tree reader did nothing.
    input->Reset();
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(data.begin(), data.end());
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer reader;
    reader.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    reader.GetReader().Init(cache, 0, bytes.size());
    input->TransferSafeRead(reader);
    ExpectTwoAxes();
}

namespace
{
// An older axis layout: some fields only.
struct StoredOldAxis
{
    // The member names serve as stored field names, and the reader finds fields by name, so they
    // have to be spelled as in the current axis layout.
    core::string m_Name;
    core::string positiveButton;
    float sensitivity = 0.0f;

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Name);
        TRANSFER(positiveButton);
        TRANSFER(sensitivity);
    }
};

struct StoredOldManager
{
    // A member and not a constant, so that the test can store the same axes first as version 1 and
    // then as version 2.
    int version = 1;
    std::vector<StoredOldAxis> m_Axes;

    static const char* GetTypeString() { return "InputManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        TRANSFER(m_Axes);
    }
};
} // namespace

TEST_F(InputManagerSerializeTest, VersionOneGainsSubmitAndCancel)
{
    StoredOldManager stored;
    StoredOldAxis fire;
    fire.m_Name = "Fire";
    fire.positiveButton = "space";
    fire.sensitivity = 7.0f;
    StoredOldAxis move;
    move.m_Name = "Move";
    // Stands for a key name the table does not know, to show that the type-tree path also reads it
    // as 0.
    move.positiveButton = "no such key";
    stored.m_Axes = {fire, move};
    ReadThroughTypeTree(stored, *input);
    // The two stored axes come first, followed by three added ones: two named Submit and one named
    // Cancel.
    ASSERT_EQ(5u, input->GetAxes().size());
    const char* names[] = {"Fire", "Move", "Submit", "Submit", "Cancel"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_STREQ(names[i], input->GetAxes()[i].GetName().c_str()) << i;
    const InputAxis& first = input->GetAxes()[0];
    EXPECT_EQ(HashAxisName("Fire"), first.GetNameHash());
    EXPECT_EQ(32, first.positiveButton);
    EXPECT_EQ(7.0f, first.sensitivity);
    // Fields not stored keep the values the element had (the default
    // Horizontal axis in slot 0).
    EXPECT_EQ(276, first.negativeButton);
    // Gravity is 0 in a newly made axis, so 3 can only come from the element that was in the slot
    // before the read.
    EXPECT_EQ(3.0f, first.gravity);
    EXPECT_EQ(0, input->GetAxes()[1].positiveButton);
    EXPECT_STREQ("return", KeyToString(input->GetAxes()[2].positiveButton));
    EXPECT_STREQ("escape", KeyToString(input->GetAxes()[4].positiveButton));

    // The current version gains nothing.
    stored.version = 2;
    // The manager holds five axes at this point, so a size of 2 shows both that the old ones went
    // and that no Submit or Cancel was added.
    ReadThroughTypeTree(stored, *input);
    EXPECT_EQ(2u, input->GetAxes().size());
}
