/*
 * Plays the atlas sprites whose names match a prefix as a flip-book on the sprite of the same game
 * object. RebuildFrameList collects and sorts the names; Update passes the frame time to Advance,
 * which turns it into steps and sets the sprite's name, and Finish runs the callbacks when a run
 * without looping ends. The list does not follow the atlas: it is rebuilt at start and on a new
 * prefix, so after an atlas change RebuildFrameList must be called.
 */
#include "plugins/UIToolkit/UISpriteAnimation.h"

#include <algorithm>

#include "managed/engine/Application.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"

using System::String;

void UISpriteAnimation::set_namePrefix(String* value)
{
    if (namePrefix != nullptr && value != nullptr && String::Equals(namePrefix, value))
        return;
    // Catches null set over null, which the content comparison above leaves out.
    if (namePrefix == value)
        return;
    namePrefix = value;
    RebuildFrameList();
}

void UISpriteAnimation::Awake()
{
    sprite = GetComponent<UISprite>();
}

void UISpriteAnimation::SetAnimationEnabled(bool on)
{
    set_enabled(on);
    if (DazazEngine::Object::ObjectToBool(sprite))
        sprite->set_enabled(on);
}

// Leaves the list empty when there is no sprite or atlas, which stops Advance. An empty or null
// prefix takes every named record. frameIndex is not reset here; Advance wraps it if the new list
// is shorter.
void UISpriteAnimation::RebuildFrameList()
{
    if (!DazazEngine::Object::ObjectToBool(sprite))
        sprite = GetComponent<UISprite>();
    frameNames->Clear();
    if (!DazazEngine::Object::ObjectToBool(sprite) || !DazazEngine::Object::ObjectToBool(sprite->get_atlas()))
        return;
    UIAtlas::SpriteList* records = sprite->get_atlas()->get_spriteRecords();
    for (int32_t i = 0; records != nullptr && i < records->get_Count(); ++i)
    {
        UISpriteData* s = records->get_Item(i);
        if (s == nullptr || s->name == nullptr)
            continue;
        if (String::IsNullOrEmpty(namePrefix) || s->name->StartsWith(namePrefix))
            frameNames->Add(s->name);
    }
    // The culture-aware order of the class library, as the name sort of
    // the atlas uses.
    String** data = frameNames->get_Count() > 0 ? &frameNames->At(0) : nullptr;
    // Sorted in place through a pointer to the first element, hence the guard for an empty list.
    // Names sort as text, so walk_10 comes before walk_2 unless numbers are padded with zeros.
    if (data != nullptr)
        std::stable_sort(data, data + frameNames->get_Count(),
                         [](String* a, String* b) { return String::Compare(a, b) < 0; });
}

void UISpriteAnimation::ResetToBeginning()
{
    playing = true;
    frameIndex = 0;
    if (DazazEngine::Object::ObjectToBool(sprite) && frameNames->get_Count() > 0)
    {
        sprite->set_spriteName(frameNames->get_Item(0));
        if (pixelSnap)
            sprite->MakePixelPerfect();
    }
}

// Runs the finished callbacks from a list that is first taken out of onFinished. A callback can
// therefore add to onFinished without changing the list being run; afterwards those not marked
// oneShot are put back.
void UISpriteAnimation::Finish()
{
    // Stops a callback that makes this animation finish again from starting a second round
    // directly inside the first.
    if (current == this)
        return;
    UISpriteAnimation* previous = current;
    current = this;
    finishing = onFinished;
    onFinished = ro2ded::New<EventDelegate::List>();
    EventDelegate::Execute(finishing);
    for (int32_t i = 0; i < finishing->get_Count(); ++i)
    {
        EventDelegate* d = finishing->get_Item(i);
        if (d != nullptr && !d->oneShot)
            EventDelegate::Add(onFinished, d, false);
    }
    finishing = nullptr;
    // Restored so that an animation finishing inside another's callback leaves the outer one
    // current.
    current = previous;
}

// Moves on by whole frame times and keeps the rest in elapsed. From zero at 10 frames per second,
// a time of 0.25 makes two steps and leaves 0.05; a long pause counts as one second at most.
void UISpriteAnimation::Advance(float frameTime)
{
    if (!playing || frameNames->get_Count() < 2 || !DazazEngine::Application::get_isPlaying() || framesPerSecond <= 0)
        return;
    elapsed += std::min(1.0f, frameTime);
    const float d = 1.0f / float(framesPerSecond);
    while (elapsed > d)
    {
        elapsed = d > 0.0f ? elapsed - d : 0.0f;
        ++frameIndex;
        if (frameIndex >= frameNames->get_Count())
        {
            // Rounds after a stop only count on: the finished callbacks run
            // once per finish, not once per frame time left over.
            const bool wasPlaying = playing;
            // Without looping the index returns to 0 but the name is not set, so the last frame
            // stays on screen unless a callback starts the animation again.
            frameIndex = 0;
            playing = loop;
            if (!loop && wasPlaying)
                Finish();
        }
        // The loop still uses up the remaining time, so a later Play does not rush through a
        // backlog.
        if (!playing)
            continue;
        // A finished callback may have changed the list or the sprite.
        if (DazazEngine::Object::ObjectToBool(sprite) && frameIndex < frameNames->get_Count())
        {
            sprite->set_spriteName(frameNames->get_Item(frameIndex));
            if (pixelSnap)
                sprite->MakePixelPerfect();
        }
    }
}

void UISpriteAnimation::Update()
{
    Advance(RealTime::real_time_unscaled_delta());
}

void UISpriteAnimation::DefineClass(ro2ded::ClassBuilder<UISpriteAnimation>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UISpriteAnimation")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("frameIndex", &UISpriteAnimation::frameIndex, ro2ded::kFieldPrivate)
        .Field("framesPerSecond", &UISpriteAnimation::framesPerSecond, ro2ded::kFieldPrivate)
        .Field("namePrefix", &UISpriteAnimation::namePrefix, ro2ded::kFieldPrivate)
        .Field("loop", &UISpriteAnimation::loop, ro2ded::kFieldPrivate)
        .Field("pixelSnap", &UISpriteAnimation::pixelSnap, ro2ded::kFieldPrivate)
        .Field("sprite", &UISpriteAnimation::sprite, ro2ded::kFieldPrivate)
        .Field("elapsed", &UISpriteAnimation::elapsed, ro2ded::kFieldPrivate)
        .Field("playing", &UISpriteAnimation::playing, ro2ded::kFieldPrivate)
        .Field("frameNames", &UISpriteAnimation::frameNames, ro2ded::kFieldPrivate)
        .Field("onFinished", &UISpriteAnimation::onFinished)
        .Field("finishing", &UISpriteAnimation::finishing, ro2ded::kFieldPrivate)
        .StaticField("current", &UISpriteAnimation::current)
        .Method("get_targetSprite", &UISpriteAnimation::get_targetSprite)
        .Method("get_frames", &UISpriteAnimation::get_frames)
        .Method("get_framesPerSecond", &UISpriteAnimation::get_framesPerSecond)
        .Method("set_framesPerSecond", &UISpriteAnimation::set_framesPerSecond)
        .Method("get_loop", &UISpriteAnimation::get_loop)
        .Method("set_loop", &UISpriteAnimation::set_loop)
        .Method("get_namePrefix", &UISpriteAnimation::get_namePrefix)
        .Method("set_namePrefix", &UISpriteAnimation::set_namePrefix)
        .Method("get_isPlaying", &UISpriteAnimation::get_isPlaying)
        .Method("Play", &UISpriteAnimation::Play)
        .Method("Pause", &UISpriteAnimation::Pause)
        .Method("ResetToBeginning", &UISpriteAnimation::ResetToBeginning)
        .Method("SetAnimationEnabled", &UISpriteAnimation::SetAnimationEnabled)
        .Method("RebuildFrameList", &UISpriteAnimation::RebuildFrameList)
        .Method("Awake", &UISpriteAnimation::Awake)
        .Method("Start", &UISpriteAnimation::Start)
        .Method("Update", &UISpriteAnimation::Update)
        .Method("OnDestroy", &UISpriteAnimation::OnDestroy);
}
