// The toolkit's small tools: key captions, files in the persistent folder
// (names that would leave it are refused), the clipboard, type names and
// callback descriptions, the inclusive random range, the forced draw-call
// handlers and parent-change notices; the maths of springs, turning and
// pivots; rounding, pixel snapping and colours.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/core/files/DataFolders.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Object.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace ui_tools_utility_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::Color;
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// Turns a null caption into the text "<null>", so the checks below can compare plain strings and a
// failure prints something readable. An empty caption would still differ from a null one.
std::string Caption(int32_t key)
{
    System::String* caption = UITools::KeyCaption(key);
    return caption != nullptr ? ro2ded::ToUtf8(caption) : std::string("<null>");
}

// Adds nothing to ToolkitWorldTest; it gives these tests a suite name of their own.
class UIToolsUtilityTest : public ToolkitWorldTest
{
};

TEST_F(UIToolsUtilityTest, KeyCaptions)
{
    // Every polled key has a caption.
    UITools::EnsureInitialized();
    // The count is pinned, so adding or removing a polled key means changing this number too. A
    // mismatch ends the test before the table is walked.
    ASSERT_EQ(UITools::keyTable->get_Length(), 145);
    for (int32_t key : *UITools::keyTable)
        EXPECT_NE(Caption(key), "<null>") << key;
    // Codes with no caption must give null rather than an empty string. 322 and 350 lie just
    // outside the run 323 to 349 checked below, so both ends of that run are held exactly.
    for (int32_t key : {0, 1, 37, 128, 297, 299, 309, 322, 350, 400})
        EXPECT_EQ(Caption(key), "<null>") << key;
    // The symbol prefixes, password mask, separators, minus and decimal
    // point of the text helpers are the plain characters.
    const struct
    {
        // For these keys the code is the ASCII code of the character itself, as 35 is "#" and 46
        // is ".".
        int32_t key;
        const char* caption;
    } kPlain[] = {{35, "#"}, {38, "&"}, {39, "'"}, {42, "*"}, {43, "+"}, {45, "-"}, {46, "."}, {47, "/"}};
    for (const auto& c : kPlain)
        EXPECT_EQ(Caption(c.key), c.caption) << c.key;
    // Each pair must give one and the same caption: 266 reads like 46, so both show ".". Text
    // helpers can then treat the keypad and main keys alike.
    const struct
    {
        int32_t keypad;
        int32_t main;
    } kShared[] = {{266, 46}, {267, 47}, {268, 42}, {269, 45}, {270, 43}, {271, 13}, {272, 61}};
    for (const auto& c : kShared)
        EXPECT_EQ(Caption(c.keypad), Caption(c.main)) << c.keypad;
    // Unlike the pairs above, 256 has a caption that must stay distinct from that of 48.
    EXPECT_NE(Caption(256), "<null>");
    EXPECT_NE(Caption(256), Caption(48));
    // Every listed code has a caption.
    for (int32_t key = 323; key <= 349; ++key)
        EXPECT_NE(Caption(key), "<null>") << key;
    // 97 to 122 are the ASCII codes of the lower-case letters a to z.
    for (int32_t key = 97; key <= 122; ++key)
        EXPECT_NE(Caption(key), "<null>") << key;
}

TEST_F(UIToolsUtilityTest, FilesRoundTripUnderThePersistentFolderAndNothingOutsideIsReached)
{
    // The provider lambdas capture nothing, so they reach the local temp folder through this
    // static pointer. It is set again on each run, because temp is a new object each time.
    static TempFolder* folder = nullptr;
    TempFolder temp;
    folder = &temp;
    std::filesystem::create_directories(temp.path() + "/Documents");
    SetShellFolderProvider([] { return core::string((folder->path() + "/Documents").c_str()); },
                           [] { return core::string((folder->path() + "/Caches").c_str()); });

    // The zero in the middle would cut the data short if it were handled as text, and 255 is the
    // largest byte value. The length and last byte are checked after loading for that reason.
    System::ArrayOf<uint8_t>* data = System::ArrayOf<uint8_t>::New(3);
    data->Data()[0] = 1;
    data->Data()[1] = 0;
    data->Data()[2] = 255;
    EXPECT_TRUE(UITools::SaveFile(Text("save.bin"), data));
    EXPECT_TRUE(std::filesystem::exists(temp.path() + "/Documents/save.bin"));
    System::ArrayOf<uint8_t>* loaded = UITools::LoadFile(Text("save.bin"));
    // Stops the test on a failed load, since the next lines read through the pointer.
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->get_Length(), 3);
    EXPECT_EQ(loaded->Data()[2], 255);
    EXPECT_EQ(UITools::LoadFile(Text("missing.bin")), nullptr);

    // A null payload deletes; on a missing file it creates nothing.
    EXPECT_TRUE(UITools::SaveFile(Text("save.bin"), nullptr));
    EXPECT_FALSE(std::filesystem::exists(temp.path() + "/Documents/save.bin"));
    // Deleting a file that does not exist still counts as success.
    EXPECT_TRUE(UITools::SaveFile(Text("never.bin"), nullptr));
    EXPECT_FALSE(std::filesystem::exists(temp.path() + "/Documents/never.bin"));

    // Names that would reach outside the folder are refused.
    WriteTestFile(temp.path() + "/outside.bin", "secret");
    // This file sits beside Documents, so "../outside.bin" and the absolute path both lead to it.
    // A name that slipped through would overwrite or delete it, which the checks after the loop
    // would show.
    const std::string absolute = temp.path() + "/outside.bin";
    // Separators are refused as such: "sub/file.bin" would stay inside the folder yet is turned
    // down, and a backslash counts as well as a slash. The empty name names no file and is refused
    // too.
    for (const std::string& name : {std::string("../outside.bin"), std::string(".."), absolute,
                                    std::string("sub/file.bin"), std::string("..\\outside.bin"), std::string("")})
    {
        // A fresh capture for each name, so a message logged for an earlier name cannot satisfy
        // the check for this one.
        LogCapture log;
        EXPECT_FALSE(UITools::SaveFile(Text(name.c_str()), data)) << name;
        EXPECT_FALSE(UITools::SaveFile(Text(name.c_str()), nullptr)) << name;
        EXPECT_EQ(UITools::LoadFile(Text(name.c_str())), nullptr) << name;
        EXPECT_FALSE(log.messages.empty()) << name;
    }
    EXPECT_TRUE(std::filesystem::exists(temp.path() + "/outside.bin"));
    // Existence alone would not show an overwrite, so the content is read back. The stream
    // operator stops at white space, which is enough for a single word.
    std::ifstream kept(temp.path() + "/outside.bin");
    std::string content;
    kept >> content;
    EXPECT_EQ(content, "secret");

    // A write that fails leaves no partial file.
    if (std::filesystem::exists("/dev/full"))
    {
        // On Linux /dev/full opens normally but fails writes as if the disk were full. The link
        // therefore takes SaveFile past opening and into a failed write; systems without the
        // device skip this part.
        std::filesystem::create_symlink("/dev/full", temp.path() + "/Documents/full.bin");
        LogCapture log;
        System::ArrayOf<uint8_t>* big = System::ArrayOf<uint8_t>::New(1 << 16);
        EXPECT_FALSE(UITools::SaveFile(Text("full.bin"), big));
        // The link itself is tested because exists() would follow it to /dev/full. It must be
        // gone, as the removal of a partial file acts on the name in the folder.
        EXPECT_FALSE(std::filesystem::is_symlink(temp.path() + "/Documents/full.bin"));
        EXPECT_FALSE(log.messages.empty());
    }
    // The providers read temp through the static pointer, so they are taken out before temp is
    // destroyed at the end of the test.
    SetShellFolderProvider(nullptr, nullptr);
}

TEST_F(UIToolsUtilityTest, AFileThatCannotBeCreatedLogsTheSystemsMessage)
{
    static TempFolder* folder = nullptr;
    TempFolder temp;
    folder = &temp;
    // A directory already holds the name, so opening it for writing fails with EISDIR before a
    // byte is written.
    std::filesystem::create_directories(temp.path() + "/Documents/taken.bin");
    SetShellFolderProvider([] { return core::string((folder->path() + "/Documents").c_str()); },
                           [] { return core::string((folder->path() + "/Caches").c_str()); });
    LogCapture log;
    EXPECT_FALSE(UITools::SaveFile(Text("taken.bin"), System::ArrayOf<uint8_t>::New(1)));
    // One error is expected, holding the path and the system's own wording. The wording comes from
    // strerror, so the test does not depend on how the platform phrases it.
    EXPECT_EQ(log.CountMessages(std::string("/Documents/taken.bin: ") + std::strerror(EISDIR), kLogTypeError), 1);
    // Cleaning up after a failure must not take away what was there before: the directory stays,
    // unlike the partial file in the test above.
    EXPECT_TRUE(std::filesystem::is_directory(temp.path() + "/Documents/taken.bin"));
    SetShellFolderProvider(nullptr, nullptr);
}

TEST_F(UIToolsUtilityTest, ClipboardRoundTrips)
{
    UITools::SetClipboard(Text("copied text"));
    EXPECT_EQ(ro2ded::ToUtf8(UITools::GetClipboard()), "copied text");
}

TEST_F(UIToolsUtilityTest, TheDeprecatedColourAndMarkupFormsGiveTheTextEnginesResults)
{
    // Each channel becomes two hex digits: 1.0 gives FF, 128/255 gives 80 and 0 gives 00. The
    // alpha of 0.25 leaves no trace in the text.
    EXPECT_EQ("FF8000", ro2ded::ToUtf8(UITools::ColorToHex(Color{1.0f, 128.0f / 255.0f, 0.0f, 0.25f})));
    // Offset 2 skips "x[" and starts at the first digit. Six digits carry no alpha, so the result
    // is opaque.
    const Color c = UITools::HexToColor(Text("x[00FF80]"), 2);
    EXPECT_FLOAT_EQ(0.0f, c.r);
    EXPECT_FLOAT_EQ(1.0f, c.g);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, c.b);
    EXPECT_FLOAT_EQ(1.0f, c.a);
    EXPECT_EQ("abc", ro2ded::ToUtf8(UITools::RemoveMarkup(Text("a[FF0000]b[-]c"))));
}

TEST_F(UIToolsUtilityTest, TypeNamesAndCallbackDescriptions)
{
    GameObject* go = MakeObject("go");
    EXPECT_EQ(ro2ded::ToUtf8(UITools::ShortTypeName(go->get_transform())), "Transform");
    UIRoot* root = Add<UIRoot>(go);
    // The short name drops the "UI" of the type as well as any namespace; DescribeCallback below
    // keeps the full name.
    EXPECT_EQ(ro2ded::ToUtf8(UITools::ShortTypeName(root)), "Root");
    // The pointer is still not null after this, but a destroyed object must be named just as null
    // is. The two results are compared with each other, so the wording of that name is left open.
    DazazEngine::Object::DestroyImmediate(root, false);
    EXPECT_EQ(UITools::ShortTypeName(root)->ToUtf8(), UITools::ShortTypeName(nullptr)->ToUtf8());

    // A null or empty method name gives the type alone, with no trailing slash; otherwise the two
    // are joined by "/".
    EXPECT_EQ(ro2ded::ToUtf8(UITools::DescribeCallback(go, nullptr)), "DazazEngine.GameObject");
    EXPECT_EQ(ro2ded::ToUtf8(UITools::DescribeCallback(go, Text(""))), "DazazEngine.GameObject");
    EXPECT_EQ(ro2ded::ToUtf8(UITools::DescribeCallback(go, Text("OnClick"))), "DazazEngine.GameObject/OnClick");
    // A null target must still give some string; its text is not fixed here.
    EXPECT_NE(UITools::DescribeCallback(nullptr, Text("OnClick")), nullptr);
}

TEST_F(UIToolsUtilityTest, RandomInclusiveCanDrawItsMaximum)
{
    EXPECT_EQ(UITools::RandomInclusive(3, 3), 3);
    // With even odds, 200 draws miss one of the two values with a chance of about 2 to the power
    // -199, so a failure here means the maximum is out of reach and not bad luck.
    bool sawOne = false, sawTwo = false;
    for (int i = 0; i < 200; ++i)
    {
        const int32_t v = UITools::RandomInclusive(1, 2);
        ASSERT_TRUE(v == 1 || v == 2);
        sawOne |= v == 1;
        sawTwo |= v == 2;
    }
    EXPECT_TRUE(sawOne && sawTwo);
    // The top of the int range: no overflow past the maximum.
    for (int i = 0; i < 20; ++i)
    {
        // An exclusive upper bound formed as max + 1 would not fit here, since 2147483647 is the
        // largest int32_t.
        const int32_t v = UITools::RandomInclusive(2147483646, 2147483647);
        EXPECT_TRUE(v == 2147483646 || v == 2147483647);
    }
}

TEST_F(UIToolsUtilityTest, ParentChangeNoticesReachActiveRectanglesBelow)
{
    GameObject* root = MakeObject("root");
    GameObject* child = MakeObject("child", root);
    GameObject* hidden = MakeObject("hidden", root);
    Add<RecordingPanel>(root);
    Add<RecordingPanel>(child);
    Add<RecordingPanel>(hidden);
    // Switched off before the notice goes out, so its panel is missing from the log. The object
    // passed in is itself notified, ahead of its child.
    hidden->SetActive(false);
    UITools::NotifyParentChanged(root);
    EXPECT_EQ(JoinedLog(), "parent:root,parent:child");
}

TEST_F(UIToolsUtilityTest, MathTable)
{
    // The turn takes the shorter way round and at most the given step. From 350 to 10 is +20
    // through zero, cut to 5, giving 355; from 10 to 350 is -20, giving 5. A target nearer than
    // the step is reached exactly.
    EXPECT_FLOAT_EQ(UIMath::TurnTowards(350.0f, 10.0f, 5.0f), 355.0f);
    EXPECT_FLOAT_EQ(UIMath::TurnTowards(10.0f, 350.0f, 5.0f), 5.0f);
    EXPECT_FLOAT_EQ(UIMath::TurnTowards(0.0f, 3.0f, 5.0f), 3.0f);
    // No elapsed time means no movement, and time beyond one second counts as one second, so a
    // long stall cannot produce a larger factor.
    EXPECT_EQ(UIMath::SpringFactor(10.0f, 0.0f), 0.0f);
    EXPECT_EQ(UIMath::SpringFactor(10.0f, 5.0f), UIMath::SpringFactor(10.0f, 1.0f));
    EXPECT_GT(UIMath::SpringFactor(10.0f, 0.1f), 0.0f);
    // One-millisecond steps: two half frames make one whole.
    EXPECT_FLOAT_EQ(UIMath::SpringTowards(UIMath::SpringTowards(0.0f, 1.0f, 8.0f, 0.05f), 1.0f, 8.0f, 0.05f),
                    UIMath::SpringTowards(0.0f, 1.0f, 8.0f, 0.1f));

    // Halves go to the even neighbour: 0.5 to 0, 1.5 to 2 and -2.5 to -2. Rounding away from zero
    // would give 1, 2 and -3.
    const Vector3 rounded = UITools::RoundVector(Vector3{0.5f, 1.5f, -2.5f});
    EXPECT_EQ(rounded.x, 0.0f);
    EXPECT_EQ(rounded.y, 2.0f);
    EXPECT_EQ(rounded.z, -2.0f);
    const Vector3 other = UITools::RoundVector(Vector3{2.4f, -0.6f, 3.5f});
    EXPECT_EQ(other.x, 2.0f);
    EXPECT_EQ(other.y, -1.0f);
    EXPECT_EQ(other.z, 4.0f);

    // Converting each of the nine pivots to an offset and back must return the same pivot.
    for (int32_t p = 0; p < 9; ++p)
        EXPECT_EQ(static_cast<int32_t>(UIMath::OffsetToPivot(UIMath::PivotToOffset(static_cast<UIWidgetPivot>(p)))), p);
    // An offset need not be a pivot's exact point, and a pivot value one past the last gives an x
    // of 0.
    EXPECT_EQ(UIMath::OffsetToPivot(Vector2{0.25f, 0.3f}), UIWidgetPivot::Center);
    EXPECT_EQ(UIMath::PivotToOffset(static_cast<UIWidgetPivot>(9)).x, 0.0f);
}

TEST_F(UIToolsUtilityTest, NormalizeAngleEndsForEveryInput)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        // Both 180 and -180 are kept as they are, so the range is closed at each end and 540 ends
        // at 180 while -540 ends at -180. Others lose whole turns: -1000 + 3 x 360 = 80, and 3.6e9
        // is exactly ten million turns. Infinity and NaN give 0.
        float angle;
        float normalized;
    } kCases[] = {{180.0f, 180.0f}, {-180.0f, -180.0f}, {190.0f, -170.0f}, {-190.0f, 170.0f},
                  {540.0f, 180.0f}, {-540.0f, -180.0f}, {720.5f, 0.5f},    {-1000.0f, 80.0f},
                  {3.6e9f, 0.0f},   {inf, 0.0f},        {-inf, 0.0f},      {std::nanf(""), 0.0f}};
    for (const auto& c : kCases)
        EXPECT_EQ(UIMath::NormalizeAngle(c.angle), c.normalized) << c.angle;
    // At this size a float does not change when 360 is taken away, so a loop of single turns would
    // run forever. Only the range of the result is checked.
    for (float huge : {1e30f, -1e30f, std::numeric_limits<float>::max()})
    {
        const float normalized = UIMath::NormalizeAngle(huge);
        EXPECT_TRUE(normalized >= -180.0f && normalized <= 180.0f) << huge << " -> " << normalized;
    }
    // The plain stepping loop serves as the reference for ordinary angles. Steps of 0.75 are exact
    // in binary, so no rounding error builds up and the results can be compared for equality.
    for (float angle = -900.0f; angle <= 900.0f; angle += 0.75f)
    {
        float stepped = angle;
        while (stepped > 180.0f)
            stepped -= 360.0f;
        while (stepped < -180.0f)
            stepped += 360.0f;
        EXPECT_EQ(UIMath::NormalizeAngle(angle), stepped) << angle;
    }
    // Scripts reach it through turning: a target of no number is no turn.
    EXPECT_EQ(UIMath::TurnTowards(10.0f, inf, 5.0f), 10.0f);
    EXPECT_EQ(UIMath::TurnTowards(10.0f, std::nanf(""), 5.0f), 10.0f);
    // What remains of 1e30 after whole turns may point either way, so both signs are accepted, but
    // the turn must still be held to the step of 5.
    const float far = UIMath::TurnTowards(0.0f, 1e30f, 5.0f);
    EXPECT_TRUE(far == 5.0f || far == -5.0f) << far;
}

TEST_F(UIToolsUtilityTest, DampVelocityStaysFiniteAtBothEndsOfTheStrength)
{
    // No damping: the formula's limit, step = v x ms x 0.06, velocity kept.
    Vector3 v{1.0f, -2.0f, 0.0f};
    // The velocity is passed by reference and updated, while the return value is the distance
    // moved. Here 1 x 500 ms x 0.06 = 30, and -2 gives -60.
    const Vector3 step = UIMath::DampVelocity(v, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(step.x, 30.0f);
    EXPECT_FLOAT_EQ(step.y, -60.0f);
    EXPECT_EQ(v.x, 1.0f);
    // Between the ends the step approaches the limit continuously.
    Vector3 slight{1.0f, 0.0f, 0.0f};
    EXPECT_NEAR(UIMath::DampVelocity(slight, 0.001f, 0.5f).x, 30.0f, 0.01f);
    // Strength 1000 and above: no logarithm of zero or less.
    for (float strength : {1000.0f, 5000.0f})
    {
        // Made anew for each strength, because the call writes the damped velocity back into it.
        // What is left must be practically zero.
        Vector3 fast{3.0f, 0.0f, 0.0f};
        const Vector3 s = UIMath::DampVelocity(fast, strength, 0.1f);
        EXPECT_TRUE(std::isfinite(s.x)) << strength;
        EXPECT_TRUE(std::isfinite(fast.x)) << strength;
        EXPECT_LT(std::fabs(fast.x), 1e-6f) << strength;
    }
    // Ordinary damping slows and moves in the velocity's direction.
    Vector2 v2{10.0f, 0.0f};
    const Vector2 s2 = UIMath::DampVelocity2(v2, 9.0f, 0.016f);
    EXPECT_GT(s2.x, 0.0f);
    EXPECT_LT(v2.x, 10.0f);
}

TEST_F(UIToolsUtilityTest, PremultiplyAndLinearColours)
{
    // Red, green and blue are multiplied by alpha, as 0.2 x 0.5 = 0.1, and alpha itself stays.
    // With an alpha of 1 the colour comes back unchanged.
    const Color p = UITools::PremultiplyAlpha(Color{1.0f, 0.5f, 0.2f, 0.5f});
    EXPECT_FLOAT_EQ(p.r, 0.5f);
    EXPECT_FLOAT_EQ(p.g, 0.25f);
    EXPECT_FLOAT_EQ(p.b, 0.1f);
    EXPECT_FLOAT_EQ(p.a, 0.5f);
    const Color opaque = UITools::PremultiplyAlpha(Color{0.3f, 0.4f, 0.5f, 1.0f});
    EXPECT_EQ(opaque.r, 0.3f);

    // The colour space is read from the player settings once, then kept.
    PlayerSettings* player = CreateObject<PlayerSettings>();
    SetManagerPtrInContext(kPlayerSettings, player);
    const Color half{0.5f, 0.5f, 0.5f, 0.5f};
    UITools::EnsureInitialized();
    // -1 marks the colour space as not read yet, so the next conversion asks the player settings
    // installed above.
    UITools::colorSpace = -1;
    player->m_ActiveColorSpace = 0;
    const Color gamma = UITools::ToLinearColor(half);
    EXPECT_EQ(UITools::colorSpace, 0);
    EXPECT_EQ(gamma.r, 0.5f);
    EXPECT_EQ(gamma.a, 0.5f);
    // The setting now says linear, but the kept value 0 still decides, so the colour passes
    // through unchanged until the mark is set back to -1.
    player->m_ActiveColorSpace = 1;
    EXPECT_EQ(UITools::ToLinearColor(half).r, 0.5f) << "read once per run";

    // A linear project converts all four components, alpha included.
    UITools::colorSpace = -1;
    const Color linear = UITools::ToLinearColor(half);
    EXPECT_EQ(UITools::colorSpace, 1);
    const float expected = DazazEngine::Mathf::GammaToLinearSpace(0.5f);
    // Makes sure the conversion really changes 0.5; otherwise the checks below would also pass for
    // a colour left alone.
    EXPECT_LT(expected, 0.5f);
    EXPECT_FLOAT_EQ(linear.r, expected);
    EXPECT_FLOAT_EQ(linear.b, expected);
    EXPECT_FLOAT_EQ(linear.a, expected);
    // Clears the kept value so later tests do not inherit the linear setting. The manager entry is
    // emptied before the object is deleted, so the table does not point at freed memory.
    UITools::colorSpace = -1;
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    ::Object::Delete(player);
}

TEST_F(UIToolsUtilityTest, SnapToPixelsRoundsBelowAndSparesRoots)
{
    GameObject* top = MakeObject("top");
    GameObject* child = MakeObject("child", top);
    Add<RecordingWidget>(top);
    Add<RecordingWidget>(child);
    // Scale is rounded as well as position, with halves going to even, so 0.5 becomes 0. The
    // child's 1.5 and 2.4 both become 2, and the log shows the parent handled before the child.
    top->get_transform()->TransformSetLocalScale(Vector3{0.5f, 1.0f, 1.0f});
    child->get_transform()->TransformSetLocalPosition(Vector3{1.5f, 2.4f, 0.0f});
    UITools::SnapToPixels(top->get_transform());
    EXPECT_EQ(top->get_transform()->TransformGetLocalScale().x, 0.0f);
    EXPECT_EQ(child->get_transform()->TransformGetLocalPosition().x, 2.0f);
    EXPECT_EQ(child->get_transform()->TransformGetLocalPosition().y, 2.0f);
    EXPECT_EQ(JoinedLog(), "pixel:top,pixel:child");

    // An object with a UIRoot keeps its own scale of 0.5, but the walk still goes on below it,
    // where 0.7 becomes 1.
    GameObject* rooted = MakeObject("rooted");
    Add<UIRoot>(rooted);
    GameObject* below = MakeObject("below", rooted);
    rooted->get_transform()->TransformSetLocalScale(Vector3{0.5f, 1.0f, 1.0f});
    below->get_transform()->TransformSetLocalPosition(Vector3{0.7f, 0.0f, 0.0f});
    UITools::SnapToPixels(rooted->get_transform());
    EXPECT_EQ(rooted->get_transform()->TransformGetLocalScale().x, 0.5f);
    EXPECT_EQ(below->get_transform()->TransformGetLocalPosition().x, 1.0f);
}

TEST_F(UIToolsUtilityTest, ForceDrawCallsNowRunsTheHandlersOfWidgetsAndPanels)
{
    GameObject* root = MakeObject("root");
    Add<HandlerWidget>(root);
    GameObject* child = MakeObject("child", root);
    Add<HandlerPanel>(child);
    Add<RecordingWidget>(child);
    // The expected log fixes the order: the start handlers of widgets and panels all run before
    // the first update, and the panel's late handler comes last. The root's widget goes ahead of
    // the child's panel within each phase.
    UITools::ForceDrawCallsNow(root);
    EXPECT_EQ(JoinedLog(),
              "widget start:root,panel:child,panel:child,panel start:child,widget update:root,panel update:child,"
              "panel late:child");
    // A null root is reported as a managed exception, not quietly ignored.
    EXPECT_THROW(UITools::ForceDrawCallsNow(nullptr), ro2ded::ManagedException);
}
} // namespace ui_tools_utility_tests
