// Member links between components: member lookup through the class
// records, conversions between text and numbers, directions and modes.
#include <gtest/gtest.h>

#include <string>

#include "game/Utilities/MemberLink.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Application.h"
#include "managed/engine/Component.h"
#include "managed/engine/Resources.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace member_link_tests
{
System::String* S(const char* text)
{
    return System::String::New(text);
}

// A component with one member of each kind the links convert between.
struct LinkProbe : DazazEngine::MonoBehaviour
{
    int32_t count = 0;
    float level = 0;
    double ratio = 0;
    System::String* label = nullptr;
    int32_t score = 0;
    int32_t get_Score() { return score; }
    // Stores ten times the value, so a test can tell a write through the setter from one straight
    // into the field.
    void set_Score(int32_t v) { score = v * 10; }
    // Has no setter beside it, which makes Fixed the read-only property of these tests.
    int32_t get_Fixed() { return 99; }

    // Accessors find members by the names given here, not by the C++ names. The score field is not
    // listed, so it can be reached only as the property Score, through its get_ and set_ methods.
    // A member added for a new test must be listed too.
    static void DefineClass(ro2ded::ClassBuilder<LinkProbe>& c)
    {
        c.Name("GameUtilitiesTests.dll", "", "LinkProbe")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("count", &LinkProbe::count)
            .Field("level", &LinkProbe::level)
            .Field("ratio", &LinkProbe::ratio)
            .Field("label", &LinkProbe::label)
            .Method("get_Score", &LinkProbe::get_Score)
            .Method("set_Score", &LinkProbe::set_Score)
            .Method("get_Fixed", &LinkProbe::get_Fixed);
    }
};

void DefineTestClasses()
{
    ro2ded::DefineClasses<LinkProbe>();
}

class MemberLinkTest : public UtilityWorldTest
{
protected:
    // Runs once for the suite. The assembly is registered before it is opened, because opening
    // looks it up by that name; the probe's class must be known before any test adds a LinkProbe.
    static void SetUpTestSuite()
    {
        UtilityWorldTest::SetUpTestSuite();
        ro2ded::RegisterAssembly("GameUtilitiesTests.dll", &DefineTestClasses);
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("GameUtilitiesTests.dll"));
    }
    template <typename T> static T* Add(const char* name) { return AddTo<T>(name); }
    // Puts a new link on an object of its own and leaves direction and mode at their defaults; by
    // default, Copy goes from source to target.
    MemberLink* Link(LinkProbe* from, const char* fromMember, LinkProbe* to, const char* toMember)
    {
        MemberLink* link = Add<MemberLink>("link");
        link->Source = ro2ded::New<MemberAccessor>(from, S(fromMember));
        link->Target = ro2ded::New<MemberAccessor>(to, S(toMember));
        return link;
    }
};

TEST_F(MemberLinkTest, CopiesConvertTextAndNumbersIntoTheTargetMember)
{
    LinkProbe* a = Add<LinkProbe>("a");
    LinkProbe* b = Add<LinkProbe>("b");
    struct Case
    {
        const char* from;
        void (*prepare)(LinkProbe*);
        int32_t expectedCount;
    };
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. Cutting off the
    // fraction would give 3 and -1 for the last two.
    const Case cases[] = {
        {"label", [](LinkProbe* p) { p->label = S("12"); }, 12}, {"level", [](LinkProbe* p) { p->level = 2.5f; }, 2},
        {"ratio", [](LinkProbe* p) { p->ratio = 2.5; }, 2},      {"ratio", [](LinkProbe* p) { p->ratio = 3.5; }, 4},
        {"ratio", [](LinkProbe* p) { p->ratio = -1.5; }, -2},
    };
    for (const Case& c : cases)
    {
        // Reset to a value that no case expects. Two cases in a row expect 2, so a copy that did
        // nothing could otherwise pass on the earlier result.
        b->count = -100;
        c.prepare(a);
        Link(a, c.from, b, "count")->Copy();
        EXPECT_EQ(b->count, c.expectedCount) << c.from;
    }

    a->count = 7;
    Link(a, "count", b, "label")->Copy();
    EXPECT_EQ(b->label->ToUtf8(), "7");
    Link(a, "count", b, "ratio")->Copy();
    EXPECT_EQ(b->ratio, 7.0);
    a->label = S("0.25");
    Link(a, "label", b, "level")->Copy();
    // 0.25 is exact in binary, so a plain equality check is enough.
    EXPECT_EQ(b->level, 0.25f);
    // The target is a property, so its setter runs and turns 7 into 70.
    Link(a, "count", b, "Score")->Copy();
    EXPECT_EQ(b->score, 70);
}

TEST_F(MemberLinkTest, UnconvertibleValuesAreRefusedAndLeaveTheTarget)
{
    LinkProbe* a = Add<LinkProbe>("a");
    LinkProbe* b = Add<LinkProbe>("b");
    a->label = S("abc");
    b->count = 5;
    MemberAccessor* target = ro2ded::New<MemberAccessor>(b, S("count"));
    LogCapture capture;
    EXPECT_FALSE(target->Set(ro2ded::New<MemberAccessor>(a, S("label"))->Get()));
    EXPECT_EQ(b->count, 5);
    int logged = capture.CountMessages("MemberAccessor cannot convert System.String to System.Int32", kLogTypeError);
    // A failed conversion is logged only while the application is playing, so the expected count
    // follows that state. The refusal itself does not depend on it.
    EXPECT_EQ(logged, DazazEngine::Application::get_isPlaying() ? 1 : 0);
    // A read-only property and a missing member take nothing.
    EXPECT_FALSE(ro2ded::New<MemberAccessor>(b, S("Fixed"))->Set(ro2ded::Box(int32_t{1})));
    EXPECT_FALSE(ro2ded::New<MemberAccessor>(b, S("nothing"))->Set(ro2ded::Box(int32_t{1})));
    EXPECT_EQ(ro2ded::New<MemberAccessor>(b, S("Fixed"))->Get()->ToString()->ToUtf8(), "99");
    EXPECT_EQ(ro2ded::New<MemberAccessor>(b, S("nothing"))->Get(), nullptr);
}

TEST_F(MemberLinkTest, DirectionsAndTheBothWaysRule)
{
    LinkProbe* a = Add<LinkProbe>("a");
    LinkProbe* b = Add<LinkProbe>("b");
    MemberLink* link = Link(a, "count", b, "count");
    a->count = 1;
    b->count = 2;
    // 1 copies backwards, from target to source.
    link->Direction = 1;
    link->Copy();
    EXPECT_EQ(a->count, 2);

    // With 2 the link remembers the last values and copies from the side that changed. The first
    // copy has nothing to compare with, so it goes from source to target and the 3 overwrites the
    // 2.
    link->Direction = 2;
    a->count = 3;
    link->Copy(); // first step: source to target
    EXPECT_EQ(b->count, 3);
    b->count = 4;
    link->Copy(); // only the target changed
    EXPECT_EQ(a->count, 4);
    a->count = 5;
    b->count = 6;
    link->Copy(); // both changed: the source wins
    EXPECT_EQ(b->count, 5);

    // Members of different types are not linked both ways.
    MemberLink* mixed = Link(a, "count", b, "label");
    // A one-way copy from count to label does convert, as the first test shows with "7". Both ways
    // it is refused, so the label stays null.
    mixed->Direction = 2;
    b->label = nullptr;
    mixed->Copy();
    EXPECT_EQ(b->label, nullptr);
}

TEST_F(MemberLinkTest, ModesSelectTheHookAndOnceDisablesAfterStart)
{
    LinkProbe* a = Add<LinkProbe>("a");
    LinkProbe* b = Add<LinkProbe>("b");
    MemberLink* link = Link(a, "count", b, "count");
    a->count = 1;
    // With mode 2 only the late update copies; the other two hooks are called first to show that
    // they leave the target at 0.
    link->UpdateMode = 2;
    link->OnUpdate();
    link->OnFixedUpdate();
    EXPECT_EQ(b->count, 0);
    link->OnLateUpdate();
    EXPECT_EQ(b->count, 1);

    // Mode 0 copies once, in Start, and then switches the component off so that it gets no further
    // updates.
    link->UpdateMode = 0;
    a->count = 8;
    link->Start();
    EXPECT_EQ(b->count, 8);
    EXPECT_FALSE(link->get_enabled());
}

TEST_F(MemberLinkTest, AccessorIdentityTextAndCache)
{
    LinkProbe* a = Add<LinkProbe>("a");
    auto* x = ro2ded::New<MemberAccessor>(a, S("count"));
    auto* y = ro2ded::New<MemberAccessor>(a, S("count"));
    auto* z = ro2ded::New<MemberAccessor>(a, S("level"));
    EXPECT_TRUE(x->EqualsImpl(y));
    EXPECT_FALSE(x->EqualsImpl(z));
    EXPECT_FALSE(x->EqualsImpl(nullptr));
    // An accessor with no target counts as equal to null, whereas one with a target does not.
    EXPECT_TRUE(ro2ded::New<MemberAccessor>()->EqualsImpl(nullptr));
    // Two accessors on the same component share a hash even when their member names differ. That
    // is allowed, since only equal objects must have equal hashes; EqualsImpl tells them apart.
    EXPECT_EQ(x->GetHashCodeImpl(), z->GetHashCodeImpl());
    EXPECT_EQ(x->ToStringImpl()->ToUtf8(), "LinkProbe.count");
    EXPECT_EQ(MemberAccessor::Describe(a, S(""))->ToUtf8(), std::string("LinkProbe") + MemberAccessor::kNoMemberSuffix);
    EXPECT_EQ(MemberAccessor::Describe(nullptr, S("x")), nullptr);
    EXPECT_TRUE(x->IsEnabled());
    // The accessor reports the enabled state of the component it points to and keeps none of its
    // own.
    a->set_enabled(false);
    EXPECT_FALSE(x->IsEnabled());

    // Assign keeps the member found before; SetName drops it.
    EXPECT_EQ(System::Type::GetClass(x->GetMemberType()), ro2ded::ClassOf<int32_t>());
    x->Assign(a, S("level"));
    EXPECT_EQ(System::Type::GetClass(x->GetMemberType()), ro2ded::ClassOf<int32_t>());
    // Until this call the accessor still gives int32 for the name "level", from the count member
    // it found first. Code that points an accessor at another member must therefore go through
    // SetName.
    x->SetName(S("level"));
    EXPECT_EQ(System::Type::GetClass(x->GetMemberType()), ro2ded::ClassOf<float>());

    System::Object* none = nullptr;
    // A missing value takes the target type as its own: assignable, unchanged.
    EXPECT_TRUE(MemberAccessor::ConvertTo(none, System::Type::Of<System::String>()));
    EXPECT_EQ(none, nullptr);
    // With a source type given, a null value does become text. The conversion replaces the object
    // in the caller's variable, which is why none is read as a String afterwards.
    EXPECT_TRUE(
        MemberAccessor::Convert(none, System::Type::Of<DazazEngine::Component>(), System::Type::Of<System::String>()));
    EXPECT_EQ(reinterpret_cast<System::String*>(none)->ToUtf8(), MemberAccessor::kMissingValueText);
    // This asks about the types alone, with no value to look at. Whether text becomes a number
    // depends on the text: "12" converts in the tests above and "abc" does not.
    EXPECT_FALSE(MemberAccessor::CanConvert(System::Type::Of<System::String>(), System::Type::Of<int32_t>()));
}
} // namespace member_link_tests
