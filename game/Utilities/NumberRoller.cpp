/*
 * Turns an old and a new value into columns of digits and sets up a tween per column that scrolls
 * between them. Play runs three steps in a fixed order: Prepare makes the padded digit strings and
 * measures one digit, Layout matches the grid's columns to them and collects the tweens, and
 * Animate writes the strips and sets distances and times. Rebuild repeats the last two with the
 * stored digits, so it needs an earlier Play. The tweens stay disabled until Replay.
 */
#include "game/Utilities/NumberRoller.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "managed/engine/Component.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/UIToolkit/TweenPosition.h"
#include "plugins/UIToolkit/UIGrid.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

namespace number_roller
{
// Widened before the sign is dropped, because the absolute value of the lowest int32_t doesn't fit
// in 32 bits. -42 gives "42".
std::string AbsoluteDigits(int32_t v)
{
    return std::to_string(std::llabs(static_cast<long long>(v)));
}

// Keeps the horizontal side and moves the anchor to the bottom edge. A strip then grows upwards,
// with its last line, the old digit, resting where the column stands.
UIWidgetPivot BottomPivotOf(UIWidgetPivot p)
{
    switch (p)
    {
    case UIWidgetPivot::TopLeft:
    case UIWidgetPivot::Left:
    case UIWidgetPivot::BottomLeft:
        return UIWidgetPivot::BottomLeft;
    case UIWidgetPivot::TopRight:
    case UIWidgetPivot::Right:
    case UIWidgetPivot::BottomRight:
        return UIWidgetPivot::BottomRight;
    default:
        return UIWidgetPivot::Bottom;
    }
}
} // namespace number_roller

NumberRoller::NumberRoller(UIGrid* grid_) : grid(grid_), tweens(ro2ded::New<TweenList>()) {}

void NumberRoller::Play(NumberRollerStyle* style_, int32_t oldValue_, int32_t newValue_)
{
    style = style_;
    oldValue = oldValue_;
    newValue = newValue_;
    Prepare();
    Layout();
    Animate();
}

void NumberRoller::Rebuild()
{
    Layout();
    Animate();
}

void NumberRoller::Replay()
{
    for (int32_t i = 0; i < tweens->get_Count(); ++i)
    {
        TweenPosition* tween = tweens->get_Item(i);
        tween->set_enabled(true);
        tween->ResetToBeginning();
    }
}

// Both strings end up equally long through leading zeros, so one index addresses the same decimal
// place in each: 950 to 1200 gives "0950" and "1200". lengthChange is 0 for equal lengths, 1 when
// the new value is shorter and 2 when it is longer.
void NumberRoller::Prepare()
{
    ro2ded::NullCheck(style);
    std::string s1 = number_roller::AbsoluteDigits(oldValue);
    std::string s2 = number_roller::AbsoluteDigits(newValue);
    lengthChange = s1.size() == s2.size() ? 0 : (s2.size() < s1.size() ? 1 : 2);
    const size_t n = std::max(s1.size(), s2.size());
    s1.insert(0, n - s1.size(), '0');
    s2.insert(0, n - s2.size(), '0');
    oldDigits = System::String::New(s1.c_str());
    newDigits = System::String::New(s2.c_str());

    UILabel* label = style->templateLabel;
    ro2ded::NullCheck(label);
    System::String* text = label->get_text();
    const int32_t spacing = label->get_spacingY();
    // The template briefly holds a single digit to be measured, then gets its own text and spacing
    // back.
    label->set_text(System::String::New(kSampleText));
    digitHeight = label->get_height();
    label->set_text(text);
    label->set_spacingY(spacing);
}

void NumberRoller::Layout()
{
    ro2ded::NullCheck(grid);
    tweens->Clear();
    const int32_t n = oldDigits != nullptr ? oldDigits->get_Length() : 0;
    GameObject* gridObject = grid->get_gameObject();
    const int32_t children = grid->GetChildList()->get_Count();
    const int32_t count = std::max(n, children);
    for (int32_t i = 0; i < count; ++i)
    {
        if (i < n)
        {
            // The child list is read again on each pass because the copy made here extends it.
            // Children already in the grid must carry a TweenPosition, as one is added to new
            // copies alone.
            if (i >= grid->GetChildList()->get_Count())
            {
                GameObject* made = UITools::InstantiateChild(gridObject, style->templateLabel->get_gameObject());
                made->AddComponent<TweenPosition>();
            }
            GameObject* column = grid->GetChild(i)->get_gameObject();
            column->SetActive(true);
            TweenPosition* tween = column->GetComponent<TweenPosition>();
            tween->set_enabled(false);
            tweens->Add(tween);
        }
        else
        {
            grid->GetChild(i)->get_gameObject()->SetActive(false);
        }
    }
    if (lengthChange == 1)
    {
        const int32_t d = static_cast<int32_t>(std::to_string(oldValue).size()) -
                          static_cast<int32_t>(std::to_string(newValue).size());
        const int32_t total = grid->GetChildList()->get_Count();
        for (int32_t k = std::max(0, total - d); d > 0 && k < total; ++k)
            grid->GetChild(k)->get_gameObject()->SetActive(false);
    }
    grid->set_enabled(true);
    grid->Reposition();
}

void NumberRoller::Animate()
{
    // A rebuild before the first roll has no digits: a null reference for
    // the caller, not a crash.
    const int32_t n = ro2ded::NullCheck(oldDigits)->get_Length();
    UILabel* templateLabel = style->templateLabel;
    int32_t first = -1;
    int32_t rolling = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        UILabel* label = grid->GetChild(i)->get_gameObject()->GetComponent<UILabel>();
        const char16_t oldDigit = oldDigits->get_Chars(i);
        const char16_t newDigit = newDigits->get_Chars(i);
        const char16_t shown[] = {oldDigit};
        // Columns before the first change keep this single digit, which is the same in both
        // values.
        label->set_text(System::String::New(shown, 1));
        label->set_bitmapFont(templateLabel->get_bitmapFont());
        label->set_fontSize(templateLabel->get_fontSize());
        label->set_overflowMethod(UILabelOverflow::GrowHeight);
        label->set_spacingY(style->lineSpacing);
        label->set_pivot(number_roller::BottomPivotOf(label->get_pivot()));
        const int32_t o = oldDigit - u'0';
        const int32_t w = newDigit - u'0';
        if (o != w && first < 0)
            first = i;
        // From the first change on, unchanged digits roll too: 1234 to 1334 leaves column 0 still
        // and rolls columns 1 to 3, the equal ones through a full turn.
        if (first < 0)
            continue;
        ++rolling;
        System::String* strip = DigitSequence(o, w);
        const int32_t length = strip->get_Length();
        if (lengthChange == 2 && rolling == n && strip->get_Chars(length - 1) == kPaddingDigit)
            strip = System::String::Concat(strip->Substring(0, length - 1), System::String::New(u" ", 1));
        // Lengthens a short roll when the leading column stands still. From 4 to 2 the strip is
        // "234"; adding "5678901234" gives 13 digits that still start with the new digit and end
        // with the old one.
        if (first != 0 && strip->get_Length() <= kShortStrip)
            strip = System::String::Concat(strip, DigitSequence(o, (o + 1) % 10));
        label->set_text(strip);
    }
    // Must come before the loop below, which takes each column's x from its position.
    grid->Reposition();
    // No digit changes: nothing rolls, and an untouched tween would move
    // its column to the origin when replayed.
    if (rolling == 0)
    {
        tweens->Clear();
        return;
    }
    // Higher columns start earlier and run longer, so all end together at b + d * n. With rollTime
    // 1 and four of four columns rolling, b is 0.4 and d 0.05: column 0 waits 0.2 and runs 0.4,
    // column 3 waits 0.05 and runs 0.55, and both end at 0.6. The return above keeps rolling from
    // being zero here.
    const float b = style->rollTime * 0.4f;
    const float d = b / static_cast<float>(rolling) * 0.5f;
    for (int32_t k = 0; k < tweens->get_Count(); ++k)
    {
        TweenPosition* tween = tweens->get_Item(k);
        Transform* column = grid->GetChild(k);
        UILabel* label = column->get_gameObject()->GetComponent<UILabel>();
        const float x = column->TransformGetLocalPosition().x;
        tween->from = Vector3{x, 0.0f, 0.0f};
        // Moves the column down by all lines but one, which brings the strip's top line, the new
        // digit, to where the old one was. A digit 20 high and a strip 180 high give -160.
        tween->to = Vector3{x, static_cast<float>(digitHeight - label->get_height()), 0.0f};
        tween->duration = b + d * static_cast<float>(k);
        tween->delay = d * static_cast<float>(n - k);
    }
}

System::String* NumberRoller::DigitSequence(int32_t a, int32_t b)
{
    std::u16string digits;
    int32_t digit = b;
    // Tests after the first step, so equal digits go all the way round: 3 and 3 give
    // "34567890123", while a = 4 and b = 2 give "234".
    do
    {
        digits.push_back(static_cast<char16_t>(u'0' + digit));
        digit = (digit + 1) % 10;
    } while (digit != a);
    digits.push_back(static_cast<char16_t>(u'0' + a));
    return System::String::New(digits.data(), static_cast<int32_t>(digits.size()));
}

void NumberRollerStyle::DefineClass(ro2ded::ClassBuilder<NumberRollerStyle>& c)
{
    c.Name("Assembly-CSharp.dll", "", "NumberRollerStyle")
        .Constructor<>()
        .Field("templateLabel", &NumberRollerStyle::templateLabel)
        .Field("lineSpacing", &NumberRollerStyle::lineSpacing)
        .Field("rollTime", &NumberRollerStyle::rollTime);
}

void NumberRoller::DefineClass(ro2ded::ClassBuilder<NumberRoller>& c)
{
    c.Name("Assembly-CSharp.dll", "", "NumberRoller")
        .Constructor<UIGrid*>()
        .Field("grid", &NumberRoller::grid, ro2ded::kFieldPrivate)
        .Field("style", &NumberRoller::style, ro2ded::kFieldPrivate)
        .Field("oldValue", &NumberRoller::oldValue, ro2ded::kFieldPrivate)
        .Field("newValue", &NumberRoller::newValue, ro2ded::kFieldPrivate)
        .Field("digitHeight", &NumberRoller::digitHeight, ro2ded::kFieldPrivate)
        .Field("oldDigits", &NumberRoller::oldDigits, ro2ded::kFieldPrivate)
        .Field("newDigits", &NumberRoller::newDigits, ro2ded::kFieldPrivate)
        .Field("tweens", &NumberRoller::tweens, ro2ded::kFieldPrivate)
        .Field("lengthChange", &NumberRoller::lengthChange, ro2ded::kFieldPrivate)
        .Method("Play", &NumberRoller::Play)
        .Method("Rebuild", &NumberRoller::Rebuild)
        .Method("Replay", &NumberRoller::Replay)
        .Method("Prepare", &NumberRoller::Prepare)
        .Method("Layout", &NumberRoller::Layout)
        .Method("Animate", &NumberRoller::Animate)
        .Method("DigitSequence", &NumberRoller::DigitSequence);
}
