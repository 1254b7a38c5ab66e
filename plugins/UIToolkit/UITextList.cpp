/*
 * Keeps a capped history of paragraphs and shows in one label the slice of their wrapped lines
 * that a scroll value selects. Adding a paragraph or resizing the label wraps the whole history
 * again and recounts totalLines, while scrolling only picks another slice of the lines already
 * broken. Paragraph lists live in a static dictionary keyed by object name; the scroll value, line
 * count and last size belong to the component. With a scroll bar set, a new scroll value goes to
 * the bar and returns through its change callback. Text added before the label is valid is only
 * stored.
 */
#include "plugins/UIToolkit/UITextList.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/log/ValueContract.h"
#include "platform/ro2ded/System/Text/StringBuilder.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIProgressBar.h"
#include "plugins/UIToolkit/UISlider.h"
#include "plugins/UIToolkit/UIText.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Object;

namespace ui_text_list
{
// Nearest integer, exact halves to the even neighbour.
int32_t R(float v)
{
    // nearbyint follows the current rounding mode, so halves go to even while that mode is the
    // default: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int32_t>(std::nearbyint(v));
}

// Whole lines of lineHeight in height. A label whose lines have no height
// (font size and spacing 0) fits any number of them; the plain conversion of
// that infinite count would be undefined.
int32_t LinesThatFit(int32_t height, float lineHeight)
{
    // A height of 100 with lines of 22 gives floor(4.54) = 4; a line that fits only in part is not
    // counted.
    return SaturateToInt32(std::floor(static_cast<float>(height) / lineHeight));
}
} // namespace ui_text_list

System::ArrayOf<char16_t>* UITextList::DefaultSeparators()
{
    auto* a = System::ArrayOf<char16_t>::New(1);
    a->Data()[0] = u'\n';
    return a;
}

// Looks the list up by the object's name once and caches it, so a later rename does not switch to
// another history.
UITextList::ParagraphList* UITextList::get_paragraphs()
{
    if (paragraphList != nullptr)
        return paragraphList;
    if (history == nullptr)
        history = ro2ded::New<System::Collections::Generic::Dictionary<System::String*, ParagraphList*>>();
    System::String* name = get_gameObject()->get_name();
    // TryGetValue writes straight into the cache field. A null stored under the name counts as
    // absent, and set_Item can replace it where adding the key again would fail.
    if (!history->TryGetValue(name, paragraphList) || paragraphList == nullptr)
    {
        paragraphList = ro2ded::New<ParagraphList>();
        history->set_Item(name, paragraphList);
    }
    return paragraphList;
}

bool UITextList::get_isValid()
{
    return Object::ObjectToBool(textLabel) && textLabel->get_isValid();
}

void UITextList::set_scrollValue(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    // std::clamp lets a NaN through, and a NaN never equals scroll, so it needs its own test to
    // stay out of the line arithmetic.
    if (!get_isValid() || value == scroll || std::isnan(value))
        return;
    // With a bar, scroll is not written here; OnScrollBar copies the bar's value back when the bar
    // reports the change.
    if (Object::ObjectToBool(scrollBar))
        scrollBar->set_value(value);
    else
    {
        scroll = value;
        UpdateVisibleText();
    }
}

float UITextList::get_lineHeight()
{
    if (!Object::ObjectToBool(textLabel))
        return 20.0f;
    return static_cast<float>(textLabel->get_fontSize()) + (textLabel->get_useFloatSpacing()
                                                                ? textLabel->get_floatSpacingY()
                                                                : static_cast<float>(textLabel->get_spacingY()));
}

int32_t UITextList::get_scrollHeight()
{
    if (!get_isValid())
        return 0;
    const int32_t maxLines = ui_text_list::LinesThatFit(textLabel->get_height(), get_lineHeight());
    // Counts hidden lines, not height units: 30 lines with room for 8 give 22, and 5 lines give 0.
    // The subtraction is 64-bit because maxLines may be a saturated extreme.
    return static_cast<int32_t>(std::max<int64_t>(0, int64_t(totalLines) - int64_t(maxLines)));
}

void UITextList::Add(System::String* text)
{
    ParagraphList* list = get_paragraphs();
    Paragraph* p = nullptr;
    if (list->size < paragraphHistory)
        p = ro2ded::New<Paragraph>();
    else
    {
        // At the cap the oldest paragraph object is taken from the front and reused at the end
        // with the new text, so with a cap of 100 the 101st Add recycles the first.
        p = list->Get(0);
        list->RemoveAt(0);
    }
    p->text = text;
    list->Add(p);
    Rebuild();
}

void UITextList::Clear()
{
    get_paragraphs()->Clear();
    UpdateVisibleText();
}

void UITextList::OnScroll(float delta)
{
    const int32_t h = get_scrollHeight();
    // No hidden lines means nothing to scroll and would divide by zero. A delta of 0.1 with line
    // height 20 and 40 hidden lines lowers scroll by 0.05, which is two lines.
    if (h != 0)
        set_scrollValue(scroll - delta * get_lineHeight() / static_cast<float>(h));
}

void UITextList::OnDrag(DazazEngine::Vector2 delta)
{
    const int32_t h = get_scrollHeight();
    // The drag distance is first turned into lines: 40 units at line height 20 are 2 lines, or
    // 0.05 of 40 hidden ones.
    if (h != 0)
        set_scrollValue(scroll + (delta.y / get_lineHeight()) / static_cast<float>(h));
}

void UITextList::OnScrollBar()
{
    // Writes scroll directly, since set_scrollValue would hand the value to the bar again.
    scroll = ro2ded::NullCheck(UIProgressBar::current)->get_value();
    UpdateVisibleText();
}

void UITextList::Start()
{
    if (!Object::ObjectToBool(textLabel))
        textLabel = GetComponentInChildren<UILabel>();
    // Subscribed before the starting scroll value is set below, so that a change of the bar's
    // value can reach OnScrollBar.
    if (Object::ObjectToBool(scrollBar))
        EventDelegate::Add(scrollBar->onChange, EventDelegate::Callback::Create(this, &UITextList::OnScrollBar));
    // Without a label there is nothing to set up: the list shows nothing.
    if (!Object::ObjectToBool(textLabel))
        return;
    textLabel->set_overflowMethod(UILabelOverflow::ClipContent);
    if (style == Style::Chat)
    {
        textLabel->set_pivot(UIWidgetPivot::BottomLeft);
        // The end of the range shows the newest lines, in keeping with the bottom pivot.
        set_scrollValue(1.0f);
    }
    else
    {
        textLabel->set_pivot(UIWidgetPivot::TopLeft);
        set_scrollValue(0.0f);
    }
}

void UITextList::Update()
{
    // The last sizes start at 0, so the first Update with a valid label of nonzero size also
    // triggers a rebuild.
    if (get_isValid() && (textLabel->get_width() != lastWidth || textLabel->get_height() != lastHeight))
        Rebuild();
}

void UITextList::Rebuild()
{
    if (!get_isValid())
        return;
    lastWidth = textLabel->get_width();
    lastHeight = textLabel->get_height();
    textLabel->PushTextSettings();
    // Wrapping stops at wrapHeight, so a huge height lets long paragraphs break in full. Set after
    // the label's settings are pushed, so that these values are in force while wrapping.
    UIText::boxHeight = 1000000;
    UIText::wrapHeight = 1000000;
    ParagraphList* list = get_paragraphs();
    totalLines = 0;
    for (int32_t i = 0; i < list->size; ++i)
    {
        Paragraph* p = list->Get(i);
        System::String* broken = nullptr;
        // Colours are carried over line breaks, so a line still shows its colour when the lines
        // before it are scrolled away. An empty text is wrapped as one blank and still takes a
        // line.
        UIText::WrapToRegion(p->text, broken, false, true, false);
        p->lines = ro2ded::NullCheck(broken)->Split(lineSeparators);
        totalLines += p->lines->get_Length();
    }
    // The handle covers the visible share: 40 lines with 30 hidden give 0.25.
    if (UIScrollBar* bar = ro2ded::As<UIScrollBar>(scrollBar); Object::ObjectToBool(bar))
        bar->set_handleSize(
            totalLines == 0 ? 1.0f : 1.0f - static_cast<float>(get_scrollHeight()) / static_cast<float>(totalLines));
    UpdateVisibleText();
}

void UITextList::UpdateVisibleText()
{
    if (!get_isValid())
        return;
    if (totalLines == 0)
    {
        textLabel->set_text(System::String::Empty());
        return;
    }
    int32_t maxLines = ui_text_list::LinesThatFit(textLabel->get_height(), get_lineHeight());
    const int64_t hidden = std::max<int64_t>(0, int64_t(totalLines) - int64_t(maxLines));
    int32_t skip = std::max(0, ui_text_list::R(scroll * static_cast<float>(hidden)));
    auto* out = ro2ded::New<System::Text::StringBuilder>();
    System::String* separator = System::String::New(kLineSeparator);
    ParagraphList* list = get_paragraphs();
    for (int32_t i = 0; maxLines > 0 && i < list->size; ++i)
    {
        Paragraph* p = list->Get(i);
        // A paragraph that has not been wrapped yet has null lines and adds nothing.
        for (int32_t j = 0; maxLines > 0 && p->lines != nullptr && j < p->lines->get_Length(); ++j)
        {
            if (skip > 0)
            {
                --skip;
                continue;
            }
            if (out->get_Length() > 0)
                out->Append(separator);
            out->Append(p->lines->Data()[j]);
            --maxLines;
        }
    }
    textLabel->set_text(out->ToStringImpl());
}

void DefineClass(ro2ded::ClassBuilder<UITextListStyle>& c)
{
    c.NestedIn<UITextList>("Style");
    c.Value("Text", UITextListStyle::Text);
    c.Value("Chat", UITextListStyle::Chat);
}

void UITextList::Paragraph::DefineClass(ro2ded::ClassBuilder<Paragraph>& c)
{
    c.NestedIn<UITextList>("Paragraph").Field("text", &Paragraph::text).Field("lines", &Paragraph::lines);
}

void UITextList::DefineClass(ro2ded::ClassBuilder<UITextList>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UITextList")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("textLabel", &UITextList::textLabel)
        .Field("scrollBar", &UITextList::scrollBar)
        .Field("style", &UITextList::style)
        .Field("paragraphHistory", &UITextList::paragraphHistory)
        .Field("lineSeparators", &UITextList::lineSeparators, ro2ded::kFieldPrivate)
        .Field("scroll", &UITextList::scroll, ro2ded::kFieldPrivate)
        .Field("totalLines", &UITextList::totalLines, ro2ded::kFieldPrivate)
        .Field("lastWidth", &UITextList::lastWidth, ro2ded::kFieldPrivate)
        .Field("lastHeight", &UITextList::lastHeight, ro2ded::kFieldPrivate)
        .Field("paragraphList", &UITextList::paragraphList, ro2ded::kFieldPrivate)
        .StaticField("history", &UITextList::history, ro2ded::kFieldPrivate)
        .Method("get_paragraphs", &UITextList::get_paragraphs)
        .Method("get_isValid", &UITextList::get_isValid)
        .Method("get_scrollValue", &UITextList::get_scrollValue)
        .Method("set_scrollValue", &UITextList::set_scrollValue)
        .Method("get_lineHeight", &UITextList::get_lineHeight)
        .Method("get_scrollHeight", &UITextList::get_scrollHeight)
        .Method("Add", &UITextList::Add)
        .Method("Clear", &UITextList::Clear)
        .Method("OnScroll", &UITextList::OnScroll)
        .Method("OnDrag", &UITextList::OnDrag)
        .Method("OnScrollBar", &UITextList::OnScrollBar)
        .Method("Start", &UITextList::Start)
        .Method("Update", &UITextList::Update);
}
