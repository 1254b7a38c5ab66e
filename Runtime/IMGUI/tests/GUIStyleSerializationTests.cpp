// A skin's styles stored and read back through every stored form: the style
// fields move as their native records, the references they hold are remapped,
// and every style a read fills gets fresh state handles.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Mono/Serialization/JsonUtility.h"
#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/scripting/CommonScriptingClasses.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/serialize/GenerateIDFunctor.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIStyleState.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/ManagedObjectTransfers.h"

namespace GUIStyleSerializationTestsDetail
{
using namespace test_support;

::GUIStyle& RecordOf(DazazEngine::GUIStyle* style)
{
    // There is no null check, so the style must exist and must not have been finalized.
    return *static_cast<::GUIStyle*>(style->m_Ptr.m_value);
}

ManagedObjectRoot Root(DazazEngine::GUISkin* skin)
{
    return ManagedObjectRoot{skin, ro2ded::ClassOf<DazazEngine::GUISkin>()};
}

// Stands in for the ID generator of a remap pass: it swaps one ID for another and counts how often
// the first was met. Other IDs, the zero of an unset reference included, come back unchanged.
struct MappingFunctor : GenerateIDFunctor
{
    InstanceID from = 0, to = 0;
    int seen = 0;
    InstanceID GenerateInstanceID(InstanceID id, SInt32) override
    {
        seen += id == from ? 1 : 0;
        return id == from ? to : id;
    }
};

// The managed-field tables built with the GUI module present; the tables of
// the other tests (without it) are restored afterwards.
class GUIStyleSerializationTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // Remembered so that TearDown can put back whatever was installed, which may be no module
        // at all.
        m_Previous = GetIMGUIModule();
        SetIMGUIModule(&m_Module);
        // The primitive rows of the field tables, as the scripting runtime
        // names them (this world's manager names only the engine's classes).
        CommonScriptingClasses& common = GetCommonScriptingClasses();
        common.boolean = ro2ded::ClassOf<bool>();
        common.floatClass = ro2ded::ClassOf<float>();
        // The tables are rebuilt only now because they depend on what was just set: the GUI module
        // and the primitive classes.
        RegisterSerializationCommandProviders();
        RegisterJsonHandlerTables();
        // Skins refer to the first texture only; the second is the target of the remap test, so
        // finding it in a style proves a rewrite.
        m_Texture = Create<Texture2D>();
        m_OtherTexture = Create<Texture2D>();
    }
    void TearDown() override
    {
        // The earlier module goes back before the tables are registered again, otherwise they
        // would be rebuilt with the GUI module still present.
        SetIMGUIModule(m_Previous);
        RegisterSerializationCommandProviders();
        RegisterJsonHandlerTables();
        EngineWorldTest::TearDown();
    }

    // A skin whose box has a background, colours, offsets and settings of
    // its own, and one custom style.
    DazazEngine::GUISkin* MakeSkin()
    {
        DazazEngine::GUISkin* skin = DazazEngine::ScriptableObject::CreateInstance<DazazEngine::GUISkin>();
        // Apply has to come before the custom style is stored below, which writes into slot 0 of
        // an array that must already exist.
        skin->Apply();
        ::GUIStyle& box = RecordOf(skin->get_box());
        // The values go straight into the native record. Fields left alone, such as the hover
        // state, keep their defaults, and ExpectSameStyles checks some of those as well.
        box.m_Normal.m_Background = PPtr<Texture2D>(m_Texture);
        box.m_Normal.m_TextColor = ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f);
        box.m_OnFocused.m_Background = PPtr<Texture2D>(m_Texture);
        // The order is left, right, top, bottom. The border's top is therefore 5, and the padding
        // below has right 3 and bottom 1.
        box.m_Border = ::RectOffset{6, 6, 5, 5};
        box.m_Padding = ::RectOffset{4, 3, 2, 1};
        box.m_FontSize = 13;
        box.m_Alignment = 4;
        box.m_WordWrap = true;
        box.m_RichText = false;
        box.m_ContentOffset = Vector2f(1.5f, -2.0f);
        box.m_FixedHeight = 24.0f;
        box.m_StretchWidth = false;
        box.m_StretchHeight = true;
        DazazEngine::GUIStyle* extra = ro2ded::New<DazazEngine::GUIStyle>();
        RecordOf(extra).m_Name = "extra";
        RecordOf(extra).m_Hover.m_Background = PPtr<Texture2D>(m_Texture);
        skin->m_CustomStyles->At(0) = extra;
        DazazEngine::GUISettings* settings = skin->get_settings();
        // Only the double-click flag is changed. The triple-click flag keeps its default of true,
        // so a read that cleared both would be noticed.
        settings->set_doubleClickSelectsWord(false);
        settings->set_cursorColor(DazazEngine::Color{0.25f, 0.5f, 0.75f, 0.5f});
        settings->set_cursorFlashSpeed(3.5f);
        settings->set_selectionColor(DazazEngine::Color{0.0f, 1.0f, 0.0f, 0.25f});
        return skin;
    }

    // The source must come from MakeSkin, as most values are compared with the literals written
    // there. That also catches a source that was changed while being stored. A failed ASSERT
    // leaves only this helper, not the calling test.
    void ExpectSameStyles(DazazEngine::GUISkin* source, DazazEngine::GUISkin* copy)
    {
        ASSERT_NE(nullptr, copy->m_Box);
        const ::GUIStyle& a = RecordOf(source->m_Box);
        const ::GUIStyle& b = RecordOf(copy->m_Box);
        EXPECT_EQ(std::string("box"), b.m_Name.c_str());
        EXPECT_EQ(a.m_Normal.m_Background, b.m_Normal.m_Background);
        EXPECT_EQ(a.m_OnFocused.m_Background, b.m_OnFocused.m_Background);
        // The hover state was never given a background, so this one must stay empty and not pick
        // up the normal state's texture.
        EXPECT_EQ(PPtr<Texture2D>(), b.m_Hover.m_Background);
        EXPECT_EQ(0.5f, b.m_Normal.m_TextColor.g);
        EXPECT_EQ(1.0f, b.m_Hover.m_TextColor.a);
        EXPECT_EQ(5, b.m_Border.top);
        EXPECT_EQ(3, b.m_Padding.right);
        EXPECT_EQ(1, b.m_Padding.bottom);
        EXPECT_EQ(13, b.m_FontSize);
        EXPECT_EQ(4, b.m_Alignment);
        EXPECT_TRUE(b.m_WordWrap);
        EXPECT_FALSE(b.m_RichText);
        EXPECT_EQ(-2.0f, b.m_ContentOffset.y);
        EXPECT_EQ(24.0f, b.m_FixedHeight);
        EXPECT_FALSE(b.m_StretchWidth);
        EXPECT_TRUE(b.m_StretchHeight);
        ASSERT_NE(nullptr, copy->m_CustomStyles);
        ASSERT_EQ(1, copy->m_CustomStyles->get_Length());
        ASSERT_NE(nullptr, copy->m_CustomStyles->At(0));
        EXPECT_EQ(std::string("extra"), RecordOf(copy->m_CustomStyles->At(0)).m_Name.c_str());
        EXPECT_EQ(PPtr<Texture2D>(m_Texture), RecordOf(copy->m_CustomStyles->At(0)).m_Hover.m_Background);
        // The read ran each style's after-load step: its normal state handle
        // is made and holds the loaded background.
        ASSERT_NE(nullptr, copy->m_Box->m_Normal);
        EXPECT_EQ(GetScriptingWrapper(m_Texture), copy->m_Box->m_Normal->m_Background);
        ASSERT_NE(nullptr, copy->m_CustomStyles->At(0)->m_Hover);
        EXPECT_EQ(GetScriptingWrapper(m_Texture), copy->m_CustomStyles->At(0)->m_Hover->m_Background);
        // The text-editing settings come along.
        DazazEngine::GUISettings* settings = copy->get_settings();
        ASSERT_NE(nullptr, settings);
        // The copy must have a settings object of its own; sharing the source's would make the
        // value checks below pass without anything having been read.
        EXPECT_NE(source->get_settings(), settings);
        EXPECT_FALSE(settings->get_doubleClickSelectsWord());
        EXPECT_TRUE(settings->get_tripleClickSelectsLine());
        EXPECT_EQ(0.75f, settings->get_cursorColor().b);
        EXPECT_EQ(0.5f, settings->get_cursorColor().a);
        EXPECT_EQ(3.5f, settings->get_cursorFlashSpeed());
        EXPECT_EQ(0.25f, settings->get_selectionColor().a);
        EXPECT_EQ(1.0f, settings->get_selectionColor().g);
    }

    IMGUIModule m_Module;
    IIMGUI* m_Previous = nullptr;
    Texture2D* m_Texture = nullptr;
    Texture2D* m_OtherTexture = nullptr;
};

TEST_F(GUIStyleSerializationTest, ASkinsStylesRoundTripThroughEveryStoredForm)
{
    // Pairs a stored form with the function that takes a skin through it, so that one loop can
    // apply the same checks to each.
    struct Form
    {
        const char* name;
        std::function<void(DazazEngine::GUISkin*, DazazEngine::GUISkin*)> copy;
    };
    const Form forms[] = {
        {"binary", [](DazazEngine::GUISkin* source, DazazEngine::GUISkin* copy)
         { EXPECT_TRUE(ReadManagedObject(Root(copy), WriteManagedObject(Root(source)))); }},
        {"type tree",
         [](DazazEngine::GUISkin* source, DazazEngine::GUISkin* copy)
         {
             // The tree is built from the source and describes the layout of the written data; the
             // reader follows it to fill the copy.
             TypeTree tree;
             BuildManagedObjectTypeTree(Root(source), tree);
             ReadManagedObjectWithTree(Root(copy), tree, WriteManagedObject(Root(source)));
         }},
        {"JSON",
         [](DazazEngine::GUISkin* source, DazazEngine::GUISkin* copy)
         {
             core::string text;
             JsonUtility::ToJson(source, text, false, 0);
             core::string error;
             // The text is passed as a writable pointer into the string, so it must stay alive for
             // the call. A result of 1 means success, and the error text is printed otherwise.
             EXPECT_EQ(1, JsonUtility::FromJsonOverwrite(&text[0], copy, error, 0)) << error.c_str();
         }},
    };
    for (const Form& form : forms)
    {
        SCOPED_TRACE(form.name);
        // Both skins are made anew for each form, so nothing read through one form can satisfy the
        // checks of the next.
        DazazEngine::GUISkin* source = MakeSkin();
        DazazEngine::GUISkin* copy = DazazEngine::ScriptableObject::CreateInstance<DazazEngine::GUISkin>();
        form.copy(source, copy);
        ExpectSameStyles(source, copy);
    }
}

TEST_F(GUIStyleSerializationTest, JsonNamesAStylesReferencesByInstanceID)
{
    DazazEngine::GUISkin* skin = MakeSkin();
    core::string text;
    JsonUtility::ToJson(skin, text, false, 0);
    const std::string json = text.c_str();
    // The fragment has no spaces, matching the compact output asked for above, and expects the
    // background to be the first field of the normal state.
    const std::string background =
        "\"m_Normal\":{\"m_Background\":{\"instanceID\":" + std::to_string(m_Texture->GetInstanceID()) + "}";
    EXPECT_NE(std::string::npos, json.find(background)) << json;
    // A font that was never set is still written, with instance ID 0, rather than being left out.
    EXPECT_NE(std::string::npos, json.find("\"m_Font\":{\"instanceID\":0}")) << json;
}

TEST_F(GUIStyleSerializationTest, TheRemapPassVisitsAndRewritesTheStylesReferences)
{
    DazazEngine::GUISkin* skin = MakeSkin();
    // Kept to show that the remap works in place: the skin must hold the same style object
    // afterwards, with only the references in its record changed.
    DazazEngine::GUIStyle* keptBox = skin->m_Box;
    MappingFunctor functor;
    functor.from = m_Texture->GetInstanceID();
    functor.to = m_OtherTexture->GetInstanceID();
    PPtrRemapTransfer remap(0, true);
    // The functor has to be set before the transfer, which asks it for the new ID of each
    // reference it visits.
    remap.SetGenerateIDFunctor(&functor);
    ManagedObjectRoot root = Root(skin);
    remap.TransferRoot(root);
    // The box's two backgrounds and the custom style's one.
    EXPECT_EQ(3, functor.seen);
    EXPECT_EQ(keptBox, skin->m_Box);
    EXPECT_EQ(PPtr<Texture2D>(m_OtherTexture), RecordOf(skin->m_Box).m_Normal.m_Background);
    EXPECT_EQ(PPtr<Texture2D>(m_OtherTexture), RecordOf(skin->m_Box).m_OnFocused.m_Background);
    EXPECT_EQ(PPtr<Texture2D>(m_OtherTexture), RecordOf(skin->m_CustomStyles->At(0)).m_Hover.m_Background);
    // The style row is among the reference fields of a references-only list.
    const SerializationCommandKey key{kPPtrRemapBackend, 1};
    // The skin's class is described here by hand so that the command list can be built and
    // inspected without running a transfer.
    CommandBuildContext context{root.klass, root.klass, &GetCoreScriptingClasses(),
                                0,          key,        GetSerializationCommandProvider(key)};
    SerializationCommandList list;
    BuildSerializationCommands(context, nullptr, list);
    bool listsBox = false;
    // A command may have no name, so the pointer is tested before a string is made from it.
    for (const SerializationCommand& command : list.commands)
        listsBox |= command.data.name != nullptr && std::string(command.data.name) == "m_box";
    EXPECT_TRUE(listsBox);
}
} // namespace GUIStyleSerializationTestsDetail
