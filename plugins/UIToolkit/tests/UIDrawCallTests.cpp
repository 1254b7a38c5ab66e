// Draw calls: the shared quad index buffers, the checks on the vertex lists
// before an upload, the mesh they build, colours in linear space, the pool,
// and the clip-variant shader names looked up for a panel chain.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managed/engine/Mathf.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Shader.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/UIToolkit/UIDrawCall.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/SwitchableInternalCall.h"

namespace ui_draw_call_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::Color;
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// Holds the names in the order they were looked up, which is what the clip-variant test checks.
// The list lives as long as the process, so SetUp empties it.
std::vector<std::string>& FoundNames()
{
    static std::vector<std::string> names;
    return names;
}

// Takes the place of the engine's shader lookup and finds nothing, so the caller goes through all
// its fallback names and each of them is recorded.
DazazEngine::Shader* RecordingFind(System::String* name)
{
    FoundNames().push_back(ro2ded::ToUtf8(name));
    return nullptr;
}
using ShaderFind = SwitchableInternalCall<&RecordingFind>;

// Other tests of this executable find shaders through the engine.
struct RecordingFindEnvironment : ::testing::Environment
{
    // The runtime has to be started before an internal call can be replaced. The installed switch
    // then records only while a Scope is alive, and the engine's own lookup serves the other
    // tests.
    void SetUp() override
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("uitoolkit_tests"));
        ShaderFind::Install("DazazEngine.Shader::Find");
    }
};
::testing::Environment* const recordingFindEnvironment =
    ::testing::AddGlobalTestEnvironment(new RecordingFindEnvironment);

class DrawCallTest : public ToolkitWorldTest
{
protected:
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        FoundNames().clear();
        // The colour space is a static shared by all draw calls. A test that needs linear colours
        // sets it to 1 after this and before its upload.
        UIDrawCall::mColorSpace = 0;
    }
    void TearDown() override
    {
        UIDrawCall::mColorSpace = -1;
        // Both lists are static and may still hold draw calls of this test's world. They are
        // emptied before the world goes, or a later Create or Count would meet them.
        UIDrawCall::get_activeList()->Clear();
        UIDrawCall::get_inactiveList()->Clear();
        ToolkitWorldTest::TearDown();
    }
    static UIDrawCall* NewDrawCall() { return Add<UIDrawCall>(MakeObject("dc")); }
    // The three counts are independent so that a test can also build lists that do not match.
    static void Fill(UIDrawCall* dc, int vertices, int uvs, int colors, Color color = Color{1.0f, 0.0f, 0.0f, 1.0f})
    {
        for (int i = 0; i < vertices; ++i)
            dc->vertexList->Add(Vector3{static_cast<float>(i), 0.0f, 0.0f});
        for (int i = 0; i < uvs; ++i)
            dc->uvList->Add(Vector2{0.0f, 0.0f});
        for (int i = 0; i < colors; ++i)
            dc->colorList->Add(color);
    }

    // Switches the recording lookup on for the lifetime of the fixture, which is one test.
    ShaderFind::Scope recordingFind;
};

TEST_F(DrawCallTest, QuadsShareOneCachedIndexBufferPerCount)
{
    // From an empty cache: other tests of the process leave arrays in it.
    UIDrawCall::mCache = nullptr;
    System::ArrayOf<int32_t>* eight = UIDrawCall::GenerateCachedIndexBuffer(8, 12);
    // Each quad becomes two triangles that share a diagonal, 0-1-2 and 2-3-0, and the next quad
    // repeats the pattern with 4 added. So 8 vertices need 8 / 4 * 6 = 12 indices.
    const int32_t expected[] = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    ASSERT_EQ(eight->get_Length(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(eight->Data()[i], expected[i]) << i;
    EXPECT_EQ(UIDrawCall::GenerateCachedIndexBuffer(8, 12), eight);
    // Eleven arrays fit; the twelfth distinct count pushes the oldest out.
    for (int quads = 3; quads < 13; ++quads)
        UIDrawCall::GenerateCachedIndexBuffer(quads * 4, quads * 6);
    // The first array and the ten for 3 to 12 quads make eleven, so this is still a hit. The hit
    // does not renew the entry: after one more count it is the one dropped, so age runs from
    // creation, not from last use.
    EXPECT_EQ(UIDrawCall::GenerateCachedIndexBuffer(8, 12), eight);
    UIDrawCall::GenerateCachedIndexBuffer(13 * 4, 13 * 6);
    EXPECT_NE(UIDrawCall::GenerateCachedIndexBuffer(8, 12), eight);
}

TEST_F(DrawCallTest, ListsThatDoNotDescribeWholeQuadsUploadNothing)
{
    struct Case
    {
        int vertices, uvs, colors;
    };
    // In turn: six vertices are not a multiple of four, one colour is missing, one texture
    // coordinate is missing, and nothing was filled in at all. Empty lists are reported as an
    // error too.
    const Case cases[] = {{6, 6, 6}, {8, 8, 7}, {8, 7, 8}, {0, 0, 0}};
    for (const Case& c : cases)
    {
        UIDrawCall* dc = NewDrawCall();
        Fill(dc, c.vertices, c.uvs, c.colors);
        LogCapture log;
        dc->UpdateGeometry(1);
        EXPECT_EQ(log.CountMessages(uitoolkit::kBadGeometryText, kLogTypeError), 1) << c.vertices;
        // A refused upload still empties the lists, so the next fill starts from nothing instead
        // of adding to bad data.
        EXPECT_EQ(dc->vertexList->size, 0);
        EXPECT_EQ(dc->uvList->size, 0);
        EXPECT_EQ(dc->colorList->size, 0);
        EXPECT_EQ(dc->mMesh, nullptr);
    }
}

TEST_F(DrawCallTest, TwoQuadsBuildAMeshWithSharedIndices)
{
    UIDrawCall* dc = NewDrawCall();
    Fill(dc, 8, 8, 8);
    // The argument is the number of widgets, not of quads; it ends up in widgetCount, while the
    // triangles follow from the vertices.
    dc->UpdateGeometry(2);
    ASSERT_NE(dc->mMesh, nullptr);
    EXPECT_EQ(dc->get_triangles(), 4);
    EXPECT_EQ(dc->widgetCount, 2);
    System::ArrayOf<int32_t>* triangles = dc->mMesh->MeshGetTriangles();
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(triangles->get_Length(), 12);
    EXPECT_EQ(triangles->Data()[6], 4);
    // The draw call keeps the cached array itself, not a copy. Writing to it would change every
    // other draw call with the same vertex count.
    EXPECT_EQ(dc->mIndices, UIDrawCall::GenerateCachedIndexBuffer(8, 12));
    EXPECT_EQ(dc->vertexList->size, 0);
    EXPECT_EQ(dc->get_gameObject()->GetComponent<DazazEngine::MeshFilter>()->get_sharedMesh(), dc->mMesh);
    EXPECT_NE(dc->get_gameObject()->GetComponent<DazazEngine::MeshRenderer>(), nullptr);
}

// Normals and tangents are optional: a draw call without those lists at all
// uploads its quads as one with empty lists does.
TEST_F(DrawCallTest, ADrawCallWithoutNormalOrTangentListsStillUploads)
{
    // One draw call serves both cases on purpose: the second upload depends on the array left over
    // from the first.
    UIDrawCall* dc = NewDrawCall();
    dc->normalList = nullptr;
    dc->tangentList = nullptr;
    // Two quads in a fresh 32-entry array are trimmed to 8 vertices; one quad
    // then fills half of that array and is uploaded with it untrimmed.
    const struct
    {
        int quads;
        int meshVertices;
    } cases[] = {{2, 8}, {1, 8}};
    for (const auto& c : cases)
    {
        Fill(dc, c.quads * 4, c.quads * 4, c.quads * 4);
        dc->UpdateGeometry(c.quads);
        ASSERT_NE(dc->mMesh, nullptr);
        // The mesh may hold more vertices than are in use, 8 for a single quad in the second case,
        // but the triangle count follows the quads filled in, here 2.
        EXPECT_EQ(dc->get_triangles(), c.quads * 2) << c.quads;
        EXPECT_EQ(dc->mMesh->get_vertexCount(), c.meshVertices) << c.quads;
        EXPECT_EQ(dc->vertexList->size, 0);
    }
}

// The vertex, texture-coordinate and colour lists are required: without one
// the upload is a null reference for the caller, not a crash.
TEST_F(DrawCallTest, ADrawCallWithoutARequiredListRaisesANullReference)
{
    for (int missing = 0; missing < 3; ++missing)
    {
        UIDrawCall* dc = NewDrawCall();
        // The lists describe one whole quad, so the missing list is the only thing that can stop
        // the upload.
        Fill(dc, 4, 4, 4);
        if (missing == 0)
            dc->vertexList = nullptr;
        else if (missing == 1)
            dc->uvList = nullptr;
        else
            dc->colorList = nullptr;
        std::string raised = "nothing";
        try
        {
            dc->UpdateGeometry(1);
        }
        catch (const ro2ded::ManagedException& e)
        {
            raised = reinterpret_cast<Ro2DedObject*>(e.GetException())->klass->name;
        }
        EXPECT_EQ(raised, "NullReferenceException") << missing;
    }
}

TEST_F(DrawCallTest, SixtyFiveThousandVerticesAreRefusedAndFewerAccepted)
{
    UIDrawCall* dc = NewDrawCall();
    // 65000 is a multiple of four and so passes the whole-quad check; only the vertex limit can
    // refuse it. 64996 is the next lower whole number of quads, which pins the limit down as
    // closely as quads allow.
    Fill(dc, 65000, 65000, 65000);
    {
        LogCapture log;
        dc->UpdateGeometry(1);
        EXPECT_EQ(log.CountMessages(uitoolkit::kTooManyVerticesText, kLogTypeError), 1);
    }
    EXPECT_EQ(dc->mTriangles, 0);
    EXPECT_EQ(dc->vertexList->size, 0);
    // The same draw call is filled again. This gives exactly 64996 vertices only because the
    // refusal emptied the lists.
    Fill(dc, 64996, 64996, 64996);
    LogCapture log;
    dc->UpdateGeometry(1);
    EXPECT_EQ(log.CountMessages(uitoolkit::kTooManyVerticesText, kLogTypeError), 0);
    // Two triangles for every four vertices: 64996 / 2 = 32498.
    EXPECT_EQ(dc->get_triangles(), 64996 / 2);
}

TEST_F(DrawCallTest, LinearColourSpaceConvertsAlphaToo)
{
    UIDrawCall::mColorSpace = 1;
    UIDrawCall* dc = NewDrawCall();
    Fill(dc, 4, 4, 4, Color{0.5f, 0.5f, 0.5f, 0.5f});
    dc->UpdateGeometry(1);
    System::ArrayOf<Color>* colors = dc->mMesh->MeshGetColors();
    ASSERT_NE(colors, nullptr);
    ASSERT_GE(colors->get_Length(), 4);
    // A gamma value of 0.5 is about 0.214 in linear space. Alpha goes through the same curve as
    // the colour channels, so it is expected to change as well.
    const float expected = DazazEngine::Mathf::GammaToLinearSpace(0.5f);
    EXPECT_NEAR(colors->Data()[0].r, expected, 1e-4f);
    EXPECT_NEAR(colors->Data()[0].a, expected, 1e-4f);
}

TEST_F(DrawCallTest, PooledDrawCallsAreReusedAndDeadOnesSkipped)
{
    UIPanel* panel = Add<UIPanel>(MakeObject("panel"));
    UIDrawCall* a = UIDrawCall::Create(panel, nullptr, nullptr, nullptr);
    EXPECT_EQ(UIDrawCall::Count(panel), 1);
    EXPECT_EQ(a->ownerPanel, panel);
    // Moves the draw call into the pool by hand. The dead one is added after it and its object
    // destroyed, so Create has to get past a destroyed entry to reach a usable one.
    UIDrawCall::get_activeList()->Remove(a);
    UIDrawCall::get_inactiveList()->Add(a);
    UIDrawCall* dead = NewDrawCall();
    UIDrawCall::get_inactiveList()->Add(dead);
    DazazEngine::Object::DestroyImmediate(dead->get_gameObject(), false);
    UIDrawCall* b = UIDrawCall::Create(panel, nullptr, nullptr, nullptr);
    EXPECT_EQ(b, a);
    // Nothing is left in the pool: the live draw call was taken out for reuse and the dead one did
    // not stay behind.
    EXPECT_EQ(UIDrawCall::get_inactiveList()->size, 0);
    EXPECT_EQ(UIDrawCall::Count(panel), 1);
}

TEST_F(DrawCallTest, ClipVariantsAreLookedUpByCountThenFallBack)
{
    GameObject* outer = MakeObject("outer");
    UIPanel* parent = Add<UIPanel>(outer);
    UIPanel* child = Add<UIPanel>(MakeObject("inner", outer));
    parent->set_clipping(UIPanelClipping::SoftClip);
    child->set_clipping(UIPanelClipping::SoftClip);
    child->mParentPanel = parent;
    UIDrawCall* dc = NewDrawCall();
    dc->panel = child;
    try
    {
        dc->CreateMaterial();
    }
    catch (const ro2ded::ManagedException&)
    {
        // No shader exists here, so no material can be made.
    }
    const std::string base = uitoolkit::kDefaultShaderName;
    const std::string sep = uitoolkit::kClipCountSeparator;
    // The lookups below index the vector directly, so the test has to stop here if fewer names
    // were tried.
    ASSERT_GE(FoundNames().size(), 3u);
    // Two clipping panels in the chain give the suffix 2. The hidden variant is tried first, then
    // the plain name with the count, and last the base shader without clipping.
    EXPECT_EQ(FoundNames()[0], uitoolkit::kHiddenShaderPrefix + base + sep + "2");
    EXPECT_EQ(FoundNames()[1], base + sep + "2");
    EXPECT_EQ(FoundNames()[2], base);

    FoundNames().clear();
    // Now only the child clips. A single soft clip has one more fallback, the older shader variant
    // with its own suffix, and choosing it sets mLegacyShader.
    parent->set_clipping(UIPanelClipping::None);
    try
    {
        dc->CreateMaterial();
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    ASSERT_GE(FoundNames().size(), 3u);
    EXPECT_EQ(FoundNames()[2], base + uitoolkit::kLegacyClipSuffix);
    EXPECT_TRUE(dc->mLegacyShader);
}
} // namespace ui_draw_call_tests
