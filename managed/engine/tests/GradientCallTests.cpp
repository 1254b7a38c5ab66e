/*
 * Checks the managed wrappers around native gradient, margin and curve records: which input they
 * accept, what they read back, and who frees the record. The gradient tests share a fixture that
 * makes one Gradient per test and finalizes it before the engine world goes down, and they compare
 * key snapshots to prove that a refused call changed nothing. The other tests use the plain world
 * fixture and finalize the objects they make, because a finalizer is what releases an owned
 * record.
 */
#include <functional>
#include <limits>
#include <vector>

#include "managed/engine/tests/EngineTestWorld.h"

#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Gradient.h"
#include "managed/engine/RectOffset.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace GradientCallTestsDetail
{
using namespace DazazEngine;

class GradientCallTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        // The world must be up first, as making the Gradient needs the managed runtime.
        EngineWorldTest::SetUp();
        gradient = ro2ded::New<Gradient>();
    }
    void TearDown() override
    {
        // Runs in the reverse order of SetUp: the native record is released while the engine world
        // still exists.
        gradient->GradientFinalize();
        EngineWorldTest::TearDown();
    }
    // Keeps the keys in the order given, so a test can pass an unsorted list.
    static System::ArrayOf<GradientColorKey>* ColorKeys(std::initializer_list<GradientColorKey> keys)
    {
        auto* array = System::ArrayOf<GradientColorKey>::New(int32_t(keys.size()));
        int i = 0;
        for (const GradientColorKey& key : keys)
            array->At(i++) = key;
        return array;
    }
    static System::ArrayOf<GradientAlphaKey>* AlphaKeys(std::initializer_list<GradientAlphaKey> keys)
    {
        auto* array = System::ArrayOf<GradientAlphaKey>::New(int32_t(keys.size()));
        int i = 0;
        for (const GradientAlphaKey& key : keys)
            array->At(i++) = key;
        return array;
    }
    // Colour keys as (r, time) pairs, then alpha keys as (alpha, time).
    std::vector<std::pair<float, float>> Keys()
    {
        // A snapshot for comparing before and after a call. Of a colour only red is kept, so a
        // change in green, blue or a colour's alpha alone would go unnoticed here.
        std::vector<std::pair<float, float>> out;
        System::ArrayOf<GradientColorKey>* colors = gradient->get_colorKeys();
        for (int i = 0; i < colors->get_Length(); ++i)
            out.emplace_back(colors->At(i).color.r, colors->At(i).time);
        System::ArrayOf<GradientAlphaKey>* alphas = gradient->get_alphaKeys();
        for (int i = 0; i < alphas->get_Length(); ++i)
            out.emplace_back(alphas->At(i).alpha, alphas->At(i).time);
        return out;
    }

    Gradient* gradient = nullptr;
};

TEST_F(GradientCallTest, EvaluatesWithinTheKeysWhateverTheTime)
{
    // White and opaque at time 0, black and transparent at time 1, so each channel runs from 1
    // down to 0.
    gradient->SetKeys(ColorKeys({{Color{1, 1, 1, 1}, 0.0f}, {Color{0, 0, 0, 1}, 1.0f}}),
                      AlphaKeys({{1.0f, 0.0f}, {0.0f, 1.0f}}));
    EXPECT_EQ(gradient->Evaluate(0.0f), gradient->Evaluate(-1.0f));
    EXPECT_EQ(gradient->Evaluate(1.0f), gradient->Evaluate(2.0f));
    // Infinity is treated like any time past the last key; only NaN, checked next, is refused.
    EXPECT_EQ(gradient->Evaluate(1.0f), gradient->Evaluate(std::numeric_limits<float>::infinity()));
    {
        // A NaN time is refused with a line; the colour reads zero.
        LogCapture log;
        EXPECT_EQ((Color{0, 0, 0, 0}), gradient->Evaluate(std::numeric_limits<float>::quiet_NaN()));
        EXPECT_EQ(1, log.CountMessages("Gradient.Evaluate(time)", kLogTypeWarning));
    }
    // Halfway between 1 and 0 blending gives 0.5, for the colour and, from its own key list, for
    // the alpha.
    const Color middle = gradient->Evaluate(0.5f);
    EXPECT_NEAR(0.5f, middle.r, 1e-4f);
    EXPECT_NEAR(0.5f, middle.a, 1e-4f);

    EXPECT_EQ(GradientMode::Blend, gradient->get_mode());
    gradient->set_mode(GradientMode::Fixed);
    EXPECT_EQ(GradientMode::Fixed, gradient->get_mode());
    // Fixed mode does not blend: at 0.5 the colour is that of the next key, the black one at time
    // 1, so red is 0 where blending gave 0.5.
    EXPECT_EQ(0.0f, gradient->Evaluate(0.5f).r);
}

// A key with a NaN or infinite time or value is refused with a warning
// naming the key, and the gradient keeps its keys.
TEST_F(GradientCallTest, KeysThatAreNotFiniteAreRefusedNamingTheKey)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    gradient->SetKeys(ColorKeys({{Color{1, 1, 1, 1}, 0.0f}, {Color{0, 0, 0, 1}, 1.0f}}),
                      AlphaKeys({{1.0f, 0.0f}, {0.0f, 1.0f}}));
    // Read back from the gradient instead of built from the input, so it holds the times and
    // values as stored and can be compared exactly.
    const std::vector<std::pair<float, float>> before = Keys();
    struct Case
    {
        std::function<void()> apply;
        const char* warning;
    };
    // One bad key refuses the entire call. In the first case key 0 is fine, yet it is not applied
    // because key 1 has a NaN time; in the last case valid colour keys are dropped because an
    // alpha key is bad. The index in the warning is the position in the list passed in.
    const Case cases[] = {
        {[&] {
             gradient->set_colorKeys(ColorKeys({{Color{1, 0, 0, 1}, 0.2f}, {Color{0, 1, 0, 1}, nan}}));
         },
         "Gradient.colorKeys[1] is left unchanged: (0, 1, 0, 1, nan) is not finite"},
        {[&] {
             gradient->set_colorKeys(ColorKeys({{Color{inf, 0, 0, 1}, 0.2f}}));
         },
         "Gradient.colorKeys[0] is left unchanged: (inf, 0, 0, 1, 0.2) is not finite"},
        {[&] {
             gradient->set_alphaKeys(AlphaKeys({{0.5f, nan}}));
         },
         "Gradient.alphaKeys[0] is left unchanged: (0.5, nan) is not finite"},
        {[&] {
             gradient->SetKeys(ColorKeys({{Color{1, 0, 0, 1}, 0.5f}}), AlphaKeys({{nan, 0.5f}}));
         },
         "Gradient.alphaKeys[0] is left unchanged: (nan, 0.5) is not finite"},
    };
    for (const Case& c : cases)
    {
        // A capture per case keeps the count of 1 from including the warnings of earlier cases.
        LogCapture log;
        c.apply();
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
        EXPECT_EQ(before, Keys()) << c.warning;
    }
}

TEST_F(GradientCallTest, KeysReadBackSortedWithStoredTimesAndOpaqueColours)
{
    // Given out of order and with partial alpha: the green key at 0.3 must come back first.
    gradient->set_colorKeys(ColorKeys({{Color{1, 0, 0, 0.25f}, 0.75f}, {Color{0, 1, 0, 0.5f}, 0.3f}}));
    System::ArrayOf<GradientColorKey>* colors = gradient->get_colorKeys();
    ASSERT_EQ(2, colors->get_Length());
    EXPECT_EQ(1.0f, colors->At(0).color.g);
    // Times are stored in steps of 1/65535. 0.3 times 65535 is about 19660.5, which is stored as
    // 19661, so the time reads back slightly above 0.3.
    EXPECT_EQ(19661.0f / 65535.0f, colors->At(0).time);
    EXPECT_EQ(1.0f, colors->At(1).color.r);
    // The alpha of a colour key, 0.25 and 0.5 here, is not kept; transparency comes from the alpha
    // keys alone.
    EXPECT_EQ(1.0f, colors->At(0).color.a);
    EXPECT_EQ(1.0f, colors->At(1).color.a);

    // One key becomes two equal keys at both ends.
    gradient->set_colorKeys(ColorKeys({{Color{1, 0, 0, 1}, 0.5f}}));
    colors = gradient->get_colorKeys();
    ASSERT_EQ(2, colors->get_Length());
    EXPECT_EQ((Color{1, 0, 0, 1}), colors->At(0).color);
    EXPECT_EQ((Color{1, 0, 0, 1}), colors->At(1).color);
    // The time 0.5 that was passed in is lost, as the two keys sit at 0 and 1.
    EXPECT_EQ(0.0f, colors->At(0).time);
    EXPECT_EQ(1.0f, colors->At(1).time);
}

TEST_F(GradientCallTest, RefusedKeyListsLogAndChangeNothing)
{
    // These values differ from the valid lists below, so applying even half of a refused call
    // would change the snapshot.
    gradient->SetKeys(ColorKeys({{Color{0.25f, 0, 0, 1}, 0.0f}, {Color{0.75f, 0, 0, 1}, 1.0f}}),
                      AlphaKeys({{0.5f, 0.0f}, {0.125f, 1.0f}}));
    const auto before = Keys();
    // One more than the limit of 8; the contents do not matter, as the length alone gets the list
    // refused.
    auto* nine = System::ArrayOf<GradientColorKey>::New(9);
    auto* nineAlphas = System::ArrayOf<GradientAlphaKey>::New(9);
    auto* valid = ColorKeys({{Color{1, 1, 1, 1}, 0.5f}});
    auto* validAlphas = AlphaKeys({{1.0f, 0.5f}});
    struct Case
    {
        const char* name;
        std::function<void()> call;
        const char* error;
    };
    // The last two cases pair a valid list with a refused one: the valid half must not be applied
    // either.
    const Case cases[] = {
        {"9 colour", [&] { gradient->set_colorKeys(nine); }, "Max number of color keys is 8 (given 9)"},
        {"9 alpha", [&] { gradient->set_alphaKeys(nineAlphas); }, "Max number of alpha keys is 8 (given 9)"},
        {"null colour", [&] { gradient->set_colorKeys(nullptr); }, "SetKeys: Invalid input ColorKey array"},
        {"null alpha", [&] { gradient->set_alphaKeys(nullptr); }, "SetKeys: Invalid input AlphaKey array"},
        {"both, null alpha", [&] { gradient->SetKeys(valid, nullptr); }, "SetKeys: Invalid input AlphaKey array"},
        {"both, 9 colour", [&] { gradient->SetKeys(nine, validAlphas); }, "Max number of color keys is 8 (given 9)"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        c.call();
        EXPECT_EQ(1, log.CountMessages(c.error, kLogTypeError)) << c.name;
        EXPECT_EQ(before, Keys()) << c.name;
    }
}

TEST_F(GradientCallTest, FinalizingTwiceFreesOnce)
{
    // Separate from the fixture's gradient, which TearDown finalizes itself.
    Gradient* other = ro2ded::New<Gradient>();
    other->GradientFinalize();
    // Finalizing clears the pointer, and that is how the second call knows there is nothing left
    // to free.
    EXPECT_EQ(nullptr, other->m_Ptr.m_value);
    other->GradientFinalize();
}

// The sums the layout groups read as their padding; they stop at the int
// limits instead of wrapping to the other sign.
TEST_F(EngineWorldTest, RectOffsetSumsItsSidesPairwise)
{
    struct Case
    {
        int32_t left, right, top, bottom, horizontal, vertical;
    };
    const int32_t max = std::numeric_limits<int32_t>::max();
    const int32_t min = std::numeric_limits<int32_t>::min();
    // Plain addition would wrap: max + max would give -2 and min + min would give 0. Held at the
    // limits they give max and min. In the third case max + 1 stays at max and min - 1 stays at
    // min.
    for (const Case& c : {Case{1, 2, 3, 4, 3, 7}, Case{-5, 5, 0, -9, 0, -9}, Case{max, 1, min, -1, max, min},
                          Case{max, max, min, min, max, min}})
    {
        RectOffset* offset = RectOffset::RectOffsetConstruct(c.left, c.right, c.top, c.bottom);
        EXPECT_EQ(c.horizontal, offset->get_horizontal()) << c.left << " + " << c.right;
        EXPECT_EQ(c.vertical, offset->get_vertical()) << c.top << " + " << c.bottom;
        // Releases this case's native record before the next offset is made.
        System::Object::FinalizeSlot(offset);
    }
}

// An offset made by its own construction owns its margins: what the collector
// runs for an unreachable one frees them, and a second run frees nothing.
TEST_F(EngineWorldTest, FinalizingARectOffsetFreesItsRecordOnce)
{
    RectOffset* offset = RectOffset::RectOffsetConstruct(1, 2, 3, 4);
    // Makes sure there was a record to free, as otherwise the null check after finalizing would
    // prove nothing.
    ASSERT_NE(nullptr, offset->m_Ptr.m_value);
    System::Object::FinalizeSlot(offset);
    EXPECT_EQ(nullptr, offset->m_Ptr.m_value);
    System::Object::FinalizeSlot(offset);
}

// A managed value whose native record cannot be had raises OutOfMemoryException
// into the script that made it; the next one is made.
TEST_F(EngineWorldTest, AManagedValueWhoseRecordCannotBeHadRaisesOutOfMemory)
{
    // Has to run before a label is made to fail below, so that only the record's own allocation is
    // affected.
    EnsureMemorySystemStarted();
    const struct
    {
        const char* name;
        // The label the type's record is allocated under. It must match, or the failing label
        // would not touch that allocation and nothing would be raised.
        MemoryLabel label;
        std::function<void()> make;
    } cases[] = {
        // Each value made is finalized at once: its record goes with it.
        {"Gradient", kMemDefault, [] { System::Object::FinalizeSlot(ro2ded::New<Gradient>()); }},
        {"RectOffset", kMemDefault, [] { System::Object::FinalizeSlot(ro2ded::New<RectOffset>()); }},
        {"AnimationCurve", kMemAnimation, [] { System::Object::FinalizeSlot(ro2ded::New<AnimationCurve>()); }},
    };
    for (const auto& c : cases)
    {
        // Declared outside the inner block so it can be checked after the failing label and the
        // log capture have ended.
        bool raised = false;
        {
            LogCapture log;
            ScopedFailingLabel failing(c.label);
            try
            {
                c.make();
            }
            catch (const ro2ded::ManagedException& e)
            {
                // Another managed exception also lands here but leaves raised false, so only an
                // out-of-memory raise passes.
                raised = e.Is(ro2ded::ClassOf<System::OutOfMemoryException>());
            }
        }
        EXPECT_TRUE(raised) << c.name;
        // The failing label went out of scope with the block above, so the same call must now
        // succeed.
        EXPECT_NO_THROW(c.make()) << c.name;
    }
}
TEST_F(EngineWorldTest, RectOffsetGrowsAndShrinksRectangles)
{
    struct Case
    {
        Rect rect, added, removed;
    };
    RectOffset* offset = RectOffset::RectOffsetConstruct(1, 2, 3, 4);
    // With margins 1, 2, 3, 4, adding moves the corner by -1 and -3 and grows the size by 3 and 7:
    // (10, 10, 100, 50) becomes (9, 7, 103, 57). Removing does the opposite. In the last case 2 -
    // 3 and 5 - 7 give a size of -1 by -2, which is not held at zero.
    for (const Case& c : {Case{{10, 10, 100, 50}, {9, 7, 103, 57}, {11, 13, 97, 43}},
                          Case{{10, 10, 100, 100}, {9, 7, 103, 107}, {11, 13, 97, 93}},
                          Case{{0, 0, 2, 5}, {-1, -3, 5, 12}, {1, 3, -1, -2}}})
    {
        const Rect added = offset->Add(c.rect);
        const Rect removed = offset->Remove(c.rect);
        EXPECT_EQ(c.added.m_XMin, added.m_XMin);
        EXPECT_EQ(c.added.m_YMin, added.m_YMin);
        EXPECT_EQ(c.added.m_Width, added.m_Width);
        EXPECT_EQ(c.added.m_Height, added.m_Height);
        EXPECT_EQ(c.removed.m_XMin, removed.m_XMin);
        EXPECT_EQ(c.removed.m_YMin, removed.m_YMin);
        EXPECT_EQ(c.removed.m_Width, removed.m_Width);
        EXPECT_EQ(c.removed.m_Height, removed.m_Height);
    }
    // Negative margins are accepted: -5 + 3 sums to -2. Top and bottom keep their 3 and 4 in the
    // string below.
    offset->set_left(-5);
    offset->set_right(3);
    EXPECT_EQ(-2, offset->get_horizontal());
    EXPECT_STREQ("RectOffset (l:-5 r:3 t:3 b:4)", offset->ToString()->ToUtf8().c_str());
    offset->RectOffsetFinalize();
}

// An owner-less handle releases its record when finalised; a view of an
// owner's record leaves it alone; a record-less handle raises "GetRef".
TEST_F(EngineWorldTest, RectOffsetFinalizerFreesOnlyOwnerlessRecords)
{
    RectOffset* own = RectOffset::RectOffsetConstruct(1, 2, 3, 4);
    ASSERT_NE(nullptr, own->m_Ptr.m_value);
    own->RectOffsetFinalize();
    EXPECT_EQ(nullptr, own->m_Ptr.m_value);

    // The native record: left, right, top, bottom.
    struct
    {
        int32_t left = 7, right = 0, top = 0, bottom = 0;
    } record;
    System::Object* owner = ro2ded::New<System::Object>();
    // The record lives on this test's stack, so a finalizer that tried to free it would corrupt
    // memory. The non-null owner is what marks the handle as a view; a plain object is enough for
    // that.
    RectOffset* view = RectOffset::RectOffsetWrap(owner, System::IntPtr{&record});
    EXPECT_EQ(7, view->get_left());
    // Writes go straight through to the record, with no copy in the handle, as the check on
    // record.bottom shows.
    view->set_bottom(9);
    view->RectOffsetFinalize();
    // A view keeps its pointer after finalizing, whereas an owning handle has it cleared.
    EXPECT_EQ(&record, view->m_Ptr.m_value);
    EXPECT_EQ(9, record.bottom);

    RectOffset* empty = RectOffset::RectOffsetWrap(nullptr, System::IntPtr{nullptr});
    ExpectManagedRaise<System::NullReferenceException>([&] { empty->Add(Rect{}); });
    // With no record to free, finalizing returns quietly, although using the same handle raises.
    empty->RectOffsetFinalize();
}
} // namespace GradientCallTestsDetail
