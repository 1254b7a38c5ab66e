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
#include "plugins/UIToolkit/UIWidget.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/HostileValueTable.h"

namespace ui_stored_sizes_tests
{
// The managed fields of a label as a scene stores them.
struct LabelFields
{
    UILabel* label;
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <class T> void Transfer(T& transfer)
    {
        TransferScriptingObject(transfer, label, ro2ded::ClassOf<UILabel>(), nullptr);
    }
};

class StoredSizesTest : public uitoolkit_test_support::ToolkitWorldTest
{
protected:
    // A label stored with one member set by `store`, read into a fresh label
    // by the plain reader or by its stored layout; the fresh label.
    UILabel* RoundTrip(const std::function<void(UILabel*)>& store, bool withTree)
    {
        UILabel* source = Add<UILabel>(MakeObject("stored"));
        store(source);
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        {
            MemoryCacheWriter cache(bytes);
            BinaryWriteTransfer transfer(kDontInvokeScriptCallbacks);
            transfer.GetWriter().Init(cache);
            LabelFields root{source};
            transfer.TransferRoot(root);
            transfer.GetWriter().CompleteWriting();
        }
        UILabel* copy = Add<UILabel>(MakeObject("read"));
        LabelFields root{copy};
        MemoryCacheReader cache(bytes);
        if (withTree)
        {
            TypeTree tree;
            LabelFields layout{source};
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
        return copy;
    }

    // A row's round trip over one member.
    template <typename T> std::function<double(double)> Member(T UILabel::*member, bool withTree)
    {
        return [this, member, withTree](double value)
        {
            UILabel* read = RoundTrip([&](UILabel* label) { label->*member = static_cast<T>(value); }, withTree);
            return static_cast<double>(read->*member);
        };
    }
    template <typename T> std::function<double(double)> WidgetMember(T UIWidget::*member, bool withTree)
    {
        return [this, member, withTree](double value)
        {
            UILabel* read = RoundTrip([&](UILabel* label) { label->*member = static_cast<T>(value); }, withTree);
            return static_cast<double>(read->*member);
        };
    }
    // The effect offset's first component, stored as (value, 1).
    std::function<double(double)> EffectOffsetX(bool withTree)
    {
        return [this, withTree](double value)
        {
            UILabel* read = RoundTrip(
                [&](UILabel* label) {
                    label->mEffectOffset = DazazEngine::Vector2{float(value), 1.0f};
                },
                withTree);
            EXPECT_EQ(1.0f, read->mEffectOffset.y);
            return double(read->mEffectOffset.x);
        };
    }
};

TEST_F(StoredSizesTest, StoredSizesOutsideTheirRangesTakeTheDefaultOrTheClampWithALine)
{
    using namespace hostile_values;
    for (bool withTree : {false, true})
    {
        SCOPED_TRACE(withTree ? "type tree" : "binary");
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
        });
    }

    // Values inside the ranges are read as stored, without a word: content
    // millions of pixels long is the file's.
    LogCapture log;
    UILabel* read = RoundTrip(
        [](UILabel* label)
        {
            label->width = 320;
            label->height = 2500000;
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
    EXPECT_TRUE(log.messages.empty()) << log.messages[0].text;
}
// The ranges are declarations of the classes' registrations, kept in their
// field records where the readers take them: reading a registration (to
// list, to find statics, to build) declares nothing by name.
TEST_F(StoredSizesTest, TheRangesLiveInTheFieldRecordsAndNothingIsDeclaredByName)
{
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
    };
    for (const auto& c : cases)
    {
        const ro2ded::FieldInfo* field = ro2ded::FindField(c.klass, c.field);
        ASSERT_NE(nullptr, field) << c.field;
        ASSERT_NE(nullptr, field->storedRule) << c.field;
        EXPECT_EQ(c.max, field->storedRule->max) << c.field;
        EXPECT_EQ(c.clamp, field->storedRule->clamp) << c.field;
        EXPECT_EQ(nullptr, FindStoredFieldRule(c.klass->name, c.field)) << c.field;
    }
    // A field without a rule has none.
    EXPECT_EQ(nullptr, ro2ded::FindField(ro2ded::ClassOf<UILabel>(), "mText")->storedRule);
}

} // namespace ui_stored_sizes_tests
