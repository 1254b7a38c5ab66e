// The UI's pooled mesh builder over the engine mesh and the canvas
// renderer's stream calls: vertex defaults, quads, triangle streams, the
// vertex limit (an over-full builder leaves the mesh as it was) and the
// copy back from a mesh.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/UI/VertexHelper.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/System/IDisposable.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"

namespace vertex_helper_tests
{
using DazazEngine::Color32;
using DazazEngine::UIVertex;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using DazazEngine::UI::VertexHelper;
using ManagedMesh = DazazEngine::Mesh;
template <typename T> using List = System::Collections::Generic::List<T>;

// Every channel gets its own recognisable value, so a swapped or dropped channel shows up in the
// checks. Vertex(4, 77) has position (4, 8, 0), uv0 (0.4, 1) and uv1 (3, 4). The normal and
// tangent differ from the ones a simple vertex is given, and uv3 stays zero.
UIVertex Vertex(float x, uint8_t red)
{
    UIVertex v{};
    v.position = Vector3{x, 2 * x, 0};
    v.color = Color32{red, 0, 0, 255};
    v.uv0 = Vector2{x / 10, 1};
    v.uv1 = Vector2{3, x};
    v.uv2 = Vector2{7, 7};
    v.normal = Vector3{0, 1, 0};
    v.tangent = Vector4{0, 0, 1, 1};
    return v;
}

// Runs each test in the scripting world with a fake graphics device installed, and tracks the
// meshes it creates so that their native halves can be deleted.
class VertexHelperTest : public EngineWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        ro2ded::OpenAssembly("DazazEngine.UI.dll");
    }
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        ResetGraphicsCaps();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // Native meshes are deleted while the world and the device are still in place. A managed
        // mesh without a native object is skipped.
        for (ManagedMesh* mesh : meshes)
            if (Object* native = GetCachedNativePtr(mesh))
                Object::Delete(native);
        EngineWorldTest::TearDown();
        DestroyMeshVertexFormatManager();
        // The device is a member of the fixture, so the global pointer has to be cleared before
        // the fixture is destroyed.
        SetGfxDevice(nullptr);
    }
    ManagedMesh* NewMesh()
    {
        ManagedMesh* mesh = ro2ded::New<ManagedMesh>();
        meshes.push_back(mesh);
        return mesh;
    }
    // Reads the builder's index list directly, so it works only on a live builder: Dispose sets
    // m_Indices to null.
    static std::vector<int32_t> Indices(VertexHelper* vh)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < vh->m_Indices->get_Count(); ++i)
            out.push_back(vh->m_Indices->get_Item(i));
        return out;
    }

    FakeGfxDevice device;
    std::vector<ManagedMesh*> meshes;
};

TEST_F(VertexHelperTest, SimpleVerticesTakeTheDefaultsAndQuadsIndexFromTheCurrentCount)
{
    auto* vh = ro2ded::New<VertexHelper>();
    EXPECT_EQ(0, vh->get_currentVertCount());
    vh->AddVert(Vector3{1, 2, 3}, Color32{10, 20, 30, 40}, Vector2{0.5f, 0.25f});
    UIVertex read{};
    // Seeded with nines so that the zeros checked below must have been written by
    // PopulateUIVertex, not left over from the initialiser.
    read.uv1 = read.uv2 = read.uv3 = Vector2{9, 9};
    vh->PopulateUIVertex(read, 0);
    EXPECT_EQ(30, read.color.b);
    EXPECT_FLOAT_EQ(0.25f, read.uv0.y);
    for (Vector2 uv : {read.uv1, read.uv2, read.uv3})
        EXPECT_TRUE(uv.x == 0 && uv.y == 0);
    EXPECT_TRUE(read.normal.x == 0 && read.normal.y == 0 && read.normal.z == -1);
    EXPECT_TRUE(read.tangent.x == 1 && read.tangent.y == 0 && read.tangent.z == 0 && read.tangent.w == -1);

    // The record form keeps uv1, normal and tangent but not uv2.
    for (int i = 1; i < 4; ++i)
        vh->AddVert(Vertex(float(i), 1));
    // Index 2 holds Vertex(2, 1): uv1.y is 2 and the normal is its own, but the 7 in uv2 has
    // become 0.
    vh->PopulateUIVertex(read, 2);
    EXPECT_FLOAT_EQ(2.0f, read.uv1.y);
    EXPECT_FLOAT_EQ(0.0f, read.uv2.x);
    EXPECT_FLOAT_EQ(1.0f, read.normal.y);

    auto* quad = System::ArrayOf<UIVertex>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*quad)[i] = Vertex(float(10 + i), 2);
    vh->AddUIVertexQuad(quad);
    EXPECT_EQ(8, vh->get_currentVertCount());
    // Four vertices were already present, so the quad starts at 4 and becomes triangles 4-5-6 and
    // 6-7-4. AddVert itself adds no indices, which is why nothing precedes them.
    EXPECT_EQ((std::vector<int32_t>{4, 5, 6, 6, 7, 4}), Indices(vh));

    // A short array fails after adding what it has.
    auto* three = System::ArrayOf<UIVertex>::New(3);
    // Three vertices go in before the read of the fourth element raises, taking the count from 8
    // to 11; nothing is rolled back.
    EXPECT_EQ("System.IndexOutOfRangeException", ManagedRaiseOf([&] { vh->AddUIVertexQuad(three); }).className);
    EXPECT_EQ(11, vh->get_currentVertCount());

    // Overwriting in place stores uv2 as well, unlike AddVert: the 7 survives here. Position y is
    // 2 * 42 = 84.
    vh->SetUIVertex(Vertex(42, 99), 1);
    vh->PopulateUIVertex(read, 1);
    EXPECT_FLOAT_EQ(84.0f, read.position.y);
    EXPECT_FLOAT_EQ(7.0f, read.uv2.x);
    // With 11 vertices the last valid index is 10, so 11 is the first one refused.
    EXPECT_EQ("System.ArgumentOutOfRangeException",
              ManagedRaiseOf([&] { vh->SetUIVertex(Vertex(0, 0), 11); }).className);

    // Disposed: the lists went back to their pools.
    vh->Dispose();
    EXPECT_EQ(nullptr, vh->m_Positions);
    EXPECT_EQ(nullptr, vh->m_Indices);
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { vh->Clear(); }).className);
}

// Each vertex form a script calls through the class record adds one vertex
// at the position and in the colour it was given.
TEST_F(VertexHelperTest, EveryScriptVertexFormAddsOneVertexAsGiven)
{
    RuntimeClass* klass = ro2ded::ClassOf<VertexHelper>();
    auto* vh = ro2ded::New<VertexHelper>();
    const UIVertex given = Vertex(4, 77);
    int forms = 0;
    // Overloads are found by name in the class record, so this covers the signatures a script can
    // reach, not just those the C++ calls above pick.
    for (const ro2ded::MethodInfo* method : klass->methods)
    {
        if (strcmp(method->name, "AddVert") != 0)
            continue;
        SCOPED_TRACE(managed_member_table::Signature(method));
        ++forms;
        std::vector<Ro2DedObject*> arguments;
        int vectors2 = 0;
        for (uint8_t i = 0; i < method->parameterCount; ++i)
        {
            // Arguments are chosen by parameter type, and by order where a type repeats: the first
            // Vector3 is the position and a later one the normal, the first Vector2 is uv0 and the
            // next uv1. The remaining type takes the tangent.
            const std::string type = managed_member_table::ShortName(method->parameters[i].type());
            if (type == "UIVertex")
                arguments.push_back(ro2ded::Box(given));
            else if (type == "Vector3")
                arguments.push_back(ro2ded::Box(arguments.empty() ? given.position : given.normal));
            else if (type == "Color32")
                arguments.push_back(ro2ded::Box(given.color));
            else if (type == "Vector2")
                arguments.push_back(ro2ded::Box(vectors2++ == 0 ? given.uv0 : given.uv1));
            else
                arguments.push_back(ro2ded::Box(given.tangent));
        }
        const int32_t before = vh->get_currentVertCount();
        std::string raised;
        managed_member_table::Call(method, reinterpret_cast<Ro2DedObject*>(vh), &raised, arguments);
        ASSERT_EQ("", raised);
        ASSERT_EQ(before + 1, vh->get_currentVertCount());
        UIVertex read{};
        // The count before the call is the index of the vertex just added.
        vh->PopulateUIVertex(read, before);
        EXPECT_FLOAT_EQ(given.position.y, read.position.y);
        EXPECT_EQ(given.color.r, read.color.r);
        EXPECT_FLOAT_EQ(given.uv0.x, read.uv0.x);
    }
    // Guards against a loop that matches nothing and passes without a check, and flags an overload
    // being added or lost.
    EXPECT_EQ(3, forms);
}

TEST_F(VertexHelperTest, TriangleStreamsReplaceTheStreamsAndExpandIndices)
{
    auto* vh = ro2ded::New<VertexHelper>();
    for (int i = 0; i < 4; ++i)
        vh->AddVert(Vertex(float(i), uint8_t(i)));
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);

    auto* stream = ro2ded::New<List<UIVertex>>();
    // The stream holds one vertex per index, so indices 0, 1, 2, 2, 3, 0 give six entries from
    // four vertices.
    vh->GetUIVertexStream(stream);
    ASSERT_EQ(6, stream->get_Count());
    // Entries 2 and 3 both come from vertex 2, hence the byte-for-byte match; entry 4 is vertex 3,
    // with x = 3.
    EXPECT_EQ(0, memcmp(&stream->_items->Data()[2], &stream->_items->Data()[3], sizeof(UIVertex)));
    EXPECT_FLOAT_EQ(3.0f, stream->get_Item(4).position.x);
    EXPECT_FLOAT_EQ(0.0f, stream->get_Item(0).uv2.x);

    // Earlier contents of the split lists are replaced, not appended to.
    vh->AddUIVertexTriangleStream(stream);
    // Appending would have given 4 + 6 = 10 vertices. The indices become a plain run because the
    // stream has already repeated the shared corners.
    EXPECT_EQ(6, vh->get_currentVertCount());
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5}), Indices(vh));
    // A null stream is ignored in both directions and leaves the builder's contents alone.
    vh->AddUIVertexTriangleStream(nullptr);
    vh->GetUIVertexStream(nullptr);
    EXPECT_EQ(6, vh->get_currentVertCount());
}

TEST_F(VertexHelperTest, FillMeshCopiesEveryChannelAndRefusesTooManyVerticesBeforeClearing)
{
    auto* vh = ro2ded::New<VertexHelper>();
    ManagedMesh* mesh = NewMesh();
    // An empty builder is valid input and produces an empty mesh.
    vh->FillMesh(mesh);
    EXPECT_EQ(0, mesh->get_vertexCount());

    auto* quad = System::ArrayOf<UIVertex>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*quad)[i] = Vertex(float(i), uint8_t(50 * i));
    vh->AddUIVertexQuad(quad);
    vh->FillMesh(mesh);
    ASSERT_EQ(4, mesh->get_vertexCount());
    // Vertex 3 has red 50 * 3 = 150. The mesh's second UV set carries uv1, whose y equals x, so
    // vertex 2 reads 2.
    EXPECT_EQ(150, (*mesh->MeshGetColors32())[3].r);
    EXPECT_FLOAT_EQ(2.0f, (*mesh->MeshGetUV2())[2].y);
    EXPECT_EQ(6, mesh->MeshGetIndices(0)->get_Length());
    // Position y runs from 0 to 6, so the half-size is 3 and doubling it gives 6. This shows that
    // the bounds are recalculated on filling.
    EXPECT_FLOAT_EQ(6.0f, mesh->MeshGetBounds().m_Extents.y * 2);

    // The builder made from the mesh reads the same data back.
    auto* copy = ro2ded::New<VertexHelper>(mesh);
    EXPECT_EQ(4, copy->get_currentVertCount());
    EXPECT_EQ(Indices(vh), Indices(copy));
    copy->Dispose();

    // 64,999 vertices fit; one more is refused and the mesh keeps them.
    vh->Clear();
    for (int32_t i = 0; i < 64999; ++i)
        vh->AddVert(Vector3{float(i), 0, 0}, Color32{}, Vector2{});
    vh->FillMesh(mesh);
    EXPECT_EQ(64999, mesh->get_vertexCount());
    vh->AddVert(Vector3{}, Color32{}, Vector2{});
    // The builder now holds 65,000 vertices. The mesh still having 64,999 afterwards proves that
    // the limit is tested before the old contents are cleared.
    EXPECT_EQ("System.ArgumentException", ManagedRaiseOf([&] { vh->FillMesh(mesh); }).className);
    EXPECT_EQ(64999, mesh->get_vertexCount());
    // The builder is still over the limit here, so a null mesh is reported ahead of the vertex
    // count.
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { vh->FillMesh(nullptr); }).className);
    vh->Dispose();
}
} // namespace vertex_helper_tests

namespace vertex_helper_tests
{
// A builder made by reflection starts empty, is disposed through the
// interface, and a disposed one raises at its first use without handing
// anything back to the list pools again.
TEST_F(VertexHelperTest, ADisposedBuilderRaisesAtEveryUseAndLeavesThePoolsAlone)
{
    RuntimeClass* klass = ro2ded::ClassOf<VertexHelper>();
    auto* made = ro2ded::As<VertexHelper>(ro2ded::NewObject(klass));
    ASSERT_NE(nullptr, made);
    ASSERT_NE(nullptr, made->m_Positions) << "the parameterless constructor borrows the lists";
    EXPECT_EQ(0, made->get_currentVertCount());
    ro2ded::Cast<System::IDisposable>(made)->Dispose();
    EXPECT_EQ(nullptr, made->m_Positions);
    EXPECT_EQ(nullptr, made->m_Indices);

    // Two builders taken after the double dispose get two distinct lists.
    const auto second = ManagedRaiseOf([&] { made->Dispose(); });
    EXPECT_EQ("System.NullReferenceException", second.className);
    // A real, non-empty stream is needed because a null one is ignored on a live builder and might
    // hide the missing lists.
    auto* stream = ro2ded::New<List<UIVertex>>();
    stream->Add(Vertex(1, 1));
    for (const auto& use :
         std::vector<std::function<void()>>{
             [&] { made->AddUIVertexTriangleStream(stream); },
             [&] { made->GetUIVertexStream(stream); },
             [&] { made->AddVert(Vector3{}, Color32{}, Vector2{}); },
             [&] { made->Clear(); },
         })
        EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf(use).className);
    // Both builders are held at once on purpose: had a list gone back to its pool twice, the two
    // could have been handed the same one.
    auto* a = ro2ded::New<VertexHelper>();
    auto* b = ro2ded::New<VertexHelper>();
    EXPECT_NE(nullptr, a->m_Positions);
    EXPECT_NE(a->m_Positions, b->m_Positions);
    a->Dispose();
    b->Dispose();
}
} // namespace vertex_helper_tests
