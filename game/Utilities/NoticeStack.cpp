/*
 * Shows short notices by reusing a set of prefab copies. Show gets an item from the pool or builds
 * one, stamps its time, appends it to the active queue and fills in text and icon. From then on
 * Update works on it: it switches the item on, holds the newest at baseY, glides older ones
 * upwards and hands expired ones to Recycle. The active queue runs from oldest to newest, and both
 * expiry and placement rely on that order.
 */
#include "game/Utilities/NoticeStack.h"

#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/TweenTypes.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

namespace notice_stack_detail
{
constexpr float kGlideTime = 0.2f;
constexpr float kGlideDelay = 0.05f;
constexpr float kTwoLineHeight = 24.0f;
// For a centred label the two widths share a right edge: 400 at x 0 spans -200 to 200, and 360
// moved by kIconLabelX to 20 spans -160 to 200. Change the three values together.
constexpr int32_t kWideLabel = 400;
constexpr int32_t kIconLabel = 360;
constexpr float kIconLabelX = 20.0f;
constexpr float kIconGap = 10.0f;
} // namespace notice_stack_detail

namespace nsd = notice_stack_detail;

int32_t NoticeItem::Compare(NoticeItem* a, NoticeItem* b)
{
    const float ea = a->EndTime();
    const float eb = b->EndTime();
    return ea < eb ? -1 : (ea > eb ? 1 : 0);
}

float NoticeItem::GetLocalY()
{
    return transform->TransformGetLocalPosition().y;
}

// Replaces y alone, so the depth Update gave the item survives a glide.
void NoticeItem::SetLocalY(float y)
{
    Vector3 p = transform->TransformGetLocalPosition();
    p.y = y;
    transform->TransformSetLocalPosition(p);
}

// On both paths the item is already in the active queue and its object is inactive: a new one is
// switched off here, a pooled one was switched off by Recycle.
NoticeItem* NoticeStack::TakeItem()
{
    const float now = DazazEngine::Time::get_realtimeSinceStartup();
    NoticeItem* item = nullptr;
    if (pool->get_Count() == 0)
    {
        item = ro2ded::New<NoticeItem>();
        DazazEngine::GameObject* go = UITools::InstantiateChild(get_gameObject(), itemPrefab);
        item->transform = go->get_transform();
        go->set_name(System::String::Format(System::String::New(kNameFormat), ro2ded::Box(created)));
        // A part missing from the prefab gives null here, which Show tests for before it uses the
        // label or icon.
        const auto find = [item]<typename T>(const char* path) -> T*
        {
            Transform* child = item->transform->Find(System::String::New(path));
            return child != nullptr ? child->GetComponent<T>() : nullptr;
        };
        item->label = find.template operator()<UILabel>(kLabelPath);
        item->frame = find.template operator()<UISprite>(kFramePath);
        item->icon = find.template operator()<UISprite>(kIconPath);
        UITools::SetActive(go, false);
        item->shownAt = now;
        active->Enqueue(item);
        ++created;
        return item;
    }
    item = pool->Dequeue();
    item->shownAt = now;
    item->spare = 0;
    active->Enqueue(item);
    return item;
}

void NoticeStack::Show(System::String* text, UIAtlas* atlas, System::String* spriteName)
{
    if (!get_enabled() || !Live(itemPrefab))
        return;
    NoticeItem* item = TakeItem();
    // A prefab without its parts shows nothing rather than failing later.
    if (!Live(item->label) || !Live(item->icon))
        return;
    item->icon->set_atlas(atlas);
    item->icon->set_spriteName(spriteName);
    System::String* name = item->icon->get_spriteName();
    const bool noIcon = name == nullptr || name->get_Length() == 0;
    item->label->set_width(noIcon ? nsd::kWideLabel : nsd::kIconLabel);
    const float labelX = noIcon ? 0.0f : nsd::kIconLabelX;
    item->label->get_transform()->TransformSetLocalPosition(Vector3{labelX, 0.0f, 0.0f});
    System::String* shown = text != nullptr ? text->Replace(System::String::New(kRemovedText), System::String::Empty())
                                            : System::String::Empty();
    item->label->set_text(shown);
    const Vector2 printed = item->label->get_printedSize();
    item->label->set_scriptValue(printed.y > nsd::kTwoLineHeight ? 1 : 2);
    // Puts the icon's centre left of the text, taken as centred on labelX: with labelX 20, text
    // 100 wide and an icon 30 wide, x is 20 - 50 - 15 - 10 = -55.
    const float x = labelX - printed.x * 0.5f - float(item->icon->get_width() / 2) - nsd::kIconGap;
    item->icon->get_transform()->TransformSetLocalPosition(Vector3{x, 0.0f, 0.0f});
}

// Removes the front of the active queue without looking at item, so item must be the oldest active
// notice. Update meets this by walking from the front while notices expire in the order they were
// shown.
void NoticeStack::Recycle(NoticeItem* item)
{
    if (active->get_Count() > 0)
        active->Dequeue();
    pool->Enqueue(item);
    UITools::SetActive(item->transform->get_gameObject(), false);
    item->transform->TransformSetLocalPosition(Vector3{0.0f, baseY, 0.0f});
    // Update tags its glides with this transform, which is how they are found here. One left
    // running would keep moving a pooled item.
    Tweening::TweenFactory::Kill(item->transform, false);
}

void NoticeStack::Update()
{
    if (active->get_Count() == 0)
        return;
    const float now = DazazEngine::Time::get_realtimeSinceStartup();
    // A copy, because Recycle takes items out of the queue during the loop.
    System::ArrayOf<NoticeItem*>* items = active->ToArray();
    const int32_t n = items->get_Length();
    const auto height = [](NoticeItem* it) { return Live(it->label) ? it->label->get_printedSize().y : 0.0f; };
    for (int32_t i = 0; i < n; ++i)
    {
        NoticeItem* item = items->Data()[i];
        // Extra time adds to the lifetime: shown at 10 with no extra time and a lifetime of 3, an
        // item goes in the first frame after 13.
        if (now - item->EndTime() > lifetime)
        {
            Recycle(item);
            continue;
        }
        UITools::SetActive(item->transform->get_gameObject(), true);
        if (i == n - 1)
        {
            item->transform->TransformSetLocalPosition(Vector3{0.0f, baseY, -float(i)});
            continue;
        }
        // Half the newest, half this one, the full height of those between and one gap per step.
        // With baseY 35, gap 17 and three notices 20 high, the oldest goes to 35 + 10 + 10 + 20 +
        // 34 = 109 and the middle one to 72. Older notices don't count, so recycling one leaves
        // the rest in place.
        float target = baseY + height(items->Data()[n - 1]) * 0.5f + height(item) * 0.5f;
        for (int32_t j = i + 1; j <= n - 2; ++j)
            target += height(items->Data()[j]);
        target += float(gap * (n - 1 - i));
        auto* tween = Tweening::TweenFactory::To(Tweening::ValueReader<float>::Create(item, &NoticeItem::GetLocalY),
                                                 Tweening::ValueWriter<float>::Create(item, &NoticeItem::SetLocalY),
                                                 target, nsd::kGlideTime);
        Tweening::TweenSetup::SetTarget(tween, item->transform);
        Tweening::TweenSetup::SetDelay(tween, nsd::kGlideDelay);
    }
}

void NoticeItem::DefineClass(ro2ded::ClassBuilder<NoticeItem>& c)
{
    c.Name("Assembly-CSharp.dll", "", "NoticeItem")
        .Constructor<>()
        .Field("transform", &NoticeItem::transform)
        .Field("shownAt", &NoticeItem::shownAt)
        .Field("extraTime", &NoticeItem::extraTime)
        .Field("spare", &NoticeItem::spare)
        .Field("label", &NoticeItem::label)
        .Field("frame", &NoticeItem::frame)
        .Field("icon", &NoticeItem::icon)
        .Method("Compare", &NoticeItem::Compare)
        .Method("EndTime", &NoticeItem::EndTime);
}

void NoticeStack::DefineClass(ro2ded::ClassBuilder<NoticeStack>& c)
{
    c.Name("Assembly-CSharp.dll", "", "NoticeStack")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("itemPrefab", &NoticeStack::itemPrefab)
        .Field("active", &NoticeStack::active)
        .Field("pool", &NoticeStack::pool)
        .Field("created", &NoticeStack::created)
        .Field("lifetime", &NoticeStack::lifetime)
        .Field("baseY", &NoticeStack::baseY)
        .Field("gap", &NoticeStack::gap)
        .Method("HasNotices", &NoticeStack::HasNotices)
        .Method("Show", &NoticeStack::Show)
        .Method("TakeItem", &NoticeStack::TakeItem)
        .Method("Recycle", &NoticeStack::Recycle)
        .Method("Nothing", &NoticeStack::Nothing)
        .Method("Update", &NoticeStack::Update);
}
