/*
 * Runs small managed engine types, from scroll records and attributes to animation events and
 * script logging, against an engine test world. Where a call would reach the engine, several tests
 * register a recording function under the internal call's name; it keeps what it was handed in a
 * file-level variable or in the engine log lines, and the test reads that back. Two fixtures route
 * the engine log to its recorder once per suite. The recorded lines are shared between tests, so
 * they are cleared before they are counted.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/AnimationEvent.h"
#include "managed/engine/Animator.h"
#include "managed/engine/Caching.h"
#include "managed/engine/Component.h"
#include "managed/engine/Debug.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/GuiScrollRecord.h"
#include "managed/engine/Input.h"
#include "managed/engine/UIVertex.h"
#include "managed/engine/tests/EngineLogRecorder.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/SwappedInternalCalls.h"

namespace small_records_tests
{
using DazazEngine::GuiScrollRecord;
using DazazEngine::Rect;
using DazazEngine::Vector2;

class SmallRecordsTest : public EngineWorldTest
{
};

// A view 100 x 100 over content 400 x 300, scrolled to (s, 0).
GuiScrollRecord* Record(float scrollX, Rect view = Rect{0.0f, 0.0f, 400.0f, 300.0f})
{
    auto* record = ro2ded::New<GuiScrollRecord>();
    record->visibleRect = Rect{0.0f, 0.0f, 100.0f, 100.0f};
    // The content rectangle bounds how far the position may move, so a case can pass a smaller one
    // to narrow the range.
    record->viewRect = view;
    record->scrollPosition = Vector2{scrollX, 0.0f};
    return record;
}

TEST_F(SmallRecordsTest, ScrollingBringsTheTargetIntoViewWithinTheContent)
{
    // An infinite step limit lets one call cover the whole distance.
    const float kInfinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        float scrollX;
        Rect target;
        float maxDelta;
        // Expected return value: whether the target calls for scrolling, even when the step limit
        // forbids any movement.
        bool needed;
        // Compared only when a scroll is needed and the limit is not zero; otherwise the position
        // must stay where it started.
        Vector2 scrolledTo;
        Rect view;
    } cases[] = {
        {"inside", 0, {10, 10, 20, 20}, kInfinity, false, {0, 0}, {0, 0, 400, 300}},
        {"right of the view", 0, {150, 10, 20, 20}, kInfinity, true, {70, 0}, {0, 0, 400, 300}},
        {"left of the view", 100, {50, 10, 20, 20}, kInfinity, true, {50, 0}, {0, 0, 400, 300}},
        {"below", 0, {10, 150, 20, 20}, kInfinity, true, {0, 70}, {0, 0, 400, 300}},
        // Wider than the view: cut to 100 around its centre (x 150..250).
        {"wider than the view", 0, {100, 10, 200, 20}, kInfinity, true, {150, 0}, {0, 0, 400, 300}},
        // Beyond the content: stops where the view meets the content's edge.
        {"beyond the content", 0, {500, 10, 20, 20}, kInfinity, true, {300, 0}, {0, 0, 400, 300}},
        // Content smaller than the view: the view's size bounds the range.
        {"small content", 0, {150, 10, 20, 20}, kInfinity, false, {0, 0}, {0, 0, 50, 50}},
        {"step of 10", 0, {150, 10, 20, 20}, 10, true, {10, 0}, {0, 0, 400, 300}},
        {"report only", 0, {150, 10, 20, 20}, 0, true, {0, 0}, {0, 0, 400, 300}},
    };
    // For the target at x 150..170 and a view of width 100, the right edge has to reach 170, so
    // the position becomes 170 - 100 = 70. With a limit of 10 the same case stops at 10. For the
    // target at 500..520 the wish is 420, but the content ends at 400, so the position is held at
    // 300.
    for (const Case& c : cases)
    {
        GuiScrollRecord* record = Record(c.scrollX, c.view);
        EXPECT_EQ(c.needed, record->GuiScrollRecordScrollStep(c.target, c.maxDelta)) << c.what;
        const Vector2 expected = c.maxDelta == 0.0f || !c.needed ? Vector2{c.scrollX, 0.0f} : c.scrolledTo;
        EXPECT_FLOAT_EQ(expected.x, record->scrollPosition.x) << c.what;
        EXPECT_FLOAT_EQ(expected.y, record->scrollPosition.y) << c.what;
        // The apply flag goes up only when the position really moved, so a report with a zero
        // limit leaves it down.
        EXPECT_EQ(c.needed && c.maxDelta != 0.0f, record->apply) << c.what;
    }
    // Both axes move in the one call: 150 + 20 - 100 = 70 for each.
    GuiScrollRecord* record = Record(0);
    record->GuiScrollRecordScrollFully(Rect{150, 150, 20, 20});
    EXPECT_FLOAT_EQ(70.0f, record->scrollPosition.x);
    EXPECT_FLOAT_EQ(70.0f, record->scrollPosition.y);
}

TEST_F(SmallRecordsTest, TheSimpleUIVertexFacesBackWithAnOpaqueWhite)
{
    const DazazEngine::UIVertex vertex = DazazEngine::UIVertex::UIVertexGetSimpleVert();
    const float expected[] = {0, 0, 0, 0, 0, -1};
    // The loop walks six consecutive floats from the position on, so it also pins the layout: the
    // field after the position must follow it without a gap and hold 0, 0, -1.
    const float* floats = &vertex.position.x;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], floats[i]) << i;
    EXPECT_EQ(255, vertex.color.r);
    EXPECT_EQ(255, vertex.color.a);
    for (const Vector2& uv : {vertex.uv0, vertex.uv1, vertex.uv2, vertex.uv3})
        EXPECT_TRUE(uv.x == 0.0f && uv.y == 0.0f);
    // The tangent runs along x, and its fourth component is -1, not the 1 a default might suggest.
    EXPECT_EQ(1.0f, vertex.tangent.x);
    EXPECT_EQ(0.0f, vertex.tangent.y);
    EXPECT_EQ(0.0f, vertex.tangent.z);
    EXPECT_EQ(-1.0f, vertex.tangent.w);
}

TEST_F(SmallRecordsTest, ParameterDefaultsCompareByTheirText)
{
    using DazazEngine::ParameterDefaultAttribute;
    // A null text becomes a null string, not an empty one, so the cases below can tell a missing
    // default from the text "null".
    auto make = [](const char* text)
    { return ro2ded::New<ParameterDefaultAttribute>(text ? System::String::New(text) : nullptr); };
    ParameterDefaultAttribute* a = make("Mathf.Infinity");
    ParameterDefaultAttribute* b = make("Mathf.Infinity");
    // These are two separate objects with separate strings, so equality cannot rest on identity;
    // equal objects must then hash alike.
    EXPECT_TRUE(a->Equals(b));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    EXPECT_FALSE(a->Equals(make("0")));
    EXPECT_TRUE(make(nullptr)->Equals(make(nullptr)));
    // Asked from both sides, because either the receiver or the argument may be the one without
    // text.
    EXPECT_FALSE(make(nullptr)->Equals(make("null")));
    EXPECT_FALSE(make("null")->Equals(make(nullptr)));
    // A plain string with the same characters is another type and does not match.
    EXPECT_FALSE(a->Equals(System::String::New("Mathf.Infinity")));
    EXPECT_FALSE(a->Equals(nullptr));
    ParameterDefaultAttribute* none = make(nullptr);
    // Hashing has to work without a text. The value itself is left open; it only has to repeat.
    EXPECT_EQ(none->GetHashCode(), none->GetHashCode());

    auto* renamed = ro2ded::New<DazazEngine::Serialization::FormerlySerializedAsAttribute>(System::String::New("hp"));
    EXPECT_EQ("hp", renamed->get_oldName()->ToUtf8());
}
} // namespace small_records_tests

namespace small_records_tests
{
using DazazEngine::Caching;
using DazazEngine::Compass;
using DazazEngine::Hash128;
using DazazEngine::Vector3;

// Last hash handed to the recorder below; a later call overwrites it, so it must be checked before
// the next one.
Hash128 g_Asked{};
Vector3 g_EngineRaw{1.0f, 2.0f, 3.0f};
// Stands in for two internal calls of the same shape. It copies the hash, so the test can read it
// after the call has returned.
bool RecordVersionAsked(System::String*, Hash128* hash)
{
    g_Asked = *hash;
    return true;
}
void EngineRawVector(Compass*, Vector3* out)
{
    *out = g_EngineRaw;
}

// Starts at -1 so that a call that never arrives cannot pass for the 3600 seconds the test sends.
int32_t g_CleanedAfter = -1;
bool RecordCleanExpired(int32_t seconds)
{
    g_CleanedAfter = seconds;
    return true;
}

// Scripts clean expired bundles through the clean-cache call with a delay.
TEST_F(SmallRecordsTest, CleaningWithADelayReachesTheExpiringClean)
{
    SwappedInternalCalls calls;
    calls.Swap("DazazEngine.Caching::CleanCacheInternal(System.Int32)", &RecordCleanExpired);
    // The lookup goes by name and parameter count, which picks the form with one argument, the
    // delay.
    const ro2ded::MethodInfo* clean = ro2ded::FindMethod(ro2ded::ClassOf<Caching>(), "CleanCache", 1);
    ASSERT_NE(nullptr, clean);
    Ro2DedObject* args[] = {ro2ded::Box(int32_t(3600))};
    Ro2DedObject* exception = nullptr;
    // The method is static, hence the null receiver. The arguments travel boxed, and the bool
    // result comes back boxed too and is read through its value data.
    Ro2DedObject* result = ro2ded::RuntimeInvoke(clean, nullptr, args, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(3600, g_CleanedAfter);
    ASSERT_NE(nullptr, result);
    EXPECT_TRUE(*static_cast<const bool*>(ro2ded::ValueData(result)));
}

// A version number fills only the last of the hash's four words: version 5 arrives as 0, 0, 0, 5.
TEST_F(SmallRecordsTest, AVersionNumberIsTheLastWordOfTheHashAndTheRawVectorIsACopy)
{
    // Both cache calls share one recorder, so the 7 checked after the second call proves that it
    // replaced the 5.
    RegisterScriptingInternalCall("DazazEngine.Caching::INTERNAL_CALL_IsVersionCached", &RecordVersionAsked);
    RegisterScriptingInternalCall("DazazEngine.Caching::INTERNAL_CALL_MarkAsUsed", &RecordVersionAsked);
    RegisterScriptingInternalCall("DazazEngine.Compass::INTERNAL_get_rawVector", &EngineRawVector);
    EXPECT_TRUE(Caching::CachingIsVersionCached(System::String::New("http://x/b"), 5));
    EXPECT_EQ(0u, g_Asked.part0);
    EXPECT_EQ(0u, g_Asked.part1);
    EXPECT_EQ(0u, g_Asked.part2);
    EXPECT_EQ(5u, g_Asked.part3);
    EXPECT_TRUE(Caching::CachingMarkAsUsed(System::String::New("http://x/b"), 7));
    EXPECT_EQ(7u, g_Asked.part3);

    auto* compass = ro2ded::New<Compass>();
    Vector3 raw = compass->get_rawVector();
    EXPECT_EQ(2.0f, raw.y);
    // Changing the returned vector must touch neither the engine's own value nor what the next
    // read returns.
    raw.y = 9.0f;
    EXPECT_EQ(2.0f, g_EngineRaw.y);
    EXPECT_EQ(2.0f, compass->get_rawVector().y);
}
// Sends the engine log to the recorder, so that the errors of the sender accessors can be counted.
class AnimationEventRecordTest : public EngineWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        // This function hides the base one of the same name, so the base set-up runs only because
        // it is called here.
        EngineWorldTest::SetUpTestSuite();
        RegisterScriptingInternalCall("DazazEngine.DebugLogHandler::Internal_Log", &RecordEngineLog);
    }
    // Counts the lines logged since the last clear that carry the wording common to the sender
    // errors, whichever accessor wrote them.
    static int SenderErrors()
    {
        int count = 0;
        for (const std::string& line : EngineLogLines())
            if (line.find("This event was fired by no") != std::string::npos)
                ++count;
        return count;
    }
};

// A new event reads back empty texts; the sender accessors answer for their
// own source and log for the other, returning the stored value either way.
TEST_F(AnimationEventRecordTest, SenderAccessorsLogForTheOtherSource)
{
    DazazEngine::AnimationEvent* e = ro2ded::New<DazazEngine::AnimationEvent>();
    EXPECT_EQ(0.0f, e->get_time());
    EXPECT_EQ("", e->get_functionName()->ToUtf8());
    EXPECT_EQ("", e->get_data()->ToUtf8());
    // The data property and the string parameter share one text: what is set through the first is
    // read through the second.
    e->set_data(System::String::New("word"));
    EXPECT_EQ("word", e->get_stringParameter()->ToUtf8());

    struct Case
    {
        // The source code of the event: 1 is legacy, 2 is the animator and 0 is neither, as the
        // two getters checked below show.
        int32_t firedBy;
        int stateErrors, animatorErrors;
    };
    // The state accessor can log once and the two animator accessors once each. With source 0
    // nobody answers, which gives 1 + 2 = 3 errors; source 1 gives 0 + 2 and source 2 gives 1 + 0.
    const Case cases[] = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}};
    for (const Case& c : cases)
    {
        e->m_FiredBy = c.firedBy;
        // A recognisable stored value, so the test can see that it is returned even when the
        // accessor logs an error.
        e->m_AnimatorClipInfo.m_ClipInstanceID = 7;
        EXPECT_EQ(c.firedBy == 1, e->get_isFiredByLegacy());
        EXPECT_EQ(c.firedBy == 2, e->get_isFiredByAnimator());
        EngineLogLines().clear();
        EXPECT_EQ(nullptr, e->get_animationState());
        EXPECT_EQ(c.stateErrors, SenderErrors()) << c.firedBy;
        EXPECT_EQ(7, e->get_animatorClipInfo().m_ClipInstanceID);
        EXPECT_EQ(0, e->get_animatorStateInfo().m_NameHash);
        // The log is not cleared between the accessors, so this count includes the state error
        // from above.
        EXPECT_EQ(c.stateErrors + c.animatorErrors, SenderErrors()) << c.firedBy;
    }
}
// Scripts and the engine reach the animator's records by these field names,
// in this order.
TEST_F(SmallRecordsTest, AnimatorRecordsNameTheirFieldsInOrder)
{
    struct Case
    {
        RuntimeClass* klass;
        std::vector<const char*> fields;
    };
    const Case cases[] = {
        {ro2ded::ClassOf<DazazEngine::AnimatorClipInfo>(), {"m_ClipInstanceID", "m_ClipWeight"}},
        {ro2ded::ClassOf<DazazEngine::AnimatorStateInfo>(),
         {"m_NameHash", "m_StatePathHash", "m_FullPathHash", "m_NormalizedTime", "m_StateLength", "m_StateSpeed",
          "m_SpeedMultiplier", "m_TagHash", "m_LoopFlag"}},
        {ro2ded::ClassOf<DazazEngine::AnimatorTransitionInfo>(),
         {"m_FullPathHash", "m_UserNameHash", "m_NameHash", "m_NormalizedTime", "m_AnyState", "m_TransitionKind"}},
        {ro2ded::ClassOf<DazazEngine::AnimatorControllerParameter>(),
         {"m_ParameterName", "m_ParameterType", "m_DefaultFloat", "m_DefaultInt", "m_DefaultBool"}},
    };
    for (const Case& c : cases)
    {
        // Starting below zero lets the first field sit at offset 0. After that each offset must
        // exceed the one before, which checks order but not exact positions.
        int32_t previous = -1;
        for (const char* name : c.fields)
        {
            ro2ded::FieldInfo* field = ro2ded::FindField(c.klass, name);
            ASSERT_NE(nullptr, field) << name;
            EXPECT_GT(field->offset, previous) << name;
            previous = field->offset;
        }
    }
    DazazEngine::AnimatorStateInfo info{};
    // The path hash getter reads this field, not one of the other hashes beside it.
    info.m_StatePathHash = 5;
    EXPECT_EQ(5, info.get_pathHash());
}
// Records the script log and begins each test with no lines, so the tests may compare the whole
// log.
class ScriptLogShortcutTest : public EngineWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        RegisterScriptingInternalCall("DazazEngine.DebugLogHandler::Internal_Log", &RecordEngineLog);
    }
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        EngineLogLines().clear();
    }
    void TearDown() override
    {
        // Runs even when an assertion ends the test early, so a logger switched off by one test
        // does not silence the next.
        DazazEngine::Debug::DebugGetLogger()->set_logEnabled(true);
        EngineWorldTest::TearDown();
    }
};

// The script log shortcut is the engine log: a null message reads "Null", and
// a disabled logger silences it as it silences every other log line.
TEST_F(ScriptLogShortcutTest, LogsThroughTheEngineLogger)
{
    DazazEngine::MonoBehaviour::MonoBehaviourLog(System::String::New("hello"));
    DazazEngine::MonoBehaviour::MonoBehaviourLog(nullptr);
    ASSERT_EQ(2u, EngineLogLines().size());
    // The number before the colon is the log type: 3 for a plain message, and 2 for a warning and
    // 0 for an error in the table further down.
    EXPECT_EQ("3:hello", EngineLogLines()[0]);
    EXPECT_EQ("3:Null", EngineLogLines()[1]);

    DazazEngine::Debug::DebugGetLogger()->set_logEnabled(false);
    DazazEngine::MonoBehaviour::MonoBehaviourLog(System::String::New("quiet"));
    // Still two lines: the disabled logger added nothing.
    EXPECT_EQ(2u, EngineLogLines().size());
}
// The format and tagged forms, called through the class records as scripts
// call them, reach the engine log with their own log type and text.
TEST_F(ScriptLogShortcutTest, FormatAndTaggedFormsLogTheirTypeAndText)
{
    auto* args = System::ArrayOf<System::Object*>::New(1);
    // Fills the {0} of the format, so "n={0}" is logged as "n=7".
    args->Data()[0] = ro2ded::Box(int32_t(7));
    Ro2DedObject* format = System::String::New("n={0}");
    Ro2DedObject* tag = System::String::New("net");
    Ro2DedObject* text = System::String::New("down");
    Ro2DedObject* logger = DazazEngine::Debug::DebugGetLogger();
    struct Case
    {
        const char* className;
        // The member is named with its parameter types, because LogErrorFormat has two overloads
        // here that the name alone would not separate.
        const char* member;
        // Null for the static Debug members; the EngineLogger members need the logger itself.
        Ro2DedObject* receiver;
        std::vector<Ro2DedObject*> arguments;
        const char* line;
    };
    const Case cases[] = {
        {"DazazEngine.Debug", "LogFormat(Object,String,Object[])", nullptr, {nullptr, format, args}, "3:n=7"},
        {"DazazEngine.Debug", "LogErrorFormat(String,Object[])", nullptr, {format, args}, "0:n=7"},
        {"DazazEngine.Debug", "LogErrorFormat(Object,String,Object[])", nullptr, {nullptr, format, args}, "0:n=7"},
        {"DazazEngine.EngineLogger", "Log(String,Object,Object)", logger, {tag, text, nullptr}, "3:net: down"},
        {"DazazEngine.EngineLogger", "LogWarning(String,Object,Object)", logger, {tag, text, nullptr}, "2:net: down"},
        {"DazazEngine.EngineLogger", "LogError(String,Object,Object)", logger, {tag, text, nullptr}, "0:net: down"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.member);
        RuntimeClass* klass = managed_member_table::ClassNamed(c.className);
        ASSERT_NE(nullptr, klass);
        const ro2ded::MethodInfo* method = managed_member_table::FindMember(klass, c.member);
        ASSERT_NE(nullptr, method);
        EngineLogLines().clear();
        std::string raised;
        managed_member_table::Call(method, c.receiver, &raised, c.arguments);
        EXPECT_EQ("", raised);
        // Compares the whole log, so a second line fails the case just as a wrong one does.
        EXPECT_EQ(std::vector<std::string>{c.line}, EngineLogLines());
    }
}
} // namespace small_records_tests
