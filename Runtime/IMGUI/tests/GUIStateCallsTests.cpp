#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/bindings/IMGUIBindings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace GUIStateCallsTestsDetail
{
using namespace DazazEngine;

class GUIStateCallsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        GetGUIDisplayState(0) = GUIDisplayState();
    }
    void TearDown() override
    {
        GetGUIDisplayState(0) = GUIDisplayState();
        EngineWorldTest::TearDown();
    }
};

TEST_F(GUIStateCallsTest, ColoursAndPixelsPerPointAreTheCurrentDisplaysState)
{
    struct Case
    {
        void (*set)(Color);
        Color (*get)();
        ColorRGBA GUIDisplayState::*field;
    };
    const Case cases[] = {{&GUI::set_color, &GUI::get_color, &GUIDisplayState::color},
                          {&GUI::set_backgroundColor, &GUI::get_backgroundColor, &GUIDisplayState::backgroundColor},
                          {&GUI::set_contentColor, &GUI::get_contentColor, &GUIDisplayState::contentColor}};
    for (const Case& c : cases)
    {
        c.set(Color{0.1f, 0.2f, 0.3f, 0.4f});
        EXPECT_EQ(0.3f, (GetGUIDisplayState(0).*c.field).b);
        EXPECT_EQ(0.4f, c.get().a);
    }
    GetGUIDisplayState(0).pixelsPerPoint = 2.0f;
    EXPECT_EQ(2.0f, GUIUtility::get_pixelsPerPoint());
}

TEST_F(GUIStateCallsTest, ColoursAndTheMatrixThatAreNotFiniteAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    GUI::set_color(Color{0.1f, 0.2f, 0.3f, 0.4f});
    GUI::set_backgroundColor(Color{0.5f, 0.5f, 0.5f, 1.0f});
    GUI::set_contentColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
    LogCapture log;
    GUI::set_color(Color{nan, 0.0f, 0.0f, 1.0f});
    GUI::set_backgroundColor(Color{0.0f, inf, 0.0f, 1.0f});
    GUI::set_contentColor(Color{0.0f, 0.0f, 0.0f, -inf});
    EXPECT_EQ(0.1f, GUI::get_color().r);
    EXPECT_EQ(0.5f, GUI::get_backgroundColor().g);
    EXPECT_EQ(1.0f, GUI::get_contentColor().a);
    Matrix4x4 before = GUIClip::GetMatrix();
    Matrix4x4 odd = before;
    reinterpret_cast<float*>(&odd)[5] = nan;
    GUIClip::SetMatrix(odd);
    Matrix4x4 after = GUIClip::GetMatrix();
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof(after)));
    EXPECT_EQ(1, log.CountMessages("GUI.color: ", kLogTypeWarning));
    EXPECT_EQ(4, log.CountMessages("is not finite", kLogTypeWarning));
}

TEST_F(GUIStateCallsTest, UnclipWithAnEmptyStackWritesTheOrigin)
{
    Vector2 point{5.0f, 7.0f};
    const Vector2 unclipped = GUIClip::Unclip(point);
    EXPECT_EQ(5.0f, point.x) << "the caller's value stays";
    EXPECT_EQ(0.0f, unclipped.x);
    EXPECT_EQ(0.0f, unclipped.y);
    GUIClip::Unclip_Vector2(point);
    EXPECT_EQ(0.0f, point.y);
}

// The copy buffer is the process's own text: what a script sets it reads
// back, and a null text empties it.
TEST_F(GUIStateCallsTest, TheCopyBufferRoundTripsInsideTheProcess)
{
    GUIUtility::set_systemCopyBuffer(System::String::New("h\xC3\xA9llo"));
    EXPECT_EQ("h\xC3\xA9llo", GUIUtility::get_systemCopyBuffer()->ToUtf8());
    EXPECT_EQ("h\xC3\xA9llo", std::string(GetSystemCopyBuffer().c_str()));
    GUIUtility::set_systemCopyBuffer(nullptr);
    EXPECT_EQ("", GUIUtility::get_systemCopyBuffer()->ToUtf8());
}

// The mouse tooltip wins over the keyboard one; an empty one reads as none,
// and a script's own setter changes nothing.
TEST_F(GUIStateCallsTest, TheTooltipComesFromTheDrawnControlsOnly)
{
    RegisterAllInternalCalls();
    auto getTooltip = ro2ded::ResolveTypedInternalCall<System::String*()>("DazazEngine.GUI::Internal_GetTooltip");
    auto setTooltip = ro2ded::ResolveTypedInternalCall<void(System::String*)>("DazazEngine.GUI::Internal_SetTooltip");
    ASSERT_NE(nullptr, getTooltip);
    ASSERT_NE(nullptr, setTooltip);
    struct Case
    {
        std::optional<core::string> mouse, keyboard;
        const char* expected; // null: no tooltip
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, nullptr},
        {core::string("m"), core::string("k"), "m"},
        {std::nullopt, core::string("k"), "k"},
        {core::string(""), core::string("k"), nullptr},
    };
    GUIDisplayState& state = GetCurrentGUIDisplayState();
    for (const Case& c : cases)
    {
        state.mouseTooltip = c.mouse;
        state.keyboardTooltip = c.keyboard;
        setTooltip(System::String::New("script"));
        System::String* tooltip = getTooltip();
        const std::string text = tooltip != nullptr ? tooltip->ToUtf8() : "(none)";
        EXPECT_EQ(c.expected != nullptr ? c.expected : "(none)", text);
    }
    state.mouseTooltip.reset();
    state.keyboardTooltip.reset();
}

TEST_F(GUIStateCallsTest, ScriptContentConvertsAndANullContentWarns)
{
    DazazEngine::GUIContent* managed =
        ro2ded::New<DazazEngine::GUIContent>(System::String::New("Hi"), System::String::New("tip"));
    const ::GUIContent content = GUIContentFromManaged(managed);
    EXPECT_EQ(u"Hi", content.text);
    EXPECT_EQ("tip", std::string(content.tooltip.c_str()));
    EXPECT_EQ(kInstanceIDNone, content.image);

    LogCapture log;
    const ::GUIContent empty = GUIContentFromManaged(nullptr);
    EXPECT_TRUE(empty.text.empty());
    EXPECT_EQ(1, log.CountMessages("GUIContent is null. Use GUIContent.none.", kLogTypeWarning));
}

// A label drawn with a style record outside repaint draws nothing; a button
// without a style record is refused.
TEST_F(GUIStateCallsTest, ControlsTakeAStyleRecord)
{
    ::GUIStyle style;
    GetGUIDisplayState(0).event.type = kGUILayout;
    GUI::DoLabel(Rect{0, 0, 10, 10}, DazazEngine::GUIContent::None(), System::IntPtr{&style});
    EXPECT_FALSE(GUI::DoButton(Rect{0, 0, 10, 10}, DazazEngine::GUIContent::None(), System::IntPtr{&style}));
    EXPECT_NE(std::string::npos, ExpectManagedRaise<System::NullReferenceException>(
                                     [] {
                                         GUI::DoButton(Rect{0, 0, 10, 10}, nullptr, System::IntPtr{nullptr});
                                     })
                                     .find("GetRef"));
}
// A script's toggle flips on a click inside it through the current display.
TEST_F(GUIStateCallsTest, AScriptsToggleFlipsOnAClick)
{
    ::GUIStyle style;
    GUIDisplayState& state = GetGUIDisplayState(0);
    bool value = false;
    for (int type : {kGUIMouseDown, kGUIMouseUp})
    {
        state.event.type = type;
        state.event.mousePosition = Vector2f(5, 5);
        state.clipStack.BeginGUIPass(state.event, 1.0f);
        value = GUI::DoToggle(Rect{0, 0, 10, 10}, 4242, value, DazazEngine::GUIContent::None(), System::IntPtr{&style});
        state.clipStack.EndGUIPass(state.event);
    }
    EXPECT_TRUE(value);
}
// Reflection and the engine's by-name lookups reach every member of the
// class by its managed name.
TEST_F(GUIStateCallsTest, EveryUtilityMemberIsInTheClassRecord)
{
    struct Member
    {
        const char* name;
        int parameters;
    };
    const Member members[] = {
        {"get_pixelsPerPoint", 0},
        {"get_hotControl", 0},
        {"set_hotControl", 1},
        {"get_keyboardControl", 0},
        {"set_keyboardControl", 1},
        {"get_systemCopyBuffer", 0},
        {"set_systemCopyBuffer", 1},
        {"get_hasModalWindow", 0},
        {"get_mouseUsed", 0},
        {"set_mouseUsed", 1},
        {"set_textFieldInput", 1},
        {"get_guiIsExiting", 0},
        {"GetControlID", 1},
        {"GetControlID", 2},
        {"GetControlID", 3},
        {"Internal_GetNextControlID2", 3},
        {"GetStateObject", 2},
        {"QueryStateObject", 2},
        {"CheckOnGUI", 0},
        {"GetDefaultSkin", 0},
        {"ExitGUI", 0},
        {"BeginGUI", 3},
        {"EndGUI", 1},
        {"EndGUIFromException", 1},
        {"EndContainerGUIFromException", 1},
        {"ProcessEvent", 2},
        {"GUIToScreenPoint", 1},
        {"ScreenToGUIPoint", 1},
        {"ScreenToGUIRect", 1},
        {"RotateAroundPivot", 2},
        {"ScaleAroundPivot", 2},
    };
    RuntimeClass* klass = ro2ded::ClassOf<GUIUtility>();
    for (const Member& m : members)
        EXPECT_NE(nullptr, ro2ded::GetClassMethod(klass, m.name, m.parameters)) << m.name << "/" << m.parameters;
    int controlIDForms = 0;
    for (const ro2ded::MethodInfo* method : klass->methods)
        controlIDForms += std::strcmp(method->name, "GetControlID") == 0;
    EXPECT_EQ(6, controlIDForms) << "hint, content and plain forms, each with and without a rectangle";

    GetGUIDisplayState(0).pixelsPerPoint = 2.0f;
    const ro2ded::MethodInfo* pixels = ro2ded::GetClassMethod(klass, "get_pixelsPerPoint", 0);
    Ro2DedObject* failure = nullptr;
    Ro2DedObject* read = ro2ded::RuntimeInvoke(pixels, nullptr, nullptr, &failure);
    ASSERT_EQ(nullptr, failure);
    EXPECT_EQ(2.0f, ro2ded::Unbox<float>(read));
}

// GUI.enabled and GUI.depth are the current display's: what a script writes
// the display keeps for the controls and the dispatch order that follow.
TEST_F(GUIStateCallsTest, EnabledAndDepthAreTheCurrentDisplays)
{
    GUIDisplayState& state = GetCurrentGUIDisplayState();
    const bool savedEnabled = state.enabled;
    const int savedDepth = state.depth;
    GUI::set_enabled(false);
    EXPECT_FALSE(state.enabled);
    EXPECT_FALSE(GUI::get_enabled());
    GUI::set_enabled(true);
    EXPECT_TRUE(state.enabled);
    GUI::set_depth(-3);
    EXPECT_EQ(-3, state.depth);
    EXPECT_EQ(-3, GUI::get_depth());
    state.enabled = savedEnabled;
    state.depth = savedDepth;
}

// A script's text field marks the input manager's text-field input, which
// the keyboard of a device follows; without an input manager nothing happens.
TEST_F(GUIStateCallsTest, TextFieldInputReachesTheInputManager)
{
    const ro2ded::MethodInfo* set = ro2ded::GetClassMethod(ro2ded::ClassOf<GUIUtility>(), "set_textFieldInput", 1);
    ASSERT_NE(nullptr, set);
    const auto call = [set](bool value)
    {
        Ro2DedObject* args[] = {ro2ded::Box(value)};
        Ro2DedObject* failure = nullptr;
        ro2ded::RuntimeInvoke(set, nullptr, args, &failure);
        EXPECT_EQ(nullptr, failure);
    };
    GameManager*& slot = GetManagerTable().managers[kInputManager];
    GameManager* const previous = slot;
    slot = nullptr;
    call(true);
    InputManager* input = CreateObject<InputManager>();
    ASSERT_NE(nullptr, input);
    slot = input;
    EXPECT_FALSE(input->GetTextFieldInput());
    call(true);
    EXPECT_TRUE(input->GetTextFieldInput());
    call(false);
    EXPECT_FALSE(input->GetTextFieldInput());
    slot = previous;
    DestroyObjectByInstanceID(input->GetInstanceID());
}

// The GUI's blit and blend materials a script reads: made once from the
// shaders the script mapper names, hidden and kept, the same wrapper after.
TEST_F(GUIStateCallsTest, TheGUIMaterialsAScriptReadsComeFromTheMappedShaders)
{
    ScriptMapper* mapper = CreateObject<ScriptMapper>();
    ::Shader* blit = CreateObject<::Shader>();
    ::Shader* blend = CreateObject<::Shader>();
    mapper->m_Shaders.Add(PPtr<::Shader>(blit), "Hidden/Internal-GUITextureBlit");
    mapper->m_Shaders.Add(PPtr<::Shader>(blend), "Hidden/Internal-GUITextureClip");
    mapper->m_Shaders.RebuildNameIndex();
    GameManager*& slot = GetManagerTable().managers[kScriptMapper];
    GameManager* const previous = slot;
    slot = mapper;
    const struct
    {
        const char* member;
        ::Shader* shader;
    } cases[] = {{"get_blitMaterial", blit}, {"get_blendMaterial", blend}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.member);
        const ro2ded::MethodInfo* get = ro2ded::GetClassMethod(ro2ded::ClassOf<GUI>(), c.member, 0);
        ASSERT_NE(nullptr, get);
        Ro2DedObject* failure = nullptr;
        Ro2DedObject* first = ro2ded::RuntimeInvoke(get, nullptr, nullptr, &failure);
        ASSERT_EQ(nullptr, failure);
        auto* material = dynamic_cast<::Material*>(static_cast<::Object*>(GetCachedNativePtr(first)));
        ASSERT_NE(nullptr, material);
        EXPECT_EQ(c.shader, material->GetShader());
        EXPECT_EQ(61, material->GetHideFlags());
        EXPECT_EQ(first, ro2ded::RuntimeInvoke(get, nullptr, nullptr, &failure));
    }
    for (::Material* material : {GetGUIBlendMaterial(), GetGUIBlitMaterial()})
        ::Object::Delete(material);
    ::Object::Delete(GetGUIClipTexture());
    slot = previous;
    for (::Object* object : std::initializer_list<::Object*>{blit, blend, mapper})
        ::Object::Delete(object);
}
} // namespace GUIStateCallsTestsDetail
