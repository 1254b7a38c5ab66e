#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <string>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/Text/tests/TextTestFonts.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/modules/ModuleInterfaces.h"
#include "tests/support/LogCapture.h"

namespace text_mesh_generator_tests
{
class TextMeshCache : public TextWorldTest
{
protected:
    void SetUp() override
    {
        TextWorldTest::SetUp();
        time = CreateObject<TimeManager>();
        time->Reset();
        SetManagerPtrInContext(kTimeManager, time);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kTimeManager, nullptr);
        Object::Delete(time);
        TextWorldTest::TearDown();
    }

    TextMeshRequest Request(const std::u16string& text)
    {
        texts.push_back(text);
        TextMeshRequest request;
        request.text = texts.back().data();
        request.length = int(texts.back().size());
        request.font = testFont->font;
        return request;
    }
    // One frame: the frame counter moves, then the per-frame clean-up runs.
    void NextFrame()
    {
        time->Update();
        TextMeshGenerator::GarbageCollect();
    }

    TimeManager* time = nullptr;
    std::list<std::u16string> texts;
};

TEST_F(TextMeshCache, SameRequestEachFrameKeepsOneRecordAndStaleOnesGo)
{
    TextMeshRequest white = Request(u"Hi");
    TextMeshGenerator* first = TextMeshGenerator::Get(white);
    ASSERT_NE(nullptr, first);
    for (int i = 0; i < 10; ++i)
    {
        NextFrame();
        EXPECT_EQ(first, TextMeshGenerator::Get(white));
    }
    EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize());

    TextMeshRequest red = white;
    red.color = ColorRGBA32(255, 0, 0, 255);
    TextMeshGenerator* second = TextMeshGenerator::Get(red);
    EXPECT_NE(first, second);
    EXPECT_EQ(2u, TextMeshGenerator::GetCacheSize());
    for (int i = 0; i < 5; ++i)
    {
        NextFrame();
        TextMeshGenerator::Get(red);
        EXPECT_EQ(2u, TextMeshGenerator::GetCacheSize()) << i;
    }
    NextFrame();
    EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize());
    EXPECT_EQ(second, TextMeshGenerator::Get(red));
}

TEST_F(TextMeshCache, EverySettingTakesPartInTheKey)
{
    TextMeshRequest base = Request(u"ab");
    TextMeshGenerator* record = TextMeshGenerator::Get(base);
    TextMeshRequest anyAnchor = base;
    anyAnchor.anchor = 9;
    anyAnchor.alignment = 2;
    EXPECT_EQ(record, TextMeshGenerator::Get(anyAnchor));

    TextMeshRequest wider = base;
    wider.wrapWidth = std::nextafter(0.0f, 1.0f);
    TextMeshRequest spaced = base;
    spaced.lineSpacing = std::nextafter(1.0f, 2.0f);
    TextMeshRequest otherText = Request(u"ac");
    TextMeshRequest anchored = base;
    anchored.anchor = 4;
    for (const TextMeshRequest* other : {&wider, &spaced, &otherText, &anchored})
        EXPECT_NE(record, TextMeshGenerator::Get(*other));
    EXPECT_EQ(5u, TextMeshGenerator::GetCacheSize());

    // Alignment 3 takes the anchor's column.
    TextMeshRequest byAnchor = anchored;
    byAnchor.alignment = 3;
    EXPECT_EQ(1, TextMeshGenerator::Get(byAnchor)->GetAlignment());
}

TEST_F(TextMeshCache, SizeOnAStaticFontWarnsOnceAndIsCachedUnderSizeZero)
{
    LogCapture log;
    TextMeshRequest sized = Request(u"ab");
    sized.fontSize = 20;
    TextMeshGenerator* record = TextMeshGenerator::Get(sized);
    EXPECT_EQ(0, record->GetFontSize());
    TextMeshRequest other = sized;
    other.fontSize = 30;
    EXPECT_EQ(record, TextMeshGenerator::Get(other));
    EXPECT_EQ(
        1, log.CountMessages("Font size and style overrides are only supported for dynamic fonts.", kLogTypeWarning));
}

// A text far longer than a mesh can hold (as a script may set) is cut with
// the error; the layout never sees more than it can keep.
TEST_F(TextMeshCache, HugeTextIsCutWithAnErrorNotLaidOutWhole)
{
    const size_t kLength = size_t(64) << 20;
    LogCapture log;
    TextMeshGenerator* record = TextMeshGenerator::Get(Request(std::u16string(kLength, u'a')));
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(1, log.CountMessages("String too long for TextMeshGenerator. Cutting off characters.", kLogTypeError));
    Mesh* mesh = record->GetMesh();
    ASSERT_NE(nullptr, mesh);
    EXPECT_LE(mesh->GetVertexCount(), 65532u);
    EXPECT_GT(mesh->GetVertexCount(), 0u);
    TextMeshGenerator::Flush();
    texts.clear();
}

TEST_F(TextMeshCache, MeshHoldsTheLaidOutQuads)
{
    TextMeshRequest request = Request(u"ab");
    Mesh* mesh = TextMeshGenerator::Get(request)->GetMesh();
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(12u, mesh->GetVertexCount());
    ASSERT_EQ(1u, mesh->GetSubMeshCount());
    dynamic_array<UInt32> indices;
    mesh->GetIndices(indices, 0);
    EXPECT_EQ(12u, indices.size());
    EXPECT_EQ(61, mesh->GetHideFlags());
    const AABB& bounds = mesh->GetBounds();
    EXPECT_FLOAT_EQ(5.0f, bounds.m_Center.x);
    EXPECT_FLOAT_EQ(5.0f, bounds.m_Extent.y);

    TextMeshGenerator::Flush();
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());
}

// Engine shut-down destroys every object, the cache's hidden meshes among
// them, before the cache is flushed: the flush leaves a destroyed mesh alone.
TEST_F(TextMeshCache, FlushAfterTheMeshWasDestroyedDeletesNothingTwice)
{
    TextMeshRequest request = Request(u"ab");
    Mesh* mesh = TextMeshGenerator::Get(request)->GetMesh();
    ASSERT_NE(nullptr, mesh);
    const InstanceID id = mesh->GetInstanceID();
    Object::Delete(mesh);
    TextMeshGenerator::Flush();
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());
    EXPECT_EQ(nullptr, FindObjectFromInstanceID(id, kFindObjectDontLoad));
}

TEST_F(TextMeshCache, CursorQueries)
{
    TextMeshRequest request = Request(u"ab\ncd");
    TextMeshGenerator* record = TextMeshGenerator::Get(request);
    const Rectf rect(100.0f, 50.0f, 0.0f, 0.0f);
    // Cursor positions are at the line top (pen y minus the ascent).
    EXPECT_EQ(Vector2f(105.0f, 50.0f), record->GetCursorPosition(rect, 1));
    EXPECT_EQ(Vector2f(100.0f, 50.0f), record->GetCursorPosition(rect, -3));
    EXPECT_EQ(Vector2f(110.0f, 62.0f), record->GetCursorPosition(rect, 99));

    // Left of a line's first character: that character; below the last
    // line: the last index.
    EXPECT_EQ(3, record->GetCursorIndexAtPosition(rect, Vector2f(90.0f, 65.0f)));
    EXPECT_EQ(5, record->GetCursorIndexAtPosition(rect, Vector2f(100.0f, 500.0f)));
    EXPECT_EQ(1, record->GetCursorIndexAtPosition(rect, Vector2f(104.0f, 51.0f)));

    // Anchors place the origin inside the rectangle.
    TextMeshRequest lowerRight = request;
    lowerRight.anchor = 8;
    TextMeshGenerator* placed = TextMeshGenerator::Get(lowerRight);
    EXPECT_EQ(Vector2f(200.0f, 100.0f - placed->GetBounds().height),
              placed->GetRawTextOffset(Rectf(100.0f, 0.0f, 100.0f, 100.0f)));
}
// The module's start-up puts the cache's frame step into the player loop:
// driven only by the loop's hook, a record not asked for any more goes 6
// frames later; the module's slots reach the same cache; shut-down takes the
// hook out again and empties the cache.
TEST_F(TextMeshCache, ModuleRunsTheCacheFrameStepFromThePlayerLoop)
{
    TextRendering::InitializeTextRenderingModule();
    TextRendering::ITextRendering* module = GetTextRenderingModule();
    ASSERT_NE(nullptr, module);
    ASSERT_NE(nullptr, GetPlayerLoopHooks().slots[119]);

    TextMeshRequest white = Request(u"Hi");
    TextMeshRequest red = white;
    red.color = ColorRGBA32(255, 0, 0, 255);
    TextMeshGenerator* first = module->GetGenerator(white);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, TextMeshGenerator::Get(white));
    int framesUntilGone = 0;
    module->GetGenerator(red);
    while (TextMeshGenerator::GetCacheSize() == 2 && framesUntilGone < 20)
    {
        time->Update();
        CallPlayerLoopHook(119);
        module->GetGenerator(red);
        ++framesUntilGone;
    }
    EXPECT_EQ(6, framesUntilGone);
    EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize());

    Vector2f cursor(-1.0f, -1.0f);
    TextMeshGenerator* held = module->GetGenerator(red);
    const Rectf box(0.0f, 0.0f, 100.0f, 50.0f);
    module->GetCursorPosition(*held, box, 1, cursor);
    EXPECT_EQ(held->GetCursorPosition(box, 1), cursor);
    EXPECT_EQ(held->GetCursorIndexAtPosition(box, cursor), module->GetCursorIndexAtPosition(*held, box, cursor));

    // Scene resets and engine shut-down drop every record, and so does the
    // font texture reset when the engine graphics come up.
    GetGlobalCallbacks().previousSceneObjectsDestroyed.Invoke();
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());
    module->GetGenerator(white);
    GetGlobalCallbacks().engineGraphicsInitialized.Invoke();
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());
    module->GetGenerator(white);
    module->FlushGenerators();
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());

    module->GetGenerator(white);
    TextRendering::CleanupTextRenderingModule();
    EXPECT_EQ(nullptr, GetTextRenderingModule());
    EXPECT_EQ(nullptr, GetPlayerLoopHooks().slots[119]);
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());
    GetGlobalCallbacks().beforeWorldDestroyed.Invoke();
}
} // namespace text_mesh_generator_tests
