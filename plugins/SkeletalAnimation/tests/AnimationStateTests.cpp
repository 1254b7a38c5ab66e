// The mix table, track entries and the animation state: queueing, time,
// mixing, applying and the notifications, each compared as a log.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gamebase/GameLog/GameLog.h"
#include "plugins/SkeletalAnimation/BoneTimelines.h"
#include "plugins/SkeletalAnimation/EventTimeline.h"
#include "plugins/SkeletalAnimation/SkeletonAnimationState.h"
#include "plugins/SkeletalAnimation/SlotTimelines.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"
#include "tests/support/ManagedRaise.h"

namespace animation_state_tests
{
using namespace skeletal_test_support;

// Notifications as text in the order they arrive, so a single comparison checks kind, clip and
// order together.
typedef std::vector<std::string> Log;

// A null string becomes a visible marker, so a failed comparison prints it instead of
// dereferencing null.
std::string Text(System::String* text)
{
    return text == nullptr ? std::string("<null>") : text->ToUtf8();
}

// A clip of the given duration with the given timelines.
SkeletonClip* MakeClip(SkeletonData* data, const char* name, float duration, std::initializer_list<Timeline*> timelines)
{
    auto* list = ro2ded::New<ItemArrayList<Timeline*>>();
    for (Timeline* timeline : timelines)
        list->Add(timeline);
    SkeletonClip* clip = ro2ded::New<SkeletonClip>(S(name), list, duration);
    // The clip must be in the data's list for the lookups by name, such as SetMixByName and
    // SetAnimationByName, to find it.
    data->animations->Add(clip);
    return clip;
}

// Keys are (time in seconds, event name) pairs. The timeline is sized from their count up front,
// and each key gets event data of its own.
EventTimeline* Events(std::initializer_list<std::pair<float, const char*>> keys)
{
    auto* timeline = ro2ded::New<EventTimeline>(static_cast<int32_t>(keys.size()));
    int32_t i = 0;
    for (const auto& key : keys)
        timeline->SetFrame(i++, ro2ded::New<SkeletonEvent>(key.first, ro2ded::New<SkeletonEventData>(S(key.second))));
    return timeline;
}

// A single key at time 0 holds x from the start of the clip, so expected values do not depend on
// the clip time.
TranslateTimeline* Translate(int32_t bone, float x)
{
    auto* timeline = ro2ded::New<TranslateTimeline>(1);
    timeline->boneIndex = bone;
    timeline->SetFrame(0, 0.0f, x, 0.0f);
    return timeline;
}

// Keys are (time, degrees) pairs; a first key later than 0 leaves a stretch of the clip before any
// key.
RotateTimeline* Rotate(int32_t bone, std::initializer_list<std::pair<float, float>> keys)
{
    auto* timeline = ro2ded::New<RotateTimeline>(static_cast<int32_t>(keys.size()));
    timeline->boneIndex = bone;
    int32_t i = 0;
    for (const auto& key : keys)
        timeline->SetFrame(i++, key.first, key.second);
    return timeline;
}

// A skeleton of one bone "b" under "root" and one slot; clips A, B, C of
// 1 s with nothing keyed; the state's notifications go to a log as
// "<kind> <clip>[ <event>]".
class AnimationStateTest : public ::testing::Test
{
protected:
    DataBuilder builder;
    AnimationMixTable* table = nullptr;
    SkeletonAnimationState* state = nullptr;
    Skeleton* skeleton = nullptr;
    SkeletonClip *a = nullptr, *b = nullptr, *c = nullptr;
    // The listeners keep a raw pointer to this log, so it has to live as long as the state can
    // still notify.
    Log log;

    void SetUp() override
    {
        // The order of adding fixes the indices: "root" is bone 0 and "b" is bone 1, the index the
        // tests pass to Rotate and Translate.
        builder.AddBone("root");
        builder.AddBone("b", "root");
        builder.AddSlot("s", "b");
        a = MakeClip(builder.data, "A", 1.0f, {});
        b = MakeClip(builder.data, "B", 1.0f, {});
        c = MakeClip(builder.data, "C", 1.0f, {});
        table = ro2ded::New<AnimationMixTable>(builder.data);
        state = Keep(ro2ded::New<SkeletonAnimationState>(table));
        skeleton = Keep(ro2ded::New<Skeleton>(builder.data));
        // The log's listeners are added first, so a listener that a test adds to the state later
        // runs after the entry has been logged.
        Listen(state, log);
    }

    // The pointer to kind is kept, not its text, so callers must pass a string that outlives the
    // listener, such as a literal.
    static TrackEntryListener* Logger(Log* log, const char* kind)
    {
        return TrackEntryListener::FromLambda([log, kind](TrackEntry* entry)
                                              { log->push_back(std::string(kind) + " " + Text(entry->ToString())); });
    }
    static void Listen(SkeletonAnimationState* target, Log& log)
    {
        Log* sink = &log;
        target->add_Started(Logger(sink, "Started"));
        target->add_Interrupted(Logger(sink, "Interrupted"));
        target->add_Ended(Logger(sink, "Ended"));
        target->add_Disposed(Logger(sink, "Disposed"));
        target->add_Completed(Logger(sink, "Completed"));
        target->add_EventFired(TrackEntryEventListener::FromLambda(
            [sink](TrackEntry* entry, SkeletonEvent* e)
            { sink->push_back("Event " + Text(entry->ToString()) + " " + Text(e->ToString())); }));
    }
    // One frame: Update advances the times and switches entries, then Apply poses the skeleton.
    // Several tests call the two apart to look at the state between them.
    void Step(float delta)
    {
        state->Update(delta);
        state->Apply(skeleton);
    }
    // Swapping with an empty log hands over what was collected and starts afresh, so each
    // expectation covers only what came since the last Take.
    Log Take()
    {
        Log taken;
        taken.swap(log);
        return taken;
    }
};

TEST(AnimationMixTableTest, PairsAreOrderedAndComparedByIdentity)
{
    DataBuilder builder;
    SkeletonClip* a = MakeClip(builder.data, "A", 1.0f, {});
    SkeletonClip* b = MakeClip(builder.data, "B", 1.0f, {});
    DataBuilder other;
    SkeletonClip* otherA = MakeClip(other.data, "A", 1.0f, {});
    auto* table = ro2ded::New<AnimationMixTable>(builder.data);
    // With no entry for the pair, the table answers with its default mix, 0 until it is set.
    EXPECT_EQ(0.0f, table->GetMix(a, b));
    table->set_DefaultMix(0.3f);
    EXPECT_EQ(0.3f, table->GetMix(a, b));
    table->SetMixByName(S("A"), S("B"), 0.5f);
    // This overwrites the pair just set by name: 0.5 becomes 0.75, and the count of 2 further down
    // shows that no second entry was made for it.
    table->SetMix(a, b, 0.75f);
    EXPECT_EQ(0.75f, table->GetMix(a, b));
    EXPECT_EQ(0.3f, table->GetMix(b, a));
    // otherA is also called "A" but is another object, so the pair is not found and the default
    // 0.3 comes back.
    EXPECT_EQ(0.3f, table->GetMix(otherA, b));
    table->SetMix(b, a, 0.0f);
    EXPECT_EQ(0.0f, table->GetMix(b, a)); // a zero entry is not the default
    EXPECT_EQ(2, table->mixDurations->get_Count());
    EXPECT_EQ("A->B", Text(AnimationPair(a, b).ToString()));

    struct Case
    {
        std::function<void()> call;
        const char* exception;
    } cases[] = {
        {[&] { table->SetMixByName(S("nope"), S("B"), 1.0f); }, "System.ArgumentException"},
        {[&] { table->SetMixByName(S("A"), S("nope"), 1.0f); }, "System.ArgumentException"},
        {[&] { table->SetMix(nullptr, b, 1.0f); }, "System.ArgumentNullException"},
        {[&] { table->SetMix(a, nullptr, 1.0f); }, "System.ArgumentNullException"},
        {[&] { table->GetMix(nullptr, b); }, "System.ArgumentNullException"},
        {[&] { ro2ded::New<AnimationMixTable>(nullptr); }, "System.ArgumentException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.exception, ManagedRaiseOf(c.call).className);
    EXPECT_EQ("Animation not found: nope",
              ManagedRaiseOf([&] { table->SetMixByName(S("nope"), S("B"), 1.0f); }).message);
    // None of the failing calls left an entry behind.
    EXPECT_EQ(2, table->mixDurations->get_Count());
}

TEST(TrackEntryTest, ClipTimeCompletionAndReset)
{
    auto* entry = ro2ded::New<TrackEntry>();
    EXPECT_EQ(1.0f, entry->timeScale);
    // When looping, the clip time is the start plus the remainder of the track time over the span:
    // from 1 to 3 at 5 s it is 1 + 5 mod 2 = 2. Without looping it is start plus track time,
    // capped at the end: 1 + 1.5 = 2.5, but 1 + 5 gives 3. An entry is complete once the track
    // time reaches the span, here 2. An empty span yields the start, and a negative time keeps its
    // sign.
    struct Case
    {
        bool loop;
        float start, end, trackTime, clipTime;
        bool complete;
    } cases[] = {
        {true, 1.0f, 3.0f, 5.0f, 2.0f, true},      {true, 1.0f, 3.0f, 6.0f, 1.0f, true},
        {true, 2.0f, 2.0f, 5.0f, 2.0f, true},      {false, 1.0f, 3.0f, 5.0f, 3.0f, true},
        {false, 1.0f, 3.0f, 1.5f, 2.5f, false},    {false, 1.0f, 3.0f, 2.0f, 3.0f, true},
        {true, 0.0f, 1.0f, -0.25f, -0.25f, false},
    };
    for (const Case& c : cases)
    {
        entry->loop = c.loop;
        entry->clipStart = c.start;
        entry->clipEnd = c.end;
        entry->trackTime = c.trackTime;
        EXPECT_EQ(c.clipTime, entry->get_ClipTime()) << c.loop << " " << c.trackTime;
        EXPECT_EQ(c.complete, entry->get_IsComplete()) << c.loop << " " << c.trackTime;
    }
    // Setting the last clip time must move nextClipLast as well, so both fields are checked.
    entry->set_ClipLast(0.5f);
    EXPECT_EQ(0.5f, entry->clipLast);
    EXPECT_EQ(0.5f, entry->nextClipLast);
    EXPECT_EQ("<none>", Text(entry->ToString()));

    DataBuilder builder;
    entry->clip = MakeClip(builder.data, "walk", 1.0f, {});
    EXPECT_EQ("walk", Text(entry->ToString()));
    entry->add_Started(TrackEntryListener::FromLambda([](TrackEntry*) {}));
    entry->timelineRotations->Add(3.0f);
    // The flags are written straight into the backing arrays, so the checks after Reset prove that
    // the stored values are cleared and not only a count.
    entry->timelineFirstFlags->EnsureCapacity(2);
    entry->timelineFirstFlags->Items->Data()[1] = true;
    entry->timelineLastFlags->EnsureCapacity(2);
    entry->timelineLastFlags->Items->Data()[0] = true;
    entry->trackTime = 4.0f;
    entry->Reset();
    EXPECT_FALSE(entry->timelineFirstFlags->Items->Data()[1]);
    EXPECT_FALSE(entry->timelineLastFlags->Items->Data()[0]);
    EXPECT_EQ(nullptr, entry->clip);
    EXPECT_EQ(nullptr, entry->Started);
    EXPECT_EQ(0, entry->timelineRotations->Count);
    // Reset leaves the track time as it was, so code that reuses an entry has to set it.
    EXPECT_EQ(4.0f, entry->trackTime);
}

TEST_F(AnimationStateTest, ListenersRunInAddOrderAndRemovalTakesTheLastAddition)
{
    Log order;
    Log* sink = &order;
    TrackEntryListener* first = TrackEntryListener::FromLambda([sink](TrackEntry*) { sink->push_back("first"); });
    TrackEntryListener* second = TrackEntryListener::FromLambda([sink](TrackEntry*) { sink->push_back("second"); });
    auto* entry = ro2ded::New<TrackEntry>();
    entry->add_Started(first);
    entry->add_Started(second);
    entry->add_Started(first);
    // Of the additions first, second, first, the removal drops the last one. Dropping the earliest
    // would leave second before first.
    entry->remove_Started(first);
    entry->Started->Invoke(entry);
    EXPECT_EQ((Log{"first", "second"}), order);
}

TEST_F(AnimationStateTest, ReplacingAnEntryBeforeItsFirstApply)
{
    TrackEntry* first = state->SetAnimation(0, a, false);
    EXPECT_EQ((Log{"Started A"}), Take());
    // A was never applied, so there is no pose to mix from: it is interrupted, ended and disposed
    // in one go before B starts.
    TrackEntry* second = state->SetAnimation(0, b, false);
    EXPECT_EQ((Log{"Interrupted A", "Ended A", "Disposed A", "Started B"}), Take());
    EXPECT_EQ(nullptr, second->mixingFrom); // mixes from what played before A: nothing
    EXPECT_EQ(0.0f, second->mixDuration);
    EXPECT_EQ(1, state->trackEntryPool->get_Count()); // the first entry is back in the pool
    // Returning to the pool resets the entry, so a pointer kept to it no longer shows the clip it
    // played.
    EXPECT_EQ(nullptr, first->clip);
    TrackEntry* third = state->AddAnimation(1, c, true, 0.0f);
    EXPECT_EQ(first, third); // reused
    EXPECT_EQ(0, state->trackEntryPool->get_Count());

    // An applied entry is interrupted and mixed from instead.
    state->Apply(skeleton);
    Take();
    // The pair runs from the outgoing clip to the incoming one: B is on track 0 and A is about to
    // replace it.
    table->SetMix(b, a, 0.25f);
    TrackEntry* fourth = state->SetAnimation(0, a, false);
    // No Ended for B yet, since it goes on playing as the source of the mix.
    EXPECT_EQ((Log{"Interrupted B", "Started A"}), Take());
    EXPECT_EQ(second, fourth->mixingFrom);
    EXPECT_EQ(0.25f, fourth->mixDuration);
    EXPECT_EQ("A, C", Text(state->ToString()));
    state->ClearTracks();
    EXPECT_EQ("<none>", Text(state->ToString()));
}

TEST_F(AnimationStateTest, QueuedDelaysAreRelativeToTheEndOfTheSpan)
{
    TrackEntry* looping = state->SetAnimation(0, a, true);
    looping->trackTime = 2.3f;
    table->SetMix(a, b, 0.2f);
    // At 2.3 s the looping 1 s clip is in its third pass, which ends at 3 s. Taking off the 0.2 s
    // mix gives 2.8, so the mix finishes as the pass does.
    EXPECT_FLOAT_EQ(2.8f, state->AddAnimation(0, b, false, 0.0f)->delay);
    EXPECT_FLOAT_EQ(0.75f, state->AddAnimation(0, c, false, 0.75f)->delay); // a positive delay is kept

    TrackEntry* plain = state->SetAnimation(1, a, false);
    EXPECT_EQ(0.0f, plain->trackTime);
    TrackEntry* empty = state->AddEmptyAnimation(1, 0.5f, 0.0f);
    // The clip lasts 1 s and the fade 0.5 s, so the empty entry starts at 0.5 and the fade ends
    // with the clip.
    EXPECT_EQ(0.5f, empty->delay);
    EXPECT_EQ(0.5f, empty->mixDuration);
    EXPECT_EQ(0.5f, empty->trackEnd);
    EXPECT_EQ(SkeletonAnimationState::EmptyClip, empty->clip);

    SkeletonClip* none = MakeClip(builder.data, "none", 0.0f, {});
    state->SetAnimation(2, none, false);
    EXPECT_EQ(0.0f, state->AddAnimation(2, a, false, -3.0f)->delay); // a span of 0 starts at once
    EXPECT_EQ("System.ArgumentException",
              ManagedRaiseOf([&] { state->SetAnimationByName(0, S("x"), false); }).className);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { state->SetAnimation(0, nullptr, false); }).className);
    // A negative track raises, while asking for the current entry of a track beyond the list gives
    // null.
    EXPECT_EQ("System.IndexOutOfRangeException", ManagedRaiseOf([&] { state->SetAnimation(-1, a, false); }).className);
    EXPECT_EQ(nullptr, state->GetCurrent(9));
}

TEST_F(AnimationStateTest, UpdateCarriesTheOvershootIntoTheNextEntry)
{
    TrackEntry* first = state->SetAnimation(0, a, false);
    TrackEntry* next = state->AddAnimation(0, b, false, 0.0f);
    EXPECT_EQ(1.0f, next->delay);
    // The entry has to be applied once, otherwise its replacement would discard it instead of
    // mixing from it.
    state->Apply(skeleton);
    Take();
    Step(0.5f);
    Step(0.625f);
    // The switch goes by the time last applied. During the second step that was still 0.5, so the
    // first entry keeps the track although its time is now 1.125.
    EXPECT_EQ(first, state->GetCurrent(0));
    state->Update(0.125f);
    EXPECT_EQ(next, state->GetCurrent(0));
    EXPECT_EQ(first, next->mixingFrom);
    EXPECT_FLOAT_EQ(0.125f + 0.125f, next->trackTime); // 1.125 - 1 played past the start, plus this delta
    EXPECT_EQ((Log{"Completed A", "Interrupted A", "Started B"}), Take());

    // An entry with a delay waits, then plays what overshoots it.
    TrackEntry* delayed = state->AddAnimation(1, c, false, 0.0f);
    // On an empty track the entry becomes current at once, so its delay counts down by itself:
    // 0.375 - 0.25 leaves 0.125 s already played.
    delayed->delay = 0.25f;
    state->Update(0.375f);
    EXPECT_EQ(0.0f, delayed->delay);
    EXPECT_FLOAT_EQ(0.125f, delayed->trackTime);
}

TEST_F(AnimationStateTest, AnInterruptedMixSwapsInTheOlderEntryOrScalesWithMultipleMixing)
{
    for (bool multiple : {false, true})
    {
        // Both passes share one state, so the tracks are emptied before the mixing mode changes.
        state->ClearTracks();
        state->set_AllowMultipleMixing(multiple);
        table->set_DefaultMix(1.0f);
        TrackEntry* ea = state->SetAnimation(0, a, true);
        state->Apply(skeleton);
        TrackEntry* eb = state->SetAnimation(0, b, true);
        state->Apply(skeleton);
        Step(0.25f);
        TrackEntry* ec = state->SetAnimation(0, c, true);
        if (!multiple)
        {
            // C cuts in when B is only a quarter mixed in. A and B trade places in the chain, and
            // A's mix alpha of 0 makes C mix from A.
            EXPECT_EQ(ea, ec->mixingFrom);
            EXPECT_EQ(eb, ea->mixingFrom);
            EXPECT_EQ(nullptr, eb->mixingFrom);
            EXPECT_EQ(0.0f, ea->mixAlpha);
        }
        else
        {
            EXPECT_EQ(eb, ec->mixingFrom);
            EXPECT_EQ(ea, eb->mixingFrom);
            // The chain stays in order of age, and C takes over how far B had come: 0.25 s of a 1
            // s mix.
            EXPECT_FLOAT_EQ(0.25f, ec->mixAlpha);
        }
        Take();
    }
}

TEST_F(AnimationStateTest, EventsAcrossALoopAndACompletionListenerThatSetsAnAnimation)
{
    SkeletonClip* evented = MakeClip(builder.data, "E", 1.0f, {Events({{0.05f, "early"}, {0.95f, "late"}})});
    state->SetAnimation(0, evented, true);
    state->Apply(skeleton);
    Step(0.9f);
    EXPECT_EQ((Log{"Started E", "Event E early"}), Take());

    int32_t calls = 0;
    SkeletonAnimationState* target = state;
    SkeletonClip* then = b;
    int32_t* count = &calls;
    state->add_Completed(TrackEntryListener::FromLambda(
        [target, then, count](TrackEntry*)
        {
            // Acts on the first completion only, so the animation is set once.
            if ((*count)++ == 0)
                target->SetAnimation(0, then, false);
        }));
    Step(0.2f);
    // The step goes from 0.9 to 1.1, passing the key at 0.95, the loop end and then the key at
    // 0.05 again. B is set while these are being delivered, so its notifications queue up behind
    // the early event.
    EXPECT_EQ((Log{"Event E late", "Completed E", "Event E early", "Interrupted E", "Started B"}), Take());
    EXPECT_EQ(b, state->GetCurrent(0)->clip);
}

TEST_F(AnimationStateTest, MixDurationZeroAppliesTheOldEntryOnceWithoutItsEvents)
{
    SkeletonClip* evented = MakeClip(builder.data, "E", 1.0f, {Events({{0.5f, "half"}})});
    state->SetAnimation(0, evented, false);
    state->Apply(skeleton);
    Step(0.25f);
    Take();
    TrackEntry* next = state->SetAnimation(0, a, false);
    TrackEntry* old = next->mixingFrom;
    old->eventThreshold = 2.0f; // its events would flow at any mix fraction
    // The old entry was last applied at 0.25, so moving it to 0.75 puts the key at 0.5 inside the
    // span that this application covers.
    old->trackTime = 0.75f;     // and its event lies behind this application
    state->Apply(skeleton);
    EXPECT_EQ((Log{"Interrupted E", "Started A"}), Take());
    // The mix completes once its time has grown above 0.
    state->Update(0.0625f);
    EXPECT_EQ(old, next->mixingFrom);
    state->Update(0.0625f);
    EXPECT_EQ(nullptr, next->mixingFrom);
    EXPECT_EQ((Log{"Ended E", "Disposed E"}), Take());
}

TEST_F(AnimationStateTest, TracksEndAndClearWithAllTheirNotifications)
{
    state->SetAnimation(0, a, false);
    state->SetAnimation(1, b, false);
    state->SetAnimation(2, c, false);
    // This entry is still queued when the tracks are cleared, so it is disposed without an Ended;
    // that is the lone "Disposed A" at the end of the log.
    state->AddAnimation(2, a, false, 5.0f);
    state->Apply(skeleton);
    Take();
    int32_t tracksSeen = -1;
    int32_t* seen = &tracksSeen;
    SkeletonAnimationState* target = state;
    state->add_Ended(TrackEntryListener::FromLambda([seen, target](TrackEntry*) { *seen = target->tracks->Count; }));
    state->ClearTracks();
    EXPECT_EQ(0, tracksSeen); // delivered after the tracks were emptied
    EXPECT_EQ((Log{"Ended A", "Disposed A", "Ended B", "Disposed B", "Ended C", "Disposed C", "Disposed A"}), Take());

    // An empty animation fades the track out and it ends itself.
    state->SetAnimation(0, a, false);
    state->Apply(skeleton);
    state->SetEmptyAnimation(0, 0.5f);
    state->Apply(skeleton);
    Take();
    // Four steps make 1 s, enough for the 0.5 s fade to finish and for the empty entry to pass its
    // track end and be cleared.
    for (int32_t i = 0; i < 4; ++i)
        Step(0.25f);
    EXPECT_EQ(nullptr, state->GetCurrent(0));
    EXPECT_EQ((Log{"Ended A", "Disposed A", "Ended <empty>", "Disposed <empty>"}), Take());

    // A last entry with the default track end never clears itself.
    state->SetAnimation(0, a, false);
    // This plays 4 s of a 1 s clip that does not loop, and the entry still holds its track.
    for (int32_t i = 0; i < 8; ++i)
        Step(0.5f);
    EXPECT_NE(nullptr, state->GetCurrent(0));
}

// Emptying every track at once: each playing track takes a fading empty
// entry, an empty track stays empty, and the notifications come in one
// drain at the end, track by track.
TEST_F(AnimationStateTest, EmptyingAllTracksFadesEachOutAndNotifiesInOneDrain)
{
    state->SetAnimation(0, a, false);
    state->SetAnimation(2, c, false);
    state->Apply(skeleton);
    Take();
    Log during;
    Log* sink = &during;
    SkeletonAnimationState* target = state;
    // Each start is told once both tracks hold their empty entries.
    state->add_Started(TrackEntryListener::FromLambda(
        [sink, target](TrackEntry*)
        {
            TrackEntry* last = target->GetCurrent(2);
            // A mix duration of 0.5 marks the empty entry, as C was set with the default mix of 0.
            // Seeing it at the first start proves that nothing was delivered between the two
            // tracks.
            sink->push_back(last != nullptr && last->mixDuration == 0.5f ? "both set" : "one set");
        }));
    state->SetEmptyAnimations(0.5f);
    EXPECT_FALSE(state->queue->drainDisabled);
    EXPECT_EQ((Log{"both set", "both set"}), during);
    EXPECT_EQ((Log{"Interrupted A", "Started <empty>", "Interrupted C", "Started <empty>"}), Take());
    for (int32_t track : {0, 2})
    {
        TrackEntry* empty = state->GetCurrent(track);
        ASSERT_NE(nullptr, empty) << track;
        EXPECT_FLOAT_EQ(0.5f, empty->mixDuration) << track;
        EXPECT_FLOAT_EQ(0.5f, empty->trackEnd) << track;
    }
    // Track 1 lies between two used tracks but never had an entry, and emptying must not give it
    // one.
    EXPECT_EQ(nullptr, state->GetCurrent(1));
    for (int32_t i = 0; i < 4; ++i)
        Step(0.25f);
    EXPECT_EQ(nullptr, state->GetCurrent(0));
    EXPECT_EQ(nullptr, state->GetCurrent(2));
}

TEST_F(AnimationStateTest, AThrowingListenerIsLoggedAndTheDrainGoesOn)
{
    state->add_Started(
        TrackEntryListener::FromLambda([](TrackEntry*) { ro2ded::RaiseInvalidOperationException("boom"); }));
    state->SetAnimation(0, a, false);
    // If the exception left draining disabled, later notifications would pile up in the queue
    // undelivered.
    EXPECT_FALSE(state->queue->drainDisabled);
    EXPECT_EQ((Log{"Started A"}), Take());
    state->SetAnimation(0, b, false);
    EXPECT_EQ((Log{"Interrupted A", "Ended A", "Disposed A", "Started B"}), Take());
    // The throw on B's start comes after A was disposed, and A still reached the pool.
    EXPECT_EQ(1, state->trackEntryPool->get_Count());
    EXPECT_EQ(0, state->queue->entries->get_Count());
}

TEST_F(AnimationStateTest, ApplyBlendsTracksAndMixesRotationsAlongTheShorterArc)
{
    Bone* bone = skeleton->bones->Items->Data()[1];
    SkeletonClip* up = MakeClip(builder.data, "up", 1.0f, {Rotate(1, {{0.0f, 170.0f}})});
    SkeletonClip* down = MakeClip(builder.data, "down", 1.0f, {Rotate(1, {{0.0f, -170.0f}})});
    SkeletonClip* late = MakeClip(builder.data, "late", 1.0f, {Rotate(1, {{0.5f, 40.0f}})});
    state->SetAnimation(0, up, true);
    state->Apply(skeleton);
    EXPECT_EQ(170.0f, bone->rotation);

    // Track 1 over track 0 at alpha 1: its key lies ahead, so it restores
    // the setup pose first.
    state->SetAnimation(1, late, true);
    state->Apply(skeleton);
    // The setup rotation is 0, and at full alpha the later track replaces the 170 from track 0.
    EXPECT_EQ(0.0f, bone->rotation);
    state->ClearTrack(1);

    table->SetMix(up, down, 1.0f);
    state->Apply(skeleton);
    TrackEntry* mixing = state->SetAnimation(0, down, true);
    state->Apply(skeleton);
    mixing->mixTime = 0.5f;
    state->Apply(skeleton);
    // From 170 to -170 the short way is 20 degrees, so half of it ends at 180. The sign may come
    // out either way, hence the absolute value; a plain average would give 0.
    EXPECT_EQ(180.0f, std::fabs(bone->rotation)); // through 180, not through 0

    // An ending entry is applied once at mix 0 and so restores its keys.
    state->ClearTracks();
    TrackEntry* ending = state->SetAnimation(0, up, false);
    state->Apply(skeleton);
    EXPECT_EQ(170.0f, bone->rotation);
    ending->trackEnd = 0.25f;
    // The update still sees the applied time 0, below the track end, so the entry survives it. The
    // apply at 0.5 is past 0.25 and puts the setup pose back, and only the next update clears the
    // track.
    Step(0.5f);
    EXPECT_EQ(0.0f, bone->rotation);
    EXPECT_EQ(ending, state->GetCurrent(0));
    state->Update(0.0f);
    EXPECT_EQ(nullptr, state->GetCurrent(0));
    EXPECT_EQ("System.ArgumentNullException", ManagedRaiseOf([&] { state->Apply(nullptr); }).className);
}
TEST_F(AnimationStateTest, AMixingOutPropertyKeyedLaterHoldsFullWeightUnderTheNewEntry)
{
    Bone* bone = skeleton->bones->Items->Data()[1];
    SkeletonClip* ten = MakeClip(builder.data, "ten", 1.0f, {Translate(1, 10.0f)});
    SkeletonClip* twenty = MakeClip(builder.data, "twenty", 1.0f, {Translate(1, 20.0f)});
    SkeletonClip* nothing = MakeClip(builder.data, "nothing", 1.0f, {});
    // With a setup x of 0 and half of the mix done: 10 + (20 - 10) / 2 = 15, 10 / 2 = 5, and 5 +
    // (20 - 5) / 2 = 12.5.
    struct Case
    {
        SkeletonClip* to;
        bool multiple;
        float expected;
    } cases[] = {
        {twenty, false, 15.0f}, // "ten" at full weight from the setup pose, "twenty" mixed over it by half
        {nothing, false, 5.0f}, // no later key: "ten" fades out with the mix
        {twenty, true, 12.5f},  // multiple mixing: "ten" at half (5), "twenty" by half over that
    };
    for (const Case& c : cases)
    {
        state->ClearTracks();
        state->set_AllowMultipleMixing(c.multiple);
        // Set before the animation changes, because the new entry takes its mix duration from the
        // table when it is made.
        table->SetMix(ten, c.to, 1.0f);
        state->SetAnimation(0, ten, true);
        state->Apply(skeleton);
        TrackEntry* entry = state->SetAnimation(0, c.to, true);
        // Writing the mix time directly puts the 1 s mix at its midpoint without an Update that
        // would also move the track times.
        entry->mixTime = 0.5f;
        state->Apply(skeleton);
        EXPECT_FLOAT_EQ(c.expected, bone->x) << Text(c.to->name) << " " << c.multiple;
    }
}
TEST_F(AnimationStateTest, AnEntrysOwnListenersRunBeforeTheStatesAndBeforeItIsPooled)
{
    TrackEntry* entry = state->SetAnimation(0, a, false);
    state->Apply(skeleton);
    Take();
    Log* sink = &log;
    InstancePool<TrackEntry>* pool = state->trackEntryPool;
    entry->add_Ended(TrackEntryListener::FromLambda([sink](TrackEntry*) { sink->push_back("own Ended"); }));
    // The pool count and the clip name are read inside the listener: 0 and "A" show that the entry
    // is neither returned nor reset while its listeners run.
    entry->add_Disposed(TrackEntryListener::FromLambda(
        [sink, pool](TrackEntry* e)
        { sink->push_back("own Disposed, pooled " + std::to_string(pool->get_Count()) + " " + Text(e->ToString())); }));
    state->ClearTrack(0);
    EXPECT_EQ((Log{"own Ended", "Ended A", "own Disposed, pooled 0 A", "Disposed A"}), Take());
    EXPECT_EQ(1, pool->get_Count());
    // Without this a reused entry would go on calling the listeners of its former user.
    EXPECT_EQ(nullptr, entry->Ended); // the pool's reset removed the listeners
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([] { ro2ded::New<SkeletonAnimationState>(nullptr); }).className);
}
} // namespace animation_state_tests
