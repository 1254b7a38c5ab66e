/*
 * Draws the GUI with a real OpenGL ES device into a 64 x 64 render texture and checks which pixels
 * come out lit. The simpler tests call a native GUIStyle directly inside a clip stack pass; the
 * others put a script on a game object, queue input, let the dispatcher process it and then have
 * it repaint the display. DrawIntoTarget clears, draws and reads back, and the pixels are compared
 * with rectangles worked out by hand or with cursor positions measured by the style. The fixtures
 * install global modules, managers and shaders before a test and take them down in an order that
 * keeps users ahead of what they use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/tests/GUITestScripts.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shell/Keyboard.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/core/modules/ModuleInterfaces.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Event.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"

namespace gui_on_mesa_tests
{
// Width and height of the square target. One GUI unit covers one pixel, so coordinates in the
// tests can be checked as pixel positions.
const int kSize = 64;

// The GUI blend shader as the GUI needs one: vertex colour times the clip
// texture sampled through the clip texture matrix.
const char* const kGUIClipProgram = "#version 300 es\n"
                                    "#ifdef VERTEX\n"
                                    "in highp vec4 _glesVertex;\n"
                                    "in lowp vec4 _glesColor;\n"
                                    "uniform highp mat4 dazaz_ObjectToWorld;\n"
                                    "uniform highp mat4 dazaz_MatrixVP;\n"
                                    "uniform highp mat4 dazaz_GUIClipTextureMatrix;\n"
                                    "out lowp vec4 colour;\n"
                                    "out highp vec2 clipUV;\n"
                                    "void main() {\n"
                                    "  highp vec4 world = dazaz_ObjectToWorld * _glesVertex;\n"
                                    "  gl_Position = dazaz_MatrixVP * world;\n"
                                    "  colour = _glesColor;\n"
                                    "  clipUV = (dazaz_GUIClipTextureMatrix * world).xy;\n"
                                    "}\n"
                                    "#endif\n"
                                    "#ifdef FRAGMENT\n"
                                    "in lowp vec4 colour;\n"
                                    "in highp vec2 clipUV;\n"
                                    "uniform lowp sampler2D _GUIClipTexture;\n"
                                    "out lowp vec4 o;\n"
                                    "void main() {\n"
                                    "  if (texture(_GUIClipTexture, clipUV).a < 0.5) discard;\n"
                                    "  o = colour;\n"
                                    "}\n"
                                    "#endif\n";

// The GUI text shader as the GUI needs one: the glyph quads whole in the
// text's colour (the font's pixels do not matter here; text in no colour
// leaves nothing), cut by the clip texture.
const char* const kGUIClipTextProgram = "#version 300 es\n"
                                        "#ifdef VERTEX\n"
                                        "in highp vec4 _glesVertex;\n"
                                        "uniform highp mat4 dazaz_ObjectToWorld;\n"
                                        "uniform highp mat4 dazaz_MatrixV;\n"
                                        "uniform highp mat4 dazaz_MatrixVP;\n"
                                        "uniform highp mat4 dazaz_GUIClipTextureMatrix;\n"
                                        "out highp vec2 clipUV;\n"
                                        "void main() {\n"
                                        "  highp vec4 world = dazaz_ObjectToWorld * _glesVertex;\n"
                                        "  gl_Position = dazaz_MatrixVP * world;\n"
                                        "  clipUV = (dazaz_GUIClipTextureMatrix * (dazaz_MatrixV * world)).xy;\n"
                                        "}\n"
                                        "#endif\n"
                                        "#ifdef FRAGMENT\n"
                                        "in highp vec2 clipUV;\n"
                                        "uniform lowp sampler2D _GUIClipTexture;\n"
                                        "uniform lowp vec4 _Color;\n"
                                        "out lowp vec4 o;\n"
                                        "void main() {\n"
                                        "  if (texture(_GUIClipTexture, clipUV).a < 0.5 || _Color.a < 0.5) discard;\n"
                                        "  o = _Color;\n"
                                        "}\n"
                                        "#endif\n";

// Owns what drawing a GUI needs: the device, an object world, and a shader map holding the clip
// shader under the name the GUI looks up. Objects made by a test go into m_Objects and are deleted
// in TearDown.
class GUIOnMesa : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        // The property names, keywords and tags are in place before the device starts and before a
        // shader is loaded; TearDown drops the keyword and tag registries only after the device
        // has gone.
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        GLESDeviceTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function. Without this check
        // the code below would go on with a device that never started.
        ASSERT_FALSE(HasFatalFailure());
        StartObjectWorld([](TypeRegistry&) {});
        stored_shader_test::StoredShader stored =
            stored_shader_test::GlslShader("Hidden/Internal-GUITextureClip", kGUIClipProgram, {});
        Shader* shader = mesa_rendering::LoadStoredShader(stored, m_File.path());
        m_Objects.push_back(shader);
        m_Mapper = CreateObject<ScriptMapper>();
        // The map finds shaders through an index of names, so the index is rebuilt after the entry
        // is added and before anything is drawn.
        m_Mapper->m_Shaders.Add(PPtr<Shader>(shader), "Hidden/Internal-GUITextureClip");
        m_Mapper->m_Shaders.RebuildNameIndex();
        GetManagerTable().managers[kScriptMapper] = m_Mapper;
        // The shared state keeps the GUI's materials and clip texture. The previous TearDown
        // deleted those, so a fresh state is needed to keep them from being used again.
        GetGUISharedState() = GUISharedState();
    }
    void TearDown() override
    {
        // These materials and the clip texture belong to the shared GUI state and are not listed
        // in m_Objects, so they are deleted by hand, ahead of the shaders the materials use.
        for (Material* material : {GetGUIBlendMaterial(), GetGUITextMaterial(), GetGUIBlitMaterial()})
            Object::Delete(material);
        Object::Delete(GetGUIClipTexture());
        // The table entry is cleared first, so that the table never points to a deleted mapper.
        GetManagerTable().managers[kScriptMapper] = nullptr;
        Object::Delete(m_Mapper);
        for (Object* object : m_Objects)
            Object::Delete(object);
        Shader::CleanupDefaults();
        ShaderPassContext::DestroyGlobal();
        StopObjectWorld();
        GLESDeviceTest::TearDown();
        DestroyShaderKeywordRegistry();
        DestroyShaderTagRegistry();
    }
    // Text drawn for real: the text shader joins the shader map.
    void AddTextShader()
    {
        // The program reads its colour from the _Color uniform and drops fragments whose alpha is
        // below 0.5, so the shader has to declare the property for the text's colour to arrive
        // there.
        ShaderForm::SerializedProperty color;
        color.m_Name = "_Color";
        color.m_Type = 0;
        stored_shader_test::StoredShader storedText =
            stored_shader_test::GlslShader("Hidden/Internal-GUITextureClipText", kGUIClipTextProgram, {color});
        Shader* text = mesa_rendering::LoadStoredShader(storedText, m_TextFile.path());
        m_Objects.push_back(text);
        m_Mapper->m_Shaders.Add(PPtr<Shader>(text), "Hidden/Internal-GUITextureClipText");
        // SetUp built the index without this shader; until it is rebuilt, a lookup by name would
        // miss the new entry.
        m_Mapper->m_Shaders.RebuildNameIndex();
    }
    Texture2D* WhiteTexture()
    {
        Texture2D* texture = CreateObject<Texture2D>();
        texture->Reset();
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);
        // 4 x 4 pixels of 4 bytes each, 64 bytes in all, set to 255: opaque white. Alpha matters
        // as much as colour if the texture is blended.
        std::memset(texture->GetTextureData()->GetData(), 255, 4 * 4 * 4);
        // The bytes were written to the copy in memory, so the upload has to follow the fill for
        // the device to see them.
        texture->UploadImage();
        m_Objects.push_back(texture);
        return texture;
    }
    // Whether the GUI pixel (x, y) (y down) is lit.
    bool Lit(const std::vector<UInt8>& read, int x, int y)
    {
        // Rows are read back from the bottom up while the GUI counts down from the top, so GUI row
        // 0 is row 63 of the data. The red channel is enough, because what is drawn is either
        // black or white.
        return mesa_rendering::PixelAt(read, kSize, x, kSize - 1 - y)[0] > 128;
    }
    // Runs draw into a render texture cleared to black (logging no error)
    // and reads the texture back.
    std::vector<UInt8> DrawIntoTarget(const std::function<void()>& draw)
    {
        RenderTexture* rt = mesa_rendering::MakeRenderTexture(kSize, kSize);
        m_Objects.push_back(rt);
        device->BeginFrame();
        RenderTexture::SetActive(rt, 0, -1, 0, 0);
        EXPECT_TRUE(rt->IsCreated());
        const float black[4] = {0, 0, 0, 1};
        ClearCurrentTarget(1, black, 1.0f, 0);
        // The capture starts after the clear, so only messages logged by draw itself can fail the
        // check.
        LogCapture log;
        draw();
        EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
        // Reads whichever target is active, so it has to happen before the frame ends and the
        // render texture is set aside.
        std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*device, kSize, kSize);
        device->EndFrame();
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        return read;
    }
    // Every GUI pixel is lit exactly where lit(x, y) says.
    void ExpectLitWhere(const std::vector<UInt8>& read, const std::function<bool(int, int)>& lit)
    {
        // The assertion leaves this helper at the first wrong pixel, so a shifted rectangle is
        // reported once with its position and not up to 4096 times. The calling test itself
        // carries on.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                ASSERT_EQ(lit(x, y), Lit(read, x, y)) << x << "," << y;
    }

    // The stored shaders are loaded from these two files; separate paths let the clip shader and
    // the text shader exist side by side.
    mesa_rendering::TempFilePath m_File{"dazaz-gui"};
    mesa_rendering::TempFilePath m_TextFile{"dazaz-gui-text"};
    ScriptMapper* m_Mapper = nullptr;
    std::vector<Object*> m_Objects;
};

TEST_F(GUIOnMesa, BackgroundsLandInTheirRectangleAndAGroupCutsWhatPassesItsEdge)
{
    // A style with a background and no text, so the lit pixels are exactly the area the background
    // covers.
    GUIStyle box;
    box.m_Normal.m_Background = WhiteTexture();
    RenderTexture* rt = mesa_rendering::MakeRenderTexture(kSize, kSize);
    m_Objects.push_back(rt);
    device->BeginFrame();
    RenderTexture::SetActive(rt, 0, -1, 0, 0);
    ASSERT_TRUE(rt->IsCreated());
    const float black[4] = {0, 0, 0, 1};
    ClearCurrentTarget(1, black, 1.0f, 0);

    LogCapture log;
    GUIDisplayState state;
    state.event.type = kGUIRepaint;
    // Opens the outermost clip for this event. Drawing and further pushes have to happen between
    // this call and EndGUIPass.
    state.clipStack.BeginGUIPass(state.event, 1.0f);
    box.Draw(state, Rectf(10, 10, 20, 20), GUIContent(), false, false, false, false);
    // A group 32 wide: a box reaching to x 50 inside it is cut at 32.
    state.clipStack.Push(state.event, Rectf(0, 40, 32, 20), Vector2f(0, 0), Vector2f(0, 0), false);
    // Coordinates are local to the group at (0, 40): y 5 to 15 becomes 45 to 55, and x 20 to 50 is
    // cut at the group's right edge, 32.
    box.Draw(state, Rectf(20, 5, 30, 10), GUIContent(), false, false, false, false);
    // The group is closed before the pass, in reverse order of opening.
    state.clipStack.Pop(state.event);
    state.clipStack.EndGUIPass(state.event);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*device, kSize, kSize);
    device->EndFrame();
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // Ranges include the start and exclude the end: a box at 10 of width 20 lights pixels
            // 10 to 29.
            const bool inBox = x >= 10 && x < 30 && y >= 10 && y < 30;
            const bool inGroupBox = x >= 20 && x < 32 && y >= 45 && y < 55;
            ASSERT_EQ(inBox || inGroupBox, Lit(read, x, y)) << x << "," << y;
        }
}
// A focused field's selection, drawn with a system font: one quad from the
// first selected character's cursor to the last's on one line, three when
// the selection spans three lines (the lines between filled across the box).
TEST_F(GUIOnMesa, AFocusedFieldsSelectionCoversItsCharactersLineByLine)
{
    // The selection's quads use the white texture.
    InitializeBuiltinTextures();
    // The module lives on this test's stack, so the earlier one has to be put back before the test
    // returns; otherwise the global pointer would outlive it.
    TextRendering::TextRenderingModule text;
    TextRendering::ITextRendering* previous = GetTextRenderingModule();
    SetTextRenderingModule(&text);
    TextRendering::Font* font = TextRendering::CreateDynamicFont({"DejaVu Sans"}, 12);
    ASSERT_NE(nullptr, font);
    m_Objects.push_back(font);
    GUIStyle field;
    field.m_Font = font;
    // Text drawn in no colour leaves only the selection's pixels.
    field.m_Normal.m_TextColor = ColorRGBA(0, 0, 0, 0);
    field.m_Focused.m_TextColor = ColorRGBA(0, 0, 0, 0);
    field.m_WordWrap = true;
    const Rectf rect(0, 0, 60, 60);
    const struct
    {
        const char16_t* text;
        // Indices are cursor places between characters. In the first case, 1 to 4 selects "bcd".
        // In the second, 24 is the place before the final "ii", since eight groups of two letters
        // and a space come ahead of it.
        int first, last;
    } cases[] = {{u"abcdef", 1, 4}, {u"aa bb cc dd ee ff gg hh ii", 1, 24}};
    for (const auto& c : cases)
    {
        GUIContent content;
        content.text = c.text;
        GUIDisplayState state;
        state.event.type = kGUIRepaint;
        const std::vector<UInt8> read = DrawIntoTarget(
            [&]
            {
                state.clipStack.BeginGUIPass(state.event, 1.0f);
                field.DrawWithTextSelection(state, rect, content, false, false, false, true, c.first, c.last, false,
                                            ColorRGBA(1, 1, 1, 1), ColorRGBA(1, 1, 1, 1));
                state.clipStack.EndGUIPass(state.event);
            });
        // The expected places are measured with the style itself, not written as numbers, so the
        // test does not depend on the font's exact widths.
        const Vector2f p = field.GetCursorPixelPosition(state, rect, content, c.first);
        const Vector2f q = field.GetCursorPixelPosition(state, rect, content, c.last);
        const float line = field.GetLineHeight();
        ASSERT_GT(line, 4.0f);
        // Inside: just after p on its line, and for several lines the box's
        // left edge on q's line and the middle line's far end.
        EXPECT_TRUE(Lit(read, int(p.x) + 1, int(p.y + line / 2))) << "after the first cursor";
        // The probes keep a distance of a pixel or more from the measured cursor, because rounding
        // may move the edge of a quad slightly.
        EXPECT_FALSE(Lit(read, int(p.x) - 2, int(p.y + line / 2))) << "before the first cursor";
        EXPECT_FALSE(Lit(read, int(q.x) + 3, int(q.y + line / 2))) << "past the last cursor";
        // With both cursors on one line, the line below must stay dark: one and a half line
        // heights below p.y is the middle of the next line.
        if (p.y == q.y)
            EXPECT_FALSE(Lit(read, int(p.x) + 1, int(p.y + line * 1.5f))) << "one line only";
        else
        {
            // Two line heights between the cursors mean that a whole line lies between them, which
            // the checks on the middle line need. Half a pixel is allowed for rounding.
            ASSERT_GE(q.y - p.y, 2 * line - 0.5f) << "three lines";
            // The last line is filled from the box's left edge up to q, and the lines before it
            // run to the right edge at 60; x 1 and x 58 lie just inside those edges.
            EXPECT_TRUE(Lit(read, 1, int(q.y + line / 2))) << "the last line from the box's edge";
            EXPECT_TRUE(Lit(read, 58, int(p.y + line * 1.5f))) << "the middle lines across the box";
            EXPECT_TRUE(Lit(read, 58, int(p.y + line / 2))) << "the first line to the box's edge";
        }
    }
    // Text an input method is composing is underlined in the text's colour,
    // not selected.
    {
        // The style state drawn is the normal one: the focused one has no background.
        field.m_Normal.m_TextColor = ColorRGBA(1, 1, 1, 1);
        GUIContent content;
        content.text = u"abcdef";
        GUIDisplayState state;
        state.event.type = kGUIRepaint;
        const std::vector<UInt8> read = DrawIntoTarget(
            [&]
            {
                state.clipStack.BeginGUIPass(state.event, 1.0f);
                // Same field and same indices 1 and 4 as the first case, but with the composition
                // argument true, which replaces the filled selection by a line under the
                // characters.
                field.DrawWithTextSelection(state, rect, content, false, false, false, true, 1, 4, true,
                                            ColorRGBA(1, 1, 1, 1), ColorRGBA(1, 1, 1, 1));
                state.clipStack.EndGUIPass(state.event);
            });
        const Vector2f p = field.GetCursorPixelPosition(state, rect, content, 1);
        const float line = field.GetLineHeight();
        const Vector2f q = field.GetCursorPixelPosition(state, rect, content, 4);
        // The pixel row at 95 per cent of the line height, moved up half a pixel and cut to a
        // whole number. With p.y at 0 and a line of 14 this gives 13.3 - 0.5 = 12.8, so row 12.
        const int underline = int(p.y + 0.95f * line - 0.5f);
        EXPECT_TRUE(Lit(read, int(p.x) + 2, underline)) << "the underline from the first index";
        EXPECT_TRUE(Lit(read, int(q.x) - 2, underline)) << "to the last";
        EXPECT_FALSE(Lit(read, int(q.x) + 4, underline)) << "and no further";
    }
    // Cached text meshes are dropped while the module and the font they were made with still
    // exist; the font is deleted later, in TearDown.
    TextMeshGenerator::Flush();
    SetTextRenderingModule(previous);
    CleanupBuiltinTextures();
}

// The whole way: a behaviour's OnGUI on a game object, events from the
// engine's queue, and the display's repaint drawn into a render texture.
class GUIBehaviourOnMesa : public GUIOnMesa
{
protected:
    // The script runtime is started once for the whole suite, while scripting itself is started
    // and stopped around each test.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("imgui_tests")); }
    void SetUp() override
    {
        GUIOnMesa::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Scripting comes up after the object world of the base SetUp, and the GUI module is
        // installed before StartGUI runs. TearDown goes the other way round.
        m_World.StartScripting();
        m_Previous = GetIMGUIModule();
        // The dispatcher makes the master event current; the earlier current
        // event comes back afterwards.
        m_SavedCurrentEvent = DazazEngine::Event::s_Current;
        SetIMGUIModule(&m_Module);
        StartGUI();
        GetGUIEventManager()->Clear();
        gui_test_scripts::BackGUIScript::setup = gui_test_scripts::GUIScriptSetup();
    }
    void TearDown() override
    {
        // The scripts' game objects go first, while the GUI and scripting they are attached to
        // still run.
        m_GameObjects.DeleteAll();
        ShutdownGUI();
        SetIMGUIModule(m_Previous);
        DazazEngine::Event::s_Current = m_SavedCurrentEvent;
        GetGUIEventManager()->Clear();
        // The setup holds plain pointers to styles on the test body's stack, so it is reset before
        // another test could follow them.
        gui_test_scripts::BackGUIScript::setup = gui_test_scripts::GUIScriptSetup();
        m_World.StopScripting();
        GUIOnMesa::TearDown();
    }
    // Only appends to the engine's queue. No script sees the event until ProcessInputEvents is
    // called, so a whole gesture can be queued first and delivered in order.
    void Queue(int type, Vector2f mouse)
    {
        NativeEvent event;
        event.Init(0);
        event.type = type;
        event.mousePosition = mouse;
        GetGUIEventManager()->QueueEvent(event);
    }

    ScriptWorld m_World;
    GameObjectFactory m_GameObjects;
    IMGUIModule m_Module;
    IIMGUI* m_Previous = nullptr;
    DazazEngine::Event* m_SavedCurrentEvent = nullptr;
};

TEST_F(GUIBehaviourOnMesa, AQueuedClickClicksTheButtonOnceAndItsRepaintLandsInItsRectangle)
{
    using gui_test_scripts::BackGUIScript;
    // Both native styles stay alive until the test ends, because the script setup keeps only their
    // addresses. They share one white texture.
    GUIStyle button, box;
    button.m_Normal.m_Background = WhiteTexture();
    box.m_Normal.m_Background = button.m_Normal.m_Background;
    BackGUIScript::setup.button = true;
    BackGUIScript::setup.buttonStyle = &button;
    BackGUIScript::setup.boxStyle = &box;
    GameObject* go = m_GameObjects.Make("gui");
    // Makes sure the script component was really created; without it no OnGUI would run and the
    // failure would show only as a missing click.
    ASSERT_NE(nullptr, GetNativeOrNull<MonoBehaviour>(
                           AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<BackGUIScript>()))));

    // Press and release fall on different points, but both lie inside the button's 10 to 30
    // square, so together they count as one click.
    Queue(kGUIMouseDown, Vector2f(15, 15));
    Queue(kGUIMouseUp, Vector2f(25, 25));
    GetGUIDispatcher()->ProcessInputEvents();
    EXPECT_EQ(1, BackGUIScript::setup.clicks);
    // Processing has to empty the queue, or the same click would be delivered again the next time.
    EXPECT_EQ(0u, GetGUIEventManager()->GetEventCount());

    const std::vector<UInt8> read = DrawIntoTarget([] { GetGUIDispatcher()->RepaintDisplay(0); });
    ExpectLitWhere(read,
                   [](int x, int y)
                   {
                       // The same picture as when the styles are drawn directly: the button's
                       // square, and a group box cut at x 32.
                       const bool inButton = x >= 10 && x < 30 && y >= 10 && y < 30;
                       const bool inGroupBox = x >= 20 && x < 32 && y >= 45 && y < 55;
                       return inButton || inGroupBox;
                   });
}

// The managed controls the whole way: queued input presses and releases the
// button and drags the slider's thumb; the repaint shows both backgrounds.
TEST_F(GUIBehaviourOnMesa, ManagedControlsTakeQueuedInputAndPaintTheirBackgrounds)
{
    using gui_test_scripts::ManagedControlsGUIScript;
    Texture2D* white = WhiteTexture();
    // Makes a managed style and sets the background on its native record, reached through m_Ptr. A
    // fixed width of 0 leaves the width to the control's rectangle: the button, made with 0, is
    // painted 20 wide.
    auto managedStyle = [&](bool lit, float fixedWidth)
    {
        DazazEngine::GUIStyle* style = ro2ded::New<DazazEngine::GUIStyle>();
        if (lit)
            static_cast<GUIStyle*>(style->m_Ptr.m_value)->m_Normal.m_Background = white;
        style->set_fixedWidth(fixedWidth);
        return style;
    };
    // Only the button and the thumb get a background. The box and the trough stay dark, so the
    // picture shows just the two parts whose places are checked.
    ManagedControlsGUIScript::box = managedStyle(false, 0);
    ManagedControlsGUIScript::button = managedStyle(true, 0);
    ManagedControlsGUIScript::trough = managedStyle(false, 0);
    ManagedControlsGUIScript::thumb = managedStyle(true, 8);
    // The script's fields are static and keep their values between tests, so the counters are set
    // before the script runs.
    ManagedControlsGUIScript::clicks = 0;
    ManagedControlsGUIScript::value = 0;
    GameObject* go = m_GameObjects.Make("gui");
    ASSERT_NE(nullptr, GetNativeOrNull<MonoBehaviour>(AddComponentByScriptingType(
                           *go, GetScriptingTypeObject(ro2ded::ClassOf<ManagedControlsGUIScript>()))));

    Queue(kGUIMouseDown, Vector2f(15, 15));
    Queue(kGUIMouseUp, Vector2f(25, 25));
    // A press on the trough jumps the thumb under the pointer; the drag
    // follows it (one unit per pixel, the thumb centred on the pointer).
    Queue(kGUIMouseDown, Vector2f(30, 45));
    // The thumb is 8 wide and centred on the pointer, so the press at 30 puts its left edge at 26
    // and the drag to 44 moves it to 44 - 4 = 40, the value expected below.
    Queue(kGUIMouseDrag, Vector2f(44, 45));
    Queue(kGUIMouseUp, Vector2f(44, 45));
    GetGUIDispatcher()->ProcessInputEvents();
    EXPECT_EQ(1, ManagedControlsGUIScript::clicks);
    EXPECT_EQ(40.0f, ManagedControlsGUIScript::value);

    const std::vector<UInt8> read = DrawIntoTarget([] { GetGUIDispatcher()->RepaintDisplay(0); });
    ExpectLitWhere(read,
                   [](int x, int y)
                   {
                       const bool inButton = x >= 10 && x < 30 && y >= 10 && y < 30;
                       // Value 40 at one unit per pixel puts the thumb at x 40 to 48, so the
                       // picture confirms the number checked above.
                       const bool inThumb = x >= 40 && x < 48 && y >= 40 && y < 50;
                       return inButton || inThumb;
                   });
    // The static fields would otherwise keep the managed styles referenced after scripting has
    // stopped.
    ManagedControlsGUIScript::box = ManagedControlsGUIScript::button = nullptr;
    ManagedControlsGUIScript::trough = ManagedControlsGUIScript::thumb = nullptr;
}
// The whole way with a layout window: queued mouse events drag the window,
// a tap on its text field opens the shell's on-screen keyboard, and what the
// user types there with done reaches the field's string; the repaint shows
// the window's background where the drag left it.
TEST_F(GUIBehaviourOnMesa, ALayoutWindowIsDraggedAndItsFieldTakesTheKeyboardsText)
{
    using gui_test_scripts::WindowFormGUIScript;
    Texture2D* white = WhiteTexture();
    // As in the slider test, but with both sizes fixed on request; 0 in both, as for the group,
    // fixes neither.
    auto managedStyle = [&](bool lit, float width, float height)
    {
        DazazEngine::GUIStyle* style = ro2ded::New<DazazEngine::GUIStyle>();
        if (lit)
            static_cast<GUIStyle*>(style->m_Ptr.m_value)->m_Normal.m_Background = white;
        style->set_fixedWidth(width);
        style->set_fixedHeight(height);
        return style;
    };
    WindowFormGUIScript::window = managedStyle(true, 30, 24);
    WindowFormGUIScript::group = managedStyle(false, 0, 0);
    WindowFormGUIScript::label = managedStyle(false, 20, 6);
    WindowFormGUIScript::field = managedStyle(false, 20, 8);
    WindowFormGUIScript::button = managedStyle(false, 20, 6);
    // The rectangle has the same 30 x 24 as the window's fixed size, so only its position changes
    // during the test.
    WindowFormGUIScript::position = DazazEngine::Rect{8, 8, 30, 24};
    WindowFormGUIScript::text = System::String::New("");
    WindowFormGUIScript::clicks = 0;
    GameObject* go = m_GameObjects.Make("gui");
    ASSERT_NE(nullptr, GetNativeOrNull<MonoBehaviour>(AddComponentByScriptingType(
                           *go, GetScriptingTypeObject(ro2ded::ClassOf<WindowFormGUIScript>()))));

    // A press on the window outside its controls drags it by (10, 5).
    Queue(kGUIMouseDown, Vector2f(34, 28));
    // The press at (34, 28) is (26, 20) inside the window at (8, 8), to the right of the controls,
    // which are 20 wide. Moving to (44, 33) shifts the window from (8, 8) to (18, 13).
    Queue(kGUIMouseDrag, Vector2f(44, 33));
    Queue(kGUIMouseUp, Vector2f(44, 33));
    GetGUIDispatcher()->ProcessInputEvents();
    GetGUIDispatcher()->RepaintDisplay(0);
    EXPECT_EQ(18.0f, WindowFormGUIScript::position.m_XMin);
    EXPECT_EQ(13.0f, WindowFormGUIScript::position.m_YMin);

    // The field lies below the label: window-local (0..20, 6..14).
    Queue(kGUIMouseDown, Vector2f(25, 22));
    // With the window now at (18, 13), the tap at (25, 22) is (7, 9) inside it and so hits the
    // field. The window's starting position would give (17, 14), so the tap also depends on the
    // drag having worked.
    Queue(kGUIMouseUp, Vector2f(25, 22));
    GetGUIDispatcher()->ProcessInputEvents();
    // The test makes no keyboard itself; finding an active one here proves that the tap on the
    // field opened it.
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    ASSERT_NE(nullptr, keyboard);
    ASSERT_TRUE(keyboard->active());
    EXPECT_EQ("", keyboard->getText());
    // Showing the keyboard is put off by the tap, so the test runs that step itself before typing,
    // as the shell would do later.
    RunDeferredKeyboardShow();
    ASSERT_TRUE(keyboard->userTyped("abc"));
    // One repaint runs after the typing and another after done, so the script's GUI code meets
    // both states of the keyboard before its string is checked.
    GetGUIDispatcher()->RepaintDisplay(0);
    keyboard->textInputDone();
    GetGUIDispatcher()->RepaintDisplay(0);
    ASSERT_NE(nullptr, WindowFormGUIScript::text);
    EXPECT_EQ("abc", WindowFormGUIScript::text->ToUtf8());
    // Neither the drag nor the tap may reach the button, which is in the same window.
    EXPECT_EQ(0, WindowFormGUIScript::clicks);

    const std::vector<UInt8> read = DrawIntoTarget([] { GetGUIDispatcher()->RepaintDisplay(0); });
    ExpectLitWhere(read,
                   [](int x, int y)
                   {
                       // The dragged window: 18 + 30 = 48 and 13 + 24 = 37. The labels and
                       // controls have no background, so the window shows as one unbroken block.
                       const bool inWindow = x >= 18 && x < 48 && y >= 13 && y < 37;
                       return inWindow;
                   });
    // The keyboard is global and would still exist, with this test's text, when the next one
    // starts.
    KeyboardDelegate::Destroy();
    WindowFormGUIScript::window = WindowFormGUIScript::group = WindowFormGUIScript::label = nullptr;
    WindowFormGUIScript::field = WindowFormGUIScript::button = nullptr;
    WindowFormGUIScript::text = nullptr;
}

// A game's text display through the managed GUI: a label whose text is
// wider than its box is cut at the box when its style clips and runs past it
// when the style lets it overflow; a caret the script draws lands at its
// character in the colour of the skin the script set.
TEST_F(GUIBehaviourOnMesa, ALabelThatClipsIsCutAtItsBoxAndAScriptsCaretLandsAtItsCharacter)
{
    using gui_test_scripts::TextDisplayGUIScript;
    // Here the glyphs themselves are looked at, so the text shader has to be in the map before the
    // first repaint.
    AddTextShader();
    InitializeBuiltinTextures();
    TextRendering::TextRenderingModule text;
    TextRendering::ITextRendering* previous = GetTextRenderingModule();
    SetTextRenderingModule(&text);
    TextRendering::Font* font = TextRendering::CreateDynamicFont({"DejaVu Sans"}, 12);
    ASSERT_NE(nullptr, font);
    m_Objects.push_back(font);
    // The font and the colour go straight into the native record, while clipping and wrapping go
    // through the managed setters. Wrapping is off so that a long text stays on one line and has
    // to run into the box's right edge.
    auto textStyle = [&](int clipping, const ColorRGBA& colour)
    {
        DazazEngine::GUIStyle* style = ro2ded::New<DazazEngine::GUIStyle>();
        GUIStyle& record = *static_cast<GUIStyle*>(style->m_Ptr.m_value);
        record.m_Font = font;
        record.m_Normal.m_TextColor = colour;
        style->set_clipping(clipping);
        style->set_wordWrap(false);
        return style;
    };
    TextDisplayGUIScript::skin = DazazEngine::ScriptableObject::CreateInstance<DazazEngine::GUISkin>();
    // With no flashing the caret does not depend on the time, so a single repaint is enough to see
    // it.
    TextDisplayGUIScript::skin->get_settings()->set_cursorFlashSpeed(0.0f);
    TextDisplayGUIScript::skin->get_settings()->set_cursorColor(DazazEngine::Color{1, 1, 1, 1});
    GameObject* go = m_GameObjects.Make("gui");
    ASSERT_NE(nullptr, GetNativeOrNull<MonoBehaviour>(AddComponentByScriptingType(
                           *go, GetScriptingTypeObject(ro2ded::ClassOf<TextDisplayGUIScript>()))));

    // The label's box: x 8..24, y 20..44.
    const int kRight = 24;
    // Clipping 1 cuts the text at the box and 0 lets it overflow; the second field says whether
    // lit pixels are expected from x 24 on.
    const struct
    {
        int clipping;
        bool pastTheBox;
    } cases[] = {{1, false}, {0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.clipping);
        // The box is only 16 wide, from x 8 to 24, so eight capital W at size 12 are certain to be
        // wider.
        TextDisplayGUIScript::labels = {
            {textStyle(c.clipping, ColorRGBA(1, 1, 1, 1)), DazazEngine::Rect{8, 20, 16, 24}, "WWWWWWWW"}};
        // The label cases set no caret style and the caret part below clears the labels, so the
        // lit pixels of each picture have one source.
        TextDisplayGUIScript::caretStyle = nullptr;
        const std::vector<UInt8> read = DrawIntoTarget([] { GetGUIDispatcher()->RepaintDisplay(0); });
        bool inside = false, past = false;
        // Sorts the lit pixels by the box's right edge alone: x 23 counts as inside and x 24 as
        // past, on whatever row.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (Lit(read, x, y))
                    (x < kRight ? inside : past) = true;
        EXPECT_TRUE(inside) << "the text is drawn in its box";
        EXPECT_EQ(c.pastTheBox, past) << "and past it";
    }

    // The caret: one pixel wide, a line high, before character 2; the text
    // itself drawn in no colour.
    TextDisplayGUIScript::labels.clear();
    // Alpha 0 makes the text shader drop the glyphs, so the caret is all that can light a pixel.
    TextDisplayGUIScript::caretStyle = textStyle(0, ColorRGBA(0, 0, 0, 0));
    TextDisplayGUIScript::caretRect = DazazEngine::Rect{10, 10, 40, 20};
    TextDisplayGUIScript::caretText = "abcd";
    TextDisplayGUIScript::caretIndex = 2;
    const std::vector<UInt8> read = DrawIntoTarget([] { GetGUIDispatcher()->RepaintDisplay(0); });
    GUIStyle& record = *static_cast<GUIStyle*>(TextDisplayGUIScript::caretStyle->m_Ptr.m_value);
    // Used only for measuring, apart from the display's own state. The rectangle, the text and the
    // index have to repeat those given to the script, or the measured place would be another one.
    GUIDisplayState probe;
    GUIContent content;
    content.text = u"abcd";
    const Vector2f p = record.GetCursorPixelPosition(probe, Rectf(10, 10, 40, 20), content, 2);
    const float line = record.GetLineHeight();
    // The rectangle starts at x 10. A caret place beyond 12 shows that the index is respected,
    // since one stuck at the first character would be near 10.
    ASSERT_GT(p.x, 12.0f) << "past two characters";
    ASSERT_GT(line, 4.0f);
    // The caret may fall on either side of the rounded position, so two columns are accepted. For
    // p.x at 25.4, x is 25 and the caret may light column 25 or 24.
    const int x = int(std::floor(p.x + 0.5f)), y = int(p.y + line / 2);
    EXPECT_TRUE(Lit(read, x, y) || Lit(read, x - 1, y)) << "the caret at its character";
    // These columns lie outside both accepted ones: for x 25 they are 27 and 22, which only a
    // caret wider than a pixel or two could reach.
    EXPECT_FALSE(Lit(read, x + 2, y)) << "one pixel wide";
    EXPECT_FALSE(Lit(read, x - 3, y));
    EXPECT_FALSE(Lit(read, x, int(p.y + line + 2))) << "one line high";

    // The script's statics let go of the styles and the skin before scripting stops and the font
    // is deleted.
    TextDisplayGUIScript::labels.clear();
    TextDisplayGUIScript::caretStyle = nullptr;
    TextDisplayGUIScript::skin = nullptr;
    // Same order as in the selection test: the text meshes are dropped first, then the module,
    // which is a local of this test, is replaced by the earlier one.
    TextMeshGenerator::Flush();
    SetTextRenderingModule(previous);
    CleanupBuiltinTextures();
}
} // namespace gui_on_mesa_tests
