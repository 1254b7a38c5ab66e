/*
 * Checks the GUI state that surrounds script code: control names and ids on a bare
 * GUIDisplayState, script GUI methods run through InvokeScriptGUIMethod, the managed GUI statics
 * and skin, and the filling of generated textures. GUITestScript acts on a static mode that the
 * test sets before the call, and records what it saw in other statics that the test reads after
 * it. ScriptGUICallTest makes display 2's master event current before a script runs and puts the
 * saved event back afterwards. Display and shared GUI state outlive a single call, so tests that
 * change them by hand restore them at their end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/IMGUI/FillGeneratedTexture.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/InvokeScriptGUIMethod.h"
#include "Runtime/IMGUI/bindings/IMGUIBindings.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace imgui_tests
{
using namespace DazazEngine;
// The managed Texture2D is declared too: these tests mean the engine's.
using ::Texture2D;

// ---------------------------------------------------------------- named controls

TEST(GUINamedControlsTest, ANameAndAControlBelongToOneAnother)
{
    GUIDisplayState state;
    // The registry is created by the first name that is set; until then it is null, and asking for
    // the focused name gives an empty string.
    EXPECT_EQ(nullptr, state.GetNamedControls());
    EXPECT_EQ("", GetNameOfFocusedControl(state));

    // The arguments after the name are the control's id and its window's id, with -1 for no
    // window. Naming control 7 a second time drops "A", as a control carries one name.
    SetNameForControl(state, "A", 7, -1);
    SetNameForControl(state, "B", 7, -1);
    const NamedControlRegistry& names = *state.GetNamedControls();
    EXPECT_EQ(nullptr, names.Find("A"));
    EXPECT_EQ("B", names.GetName(7));
    // Moving "B" to control 9 also takes it away from control 7, so the link stays one to one in
    // both directions.
    SetNameForControl(state, "B", 9, 3);
    EXPECT_EQ(9, names.Find("B")->controlID);
    EXPECT_EQ("", names.GetName(7));
    EXPECT_EQ("", names.GetName(42));

    GUIWindowSet windows;
    state.windows = &windows;
    // Focusing by name sets the keyboard control and the window stored with the name. The set
    // holds no window 3, so the id is recorded without looking for the window.
    FocusControl(state, "B");
    EXPECT_EQ(9, state.keyboardControl);
    EXPECT_EQ(3, windows.focusedWindowID);
    EXPECT_EQ("B", GetNameOfFocusedControl(state));
    // A name no control carries clears both focuses.
    FocusControl(state, "nobody");
    EXPECT_EQ(0, state.keyboardControl);
    EXPECT_EQ(-1, windows.focusedWindowID);
    // The set was declared after the state and is destroyed before it, so the state must let go of
    // it first.
    state.windows = nullptr;
}

TEST(GUIControlIDsTest, EveryPassGivesTheSameControlsTheSameIds)
{
    GUIDisplayState state;
    // Outlives the single passes and carries the ids from one to the next; BeginObjectGUI starts
    // again at its beginning.
    GUIControlIDList ids;
    auto pass = [&](std::vector<SInt32> hints)
    {
        std::vector<SInt32> result;
        BeginObjectGUI(state, &ids);
        for (SInt32 hint : hints)
            result.push_back(GetControlID(state, hint, 1));
        EndObjectGUI(state);
        return result;
    };
    const std::vector<SInt32> first = pass({10, 20, 10});
    EXPECT_EQ(first, pass({10, 20, 10}));
    // Equal hints within one pass still get separate ids, because controls are matched in order
    // and not by hint alone.
    EXPECT_NE(first[0], first[2]);
    // A control left out is skipped; a new hint renews every id after it.
    const std::vector<SInt32> changed = pass({10, 30, 10});
    EXPECT_EQ(first[0], changed[0]);
    EXPECT_NE(first[2], changed[2]);
    // The renewed ids have replaced the old ones in the list, so repeating the changed pass is
    // stable again.
    EXPECT_EQ(changed, pass({10, 30, 10}));

    // A used event gets no id; a passive control takes no pending name.
    BeginObjectGUI(state, &ids);
    // Type 12 marks a used event, for which GetControlID answers -1.
    state.event.type = 12;
    EXPECT_EQ(-1, GetControlID(state, 10, 1));
    state.event.type = 0;
    state.nextControlName = core::string("field");
    // The last argument is the focus type: 2 is passive here, 1 can take the keyboard. The
    // registry is still null after this call, which shows that the name stayed pending; the next
    // focusable control then takes it.
    GetControlID(state, 10, 2);
    EXPECT_EQ(nullptr, state.GetNamedControls());
    const SInt32 named = GetControlID(state, 30, 1);
    EXPECT_EQ("field", state.GetNamedControls()->GetName(named));
    EndObjectGUI(state);
}

// ---------------------------------------------------------------- script GUI calls

// A script whose GUI method does what the test asks.
struct GUITestScript : DazazEngine::MonoBehaviour
{
    // Selects what OnGUI does on its next call.
    enum Mode
    {
        kReadSkin,
        kUseEvent,
        kThrow,
        kExit,
        kNameAndFocus,
    };
    // Results are static so that tests can read them through the class. SetUp resets only calls
    // and mode; the others keep their last value until OnGUI writes them again.
    static inline int32_t namedId = 0;
    static inline std::string focusedName;
    static inline int mode = kReadSkin;
    static inline int calls = 0;
    static inline int depthSeen = -1;
    static inline int32_t skinModeSeen = -1;

    void OnGUI()
    {
        // Recorded ahead of the switch, because two of the modes leave by an exception.
        ++calls;
        depthSeen = GetCurrentGUIDisplayState().guiDepth;
        skinModeSeen = GUIUtility::s_SkinMode;
        switch (mode)
        {
        case kReadSkin:
            // Reading the skin raises outside GUI code, so a quiet run proves that the call counts
            // as inside. The color is then changed to show that the caller gets its own back.
            GUI::GUIGetSkin();
            GetCurrentGUIDisplayState().color = ColorRGBA(1, 0, 0, 1);
            break;
        case kUseEvent:
            GetCurrentGUIDisplayState().event.type = 12;
            break;
        case kThrow:
            // This case and the next leave by an exception, so neither has a break.
            ro2ded::RaiseArgumentException("broken GUI code");
        case kExit:
            GUIUtility::ExitGUI();
        case kNameAndFocus:
            // Takes an id before the name is set, so the name has to land on the second control
            // and not simply on the first of the pass.
            GUIUtility::GetControlID(1, 1);
            GUI::SetNextControlName(System::String::New("name field"));
            namedId = GUIUtility::GetControlID(2, 1);
            GUI::FocusControl(System::String::New("name field"));
            focusedName = ro2ded::ToUtf8(GUI::GetNameOfFocusedControl());
            break;
        }
    }

    static void DefineClass(ro2ded::ClassBuilder<GUITestScript>& c)
    {
        // The name given here is the one SetUp looks up, with no parameters; without this entry
        // the fixture's assert on the method fails.
        c.Name("GUITests.dll", "", "GUITestScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnGUI", &GUITestScript::OnGUI);
    }
};

// GUI methods for display 1 and 2, one private, and one without the mask.
struct TargetedGUIScript : DazazEngine::MonoBehaviour
{
    // Carries a subclass of the mask attribute, to show that the lookup wants the exact class and
    // not a derived one.
    struct Derived : GUITargetAttribute
    {
        static void DefineClass(ro2ded::ClassBuilder<Derived>& c)
        {
            c.NestedIn<TargetedGUIScript>("Derived").Parent<GUITargetAttribute>().Constructor<>();
        }
    };
    void OnGUI() {}
    void Hidden() {}
    void Plain() {}
    void Subclassed() {}
    static void Static() {}
    // The mask has one bit per display: 6 is binary 110, so bits 1 and 2 are set and bit 0 is not.
    static Ro2DedObject* Mask6() { return ro2ded::New<GUITargetAttribute>(6); }
    static void DefineClass(ro2ded::ClassBuilder<TargetedGUIScript>& c)
    {
        // Attributes and NonPublic apply to the Method entry before them, so the order of this
        // chain matters: moving a line would give the mask to another method.
        c.Name("GUITests.dll", "", "TargetedGUIScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnGUI", &TargetedGUIScript::OnGUI)
            .MemberAttribute<GUITargetAttribute>(&Mask6)
            .Method("Hidden", &TargetedGUIScript::Hidden)
            .NonPublic()
            .MemberAttribute<GUITargetAttribute>(&Mask6)
            .Method("Plain", &TargetedGUIScript::Plain)
            .Method("Subclassed", &TargetedGUIScript::Subclassed)
            .MemberAttribute<Derived>()
            .Method("Static", &TargetedGUIScript::Static)
            .MemberAttribute<GUITargetAttribute>(&Mask6);
    }
};

// Runs GUITestScript's OnGUI the way the dispatcher would, inside the engine test world. The base
// SetUp has to come first and the base TearDown last, since the script object and the events
// belong to that world.
class ScriptGUICallTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        GUITestScript::calls = 0;
        GUITestScript::mode = GUITestScript::kReadSkin;
        m_Script = static_cast<GUITestScript*>(ro2ded::AllocObject(ro2ded::ClassOf<GUITestScript>()));
        m_Method = FindScriptingMethodByName(ro2ded::ClassOf<GUITestScript>(), "OnGUI", 0);
        ASSERT_NE(nullptr, m_Method.method);
        // The dispatcher makes the master event current before any GUI
        // method runs; GUI code reads its event through it.
        m_SavedCurrentEvent = Event::s_Current;
        Event::Internal_MakeMasterEventCurrent(2);
        // Starts from an event that is not used, as Run answers whether the event ended up used.
        GetGUIDisplayState(2).event.type = 0;
    }
    void TearDown() override
    {
        // The current event is a static, so it would otherwise stay switched to display 2 for
        // later tests.
        Event::s_Current = m_SavedCurrentEvent;
        EngineWorldTest::TearDown();
    }
    // Answers true if the event is used after the script ran. Runs within one test share m_IDs,
    // which is why control ids repeat from run to run.
    bool Run(int display = 2, int skinMode = 1)
    {
        return InvokeScriptGUIMethod(display, &m_IDs, skinMode, 1, m_Script, nullptr, m_Method);
    }
    GUITestScript* m_Script = nullptr;
    ScriptingMethodPtr m_Method;
    GUIControlIDList m_IDs;
    Event* m_SavedCurrentEvent = nullptr;
};

TEST_F(ScriptGUICallTest, TheMethodRunsInsideGUICodeOnItsDisplayAndTheStateComesBack)
{
    GUIDisplayState& state = GetGUIDisplayState(2);
    state.color = ColorRGBA(0, 0, 1, 1);
    // A position other than 0 shows that the id list is rewound by the call: it reads 0
    // afterwards.
    m_IDs.position = 5;
    LogCapture log;
    EXPECT_FALSE(Run());
    EXPECT_EQ(1, GUITestScript::calls);
    EXPECT_EQ(1, GUITestScript::depthSeen);
    EXPECT_EQ(1, GUITestScript::skinModeSeen);
    EXPECT_EQ(0, state.guiDepth);
    // The script turned the color red, so finding blue here means the saved state was put back.
    EXPECT_EQ(ColorRGBA(0, 0, 1, 1), state.color);
    EXPECT_EQ(nullptr, state.currentIDList);
    EXPECT_EQ(0, m_IDs.position);
    // The script ran on display 2; afterwards display 0 is the current one again.
    EXPECT_EQ(0, GetCurrentGUIDisplay());
    EXPECT_TRUE(log.messages.empty()) << log.messages[0].text;
    // Outside the call the skin is out of reach again.
    EXPECT_THROW(GUI::GUIGetSkin(), ro2ded::ManagedException);
}

TEST_F(ScriptGUICallTest, AnsweredWhetherTheEventEndedUpUsed)
{
    // The script sets the event type to 12, the used mark, and that alone turns the answer from
    // false to true.
    GUITestScript::mode = GUITestScript::kUseEvent;
    EXPECT_TRUE(Run());
}

TEST_F(ScriptGUICallTest, AnExceptionTheGUIDoesNotAcceptIsLoggedAndTheEventNotUsed)
{
    GUITestScript::mode = GUITestScript::kThrow;
    LogCapture log;
    EXPECT_FALSE(Run());
    // (The first exception log also reports the engine methods the class
    // cache misses; only the script's exception matters here.)
    auto reported = [&log]
    {
        int count = 0;
        // The comparison adds 0 or 1, so this counts messages rather than stopping at the first
        // match, and a message logged twice would show.
        for (const LogCapture::Message& message : log.messages)
            count += message.text.find("broken GUI code") != std::string::npos;
        return count;
    };
    EXPECT_EQ(1, reported());
    // The depth must come back down when the script leaves by an exception too, or later code
    // would still count as inside the GUI.
    EXPECT_EQ(0, GetGUIDisplayState(2).guiDepth);

    // Leaving the GUI early is accepted quietly.
    GUITestScript::mode = GUITestScript::kExit;
    // The first exception's messages are still in the capture and would fail the check for silence
    // below.
    log.messages.clear();
    EXPECT_FALSE(Run());
    EXPECT_TRUE(log.messages.empty()) << log.messages[0].text;
    // The flag outlasts the call that raised the exit and is cleared when the next GUI method
    // runs.
    EXPECT_TRUE(GUIUtility::guiIsExiting);
    GUITestScript::mode = GUITestScript::kReadSkin;
    Run();
    EXPECT_FALSE(GUIUtility::guiIsExiting) << "until the next pass";
}

TEST_F(ScriptGUICallTest, AnExitInsideReflectionWrappersIsStillAnExit)
{
    using System::Reflection::TargetInvocationException;
    auto* exit = ro2ded::New<ExitGUIException>();
    struct Case
    {
        const char* name;
        System::Exception* exception;
        bool exits;
    };
    // Wrappers are opened one after another until something else turns up: two layers around an
    // exit still count, while an empty wrapper, another exception inside or no exception at all do
    // not.
    const Case cases[] = {
        {"plain", exit, true},
        {"two wrappers", ro2ded::New<TargetInvocationException>(ro2ded::New<TargetInvocationException>(exit)), true},
        {"wrapper without inner", ro2ded::New<TargetInvocationException>(), false},
        {"wrapped other", ro2ded::New<TargetInvocationException>(ro2ded::New<System::ArgumentException>()), false},
        {"none", nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.exits, GUIUtility::IsExitGUIException(c.exception)) << c.name;
}

TEST_F(ScriptGUICallTest, TheTargetMaskComesFromTheExactAttributeOnAnInstanceMethod)
{
    System::Type* type = System::Type::Of<TargetedGUIScript>();
    struct Case
    {
        const char* method;
        int32_t mask;
    };
    // An answer of -1 means that no mask was found. Access does not matter, as the private method
    // gives 6, but a static method gives -1 even though it carries the attribute.
    for (const Case& c : {Case{"OnGUI", 6}, Case{"Hidden", 6}, Case{"Plain", -1}, Case{"Subclassed", -1},
                          Case{"Static", -1}, Case{"Missing", -1}})
        EXPECT_EQ(c.mask, GUITargetAttribute::GetGUITargetAttrValue(type, System::String::New(c.method))) << c.method;
    // A missing method is answered with -1, but a null type raises.
    ExpectManagedRaise<System::NullReferenceException>(
        [] { GUITargetAttribute::GetGUITargetAttrValue(nullptr, System::String::New("OnGUI")); });
}

// The temporary contents of a pass are cleared at its end.
TEST_F(ScriptGUICallTest, EndingAPassClearsTheTemporaryContents)
{
    DazazEngine::GUIContent* temp = DazazEngine::GUIContent::Temp(System::String::New("kept"));
    Event::Internal_MakeMasterEventCurrent(2);
    Run();
    // The content object itself survives the pass and loses only its text, so a temporary content
    // must not be kept for a later pass.
    EXPECT_EQ(nullptr, temp->get_text());
}

TEST_F(ScriptGUICallTest, ScriptsNameControlsAndFocusThemByName)
{
    GUITestScript::mode = GUITestScript::kNameAndFocus;
    Run();
    const int32_t id = GUITestScript::namedId;
    EXPECT_GT(id, 0);
    EXPECT_EQ("name field", GUITestScript::focusedName);
    // Unlike the color, the keyboard focus set by the script stays with the display after the
    // call.
    EXPECT_EQ(id, GetGUIDisplayState(2).keyboardControl);
    // The next pass gives the control the same id.
    Run();
    EXPECT_EQ(id, GUITestScript::namedId);
    EXPECT_EQ(id, GetGUIDisplayState(2).GetNamedControls()->Find("name field")->controlID);
}

TEST_F(ScriptGUICallTest, NothingRunsWhileTheGUIIsSuspended)
{
    // The script would use the event if it ran, so both the answer and the call count would give
    // it away. The flag is shared and the fixture does not reset it, so the test clears it itself.
    GetGUISharedState().suspended = true;
    GUITestScript::mode = GUITestScript::kUseEvent;
    EXPECT_FALSE(Run());
    GetGUISharedState().suspended = false;
    EXPECT_EQ(0, GUITestScript::calls);
}

// ---------------------------------------------------------------- managed GUI statics and skin

TEST_F(ScriptGUICallTest, ClassConstructionSetsTheGUIStatics)
{
    // Run the class constructor afresh, whatever ran before in this process.
    GUI::scrollTroughSide = 0;
    // With its state at 0 the class constructor runs again on the next access to the statics,
    // which is the getter call between the two clock readings. The repeat time it stores must
    // therefore lie between them.
    GUI::s_ClassConstructor.state = 0;
    const System::DateTime before = System::DateTime::get_Now();
    EXPECT_EQ(0, GUI::GUIGetScrollRepeatSide());
    const System::DateTime after = System::DateTime::get_Now();
    EXPECT_EQ(10.0f, GUI::scrollStepSize);
    EXPECT_EQ(-1, GUI::touchKeyboardFieldId);
    EXPECT_GE(GUI::GUIGetScrollRepeatTime().m_Ticks, before.m_Ticks);
    EXPECT_LE(GUI::GUIGetScrollRepeatTime().m_Ticks, after.m_Ticks);
    ASSERT_NE(nullptr, GUI::scrollViewStates);
    EXPECT_EQ(0, GUI::scrollViewStates->get_Count());
    const int32_t hashes[] = {GUI::boxHash,    GUI::repeatButtonHash, GUI::toggleHash,    GUI::buttonGridHash,
                              GUI::sliderHash, GUI::beginGroupHash,   GUI::scrollViewHash};
    // Compares each pair once, 21 pairs for seven hashes. The bound has to follow the length of
    // the array.
    for (int i = 0; i < 7; ++i)
        for (int j = i + 1; j < 7; ++j)
            EXPECT_NE(hashes[i], hashes[j]) << i << " " << j;
}

TEST_F(ScriptGUICallTest, TheSkinIsOutOfReachOutsideGUICodeEvenWhenSet)
{
    int nativeBlock[4] = {};
    auto* skin = static_cast<GUISkin*>(ro2ded::AllocObject(ro2ded::ClassOf<GUISkin>()));
    // A native pointer that is not null lets the skin pass for a live object, so the refusal can
    // only come from being outside GUI code.
    skin->m_CachedPtr.m_value = nativeBlock;
    // Has the class constructor done with before the skin is set, so that a first access further
    // down does not run it over that value.
    GUI::EnsureStatics();
    GUI::s_Skin = skin;
    // The unary plus turns each lambda into a plain function pointer. Without it the two would
    // have different types and could not share one list.
    for (auto access : {+[] { GUI::GUIGetSkin(); }, +[] { GUI::GUISetSkin(nullptr); }})
    {
        try
        {
            access();
            ADD_FAILURE() << "no exception";
        }
        catch (const ro2ded::ManagedException& e)
        {
            EXPECT_TRUE(e.Is(ro2ded::ClassOf<System::ArgumentException>())) << e.what();
        }
    }
    // The refused setter was given null, so the skin still being here shows that it raised before
    // storing anything.
    EXPECT_EQ(skin, GUI::s_Skin);
}

TEST_F(ScriptGUICallTest, TooltipMatrixAndChangedFlagGoThroughTheCurrentDisplaysState)
{
    GUIDisplayState& state = GetCurrentGUIDisplayState();
    EXPECT_EQ(0, GUI::GUIGetTooltip()->get_Length());
    state.keyboardTooltip = core::string("key");
    state.mouseTooltip = core::string("mouse");
    // With both tooltips set the mouse's wins; the keyboard's shows only once the mouse's is gone.
    EXPECT_EQ("mouse", ro2ded::ToUtf8(GUI::GUIGetTooltip()));
    state.mouseTooltip.reset();
    EXPECT_EQ("key", ro2ded::ToUtf8(GUI::GUIGetTooltip()));
    state.keyboardTooltip.reset();

    Matrix4x4 scale{};
    // Scales x and y by 2 and leaves z and w at 1, which keeps the matrix invertible.
    for (int i = 0; i < 4; ++i)
        scale.At(i, i) = i < 2 ? 2.0f : 1.0f;
    GUI::GUISetMatrix(scale);
    EXPECT_EQ(2.0f, GUI::GUIGetMatrix().Get(0, 0));
    EXPECT_EQ(2.0f, GUIClip::GetMatrix().Get(1, 1));
    // A matrix that cannot be inverted is refused and the last one stays.
    LogCapture log;
    Matrix4x4 flat = scale;
    // A zero on the z axis makes the determinant 2 * 2 * 0 * 1 = 0, so there is no inverse.
    flat.At(2, 2) = 0.0f;
    GUI::GUISetMatrix(flat);
    EXPECT_EQ(1, log.CountMessages("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be "
                                   "invertible. Did you scale by 0 on Z-axis?",
                                   kLogTypeError));
    EXPECT_EQ(1.0f, GUI::GUIGetMatrix().Get(2, 2));
    // The matrix is held both in the clip stack and in the state, and the display outlives the
    // test, so both are set back.
    state.clipStack.SetMatrix(state.event, Matrix4x4f::identity);
    state.matrix = Matrix4x4f::identity;

    GUI::GUISetChanged(true);
    EXPECT_TRUE(state.changed);
    state.changed = false;
}

TEST_F(ScriptGUICallTest, MakingASkinCurrentMakesItsFontTheGUIDefault)
{
    int skinBlock[4] = {};
    auto* skin = static_cast<GUISkin*>(ro2ded::AllocObject(ro2ded::ClassOf<GUISkin>()));
    skin->m_CachedPtr.m_value = skinBlock;
    // A skin without a font is valid: activating it sets the default font to no id at all.
    skin->m_Font = nullptr;
    skin->GUISkinActivate();
    EXPECT_EQ(skin, GUISkin::current);
    EXPECT_EQ(kInstanceIDNone, GetGUIDefaultFontID());
}

// ---------------------------------------------------------------- generated textures

void Checker(Texture2D*, UInt8* pixel, int x, int y, int width, int height)
{
    // Encodes the position in the red byte, so that a pixel written to the wrong place shows: (2,
    // 1) gives 12. This stays unique while the width is at most 10.
    pixel[0] = UInt8(x + 10 * y);
    pixel[1] = UInt8(width);
    pixel[2] = UInt8(height);
    pixel[3] = 255;
}

TEST_F(ScriptGUICallTest, AGeneratedTextureIsFilledRowByRow)
{
    Texture2D* texture = Create<Texture2D>();
    // Width and height differ so that swapping them would show in the bytes checked below.
    ASSERT_TRUE(texture->InitTexture(3, 2, 4 /* RGBA32 */, 0, 1, 1, 0));
    ASSERT_TRUE(FillGeneratedTexture(*texture, &Checker));
    const UInt8* data = texture->GetTextureData()->GetData();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            // Rows follow each other without padding at 4 bytes a pixel, so pixel (2, 1) starts at
            // byte (1 * 3 + 2) * 4 = 20.
            const UInt8* p = data + (y * 3 + x) * 4;
            EXPECT_EQ(x + 10 * y, p[0]);
            EXPECT_EQ(3, p[1]);
            EXPECT_EQ(2, p[2]);
        }
    // Block-compressed pixels have no per-pixel address.
    Texture2D* compressed = Create<Texture2D>();
    // DXT1 packs 4 by 4 pixels into one 8-byte block, so there is no separate pixel to hand to the
    // callback. The fill answers false, which callers have to check.
    ASSERT_TRUE(compressed->InitTexture(4, 4, 10 /* DXT1 */, 0, 1, 1, 0));
    EXPECT_FALSE(FillGeneratedTexture(*compressed, &Checker));
    ::Object::Delete(compressed);
    ::Object::Delete(texture);
}
} // namespace imgui_tests
