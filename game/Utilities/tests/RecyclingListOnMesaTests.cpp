// A recycling list of 1,000 rows end to end: the scene (the list's panel,
// scroll view and list, and the event camera) written by the serialized-file
// writer and loaded, the rows made by the list's factory, a drag fed through
// the platform's touch layer over frames, and the frame drawn on Mesa.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "game/Utilities/RecyclingListView.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIDragScrollView.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UITools.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ToolkitOnMesaScene.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace recycling_list_on_mesa_tests
{
using DazazEngine::Color;

constexpr int32_t kRows = 1000;
// Used for the sprite's height, the list's cell height and the pixel checks alike, so rows meet
// without gaps and a content offset divided by it gives a data index.
constexpr int32_t kRowHeight = 30;

// Kept at namespace scope because MakeRow is handed over as a plain function and can carry no
// state. The test fills it before SetData, and TearDown nulls it with the scene.
UIAtlas* gAtlas = nullptr;
// The data index each row object was last filled with. A recycled row overwrites its own entry, so
// old indices drop out of the map.
std::map<DazazEngine::GameObject*, int32_t>& Shown()
{
    static std::map<DazazEngine::GameObject*, int32_t> shown;
    return shown;
}
// Counts factory calls. A count that stays at the window size during the drag shows that rows are
// reused.
int& Made()
{
    static int made = 0;
    return made;
}
Color RowColour(int32_t index)
{
    const int i = index % 10;
    return Color{float(i) / 9.0f, 1.0f - float(i) / 9.0f, (i % 2) != 0 ? 1.0f : 0.2f, 1.0f};
}
// A row: a white sprite of the row's size that forwards its touches to the
// scroll view.
DazazEngine::GameObject* MakeRow(System::String*, DazazEngine::GameObject* parent)
{
    ++Made();
    auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("row"));
    go->get_transform()->TransformSetParent(parent->get_transform());
    UISprite* sprite = go->AddComponent<UISprite>();
    sprite->set_atlas(gAtlas);
    sprite->set_spriteName(System::String::New("white"));
    sprite->SetDimensions(200, kRowHeight);
    UITools::AddColliderToWidget(go);
    go->AddComponent<UIDragScrollView>();
    return go;
}
void FillRow(DazazEngine::GameObject* row, int32_t index)
{
    Shown()[row] = index;
    row->GetComponent<UISprite>()->set_color(RowColour(index));
}

// Fixture that writes a scene, loads it back and drives it by touch on a 256-pixel-wide target,
// whose centre is pixel 128.
class RecyclingListOnMesa : public uitoolkit_test_support::ToolkitTouchScene<256>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameutilities_tests")); }
    void SetUp() override
    {
        ToolkitTouchScene<256>::SetUp();
        CreatePathNamePersistentManager();
        // Both statics outlive a test. Stale entries would have row objects of an earlier world as
        // keys.
        Shown().clear();
        Made() = 0;
    }
    // The loaded objects go before the manager that knows their file.
    void TearDown() override
    {
        // The loaded objects first: the script objects' teardown destroys
        // loaded game objects too, which would leave the list dangling.
        DeleteLoadedSceneObjects(m_Loaded);
        DestroyAllScriptGameObjects();
        CleanupPersistentManager();
        gAtlas = nullptr;
        ToolkitTouchScene<256>::TearDown();
    }
    // Makes a script asset that differs from the others only in its class name. It is not created
    // through the object factory, so WriteScene deletes it itself.
    static MonoScript* Script(const char* className)
    {
        MonoScript* script = CreateObject<MonoScript>();
        script->Init(className, "", "Assembly-CSharp.dll", false);
        script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        return script;
    }
    // Attaches the behaviour without waking it and only then names its script. The result is
    // returned because the writer needs it under an identifier of its own.
    static MonoBehaviour* AddScript(::GameObject* go, MonoScript* script)
    {
        MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
        go->AddComponentNoAwake(behaviour);
        behaviour->SetScript(PPtr<MonoScript>(script));
        return behaviour;
    }
    // The scene as the writer stores it: a root in front of the camera, the
    // list's panel object (panel, scroll view) and the list below it, and the
    // eye (camera and event camera).
    void WriteScene(const std::string& path)
    {
        MonoScript* panel = Script("UIPanel");
        MonoScript* view = Script("UIScrollView");
        MonoScript* list = Script("RecyclingListView");
        MonoScript* events = Script("UICamera");
        GameObjectFactory written;
        ::GameObject* ui = written.Make("ui", false);
        ::GameObject* panelObject = written.Make("panel", false);
        panelObject->GetTransform()->SetParent(ui->GetTransform());
        MonoBehaviour* panelBehaviour = AddScript(panelObject, panel);
        MonoBehaviour* viewBehaviour = AddScript(panelObject, view);
        ::GameObject* listObject = written.Make("list", false);
        listObject->GetTransform()->SetParent(panelObject->GetTransform());
        MonoBehaviour* listBehaviour = AddScript(listObject, list);
        // Parented first: the root's move carries its children along.
        ui->GetTransform()->SetPosition(Vector3f(0, 0, 5));
        ::GameObject* eye = written.Make("eye", false);
        ::Camera* camera = CreateObject<::Camera>();
        camera->Reset();
        eye->AddComponentNoAwake(camera);
        MonoBehaviour* eventBehaviour = AddScript(eye, events);
        // Activated only once parents and components are in place, so the file stores a finished,
        // active hierarchy.
        for (::GameObject* go : {ui, panelObject, listObject, eye})
            go->SetActive(true);
        // The numbers are the objects' identifiers in the file. The test's locals array lists the
        // same seventeen, so an object added here must be added there too.
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), {{1, panel},
                                                                    {2, view},
                                                                    {3, list},
                                                                    {4, events},
                                                                    {10, ui},
                                                                    {11, ui->GetTransform()},
                                                                    {20, panelObject},
                                                                    {21, panelObject->GetTransform()},
                                                                    {22, panelBehaviour},
                                                                    {23, viewBehaviour},
                                                                    {30, listObject},
                                                                    {31, listObject->GetTransform()},
                                                                    {32, listBehaviour},
                                                                    {40, eye},
                                                                    {41, eye->GetTransform()},
                                                                    {42, camera},
                                                                    {43, eventBehaviour}}));
        // The originals go before loading, so what the test finds later can only come from the
        // file.
        written.DeleteAll();
        for (MonoScript* s : {panel, view, list, events})
            ::Object::Delete(s);
    }
    // Takes a position in m_Loaded, not a file identifier: 8 is the ninth entry of locals,
    // identifier 22, the panel behaviour.
    template <typename T> T* Managed(int at)
    {
        return ro2ded::As<T>(static_cast<System::Object*>(GetScriptingWrapper(m_Loaded[size_t(at)])));
    }
    // The data row whose colour the pixel shows; -1 for none.
    static int32_t RowShown(const UInt8* pixel, int32_t expected)
    {
        // Only the expected row is tried, with 2 levels of slack a channel for rounding in the
        // renderer. Row 11 has colour step 1: red 28.3 becomes 28, green 226.7 becomes 227 and
        // blue is 255.
        const Color c = RowColour(expected);
        return std::abs(pixel[0] - int(c.r * 255.0f + 0.5f)) <= 2 &&
                       std::abs(pixel[1] - int(c.g * 255.0f + 0.5f)) <= 2 &&
                       std::abs(pixel[2] - int(c.b * 255.0f + 0.5f)) <= 2
                   ? expected
                   : -1;
    }

    // In the order of the locals array, which Managed relies on.
    std::vector<::Object*> m_Loaded;
};

TEST_F(RecyclingListOnMesa, ADragOverFramesKeepsTheWindowOfRowsAtTheirPlacesAndDrawsThemInTheClip)
{
    SampleShader("ToolkitUnlitTinted1.shader");
    DazazEngine::Material* material = DefaultMaterial();
    // The atlas and its "white" sprite must be ready before SetData, because MakeRow takes both
    // when the list asks for rows.
    gAtlas = MakeObject("atlas")->AddComponent<UIAtlas>();
    gAtlas->set_atlasMaterial(material);
    UISpriteData* white = ro2ded::New<UISpriteData>();
    white->name = System::String::New("white");
    white->SetRect(0, 0, 2, 2);
    gAtlas->sprites->Add(white);

    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    WriteScene(path);
    const SInt64 locals[] = {1, 2, 3, 4, 10, 11, 20, 21, 22, 23, 30, 31, 32, 40, 41, 42, 43};
    m_Loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 17);
    ASSERT_EQ(17u, m_Loaded.size());
    // Checked before Managed asks these objects for their script wrappers.
    for (::Object* o : m_Loaded)
        ASSERT_NE(nullptr, o);
    UIPanel* panel = Managed<UIPanel>(8);
    UIScrollView* view = Managed<UIScrollView>(9);
    RecyclingListView* list = Managed<RecyclingListView>(12);
    auto* camera = Managed<DazazEngine::Camera>(15);
    ASSERT_NE(nullptr, panel);
    ASSERT_NE(nullptr, view);
    ASSERT_NE(nullptr, list);
    ASSERT_NE(nullptr, camera);

    // What the scene's scripts would set: a 200 x 120 clip at the origin,
    // vertical scrolling, 30-high rows from the clip's top, one unit a pixel.
    panel->set_clipping(UIPanelClipping::SoftClip);
    panel->set_baseClipRegion(DazazEngine::Vector4{0.0f, 0.0f, 200.0f, 120.0f});
    // Without softness the clip ends sharply, so samples close to its edge keep their full row
    // colour.
    panel->set_clipSoftness(DazazEngine::Vector2{0.0f, 0.0f});
    view->movement = UIScrollView::Movement::Vertical;
    view->easeDragStart = false;
    camera->set_orthographic(true);
    // Half the view's height: 256 units over 256 pixels give the one unit a pixel that the drag
    // and the pixel checks count on.
    camera->set_orthographicSize(128.0f);
    camera->set_nearClipPlane(0.1f);
    camera->set_farClipPlane(100.0f);
    camera->set_clearFlags(2);
    // The checks outside the clip expect exactly black, which is this background.
    camera->CameraSetBackgroundColor(Color{0.0f, 0.0f, 0.0f, 1.0f});
    list->cellWidth = 200;
    list->cellHeight = kRowHeight;
    // One row a line, so the window's item count equals its line count.
    list->lineLength = 1;
    auto* data = ro2ded::New<ListDataSource>();
    data->itemCount = kRows;
    data->templateKey = System::String::New("row");
    // Half a cell on both axes (100 of 200, 15 of 30), since a row is placed by its centre. Row 0
    // then covers content 0 to 30 below the clip's top, as the pixel formula assumes.
    data->offsetX = 100;
    data->offsetY = -kRowHeight / 2;
    data->factory = ListDataSource::Factory::Create(&MakeRow);
    data->fill = ListDataSource::Fill::Create(&FillRow);
    // Comes after the cell sizes and the data's fields are set: SetData refuses a cell size below
    // 1 and makes no item.
    list->SetData(data, RecyclingListView::kVertical);
    Step();
    const int32_t window = list->layout.visibleCount;
    // 120 / 30 = 4 lines fill the clip, and the layout adds two.
    ASSERT_EQ(6, window) << "four rows in view and two spare";
    EXPECT_EQ(window, Made());

    // Press on the centre and drag 350 pixels up over 25 frames.
    Step(true, 128.0f, 128.0f, 0);
    // 25 steps of 14 make 350. A step is shorter than a row, so rows recycle one border at a time.
    // From step 10 on (128 + 140 = 268) the touch is beyond the 256-pixel screen, and the drag
    // must still follow it.
    for (int i = 1; i <= 25; ++i)
        Step(true, 128.0f, 128.0f + 14.0f * float(i), 1);
    // Read while the finger is still down, so no movement after a release can alter the distance.
    const float scrolled = view->get_transform()->TransformGetLocalPosition().y;
    EXPECT_NEAR(350.0f, scrolled, 1e-3f);
    EXPECT_EQ(window, Made()) << "no row made beyond the window";
    EXPECT_EQ(window, list->items->get_Count());
    // Positions are local to the list, so the scroll distance does not enter: a row showing index
    // 12 sits at -360 wherever the view is.
    for (const auto& [row, index] : Shown())
        EXPECT_FLOAT_EQ(-float(kRowHeight * index), row->get_transform()->TransformGetLocalPosition().y) << index;

    std::vector<UInt8> shot = RenderCameras();
    // Takes coordinates from the screen's centre. Values ending in .5 name pixel centres: 55.5
    // becomes 183.5, cut to pixel 183.
    const auto pixel = [&](float x, float y)
    { return mesa_rendering::PixelAt(shot, 256, int(128.0f + x), int(128.0f + y)); };
    // The clip shows content from 350 down: screen y 60 is content y 410 from
    // the top, row 11 and onwards.
    for (float y : {55.5f, 20.5f, -10.5f, -55.5f})
    {
        // The four samples give 354.5, 389.5, 420.5 and 465.5 of content, so rows 11, 12, 14 and
        // 15. The middle two are the last pixel of row 12 and the first of row 14, where a shift
        // of one pixel towards row 13 would show.
        const int32_t expected = int32_t(std::floor((60.0f - y + scrolled) / float(kRowHeight)));
        EXPECT_EQ(expected, RowShown(pixel(0.0f, y), expected)) << "screen y " << y;
        // Colours repeat every ten rows, so the list is also asked whether it really holds this
        // index.
        EXPECT_NE(nullptr, list->FindItem(expected)) << expected;
    }
    // These points fall on rows 10 and 16. A run of six rows that covers 11 to 15 includes one of
    // them, so without clipping at least one point would be coloured.
    for (float y : {80.5f, -80.5f})
    {
        const UInt8* outside = pixel(0.0f, y);
        EXPECT_EQ(0, outside[0] + outside[1] + outside[2]) << "clipped at " << y;
    }
    // Lifts the finger where the drag ended, after the last check, so the touch does not stay
    // pressed into teardown.
    Step(true, 128.0f, 128.0f + 350.0f, 3);
}
} // namespace recycling_list_on_mesa_tests
