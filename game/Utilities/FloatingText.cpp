/*
 * Shows a stack of short texts whose offset, alpha and scale follow curves. The Add methods settle
 * the gradient and hand over to AddValue, which merges a number into a recent one of the same sign
 * or puts a pooled or new entry into active. Update animates the active entries, moves finished
 * ones to the pool and stacks the rest. active is sorted by the end of each entry's stay, and the
 * stacking relies on that order.
 */
#include "game/Utilities/FloatingText.h"

#include <algorithm>
#include <string>

#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

using DazazEngine::Color;
using DazazEngine::Mathf;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

namespace floating_text_detail
{
// How many seconds after an entry was added a number of the same sign may still be merged into it.
constexpr float kMergeWindow = 1.0f;
// A new label starts almost invisible, so it does not show at full size before Update applies the
// scale curve.
constexpr float kNewScale = 0.01f;
constexpr float kMinScale = 0.001f;
constexpr const char* kPositivePrefix = "+";
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Only a boxed float or int32 counts as a number. Anything else, a boxed double included, returns
// false with number untouched and is shown through ToString.
bool NumberOf(System::Object* value, float& number)
{
    if (value == nullptr)
        return false;
    if (ro2ded::IsInstance(value, ro2ded::ClassOf<float>()))
    {
        number = ro2ded::Unbox<float>(value);
        return true;
    }
    if (ro2ded::IsInstance(value, ro2ded::ClassOf<int32_t>()))
    {
        number = float(ro2ded::Unbox<int32_t>(value));
        return true;
    }
    return false;
}
} // namespace floating_text_detail

namespace detail_ft = floating_text_detail;

DazazEngine::AnimationCurve* FloatingText::Curve(float t0, float v0, float t1, float v1)
{
    auto* keys = System::ArrayOf<DazazEngine::Keyframe>::New(2);
    // Using the slope for both tangents makes the curve a straight line: from (1, 1) to (3, 0) it
    // is -0.5. t0 and t1 must differ, as their difference is the divisor.
    const float slope = (v1 - v0) / (t1 - t0);
    keys->Data()[0] = DazazEngine::Keyframe{t0, v0, slope, slope};
    keys->Data()[1] = DazazEngine::Keyframe{t1, v1, slope, slope};
    return ro2ded::New<DazazEngine::AnimationCurve>(keys);
}

System::String* FloatingText::NumberText(float value)
{
    // Rounded before the sign is chosen: 4.6 gives "+5", -3.2 gives "-3" and 0.3 gives "+0".
    const int32_t n = Mathf::MathfRoundToInt(value);
    const std::string text = n < 0 ? std::to_string(n) : std::string(detail_ft::kPositivePrefix) + std::to_string(n);
    return System::String::New(text.c_str());
}

void FloatingText::ResetColours()
{
    gradientTop = detail_ft::kWhite;
    gradientBottom = detail_ft::kWhite;
}

void FloatingText::Add(System::Object* value, Color colour, float stay)
{
    ResetColours();
    AddValue(value, colour, stay);
}

void FloatingText::AddResetting(System::Object* value, Color colour, float stay, bool resetColours)
{
    // With false, the gradient colours of an earlier AddWithGradient stay in use. Neither this
    // method nor Add touches applyGradient.
    if (resetColours)
        ResetColours();
    AddValue(value, colour, stay);
}

void FloatingText::AddWithGradient(System::Object* value, Color colour, float stay, bool gradient, Color top,
                                   Color bottom)
{
    applyGradient = gradient;
    gradientTop = top;
    gradientBottom = bottom;
    AddValue(value, colour, stay);
}

int32_t FloatingText::ByEndTime(FloatingTextEntry* a, FloatingTextEntry* b)
{
    // Orders by the moment the stay ends, earliest first. An entry added at 10 with stay 1 ends at
    // 11 and sorts after one added at 10.5 with stay 0.2. Comparing, rather than returning the
    // difference as an integer, keeps fractions of a second significant.
    const float ea = a->time + a->stay;
    const float eb = b->time + b->stay;
    return ea < eb ? -1 : (ea > eb ? 1 : 0);
}

void FloatingText::AddValue(System::Object* value, Color colour, float stay)
{
    if (!get_enabled())
        return;
    const float now = DazazEngine::Time::get_realtimeSinceStartup();
    float number = 0.0f;
    const bool isNumber = detail_ft::NumberOf(value, number);
    if (isNumber)
    {
        // Zero is not shown. This also leaves a value of 0 free to mark text entries, which the
        // loop below passes over.
        if (number == 0.0f)
            return;
        for (int32_t i = active->get_Count() - 1; i >= 0; --i)
        {
            FloatingTextEntry* e = active->get_Item(i);
            if (e->time + detail_ft::kMergeWindow < now || e->value == 0.0f)
                continue;
            if ((e->value < 0.0f) == (number < 0.0f))
            {
                // +5 followed by +3 within a second becomes "+8", while -2 would get an entry of
                // its own. The entry keeps its time, stay and colour, so merging does not prolong
                // it, and the new colour and stay are ignored. Equal signs mean the sum cannot
                // fall to 0 and be taken for text.
                e->value += number;
                e->label->set_text(NumberText(e->value));
                return;
            }
        }
    }
    FloatingTextEntry* entry = nullptr;
    if (pool->get_Count() > 0)
    {
        // Taken from the end of the list, so the removal shifts no other element.
        entry = pool->get_Item(pool->get_Count() - 1);
        pool->RemoveAt(pool->get_Count() - 1);
        entry->time = now;
        // The depth is fetched again because other widgets may have taken higher ones while this
        // label lay in the pool.
        entry->label->set_depth(UITools::NextFreeDepth(get_gameObject()));
        entry->label->get_gameObject()->SetActive(true);
        entry->offset = 0.0f;
    }
    else
    {
        entry = ro2ded::New<FloatingTextEntry>();
        entry->time = now;
        UILabel* label = UITools::AddWidget<UILabel>(get_gameObject(), UITools::kNextFreeDepth);
        // Labels are named "0", "1" and so on; the counter grows with each label created, not with
        // each text shown.
        label->get_gameObject()->set_name(System::String::New(std::to_string(counter).c_str()));
        label->set_bitmapFont(font);
        label->set_fontStyle(style);
        label->set_overflowMethod(UILabelOverflow::GrowToFit);
        label->set_fontSize(fontSize);
        label->set_gradientTop(gradientTop);
        label->set_gradientBottom(gradientBottom);
        label->set_gradient(applyGradient);
        label->get_transform()->TransformSetLocalScale(
            Vector3{detail_ft::kNewScale, detail_ft::kNewScale, detail_ft::kNewScale});
        entry->label = label;
        ++counter;
    }
    active->Add(entry);
    // Stay, colour, value and text are set for pooled and new entries alike, since a pooled one
    // still carries those of its last use.
    entry->stay = stay;
    entry->label->set_color(colour);
    entry->value = isNumber ? number : 0.0f;
    if (isNumber)
        entry->label->set_text(NumberText(number));
    else
        entry->label->set_text(value != nullptr ? value->ToString() : System::String::New(""));
    // Must come after stay is set, because the comparison reads time + stay.
    active->Sort(System::Comparison<FloatingTextEntry*>::Create(&FloatingText::ByEndTime));
}

void FloatingText::Update()
{
    if (active->get_Count() == 0)
        return;
    const float now = DazazEngine::Time::get_realtimeSinceStartup();
    const auto lastKey = [](DazazEngine::AnimationCurve* c)
    { return c->get_length() > 0 ? c->get_Item(c->get_length() - 1).m_Time : 0.0f; };
    // The last key's time is a curve's length, or 0 without keys. The longest of the three decides
    // when an entry is finished, so no curve is cut short by a shorter one.
    const float end = std::max({lastKey(offsetCurve), lastKey(alphaCurve), lastKey(scaleCurve)});
    for (int32_t i = active->get_Count() - 1; i >= 0; --i)
    {
        FloatingTextEntry* e = active->get_Item(i);
        // Offset and alpha run on a clock that starts when the stay ends: added at 10 with stay 2,
        // an entry has t = -1 at 11 and 0.5 at 12.5. Scale uses the time since the entry was
        // added, so it animates during the stay.
        const float t = now - (e->time + e->stay);
        e->offset = offsetCurve->Evaluate(t);
        e->label->set_alpha(alphaCurve->Evaluate(t));
        const float s = std::max(scaleCurve->Evaluate(now - e->time), detail_ft::kMinScale);
        e->label->get_transform()->TransformSetLocalScale(Vector3{s, s, s});
        // The entry moves from active to pool, so it is in one list at a time. Walking backwards
        // keeps the removal from skipping a neighbour.
        if (t > end)
        {
            active->RemoveAt(i);
            pool->Add(e);
            e->label->get_gameObject()->SetActive(false);
        }
        else
            e->label->set_enabled(true);
    }
    float y = 0.0f;
    for (int32_t i = active->get_Count() - 1; i >= 0; --i)
    {
        FloatingTextEntry* e = active->get_Item(i);
        // A separate pass, so that only surviving entries take up room. The entry ending last is
        // placed first, and each later one sits at its own offset or on top of those before,
        // whichever is higher. With a height of 20 and offsets 0, 5 and 50, the positions are 0,
        // 20 and 50.
        y = std::max(y, e->offset);
        e->label->get_transform()->TransformSetLocalPosition(Vector3{0.0f, y, 0.0f});
        // Without a live font the height counts as 0, and only the offsets separate the entries.
        const float size = Live(font) ? float(font->get_size()) : 0.0f;
        y += float(Mathf::MathfRoundToInt(e->label->get_transform()->TransformGetLocalScale().y * size));
    }
}

void FloatingText::Clear()
{
    for (int32_t i = active->get_Count() - 1; i >= 0; --i)
    {
        FloatingTextEntry* e = active->get_Item(i);
        // An entry whose label was destroyed is dropped rather than pooled, since AddValue would
        // reuse that label.
        if (!Live(e->label))
        {
            active->RemoveAt(i);
            continue;
        }
        e->label->set_text(System::String::New(""));
        // The entry stays in active, and the next Update enables its label again or retires it.
        // The blank text is what keeps it from reappearing.
        e->label->set_enabled(false);
    }
}

void FloatingText::OnDisable()
{
    // Labels are hidden with their text kept, so entries that have not run out show again once
    // Update resumes.
    for (int32_t i = active->get_Count() - 1; i >= 0; --i)
    {
        FloatingTextEntry* e = active->get_Item(i);
        if (!Live(e->label))
            active->RemoveAt(i);
        else
            e->label->set_enabled(false);
    }
}

void FloatingTextEntry::DefineClass(ro2ded::ClassBuilder<FloatingTextEntry>& c)
{
    c.Name("Assembly-CSharp.dll", "", "FloatingTextEntry")
        .Constructor<>()
        .Field("time", &FloatingTextEntry::time)
        .Field("stay", &FloatingTextEntry::stay)
        .Field("offset", &FloatingTextEntry::offset)
        .Field("value", &FloatingTextEntry::value)
        .Field("label", &FloatingTextEntry::label);
}

void FloatingText::DefineClass(ro2ded::ClassBuilder<FloatingText>& c)
{
    c.Name("Assembly-CSharp.dll", "", "FloatingText")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("font", &FloatingText::font)
        .Field("style", &FloatingText::style)
        .Field("fontSize", &FloatingText::fontSize)
        .Field("offsetCurve", &FloatingText::offsetCurve)
        .Field("alphaCurve", &FloatingText::alphaCurve)
        .Field("scaleCurve", &FloatingText::scaleCurve)
        .Field("active", &FloatingText::active)
        .Field("pool", &FloatingText::pool)
        .Field("counter", &FloatingText::counter)
        .Field("gradientTop", &FloatingText::gradientTop)
        .Field("gradientBottom", &FloatingText::gradientBottom)
        .Field("applyGradient", &FloatingText::applyGradient)
        .Method("Add", &FloatingText::Add)
        .Method("Add", &FloatingText::AddResetting)
        .Method("AddWithGradient", &FloatingText::AddWithGradient)
        .Method("IsVisible", &FloatingText::IsVisible)
        .Method("Clear", &FloatingText::Clear)
        .Method("Update", &FloatingText::Update)
        .Method("OnDisable", &FloatingText::OnDisable);
}
