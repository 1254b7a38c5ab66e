// Widget and label sizes, spacings and overflow widths read from a stored
// scene keep the ranges scripts are held to: a value outside is named in
// one line with its range and replaced by the member's default, or clamped
// where the label clamps it (the font size).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/scripting/StoredFieldRules.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "platform/ro2ded/StoredFieldRule.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/HostileValueTable.h"

namespace ui_stored_sizes_tests
{
// The managed fields of a widget as a scene stores them.
template <typename W> struct WidgetFields
{
    // Not owned. The same wrapper serves both directions: it points at the filled widget while
    // writing and at the fresh one while reading, so both sides go through one Transfer.
    W* widget;
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <class T> void Transfer(T& transfer)
    {
        // The class comes from the template argument and not from the object, so W has to be the
        // class whose stored fields are wanted: UISprite for a fill amount, UILabel for label
        // members and for those it inherits from UIWidget.
        TransferScriptingObject(transfer, widget, ro2ded::ClassOf<W>(), nullptr);
    }
};

// Turns one stored value into one read value. The helpers below return functions from double to
// double, which the rows of the table call with the value to store and compare with the number
// that comes back. Each call adds two new objects, so no row sees what an earlier one left in a
// widget.
class StoredSizesTest : public uitoolkit_test_support::ToolkitWorldTest
{
protected:
    // A widget stored with one member set by `store`, read into a fresh one
    // by the plain reader or by its stored layout; the fresh widget.
    template <typename W = UILabel> W* RoundTrip(const std::function<void(W*)>& store, bool withTree)
    {
        W* source = Add<W>(MakeObject("stored"));
        // Runs before anything is written and sets the fields directly, so a value out of range
        // reaches the bytes as it is and the reader is the one that has to deal with it.
        store(source);
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        {
            MemoryCacheWriter cache(bytes);
            BinaryWriteTransfer transfer(kDontInvokeScriptCallbacks);
            transfer.GetWriter().Init(cache);
            WidgetFields<W> root{source};
            transfer.TransferRoot(root);
            // Has to come before the scope closes: the writer finishes into the cache while the
            // cache still exists, and the bytes are complete once both are gone.
            transfer.GetWriter().CompleteWriting();
        }
        // A second, untouched widget takes the values. Reading back into the source would prove
        // nothing, as it already holds what was stored.
        W* copy = Add<W>(MakeObject("read"));
        WidgetFields<W> root{copy};
        MemoryCacheReader cache(bytes);
        if (withTree)
        {
            TypeTree tree;
            // The layout is generated from the source through the same Transfer that wrote the
            // bytes, so it describes exactly this data. It must be ready before SetupReadTransfer,
            // which takes its root.
            WidgetFields<W> layout{source};
            GenerateTypeTree(layout, tree, 0);
            TypeTreeReadTransfer transfer;
            transfer.SetupReadTransfer(tree.Root(), 0, kDontInvokeScriptCallbacks, kMemTempAlloc);
            transfer.GetReader().Init(cache, 0, bytes.size());
            transfer.TransferRoot(root);
            transfer.GetReader().End();
        }
        else
        {
            // No layout is given here: the fields are taken in the order Transfer visits them,
            // which matches the writing order because both use WidgetFields of the same W.
            BinaryReadTransfer transfer(kDontInvokeScriptCallbacks);
            transfer.GetReader().Init(cache, 0, bytes.size());
            transfer.TransferRoot(root);
            transfer.GetReader().End();
        }
        return copy;
    }

    // A row's round trip over one member.
    template <typename T> std::function<double(double)> Member(T UILabel::*member, bool withTree)
    {
        // Captures the fixture by pointer, so the returned function must not outlive the running
        // test. The member pointer and the flag are copied.
        return [this, member, withTree](double value)
        {
            // The table holds doubles, and the cast brings them to the member's own type. An int
            // member needs a value that fits an int, such as -2147483648; NaN, infinities and 1e30
            // belong in rows of float members, since converting them to int is undefined.
            UILabel* read =
                RoundTrip<UILabel>([&](UILabel* label) { label->*member = static_cast<T>(value); }, withTree);
            return static_cast<double>(read->*member);
        };
    }
    // Separate from Member because &UIWidget::width has the type of a pointer to a UIWidget
    // member, and template deduction does not convert that to a UILabel one. It still applies to a
    // label, which derives from UIWidget.
    template <typename T> std::function<double(double)> WidgetMember(T UIWidget::*member, bool withTree)
    {
        return [this, member, withTree](double value)
        {
            UILabel* read =
                RoundTrip<UILabel>([&](UILabel* label) { label->*member = static_cast<T>(value); }, withTree);
            return static_cast<double>(read->*member);
        };
    }
    // A sprite's stored fill amount, read back.
    std::function<double(double)> FillAmount(bool withTree)
    {
        return [this, withTree](double value)
        {
            UISprite* read =
                RoundTrip<UISprite>([&](UISprite* sprite) { sprite->fillAmount = float(value); }, withTree);
            return double(read->fillAmount);
        };
    }
    // The effect offset's first component, stored as (value, 1).
    std::function<double(double)> EffectOffsetX(bool withTree)
    {
        return [this, withTree](double value)
        {
            UILabel* read = RoundTrip<UILabel>(
                [&](UILabel* label) {
                    label->mEffectOffset = DazazEngine::Vector2{float(value), 1.0f};
                },
                withTree);
            // Holds whether the offset is kept or replaced: the stored second component is 1, and
            // so is that of the default (1, 1).
            EXPECT_EQ(1.0f, read->mEffectOffset.y);
            return double(read->mEffectOffset.x);
        };
    }
};

TEST_F(StoredSizesTest, StoredSizesOutsideTheirRangesTakeTheDefaultOrTheClampWithALine)
{
    using namespace hostile_values;
    // Both ways of reading must give the same values and the same lines, so the whole table runs
    // once for each.
    for (bool withTree : {false, true})
    {
        SCOPED_TRACE(withTree ? "type tree" : "binary");
        // A row gives the member, the value stored, the end of the expected line, the number read
        // back and the round trip. Width -1 comes back as 100, the default, where a clamp would
        // give 0. Font size clamps to the nearer end: 100000 gives 256 and -4 gives 0. Fill amount
        // clamps too, -0.5 giving 0, but NaN has no nearer end and takes the default 1.
        ExpectStoredRepaired({
            {"width", -1, "-1 is not in [0, 1.8446742974197924e+19]; 100 is used", 100,
             WidgetMember(&UIWidget::width, withTree)},
            {"height", kIntMin, "-2147483648 is not in [0, 1.8446742974197924e+19]; 100 is used", 100,
             WidgetMember(&UIWidget::height, withTree)},
            {"aspectRatio", 1e30, "1e+30 is not in [0, 1.8446743e+19]; 1 is used", 1,
             WidgetMember(&UIWidget::aspectRatio, withTree)},
            {"aspectRatio", kNaN, "nan is not in [0, 1.8446743e+19]; 1 is used", 1,
             WidgetMember(&UIWidget::aspectRatio, withTree)},
            {"mFontSize", 100000, "100000 is not in [0, 256]; 256 is used", 256, Member(&UILabel::mFontSize, withTree)},
            {"mFontSize", -4, "-4 is not in [0, 256]; 0 is used", 0, Member(&UILabel::mFontSize, withTree)},
            {"mSpacingX", kIntMin, "-2147483648 is not in [-1.07374176e+09, 1.07374176e+09]; 0 is used", 0,
             Member(&UILabel::mSpacingX, withTree)},
            {"mSpacingY", kIntMax, "2147483647 is not in [-1.07374176e+09, 1.07374176e+09]; 0 is used", 0,
             Member(&UILabel::mSpacingY, withTree)},
            {"mFloatSpacingX", 1e30, "1e+30 is not in [-1.07374176e+09, 1.07374176e+09]; 0 is used", 0,
             Member(&UILabel::mFloatSpacingX, withTree)},
            {"mFloatSpacingY", -kInf, "-inf is not in [-1.07374176e+09, 1.07374176e+09]; 0 is used", 0,
             Member(&UILabel::mFloatSpacingY, withTree)},
            {"mOverflowWidth", -1, "-1 is not in [0, 1.8446742974197924e+19]; 0 is used", 0,
             Member(&UILabel::mOverflowWidth, withTree)},
            {"mEffectOffset", 2e9,
             "(2e+09, 1) is not in [-1.07374176e+09, 1.07374176e+09] in every component; (1, 1) is used", 1,
             EffectOffsetX(withTree)},
            {"fillAmount", 7, "7 is not in [0, 1]; 1 is used", 1, FillAmount(withTree)},
            {"fillAmount", -0.5, "-0.5 is not in [0, 1]; 0 is used", 0, FillAmount(withTree)},
            {"fillAmount", kNaN, "nan is not in [0, 1]; 1 is used", 1, FillAmount(withTree)},
        });
    }

    // Values inside the ranges are read as stored, without a word: content
    // millions of pixels long is the file's.
    LogCapture log;
    UILabel* read = RoundTrip<UILabel>(
        [](UILabel* label)
        {
            label->width = 320;
            label->height = 2500000;
            // Exactly the upper bound, which is part of the range and so must pass without a line.
            label->mFontSize = 256;
            label->mSpacingX = -2000000;
            label->mFloatSpacingY = 2.5f;
            label->mOverflowWidth = 3000000;
            label->mEffectOffset = DazazEngine::Vector2{-2.0f, 3.0f};
        },
        false);
    EXPECT_EQ(320, read->width);
    EXPECT_EQ(2500000, read->height);
    EXPECT_EQ(256, read->mFontSize);
    EXPECT_EQ(-2000000, read->mSpacingX);
    EXPECT_EQ(2.5f, read->mFloatSpacingY);
    EXPECT_EQ(3000000, read->mOverflowWidth);
    EXPECT_EQ(-2.0f, read->mEffectOffset.x);
    // The text of the first message is evaluated only when the check fails, so indexing the list
    // is never reached while it is empty.
    EXPECT_TRUE(log.messages.empty()) << log.messages[0].text;
}

// The managed fields of a panel as a scene stores them.
struct PanelFields
{
    UIPanel* panel;
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <class T> void Transfer(T& transfer)
    {
        TransferScriptingObject(transfer, panel, ro2ded::ClassOf<UIPanel>(), nullptr);
    }
};

// A stored clip region that is not finite is refused as a script's is (the
// region reaches every draw call's clip range): one line, and the panel keeps
// its default region whole; any finite region is the file's.
TEST_F(StoredSizesTest, AStoredClipRegionThatIsNotFiniteKeepsThePanelsDefaultWithALine)
{
    using namespace hostile_values;
    // Takes the reading mode first and returns the function a row calls, the same shape as the
    // fixture's helpers.
    auto roundTrip = [](bool withTree)
    {
        return [withTree](double value)
        {
            UIPanel* source = Add<UIPanel>(MakeObject("stored"));
            // The tested value goes into the second component; the other three are finite. The
            // width 1e9 differs from the default's 300, which lets the check below tell a kept
            // region from a replaced one.
            source->mClipRegion = DazazEngine::Vector4{0.0f, float(value), 1e9f, 20.0f};
            dynamic_array<UInt8> bytes(kMemTempAlloc);
            {
                MemoryCacheWriter cache(bytes);
                BinaryWriteTransfer transfer(kDontInvokeScriptCallbacks);
                transfer.GetWriter().Init(cache);
                PanelFields root{source};
                transfer.TransferRoot(root);
                transfer.GetWriter().CompleteWriting();
            }
            UIPanel* copy = Add<UIPanel>(MakeObject("read"));
            PanelFields root{copy};
            MemoryCacheReader cache(bytes);
            if (withTree)
            {
                TypeTree tree;
                PanelFields layout{source};
                GenerateTypeTree(layout, tree, 0);
                TypeTreeReadTransfer transfer;
                transfer.SetupReadTransfer(tree.Root(), 0, kDontInvokeScriptCallbacks, kMemTempAlloc);
                transfer.GetReader().Init(cache, 0, bytes.size());
                transfer.TransferRoot(root);
                transfer.GetReader().End();
            }
            else
            {
                BinaryReadTransfer transfer(kDontInvokeScriptCallbacks);
                transfer.GetReader().Init(cache, 0, bytes.size());
                transfer.TransferRoot(root);
                transfer.GetReader().End();
            }
            // Shows that the region is replaced as a whole: with a NaN stored, z reads 300 and w
            // must then be 200, not the stored 20. With a finite value z stays 1e9 and w must be
            // 20.
            EXPECT_EQ(copy->mClipRegion.z == 300.0f ? 200.0f : 20.0f, copy->mClipRegion.w);
            return double(copy->mClipRegion.y);
        };
    };
    for (bool withTree : {false, true})
    {
        SCOPED_TRACE(withTree ? "type tree" : "binary");
        ExpectStoredRepaired({
            {"mClipRegion", kNaN, "(0, nan, 1e+09, 20) is not finite; (0, 0, 300, 200) is used", 0,
             roundTrip(withTree)},
            {"mClipRegion", -kInf, "(0, -inf, 1e+09, 20) is not finite; (0, 0, 300, 200) is used", 0,
             roundTrip(withTree)},
        });
        LogCapture log;
        // Close to the lowest finite float, yet still finite, so it must come back unchanged.
        // Narrowing the result to float makes the comparison exact.
        EXPECT_EQ(-3e38f, float(roundTrip(withTree)(-3e38)));
        EXPECT_TRUE(log.messages.empty());
    }
}

// The ranges are declarations of the classes' registrations, kept in their
// field records where the readers take them: reading a registration (to
// list, to find statics, to build) declares nothing by name.
TEST_F(StoredSizesTest, TheRangesLiveInTheFieldRecordsAndNothingIsDeclaredByName)
{
    // Each row names the class that is asked for the field, so width is looked up on UIWidget and
    // fillAmount on UISpriteBase, although the tests above read them through a label and a sprite.
    // For the clip region the largest finite float as maximum is what rules out infinities.
    const struct
    {
        RuntimeClass* klass;
        const char* field;
        double max;
        bool clamp;
    } cases[] = {
        {ro2ded::ClassOf<UILabel>(), "mFontSize", 256, true},
        {ro2ded::ClassOf<UILabel>(), "mOverflowWidth", ValueLimit::kWorld, false},
        {ro2ded::ClassOf<UIWidget>(), "width", ValueLimit::kWorld, false},
        {ro2ded::ClassOf<UIWidget>(), "aspectRatio", ValueLimit::kWorld, false},
        {ro2ded::ClassOf<UISpriteBase>(), "fillAmount", 1, true},
        {ro2ded::ClassOf<UIPanel>(), "mClipRegion", std::numeric_limits<float>::max(), false},
    };
    for (const auto& c : cases)
    {
        const ro2ded::FieldInfo* field = ro2ded::FindField(c.klass, c.field);
        // The two assertions stop the test before a null pointer is followed in the checks below
        // them.
        ASSERT_NE(nullptr, field) << c.field;
        ASSERT_NE(nullptr, field->storedRule) << c.field;
        EXPECT_EQ(c.max, field->storedRule->max) << c.field;
        EXPECT_EQ(c.clamp, field->storedRule->clamp) << c.field;
        // Asked after the class and its field have been looked up, so it also shows that those
        // lookups left no rule behind under the class and field names.
        EXPECT_EQ(nullptr, FindStoredFieldRule(c.klass->name, c.field)) << c.field;
    }
    // A field without a rule has none.
    EXPECT_EQ(nullptr, ro2ded::FindField(ro2ded::ClassOf<UILabel>(), "mText")->storedRule);
}

} // namespace ui_stored_sizes_tests
