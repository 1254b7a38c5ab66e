/*
 * Lays out a tree of recorded entries in two passes per axis. Measuring runs from the children up:
 * a group calls CalcWidth or CalcHeight on its children and derives its own limits from theirs.
 * Placing runs from the group down: it divides the size it receives among the children, and nested
 * groups repeat this through the same virtual slots. Placing reads the child totals and stretch
 * counts that measuring left in the group, so an axis has to be measured first. Separately,
 * m_Cursor walks the children in the order they were added, so that later calls can fetch them one
 * by one.
 */
#include "managed/engine/GUILayoutGroup.h"

#include <cmath>
#include <string>

#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/RectOffset.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

namespace DazazEngine
{
namespace layout_group_math
{
// A NaN on either side makes the comparison false, so b is returned; a NaN child limit passed as a
// therefore drops out of a running maximum.
float Max(float a, float b)
{
    return a > b ? a : b;
}
int32_t MinInt(int32_t a, int32_t b)
{
    return a < b ? a : b;
}
int32_t MaxInt(int32_t a, int32_t b)
{
    return a > b ? a : b;
}
// The lower bound is tested first, so it wins for a v below it even when lo is greater than hi. A
// NaN v passes through unchanged.
float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
// Clamping t keeps the result between a and b: a = 40 and b = 80 give 60 at t = 0.5 and 80 at t =
// 1.5.
float Lerp(float a, float b, float t)
{
    return a + (b - a) * Clamp(t, 0.0f, 1.0f);
}
// Halfway values go to the even neighbour (the default rounding mode).
float RoundEven(float v)
{
    // For example, 2.5 becomes 2 and 3.5 becomes 4.
    return std::nearbyint(v);
}
} // namespace layout_group_math
using namespace layout_group_math;

GUILayoutGroup* GUILayoutGroup::Make()
{
    auto* group = ro2ded::New<GUILayoutGroup>();
    group->InitGroup();
    return group;
}

// The list and the margin object are made before Init, because its virtual calls can reach the
// overrides below and GroupApplyStyleSettingsImpl writes through m_Margin. The zero maxima passed
// on mean "no maximum given" to the measuring methods.
void GUILayoutGroup::InitGroup()
{
    entries = ro2ded::New<System::Collections::Generic::List<GUILayoutEntry*>>();
    m_Margin = ro2ded::New<RectOffset>();
    Init(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none());
}

// The order of these calls is the order in which GetNext returns the children and in which they
// are placed. The null check covers the list, not e, which is stored as given.
void GUILayoutGroup::Add(GUILayoutEntry* e)
{
    ro2ded::NullCheck(entries)->Add(e);
}

// Builds the text that GetNext raises and GetLast logs. It needs a current event, whose raw type
// appears in the text as a number.
System::String* GUILayoutGroup::CursorMessage()
{
    Event* current = ro2ded::NullCheck(Event::get_current());
    std::string text = "Getting control " + std::to_string(m_Cursor) + "'s position in a group with only " +
                       std::to_string(entries->get_Count()) + " controls when doing " +
                       std::to_string(static_cast<int32_t>(current->get_rawType())) +
                       ": the layout calls of this event differ from those of the layout event";
    return System::String::New(text);
}

// The cursor moves only when a child is returned. With three children the fourth call raises and
// leaves m_Cursor at 3, so a further call raises again until ResetCursor.
GUILayoutEntry* GUILayoutGroup::GetNext()
{
    if (m_Cursor < entries->get_Count())
        return entries->get_Item(m_Cursor++);
    System::String* message = CursorMessage();
    ro2ded::RaiseArgumentException(message->ToUtf8().c_str());
}

// m_Cursor already points one past the child handed out last, hence the index m_Cursor - 1. After
// two GetNext calls it is 2 and the rectangle of child 1 is returned.
Rect GUILayoutGroup::GetLast()
{
    if (m_Cursor == 0)
    {
        Debug::DebugLogError(System::String::New("You cannot call GetLast immediately after beginning a group."));
        return s_DummyRect;
    }
    // Equality is valid here, unlike in GetNext: it is the state right after the final child was
    // handed out.
    if (m_Cursor <= entries->get_Count())
        return entries->get_Item(m_Cursor - 1)->rect;
    Debug::DebugLogError(CursorMessage());
    return s_DummyRect;
}

// The four margin values are copied into the group's own object instead of sharing the style's.
// Measuring may overwrite m_Margin, and with a shared object that would change the margin of the
// style itself.
void GUILayoutGroup::GroupApplyStyleSettingsImpl(GUIStyle* style)
{
    ApplyStyleSettingsImpl(style);
    RectOffset* margin = style->get_margin();
    m_Margin->set_left(margin->get_left());
    m_Margin->set_right(margin->get_right());
    m_Margin->set_top(margin->get_top());
    m_Margin->set_bottom(margin->get_bottom());
}

// The entry's handling runs first; this second pass picks out what concerns groups. The two flags
// make the measuring methods apply padding even when the group has the none style.
void GUILayoutGroup::GroupApplyOptionsImpl(System::ArrayOf<GUILayoutOption*>* options)
{
    if (options == nullptr)
        return;
    ApplyOptionsImpl(options);
    for (int32_t i = 0; i < options->get_Length(); ++i)
    {
        GUILayoutOption* option = ro2ded::NullCheck(options->At(i));
        switch (option->type)
        {
        // A width option marks the flag the height calculation reads, and
        // a height option the one the width calculation reads.
        case GUILayoutOptionType::fixedWidth:
        case GUILayoutOptionType::minWidth:
        case GUILayoutOptionType::maxWidth:
            m_UserSpecifiedHeight = true;
            break;
        case GUILayoutOptionType::fixedHeight:
        case GUILayoutOptionType::minHeight:
        case GUILayoutOptionType::maxHeight:
            m_UserSpecifiedWidth = true;
            break;
        case GUILayoutOptionType::spacing:
            // The spacing option carries a boxed int32, so it is unboxed as that type before the
            // conversion to float. With several spacing options the last one counts.
            spacing = static_cast<float>(ro2ded::Unbox<int32_t>(option->value));
            break;
        default:
            break;
        }
    }
}

// In a vertical group the width comes from the widest child, in a horizontal one from the sum of
// the children. The totals stay in m_ChildMinWidth, m_ChildMaxWidth and m_StretchableCountX for
// GroupSetHorizontalImpl.
void GUILayoutGroup::GroupCalcWidthImpl()
{
    GUIStyle* style = get_style();
    int32_t count = entries->get_Count();
    if (count == 0)
    {
        // An empty group is exactly as wide as its padding. The child totals keep their earlier
        // values, as there is no child to share them out to.
        maxWidth = minWidth = static_cast<float>(style->get_padding()->get_horizontal());
        return;
    }
    m_ChildMinWidth = m_ChildMaxWidth = 0.0f;
    m_StretchableCountX = 0;
    int32_t leftMarginMin = 0, rightMarginMin = 0;
    bool first = true;
    if (isVertical)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry* c = entries->get_Item(i);
            // The child is measured before its margin values are read, because a nested group with
            // the none style may rewrite its margin while measuring.
            c->CalcWidth();
            RectOffset* m = c->get_margin();
            if (!c->IsSpace())
            {
                // The first child that is not a space seeds the minima. Starting from the initial
                // 0 would hold them at 0 for positive margins.
                if (first)
                {
                    leftMarginMin = m->get_left();
                    rightMarginMin = m->get_right();
                }
                else
                {
                    leftMarginMin = MinInt(m->get_left(), leftMarginMin);
                    rightMarginMin = MinInt(m->get_right(), rightMarginMin);
                }
                m_ChildMinWidth = Max(c->minWidth + static_cast<float>(m->get_horizontal()), m_ChildMinWidth);
                m_ChildMaxWidth = Max(c->maxWidth + static_cast<float>(m->get_horizontal()), m_ChildMaxWidth);
                first = false;
            }
            m_StretchableCountX += c->stretchWidth;
        }
        // The smallest side margins are taken off again since they are accounted for below, as
        // padding or as the group's margin. Children with minimum widths 100 and 90 and side
        // margins of 4 and 10 need 108 and 110; the total becomes 110 - 8 = 102.
        m_ChildMinWidth -= static_cast<float>(leftMarginMin + rightMarginMin);
        m_ChildMaxWidth -= static_cast<float>(leftMarginMin + rightMarginMin);
    }
    else
    {
        int32_t lastMargin = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry* c = entries->get_Item(i);
            c->CalcWidth();
            RectOffset* m = c->get_margin();
            if (c->IsSpace())
            {
                // A space adds its bare size, without margin or spacing, and leaves lastMargin
                // alone, so the margin before it still counts for the child after it.
                m_ChildMinWidth += c->minWidth;
                m_ChildMaxWidth += c->maxWidth;
            }
            else
            {
                // Neighbouring margins overlap: the larger one counts, not their sum. A right
                // margin of 4 followed by a left margin of 10 gives a gap of 10. The first child's
                // left margin is left to the outer edge.
                int32_t gap = first ? 0 : MaxInt(lastMargin, m->get_left());
                m_ChildMinWidth += c->minWidth + spacing + static_cast<float>(gap);
                m_ChildMaxWidth += c->maxWidth + spacing + static_cast<float>(gap);
                lastMargin = m->get_right();
                first = false;
            }
            m_StretchableCountX += c->stretchWidth;
        }
        // Each child that is not a space added one spacing, but spacing belongs only between
        // children, so one is removed.
        m_ChildMinWidth -= spacing;
        m_ChildMaxWidth -= spacing;
        leftMarginMin = entries->get_Item(0)->get_margin()->get_left();
        rightMarginMin = lastMargin;
    }
    float leftPadding = 0.0f, rightPadding = 0.0f;
    // Padding and outer child margins overlap too, so the larger applies on each side. With the
    // total of 102 above, padding 6 and margins of 4 on both sides, the minimum width becomes 102
    // + 6 + 6 = 114.
    if (style != GUIStyle::get_none() || m_UserSpecifiedWidth)
    {
        RectOffset* padding = style->get_padding();
        leftPadding = static_cast<float>(MaxInt(padding->get_left(), leftMarginMin));
        rightPadding = static_cast<float>(MaxInt(padding->get_right(), rightMarginMin));
    }
    else
    {
        // The children's outer margins move out to the group.
        m_Margin->set_left(leftMarginMin);
        m_Margin->set_right(rightMarginMin);
    }
    // A minimum set earlier can only be raised by the children, not lowered.
    minWidth = Max(minWidth, m_ChildMinWidth + leftPadding + rightPadding);
    // A maximum of 0 means none was given: the group then takes over its children's maximum and
    // their stretch weights, plus one if the style stretches. A given maximum turns stretching
    // off.
    if (maxWidth == 0.0f)
    {
        stretchWidth += m_StretchableCountX + (style->get_stretchWidth() ? 1 : 0);
        maxWidth = m_ChildMaxWidth + leftPadding + rightPadding;
    }
    else
        stretchWidth = 0;
    maxWidth = Max(maxWidth, minWidth);
    // A fixed width in the style has the last word over options and children; 0 means the style
    // fixes nothing.
    if (style->get_fixedWidth() != 0.0f)
    {
        maxWidth = minWidth = style->get_fixedWidth();
        stretchWidth = 0;
    }
}

// Mirrors GroupCalcWidthImpl with the directions swapped: a vertical group adds heights up, a
// horizontal one takes the tallest child.
void GUILayoutGroup::GroupCalcHeightImpl()
{
    GUIStyle* style = get_style();
    int32_t count = entries->get_Count();
    if (count == 0)
    {
        maxHeight = minHeight = static_cast<float>(style->get_padding()->get_vertical());
        return;
    }
    m_ChildMinHeight = m_ChildMaxHeight = 0.0f;
    m_StretchableCountY = 0;
    int32_t topMarginMin = 0, bottomMarginMin = 0;
    bool first = true;
    if (isVertical)
    {
        int32_t lastMargin = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry* c = entries->get_Item(i);
            c->CalcHeight();
            RectOffset* m = c->get_margin();
            if (c->IsSpace())
            {
                m_ChildMinHeight += c->minHeight;
                m_ChildMaxHeight += c->maxHeight;
            }
            else
            {
                int32_t gap = first ? 0 : MaxInt(lastMargin, m->get_top());
                // Two children of height 20 with margins of 4 all round and spacing 2 add 22 and
                // 26; removing one spacing after the loop leaves 46.
                m_ChildMinHeight += c->minHeight + spacing + static_cast<float>(gap);
                m_ChildMaxHeight += c->maxHeight + spacing + static_cast<float>(gap);
                lastMargin = m->get_bottom();
                first = false;
            }
            m_StretchableCountY += c->stretchHeight;
        }
        m_ChildMinHeight -= spacing;
        m_ChildMaxHeight -= spacing;
        topMarginMin = entries->get_Item(0)->get_margin()->get_top();
        bottomMarginMin = lastMargin;
    }
    else
    {
        // Across the height the children count without their margins.
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry* c = entries->get_Item(i);
            c->CalcHeight();
            RectOffset* m = c->get_margin();
            if (!c->IsSpace())
            {
                if (first)
                {
                    topMarginMin = m->get_top();
                    bottomMarginMin = m->get_bottom();
                }
                else
                {
                    topMarginMin = MinInt(m->get_top(), topMarginMin);
                    bottomMarginMin = MinInt(m->get_bottom(), bottomMarginMin);
                }
                m_ChildMinHeight = Max(c->minHeight, m_ChildMinHeight);
                m_ChildMaxHeight = Max(c->maxHeight, m_ChildMaxHeight);
                first = false;
            }
            m_StretchableCountY += c->stretchHeight;
        }
    }
    float topPadding = 0.0f, bottomPadding = 0.0f;
    // For a horizontal group the smallest margins come in here: child heights 20 and 30 with
    // vertical margins of 4 and 2, in a style without padding, give 30 + 2 + 2 = 34.
    if (style != GUIStyle::get_none() || m_UserSpecifiedHeight)
    {
        RectOffset* padding = style->get_padding();
        topPadding = static_cast<float>(MaxInt(padding->get_top(), topMarginMin));
        bottomPadding = static_cast<float>(MaxInt(padding->get_bottom(), bottomMarginMin));
    }
    else
    {
        m_Margin->set_top(topMarginMin);
        m_Margin->set_bottom(bottomMarginMin);
    }
    minHeight = Max(minHeight, m_ChildMinHeight + topPadding + bottomPadding);
    if (maxHeight == 0.0f)
    {
        stretchHeight += m_StretchableCountY + (style->get_stretchHeight() ? 1 : 0);
        maxHeight = m_ChildMaxHeight + topPadding + bottomPadding;
    }
    else
        stretchHeight = 0;
    maxHeight = Max(maxHeight, minHeight);
    if (style->get_fixedHeight() != 0.0f)
    {
        maxHeight = minHeight = style->get_fixedHeight();
        stretchHeight = 0;
    }
}

// Gives each child its x and width. A vertical group fits every child into the full width on its
// own; a horizontal group shares the width out in sequence.
void GUILayoutGroup::GroupSetHorizontalImpl(float x, float width)
{
    SetHorizontalImpl(x, width);
    // With resetCoords the children's positions start at 0, relative to the group, instead of
    // continuing the parent's coordinates.
    float clientX = resetCoords ? 0.0f : x;
    GUIStyle* style = get_style();
    RectOffset* padding = style->get_padding();
    int32_t count = entries->get_Count();
    if (isVertical)
    {
        if (style != GUIStyle::get_none())
        {
            for (int32_t i = 0; i < count; ++i)
            {
                GUILayoutEntry* c = entries->get_Item(i);
                // On each side the larger of child margin and group padding applies. With width
                // 200, padding 6 and child margins of 10 left and 4 right, the child starts at 10
                // and has 200 - 6 - 10 = 184 available. Without a stretch weight it is then held
                // to its own limits.
                float leftMar = static_cast<float>(MaxInt(c->get_margin()->get_left(), padding->get_left()));
                float thisX = clientX + leftMar;
                float thisWidth =
                    width - static_cast<float>(MaxInt(c->get_margin()->get_right(), padding->get_right())) - leftMar;
                if (c->stretchWidth != 0)
                    c->SetHorizontal(thisX, thisWidth);
                else
                    c->SetHorizontal(thisX, Clamp(thisWidth, c->minWidth, c->maxWidth));
            }
        }
        else
        {
            // A none-style group normally has its children's smallest margins as its own margin,
            // outside the width it receives. They are added back before each child's margins are
            // taken off: x 4, width 102 and margins of 4 give a base of 0 and 110, so a child with
            // margins of 10 lands at 10 with width 90.
            RectOffset* own = get_margin();
            float baseX = clientX - static_cast<float>(own->get_left());
            float baseWidth = width + static_cast<float>(own->get_horizontal());
            for (int32_t i = 0; i < count; ++i)
            {
                GUILayoutEntry* c = entries->get_Item(i);
                RectOffset* m = c->get_margin();
                float w = baseWidth - static_cast<float>(m->get_horizontal());
                if (c->stretchWidth == 0)
                    w = Clamp(w, c->minWidth, c->maxWidth);
                c->SetHorizontal(baseX + static_cast<float>(m->get_left()), w);
            }
        }
        return;
    }
    if (style != GUIStyle::get_none())
    {
        int32_t leftMar = padding->get_left(), rightMar = padding->get_right();
        // An empty group has no first or last child to ask for a margin.
        if (count != 0)
        {
            leftMar = MaxInt(leftMar, entries->get_Item(0)->get_margin()->get_left());
            rightMar = MaxInt(rightMar, entries->get_Item(count - 1)->get_margin()->get_right());
        }
        clientX += static_cast<float>(leftMar);
        width -= static_cast<float>(rightMar + leftMar);
    }
    width -= spacing * static_cast<float>(count - 1);
    // Places the width between the children's total minimum and maximum; equal totals would divide
    // by zero. With totals 100 and 200 and a width of 150 the factor is 0.5, so a child with
    // limits 40 and 80 gets 60. Below the minimum it is 0, and the children keep their minimum
    // widths and run past the edge.
    float widthFactor = m_ChildMinWidth == m_ChildMaxWidth
                            ? 0.0f
                            : Clamp((width - m_ChildMinWidth) / (m_ChildMaxWidth - m_ChildMinWidth), 0.0f, 1.0f);
    float extraWidth = 0.0f;
    // Only width beyond the total maximum goes to stretching children, by weight: 260 against 200
    // with a weight sum of 2 gives 30 per unit.
    if (width > m_ChildMaxWidth && m_StretchableCountX > 0)
        extraWidth = (width - m_ChildMaxWidth) / static_cast<float>(m_StretchableCountX);
    int32_t lastMargin = 0;
    bool first = true;
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry* c = entries->get_Item(i);
        float thisWidth = Lerp(c->minWidth, c->maxWidth, widthFactor);
        if (!c->IsSpace())
        {
            int32_t gap = first ? 0 : MaxInt(lastMargin, c->get_margin()->get_left());
            clientX += static_cast<float>(gap);
            lastMargin = c->get_margin()->get_right();
            first = false;
        }
        thisWidth += extraWidth * static_cast<float>(c->stretchWidth);
        // The child gets rounded values, but clientX advances by the unrounded width, so rounding
        // errors do not add up. Widths of 33.4 without gaps start at 0, 33 and 67.
        c->SetHorizontal(RoundEven(clientX), RoundEven(thisWidth));
        clientX += thisWidth + spacing;
    }
}

// The vertical counterpart of GroupSetHorizontalImpl; here the horizontal group fits each child on
// its own and the vertical one shares the height out.
void GUILayoutGroup::GroupSetVerticalImpl(float y, float height)
{
    SetVerticalImpl(y, height);
    int32_t count = entries->get_Count();
    // The group's own rectangle is set by now; the code below reads the first and last child, so
    // an empty group stops here.
    if (count == 0)
        return;
    float clientY = resetCoords ? 0.0f : y;
    GUIStyle* style = get_style();
    RectOffset* padding = style->get_padding();
    if (!isVertical)
    {
        if (style != GUIStyle::get_none())
        {
            for (int32_t i = 0; i < count; ++i)
            {
                GUILayoutEntry* c = entries->get_Item(i);
                float topMar = static_cast<float>(MaxInt(c->get_margin()->get_top(), padding->get_top()));
                float thisY = clientY + topMar;
                float thisHeight =
                    height - static_cast<float>(MaxInt(c->get_margin()->get_bottom(), padding->get_bottom())) - topMar;
                if (c->stretchHeight != 0)
                    c->SetVertical(thisY, thisHeight);
                else
                    c->SetVertical(thisY, Clamp(thisHeight, c->minHeight, c->maxHeight));
            }
        }
        else
        {
            // Undoes the margin shift on this axis, as for the width of a vertical group.
            RectOffset* own = get_margin();
            float baseY = clientY - static_cast<float>(own->get_top());
            float baseHeight = height + static_cast<float>(own->get_vertical());
            for (int32_t i = 0; i < count; ++i)
            {
                GUILayoutEntry* c = entries->get_Item(i);
                RectOffset* m = c->get_margin();
                float h = baseHeight - static_cast<float>(m->get_vertical());
                if (c->stretchHeight == 0)
                    h = Clamp(h, c->minHeight, c->maxHeight);
                c->SetVertical(baseY + static_cast<float>(m->get_top()), h);
            }
        }
        return;
    }
    if (style != GUIStyle::get_none())
    {
        int32_t topMar = MaxInt(padding->get_top(), entries->get_Item(0)->get_margin()->get_top());
        int32_t bottomMar = MaxInt(padding->get_bottom(), entries->get_Item(count - 1)->get_margin()->get_bottom());
        clientY += static_cast<float>(topMar);
        height -= static_cast<float>(bottomMar + topMar);
    }
    height -= spacing * static_cast<float>(count - 1);
    // The same interpolation as for widths: one common factor moves all children from their
    // minimum towards their maximum height.
    float heightFactor = m_ChildMinHeight == m_ChildMaxHeight
                             ? 0.0f
                             : Clamp((height - m_ChildMinHeight) / (m_ChildMaxHeight - m_ChildMinHeight), 0.0f, 1.0f);
    float extraHeight = 0.0f;
    if (height > m_ChildMaxHeight && m_StretchableCountY > 0)
        extraHeight = (height - m_ChildMaxHeight) / static_cast<float>(m_StretchableCountY);
    int32_t lastMargin = 0;
    bool first = true;
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry* c = entries->get_Item(i);
        float thisHeight = Lerp(c->minHeight, c->maxHeight, heightFactor);
        if (!c->IsSpace())
        {
            // The gap rule has to match the one in GroupCalcHeightImpl, or the placed children
            // would not add up to the measured total.
            int32_t gap = first ? 0 : MaxInt(lastMargin, c->get_margin()->get_top());
            clientY += static_cast<float>(gap);
            lastMargin = c->get_margin()->get_bottom();
            first = false;
        }
        thisHeight += extraHeight * static_cast<float>(c->stretchHeight);
        c->SetVertical(RoundEven(clientY), RoundEven(thisHeight));
        clientY += thisHeight + spacing;
    }
}

System::String* GUILayoutGroup::GroupToString()
{
    auto* args = System::ArrayOf<System::Object*>::New(1);
    args->Data()[0] = ro2ded::Box(m_ChildMinHeight);
    std::string text = EntryToString()->ToUtf8() +
                       EngineFormatString(System::String::New(" child min height: {0} {{"), args)->ToUtf8();
    // s_Indent is shared by all entries, so children described in the loop are indented deeper,
    // and a nested group adds another four.
    s_Indent += 4;
    // The indentation comes back even when a child's description raises.
    struct Outdent
    {
        ~Outdent() { s_Indent -= 4; }
    } outdent;
    // Appended piece by piece: prefixing "\n" to a temporary text is warned
    // of by gcc 12 at -O2 as an overlapping copy.
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        text += '\n';
        text += static_cast<System::Object*>(ro2ded::NullCheck(entries->get_Item(i)))->ToString()->ToUtf8();
    }
    text += '\n';
    // The closing brace is still indented at the children's level, since Outdent runs only when
    // the function ends. A negative indent would turn into a huge size_t, so it counts as 0.
    text.append(static_cast<size_t>(s_Indent > 0 ? s_Indent : 0), ' ');
    text += '}';
    return System::String::New(text);
}

// The overrides fill the slots declared by GUILayoutEntry. That is how a call on a child held as
// GUILayoutEntry*, such as CalcWidth, reaches the group version when the child is itself a group.
void GUILayoutGroup::DefineClass(ro2ded::ClassBuilder<GUILayoutGroup>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "GUILayoutGroup")
        .Parent<GUILayoutEntry>()
        .Field("entries", &GUILayoutGroup::entries)
        .Field("isVertical", &GUILayoutGroup::isVertical)
        .Field("resetCoords", &GUILayoutGroup::resetCoords)
        .Field("spacing", &GUILayoutGroup::spacing)
        .Field("isWindow", &GUILayoutGroup::isWindow)
        .Field("windowID", &GUILayoutGroup::windowID)
        .Field("m_Cursor", &GUILayoutGroup::m_Cursor, ro2ded::kFieldPrivate)
        .Field("m_StretchableCountX", &GUILayoutGroup::m_StretchableCountX, ro2ded::kFieldPrivate)
        .Field("m_StretchableCountY", &GUILayoutGroup::m_StretchableCountY, ro2ded::kFieldPrivate)
        .Field("m_UserSpecifiedWidth", &GUILayoutGroup::m_UserSpecifiedWidth, ro2ded::kFieldPrivate)
        .Field("m_UserSpecifiedHeight", &GUILayoutGroup::m_UserSpecifiedHeight, ro2ded::kFieldPrivate)
        .Field("m_ChildMinWidth", &GUILayoutGroup::m_ChildMinWidth, ro2ded::kFieldPrivate)
        .Field("m_ChildMaxWidth", &GUILayoutGroup::m_ChildMaxWidth, ro2ded::kFieldPrivate)
        .Field("m_ChildMinHeight", &GUILayoutGroup::m_ChildMinHeight, ro2ded::kFieldPrivate)
        .Field("m_ChildMaxHeight", &GUILayoutGroup::m_ChildMaxHeight, ro2ded::kFieldPrivate)
        .Field("m_Margin", &GUILayoutGroup::m_Margin, ro2ded::kFieldPrivate)
        .Method("Add", &GUILayoutGroup::Add)
        .Method("GetNext", &GUILayoutGroup::GetNext)
        .Method("GetLast", &GUILayoutGroup::GetLast)
        .Method("ResetCursor", &GUILayoutGroup::ResetCursor)
        .Override(GUILayoutEntry::get_marginSlot, &GUILayoutGroup::GroupMarginImpl)
        .Override(GUILayoutEntry::CalcWidthSlot, &GUILayoutGroup::GroupCalcWidthImpl)
        .Override(GUILayoutEntry::CalcHeightSlot, &GUILayoutGroup::GroupCalcHeightImpl)
        .Override(GUILayoutEntry::SetHorizontalSlot, &GUILayoutGroup::GroupSetHorizontalImpl)
        .Override(GUILayoutEntry::SetVerticalSlot, &GUILayoutGroup::GroupSetVerticalImpl)
        .Override(GUILayoutEntry::ApplyStyleSettingsSlot, &GUILayoutGroup::GroupApplyStyleSettingsImpl)
        .Override(GUILayoutEntry::ApplyOptionsSlot, &GUILayoutGroup::GroupApplyOptionsImpl)
        .Override(System::Object::ToStringSlot, &GUILayoutGroup::GroupToString);
}
} // namespace DazazEngine
