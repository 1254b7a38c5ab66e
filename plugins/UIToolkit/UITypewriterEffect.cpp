/*
 * Reveals a label's text step by step from a small state machine advanced by Update. OnEnable and
 * Restart only arm it, by setting restartPending and active; the next Update captures the label's
 * printed text and starts at offset 0. From then on revealOffset splits fullText into a shown and
 * an unshown part, nextReveal holds the time the next character is due, and fades holds the chunks
 * still becoming opaque. The pass ends in Update when the offset reaches the end, or early through
 * Complete, and either way the finished callbacks run.
 */
#include "plugins/UIToolkit/UITypewriterEffect.h"

#include "platform/ro2ded/System/Text/StringBuilder.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UIText.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::Object;
using System::String;

void UITypewriterEffect::Restart()
{
    // Ends a running pass first, so its callbacks run before the state is reset for the new one.
    Complete();
    restartPending = true;
    active = true;
    revealOffset = 0;
    // Zero stands for "no schedule yet": the first character is then timed from the current clock.
    nextReveal = 0.0f;
    Update();
}

void UITypewriterEffect::Complete()
{
    if (!active)
        return;
    active = false;
    // While a restart is pending, label and fullText have not been captured for this pass, so
    // nothing is written to the label; the callbacks still run.
    if (!restartPending)
    {
        revealOffset = fullText->get_Length();
        fades->Clear();
        if (Object::ObjectToBool(label))
            label->set_text(fullText);
    }
    if (keepFullSize)
        FollowScrollView();
    RunFinished();
}

void UITypewriterEffect::OnEnable()
{
    restartPending = true;
    active = true;
}

void UITypewriterEffect::RunFinished()
{
    activeNotifier = this;
    EventDelegate::Execute(finishedCallbacks);
    activeNotifier = nullptr;
}

void UITypewriterEffect::FollowScrollView()
{
    if (Object::ObjectToBool(followScrollView))
        followScrollView->ApplyBarValues();
}

// Keeps the label's layout steady: with keepFullSize, "Hello" at revealOffset 2 becomes
// "He[00]llo", so the label measures the whole text from the start.
String* UITypewriterEffect::ShownText(String* revealed)
{
    if (!keepFullSize)
        return revealed;
    return String::Concat(revealed, String::New(kHiddenMarker), fullText->Substring(revealOffset));
}

void UITypewriterEffect::Update()
{
    if (!active)
        return;
    if (restartPending)
    {
        restartPending = false;
        revealOffset = 0;
        label = GetComponent<UILabel>();
        fullText = ro2ded::NullCheck(label)->get_printedText();
        fades->Clear();
        // With keepFullSize the content size is settled here, so the bars are updated now and in
        // Complete instead of after each character.
        if (keepFullSize)
            FollowScrollView();
    }
    const int32_t length = fullText != nullptr ? fullText->get_Length() : 0;
    // Nothing to reveal: done at once, so that flows waiting for the finished
    // list go on.
    if (length == 0)
    {
        active = false;
        RunFinished();
        return;
    }
    const float now = RealTime::real_time_unscaled_time();
    // Catches up after a slow frame. At rate 20 a character revealed at 10.00 sets nextReveal to
    // 10.05; a frame at 10.12 then reveals two more and leaves 10.15.
    while (revealOffset < length && nextReveal <= now)
    {
        const int32_t start = revealOffset;
        if (revealRate < 1)
            revealRate = 1;
        // Tags are passed over in one go, so they cost no reveal time and a chunk never ends
        // inside one.
        if (label->get_markupEnabled())
            while (UIText::SkipMarkup(fullText, revealOffset))
            {
            }
        ++revealOffset;
        // Tags at the very end leave no character to show; the offset then passes length and the
        // finishing branch below takes over.
        if (revealOffset > length)
            break;
        float delay = 1.0f / static_cast<float>(revealRate);
        const char16_t c = fullText->get_Chars(start);
        // A sentence mark pauses only before a space, a control character or the end of the text,
        // so the point in "3.5" adds no delay.
        if (c == u'\n')
            delay += lineBreakDelay;
        else if ((c == u'.' || c == u'!' || c == u'?') &&
                 (start + 1 >= length || fullText->get_Chars(start + 1) <= u' '))
            delay += punctuationDelay;
        // Adds to the previous due time, not to now, so the rate does not drift with the frame
        // length.
        nextReveal = (nextReveal == 0.0f ? now : nextReveal) + delay;
        if (fadeDuration > 0.0f)
        {
            // A fading chunk does not touch the label here; the text is rebuilt from all entries
            // further down.
            auto* entry = ro2ded::New<FadeEntry>();
            entry->index = start;
            entry->text = fullText->Substring(start, revealOffset - start);
            fades->Add(entry);
        }
        else
        {
            label->set_text(ShownText(fullText->Substring(0, revealOffset)));
            if (!keepFullSize)
                FollowScrollView();
        }
    }
    if (revealOffset >= length)
    {
        label->set_text(fullText);
        RunFinished();
        active = false;
        return;
    }
    if (fades->size == 0)
        return;
    const float dt = RealTime::real_time_unscaled_delta();
    // The index stays put after a removal, because the next entry moves into the freed place.
    for (int32_t i = 0; i < fades->size;)
    {
        FadeEntry* e = fades->Get(i);
        // With fadeDuration 0.5, a frame of 0.1 seconds adds 0.2, so a chunk is opaque after about
        // five frames.
        e->alpha += dt / fadeDuration;
        if (e->alpha >= 1.0f)
            fades->RemoveAt(i);
        else
            ++i;
    }
    if (fades->size == 0)
    {
        label->set_text(ShownText(fullText->Substring(0, revealOffset)));
        return;
    }
    auto* s = ro2ded::New<System::Text::StringBuilder>();
    // Entries are in text order and the oldest is the most opaque, so all text before the first
    // remaining entry is fully shown and needs no alpha tag.
    s->Append(fullText->Substring(0, fades->Get(0)->index));
    for (int32_t i = 0; i < fades->size; ++i)
    {
        FadeEntry* e = fades->Get(i);
        s->Append(u'[');
        s->Append(UIText::EncodeAlphaHex(e->alpha));
        s->Append(u']');
        s->Append(e->text);
    }
    if (keepFullSize)
    {
        s->Append(String::New(kHiddenMarker));
        s->Append(fullText->Substring(revealOffset));
    }
    label->set_text(s->ToStringImpl());
}

void UITypewriterEffect::FadeEntry::DefineClass(ro2ded::ClassBuilder<FadeEntry>& c)
{
    // The strings are the registered names of the fields, each paired by hand with its member.
    c.NestedIn<UITypewriterEffect>("FadeEntry")
        .Field("index", &FadeEntry::index)
        .Field("text", &FadeEntry::text)
        .Field("alpha", &FadeEntry::alpha);
}

void UITypewriterEffect::DefineClass(ro2ded::ClassBuilder<UITypewriterEffect>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UITypewriterEffect")
        .Parent<DazazEngine::MonoBehaviour>()
        .StaticField("activeNotifier", &UITypewriterEffect::activeNotifier)
        .Field("revealRate", &UITypewriterEffect::revealRate)
        .Field("fadeDuration", &UITypewriterEffect::fadeDuration)
        .Field("punctuationDelay", &UITypewriterEffect::punctuationDelay)
        .Field("lineBreakDelay", &UITypewriterEffect::lineBreakDelay)
        .Field("followScrollView", &UITypewriterEffect::followScrollView)
        .Field("keepFullSize", &UITypewriterEffect::keepFullSize)
        .Field("finishedCallbacks", &UITypewriterEffect::finishedCallbacks)
        .Field("label", &UITypewriterEffect::label, ro2ded::kFieldPrivate)
        .Field("fullText", &UITypewriterEffect::fullText, ro2ded::kFieldPrivate)
        .Field("revealOffset", &UITypewriterEffect::revealOffset, ro2ded::kFieldPrivate)
        .Field("nextReveal", &UITypewriterEffect::nextReveal, ro2ded::kFieldPrivate)
        .Field("restartPending", &UITypewriterEffect::restartPending, ro2ded::kFieldPrivate)
        .Field("active", &UITypewriterEffect::active, ro2ded::kFieldPrivate)
        .Field("fades", &UITypewriterEffect::fades, ro2ded::kFieldPrivate)
        .Method("get_running", &UITypewriterEffect::get_running)
        .Method("Restart", &UITypewriterEffect::Restart)
        .Method("Complete", &UITypewriterEffect::Complete)
        .Method("OnEnable", &UITypewriterEffect::OnEnable)
        .Method("OnDisable", &UITypewriterEffect::OnDisable)
        .Method("Update", &UITypewriterEffect::Update);
}
