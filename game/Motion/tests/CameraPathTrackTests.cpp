// Keys of camera-path tracks: sorted placement, lookup with looping and
// chaining, the segment search and the edits made when markers change.
#include <gtest/gtest.h>

#include "game/Motion/CameraPathTrack.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "game/Motion/tests/TestPathDirector.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace camera_path_track_tests
{
// Builds a track named Lens on a test director and checks which keys it returns, where they land
// and how they change when the path's markers do. NewTrack adds the component, binds it to the
// director and names it; KeyAt then makes a key and places it at a fixed position. The tests steer
// the track through the director's loop, chained and arcLength flags and through its markers. A
// path change and a marker insertion are raised by fetching the handler the track registered with
// the director and invoking it, so binding has to come first.
class CameraPathTrackTest : public PathDirectorTest
{
protected:
    void SetUp() override
    {
        PathDirectorTest::SetUp();
        m_Track = NewTrack(m_Director, "Lens");
    }
    static CameraPathTrack* NewTrack(TestPathDirector* director, const char* name)
    {
        auto* track = director->get_gameObject()->AddComponent<CameraPathTrack>();
        track->Bind(director->Api());
        track->trackName = System::String::New(name);
        return track;
    }
    CameraPathKey* KeyAt(float position, CameraPathTrack* track = nullptr)
    {
        track = track != nullptr ? track : m_Track;
        CameraPathKey* key = track->NewKey<CameraPathKey>();
        track->AddKeyAt(key, position);
        return key;
    }

    CameraPathTrack* m_Track = nullptr;
};

TEST_F(CameraPathTrackTest, KeysStaySortedAndHiddenAndBindingIsOnce)
{
    // The keys go in out of order, so the indices below come from sorting by position and not from
    // the order of the calls.
    CameraPathKey* late = KeyAt(0.8f);
    CameraPathKey* early = KeyAt(0.2f);
    CameraPathKey* same = KeyAt(0.2f);
    ASSERT_EQ(3, m_Track->GetKeyCount());
    EXPECT_EQ(early, m_Track->GetKey(0));
    EXPECT_EQ(same, m_Track->GetKey(1)); // equal positions keep their order
    EXPECT_EQ(late, m_Track->GetKey(2));
    EXPECT_EQ(2, late->get_hideFlags());
    EXPECT_EQ(2, m_Track->get_hideFlags());
    // Of the two keys at 0.2, the one reported is the first in track order.
    EXPECT_EQ(early, m_Track->FindDuplicate());

    // A second bind registers nothing more; unbinding removes every handler.
    m_Track->Bind(m_Director->Api());
    // A multicast delegate fills its invocation list only when handlers are combined, so null here
    // shows that the second Bind added nothing.
    auto* handler = static_cast<System::MulticastDelegate*>(m_Director->Handler(CameraPathDirector::kPathChanged));
    EXPECT_EQ(nullptr, handler->m_invocationList); // a single handler
    m_Track->Unbind();
    EXPECT_FALSE(m_Track->bound);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(nullptr, m_Director->Handler(i)) << i;
}

TEST_F(CameraPathTrackTest, LoopingLookupWrapsAndOutOfRangeLogsAndRaises)
{
    CameraPathKey* k[4];
    // The keys land at 0.1, 0.35, 0.6 and 0.85, which leaves a gap before the first and after the
    // last for the lookups below.
    for (int i = 0; i < 4; ++i)
        k[i] = KeyAt(0.1f + 0.25f * i);
    m_Director->loop = true;
    // With four keys and looping on, index 5 wraps to 5 - 4 = 1, index -1 to 3 and index 4 to 0.
    EXPECT_EQ(k[1], m_Track->GetKey(5));
    EXPECT_EQ(k[3], m_Track->GetKeyChained(-1));
    EXPECT_EQ(k[0], m_Track->GetKeyChained(4));
    // The first key counts a second time as the end of the closing segment, so four keys give 5.
    EXPECT_EQ(5, m_Track->GetKeyCountWithLoop());
    EXPECT_EQ(3, m_Track->FindSegment(1.0f)); // the looped segment 3 -> 0

    m_Director->loop = false;
    // Without looping or chaining, GetKeyChained holds an outside index at the nearest end,
    // whereas GetKey raises for it further down.
    EXPECT_EQ(k[3], m_Track->GetKeyChained(9));
    EXPECT_EQ(k[0], m_Track->GetKeyChained(-2));
    // Position 1 gives the start of the last pair, while 0.95, also past the key at 0.85, gives
    // the last key's own index.
    EXPECT_EQ(2, m_Track->FindSegment(1.0f)); // the last segment is keys 2 to 3
    EXPECT_EQ(0, m_Track->FindSegment(0.0f));
    EXPECT_EQ(1, m_Track->FindSegment(0.4f));
    EXPECT_EQ(3, m_Track->FindSegment(0.95f)); // at or beyond the last key
    // 0.4 lies between 0.35 and 0.6, so key 2 follows. Position 0.0 lies before key 0 and still
    // gives 1, the end of segment 0.
    EXPECT_EQ(2, m_Track->FindNextKey(0.4f));
    EXPECT_EQ(1, m_Track->FindNextKey(0.0f));
    LogCapture log;
    ExpectManagedRaise<System::ArgumentOutOfRangeException>([&] { m_Track->GetKey(4); });
    EXPECT_EQ(1, log.CountMessages("outside 0..3", kLogTypeError));
    // The end at 0.2 is taken as 1.2, so the result is (0.9 - 0.8) / (1.2 - 0.8) = 0.25.
    EXPECT_NEAR(0.25f, CameraPathTrack::SegmentParameter(0.9f, 0.8f, 0.2f), 1e-6f); // across the end: 0.8 -> 1.2
}

TEST_F(CameraPathTrackTest, ChainedLookupContinuesOnTheNextPathsTrackOfTheSameKind)
{
    CameraPathKey* own0 = KeyAt(0.2f);
    CameraPathKey* own1 = KeyAt(0.7f);
    TestPathDirector* next = TestPathDirector::Make("Next");
    CameraPathTrack* partner = NewTrack(next, "Lens");
    CameraPathKey* p0 = KeyAt(0.1f, partner);
    CameraPathKey* p1 = KeyAt(0.6f, partner);
    m_Director->nextTracks->Add(partner);
    m_Director->chained = true;

    EXPECT_EQ(own0, m_Track->GetKeyChained(-1));
    EXPECT_EQ(own1, m_Track->GetKeyChained(1));
    // Indices past the own two keys count on in the partner: 2 - 2 = 0 is its first key, and 7 - 2
    // = 5 is held at its last.
    EXPECT_EQ(p0, m_Track->GetKeyChained(2));
    EXPECT_EQ(p1, m_Track->GetKeyChained(7));
    EXPECT_EQ(1, m_Track->FindSegment(1.0f)); // chained: the segment into the next path

    // A next path whose track of this kind has no keys continues with nothing:
    // the own keys are used.
    partner->Clear();
    EXPECT_EQ(own1, m_Track->GetKeyChained(2));

    // Only lens, rotation and bank tracks chain.
    m_Track->trackName = System::String::New("Speed");
    EXPECT_EQ(own1, m_Track->GetKeyChained(2));
}

TEST_F(CameraPathTrackTest, KeyUpdatePlacesKeysAndNamesThem)
{
    CameraPathMarker* a = m_Director->AddMarker(0.0f);
    CameraPathMarker* b = m_Director->AddMarker(0.5f);
    CameraPathMarker* c = m_Director->AddMarker(1.0f);
    auto* between = m_Track->NewKey<CameraPathKey>();
    m_Track->AddKeyBetween(between, a, b, 0.5f);
    auto* onMarker = m_Track->NewKey<CameraPathKey>();
    m_Track->AddKeyOnMarker(onMarker, c);
    auto* collapsed = m_Track->NewKey<CameraPathKey>();
    // Both ends are the same marker, so there is no span to place the fraction in; the update
    // turns this into a key on marker b and clears its from marker.
    m_Track->AddKeyBetween(collapsed, b, b, 0.3f);
    CameraPathKey* fixed = KeyAt(0.9f);
    m_Director->arcLength = true;

    static_cast<CameraPathChanged*>(m_Director->Handler(CameraPathDirector::kPathChanged))->Invoke();
    // Halfway between the markers at 0.0 and 0.5 is 0.25. With arc length on, the test director's
    // adjusted value is the square: 0.25 gives 0.0625 and 0.9 gives 0.81.
    EXPECT_FLOAT_EQ(0.25f, between->percent);
    EXPECT_FLOAT_EQ(0.0625f, between->adjustedPercent);
    EXPECT_FLOAT_EQ(2.5f, between->worldPosition.x);
    EXPECT_EQ(CameraPathKey::kOnMarker, collapsed->kind);
    EXPECT_EQ(b, collapsed->marker);
    EXPECT_EQ(nullptr, collapsed->fromMarker);
    EXPECT_FLOAT_EQ(0.5f, collapsed->percent);
    EXPECT_FLOAT_EQ(0.81f, fixed->adjustedPercent);
    EXPECT_FLOAT_EQ(10.0f, onMarker->worldPosition.x);
    // The update leaves the keys in the order 0.25, 0.5, 0.9, 1.0, so this one, though added
    // second, has index 3 and takes its name from it.
    EXPECT_EQ(3, onMarker->index);
    EXPECT_EQ("Lens - 3", onMarker->GetDisplayName()->ToUtf8());
    EXPECT_EQ("Path - Lens - 3", onMarker->fullName->ToUtf8());

    // A key on a marker moves with it; removing the marker removes the key.
    c->percent = 0.95f;
    m_Track->UpdateKeys();
    EXPECT_FLOAT_EQ(0.95f, onMarker->percent);
    m_Track->OnMarkerRemoved(c);
    EXPECT_EQ(nullptr, m_Track->FindKeyOnMarker(c));
    EXPECT_EQ(3, m_Track->GetKeyCount());
}

TEST_F(CameraPathTrackTest, InsertingAMarkerNarrowsOnlyTheNearerEnd)
{
    CameraPathMarker* a = m_Director->AddMarker(0.0f);
    CameraPathMarker* b = m_Director->AddMarker(1.0f);
    auto* nearB = m_Track->NewKey<CameraPathKey>();
    m_Track->AddKeyBetween(nearB, a, b, 0.8f);
    auto* nearA = m_Track->NewKey<CameraPathKey>();
    m_Track->AddKeyBetween(nearA, a, b, 0.2f);
    m_Track->UpdateKeys();

    CameraPathMarker* mid = m_Director->AddMarker(0.5f);
    auto* inserted = static_cast<CameraPathMarkerChanged*>(m_Director->Handler(CameraPathDirector::kMarkerInserted));
    inserted->Invoke(mid);
    EXPECT_EQ(mid, nearB->fromMarker);
    EXPECT_EQ(b, nearB->toMarker);
    // The key stays at 0.8 on the path while its span shrinks to 0.5..1.0, so the fraction becomes
    // (0.8 - 0.5) / 0.5 = 0.6. For the other key it is 0.2 / 0.5 = 0.4.
    EXPECT_FLOAT_EQ(0.6f, nearB->fraction);
    EXPECT_EQ(a, nearA->fromMarker);
    EXPECT_EQ(mid, nearA->toMarker);
    EXPECT_FLOAT_EQ(0.4f, nearA->fraction);

    // Replacing a marker re-points every reference; trimming drops keys
    // outside the kept range except fixed ones.
    CameraPathMarker* other = m_Director->AddMarker(0.5f);
    m_Track->OnMarkerReplaced(mid, other);
    EXPECT_EQ(other, nearB->fromMarker);
    EXPECT_EQ(other, nearA->toMarker);
    KeyAt(0.05f);
    // The key at 0.2 falls outside 0.3..1.0 and goes. The fixed key at 0.05 stays and sorts first,
    // which puts the key at 0.8 at index 1.
    m_Track->OnPathTrimmed(0.3f, 1.0f);
    EXPECT_EQ(2, m_Track->GetKeyCount());
    EXPECT_EQ(nearB, m_Track->GetKey(1));
}
} // namespace camera_path_track_tests
