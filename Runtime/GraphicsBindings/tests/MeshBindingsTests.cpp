// The managed Mesh over the engine mesh, called through its managed members
// (and, where no member reaches a case, through the internal call itself).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/StaticBatchingHelper.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace mesh_bindings_tests
{
// Internal calls are reached through the exact function types their bodies
// are registered with (scripting objects as void*).
using ManagedMesh = DazazEngine::Mesh;
using DazazEngine::Color;
using DazazEngine::Color32;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
template <typename T> using List = System::Collections::Generic::List<T>;
template <typename T> using Array = System::ArrayOf<T>;
using ro2ded::operator""_s;

// Counts messages that contain the text, not occurrences: a message holding it twice adds one.
// Matching is by substring, so a test can give the stable part of a line and leave out what
// surrounds it. Asserting a count of 1 catches both a missing line and one logged twice.
int CountLogged(const LogCapture& log, const std::string& text)
{
    int count = 0;
    for (const LogCapture::Message& message : log.messages)
        count += message.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// Copies a braced list into a newly allocated managed array in order, so {7, 8} becomes an array
// of length 2 with 7 at index 0. Callers name T explicitly, because nested braces such as {{0, 1,
// 0}} give the compiler nothing to deduce it from.
template <typename T> Array<T>* ArrayOf(std::initializer_list<T> items)
{
    Array<T>* array = Array<T>::New(int32_t(items.size()));
    int32_t i = 0;
    for (const T& item : items)
        (*array)[i++] = item;
    return array;
}

// The static-batching utility's records as the engine side reads them.
struct MeshInstanceRecord
{
    // Field order and widths are the contract here: the internal calls receive these arrays as a
    // plain System::Array. The tests fill the records by position, so swapping two integers would
    // still compile and silently send an instance ID to the wrong field.
    int32_t mesh, renderer, streams;
    DazazEngine::Matrix4x4 transform;
    Vector4 lightmap, realtime;
    // Gives the struct a managed class, in a test assembly of its own, so that managed arrays with
    // this element type can be created.
    static void DefineClass(ro2ded::ClassBuilder<MeshInstanceRecord>& c)
    {
        c.Name("MeshBindingsTests.dll", "Tests", "MeshInstanceRecord");
    }
};
struct SubMeshInstanceRecord
{
    // vertexOffset is where the source mesh's vertices begin in the combined mesh; the combiner
    // adds it to every index it copies for this record.
    int32_t mesh, vertexOffset, gameObject, subMesh;
    DazazEngine::Matrix4x4 transform;
    static void DefineClass(ro2ded::ClassBuilder<SubMeshInstanceRecord>& c)
    {
        c.Name("MeshBindingsTests.dll", "Tests", "SubMeshInstanceRecord");
    }
};
// Three integers, a 4x4 float matrix and two four-float vectors make 12 + 64 + 32 = 108 bytes;
// four integers and a matrix make 16 + 64 = 80. An added field or padding stops the build here
// instead of shifting every record after the first.
static_assert(sizeof(MeshInstanceRecord) == 108 && sizeof(SubMeshInstanceRecord) == 80, "the script records");

// Shared fixture: a scripting world, a fake graphics device and a list of the meshes to destroy.
// Tests make meshes with NewMesh, act on them through managed members or internal calls, and look
// at the engine side through Native.
class MeshBindingsTest : public EngineWorldTest
{
protected:
    // The base world comes up first, then the capabilities are reset and the fake device is
    // installed, so all three are in place before a test creates its first mesh.
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        ResetGraphicsCaps();
        SetGfxDevice(&device);
    }
    // Order matters. The native meshes go first, while the world and the device still exist; then
    // the world, then the vertex format manager, and the device pointer is cleared last so that
    // nothing torn down earlier finds it missing.
    void TearDown() override
    {
        // A mesh whose native half is already gone has a null cached pointer and is skipped, so it
        // is not deleted a second time.
        for (ManagedMesh* mesh : meshes)
            if (Object* native = GetCachedNativePtr(mesh))
                Object::Delete(native);
        EngineWorldTest::TearDown();
        DestroyMeshVertexFormatManager();
        SetGfxDevice(nullptr);
    }
    // A new managed mesh of n vertices along x.
    ManagedMesh* NewMesh(int32_t n)
    {
        // The mesh is recorded before anything is done with it, so its native half is deleted at
        // teardown even if a later assertion ends the test early.
        ManagedMesh* mesh = ro2ded::New<ManagedMesh>();
        meshes.push_back(mesh);
        // Vertex i sits at (i, 0, 0), so a test can tell from x alone which vertex it has read
        // back. With n = 0 an empty array is set, which gives the empty targets used by the
        // combine tests. No triangles are set here.
        Array<Vector3>* positions = Array<Vector3>::New(n);
        for (int32_t i = 0; i < n; ++i)
            (*positions)[i] = Vector3{float(i), 0, 0};
        mesh->MeshSetVertices(positions);
        return mesh;
    }
    // The engine mesh behind a managed one, for state that managed members do not show or refuse
    // to show. The native half must still be alive, since the pointer is dereferenced without a
    // check.
    static Mesh& Native(ManagedMesh* mesh) { return *static_cast<Mesh*>(GetCachedNativePtr(mesh)); }

    // SetGfxDevice is given a bare pointer to this member, so TearDown has to clear it before the
    // fixture is destroyed.
    FakeGfxDevice device;
    // Meshes whose native half TearDown deletes. NewMesh adds its own; a mesh returned by a
    // combine call has to be added by hand.
    std::vector<ManagedMesh*> meshes;
};

TEST_F(MeshBindingsTest, ChannelsRoundTripWithTheirElementTypes)
{
    ManagedMesh* mesh = NewMesh(3);
    EXPECT_EQ(ro2ded::ClassOf<ManagedMesh>(), mesh->klass);
    EXPECT_EQ(3, mesh->get_vertexCount());
    EXPECT_TRUE(mesh->get_isReadable());

    // Nothing set yet: empty arrays, not null.
    ASSERT_NE(nullptr, mesh->MeshGetNormals());
    EXPECT_EQ(0, mesh->MeshGetNormals()->get_Length());

    // One value for each of the three vertices. The first has two different components, 0.25 and
    // 0.5, so reading back y also shows that the components were not swapped.
    mesh->MeshSetUV2(ArrayOf<Vector2>({{0.25f, 0.5f}, {1, 0}, {0, 1}}));
    Array<Vector2>* uv2 = mesh->MeshGetUV2();
    ASSERT_EQ(3, uv2->get_Length());
    EXPECT_FLOAT_EQ(0.5f, (*uv2)[0].y);

    // Packed and float colours share channel 2.
    mesh->MeshSetColors32(ArrayOf<Color32>({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 51}}));
    Array<Color>* colors = mesh->MeshGetColors();
    ASSERT_EQ(3, colors->get_Length());
    EXPECT_FLOAT_EQ(1.0f, (*colors)[0].r);
    EXPECT_FLOAT_EQ(0.2f, (*colors)[2].a);
    mesh->MeshSetColors(ArrayOf<Color>({{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}}));
    EXPECT_EQ(255, (*mesh->MeshGetColors32())[1].b);

    // A dimension with no array type reads as null.
    auto* getAlloc = ro2ded::ResolveTypedInternalCall<System::Array*(void*, int32_t, int32_t, int32_t)>(
        "DazazEngine.Mesh::GetAllocArrayFromChannelImpl");
    ASSERT_NE(nullptr, getAlloc);
    // The arguments after the mesh are channel, format and dimension, so the 5 is a component
    // count, one more than the four of a Vector4.
    EXPECT_EQ(nullptr, getAlloc(mesh, 4, 0, 5));

    // Three-component texture coordinates through the list form.
    List<Vector3>* uvw = ro2ded::New<List<Vector3>>();
    uvw->Add(Vector3{1, 2, 3});
    uvw->Add(Vector3{4, 5, 6});
    uvw->Add(Vector3{7, 8, 9});
    mesh->MeshSetUVsList(0, uvw);
    // Written as Vector3 but read as Vector4: the element type of the list need not match the
    // stored dimension. The third value must keep its z of 9, which a channel cut down to two
    // components would have lost.
    List<Vector4>* read = ro2ded::New<List<Vector4>>();
    mesh->MeshGetUVsList(0, read);
    ASSERT_EQ(3, read->get_Count());
    EXPECT_FLOAT_EQ(8.0f, read->get_Item(2).y);
    EXPECT_FLOAT_EQ(9.0f, read->get_Item(2).z);
}

TEST_F(MeshBindingsTest, UnreadableMeshLogsOneErrorNamingTheChannelAndChangesNothing)
{
    ManagedMesh* mesh = NewMesh(4);
    mesh->MeshSetUV2(ArrayOf<Vector2>({{1, 1}, {1, 1}, {1, 1}, {1, 1}}));
    // The flag is flipped directly on the engine mesh, after the channel was filled, so that data
    // exists and the empty results below can come only from the refusal.
    Native(mesh).m_IsReadable = false;
    // One capture spans the whole test and its messages add up. Each check therefore looks for a
    // different channel name, and a count of 1 still means that the call just made logged once.
    LogCapture log;
    Array<Vector2>* uv2 = mesh->MeshGetUV2();
    ASSERT_NE(nullptr, uv2);
    EXPECT_EQ(0, uv2->get_Length());
    EXPECT_EQ(1, CountLogged(log, "Not allowed to access uv2 on mesh"));

    List<Vector3>* list = ro2ded::New<List<Vector3>>();
    // An entry placed beforehand shows that a refused read empties the caller's list instead of
    // leaving old values that could pass for vertices.
    list->Add(Vector3{9, 9, 9});
    mesh->MeshGetVerticesList(list);
    EXPECT_EQ(0, list->get_Count());
    EXPECT_EQ(1, CountLogged(log, "Not allowed to access vertices on mesh"));

    mesh->MeshSetNormals(ArrayOf<Vector3>({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}));
    EXPECT_EQ(1, CountLogged(log, "Not allowed to access normals on mesh"));
    // Checked on the engine's vertex data, because the managed getter would itself be refused on
    // this mesh and return an empty array whether or not the normals had been stored.
    EXPECT_FALSE(Native(mesh).GetVertexData().HasChannel(kShaderChannelNormal));
    EXPECT_EQ(0, mesh->MeshGetTriangles()->get_Length());
    EXPECT_EQ(1, CountLogged(log, "Not allowed to access triangles/indices on mesh"));
}

TEST_F(MeshBindingsTest, ListGettersGrowCapacityOnlyAndFillEveryVertex)
{
    ManagedMesh* mesh = NewMesh(100);
    struct Case
    {
        int32_t capacity;
        int32_t expectedCapacity;
    };
    // With 100 vertices a list of capacity 10 must grow to exactly 100, with no slack, while one
    // of capacity 500 keeps its 500. In both cases the count ends at 100, not at the capacity.
    for (Case c : {Case{10, 100}, Case{500, 500}})
    {
        List<Vector3>* list = ro2ded::New<List<Vector3>>(c.capacity);
        mesh->MeshGetVerticesList(list);
        EXPECT_EQ(100, list->get_Count());
        EXPECT_EQ(c.expectedCapacity, list->get_Capacity());
        // Vertex 99 lies at x = 99, so this shows that the last element was filled and not merely
        // counted.
        EXPECT_FLOAT_EQ(99.0f, list->get_Item(99).x);
    }
    // A channel the mesh lacks empties the list but keeps its storage.
    List<Color>* colors = ro2ded::New<List<Color>>(64);
    colors->Add(Color{1, 1, 1, 1});
    mesh->MeshGetColorsList(colors);
    EXPECT_EQ(0, colors->get_Count());
    EXPECT_EQ(64, colors->get_Capacity());
}

TEST_F(MeshBindingsTest, TextureSetOutOfRangeRaisesOnReadAndLogsOnWrite)
{
    ManagedMesh* mesh = NewMesh(2);
    // The first index past the four texture sets 0 to 3, and a negative one, which must not be
    // turned into the number of some other channel.
    for (int32_t index : {4, -1})
    {
        ExpectManagedRaise<System::IndexOutOfRangeException>(
            [&] { mesh->MeshGetUVsList(index, ro2ded::New<List<Vector2>>()); });
        LogCapture log;
        // Two values for two vertices: the length is right, so the index is the one thing left
        // that can cause the refusal.
        List<Vector2>* values = ro2ded::New<List<Vector2>>();
        values->Add(Vector2{1, 1});
        values->Add(Vector2{1, 1});
        mesh->MeshSetUVsList(index, values);
        EXPECT_EQ(1, int(log.messages.size()));
        // Bit 0 is the position channel that NewMesh filled. Masking it off and expecting zero
        // shows that the bad index did not create a channel elsewhere.
        EXPECT_EQ(0u, Native(mesh).GetAvailableChannels() & ~1u);
    }
    // The set index is valid here, so the exception comes from the null list. The cast picks the
    // Vector2 form, since a bare null would not say which element type is meant.
    ExpectManagedRaise<System::ArgumentNullException>([&] { mesh->MeshGetUVsList(0, (List<Vector2>*)nullptr); });
}

// A supplied array shorter than the vertex count would be written past its
// end.
TEST_F(MeshBindingsTest, ShortArraysAndCountsBeyondTheArrayAreRefused)
{
    ManagedMesh* mesh = NewMesh(8);
    auto* getInto = ro2ded::ResolveTypedInternalCall<void(void*, int32_t, int32_t, int32_t, System::Array*)>(
        "DazazEngine.Mesh::GetArrayFromChannelImpl");
    ASSERT_NE(nullptr, getInto);
    Array<Vector3>* shortArray = Array<Vector3>::New(3);
    // Three elements are offered where the mesh would write eight.
    ExpectManagedRaise<System::ArgumentException>([&] { getInto(mesh, 0, 0, 3, shortArray); });
    // Here the length of eight is right but the elements are Vector2, while three components are
    // asked for: eight elements of two floats hold 16 floats, and the read would write 24.
    Array<Vector2>* wrongType = Array<Vector2>::New(8);
    ExpectManagedRaise<System::ArgumentException>([&] { getInto(mesh, 0, 0, 3, wrongType); });

    auto* setFrom = ro2ded::ResolveTypedInternalCall<void(void*, int32_t, int32_t, int32_t, System::Array*, int32_t)>(
        "DazazEngine.Mesh::SetArrayForChannelImpl");
    // The opposite direction: a count of 8 is claimed for an array of 3, so trusting the count
    // would read past the array's end. The vertex count checked next shows that the refused write
    // did not resize the mesh.
    ExpectManagedRaise<System::ArgumentException>([&] { setFrom(mesh, 0, 0, 3, shortArray, 8); });
    EXPECT_EQ(8, mesh->get_vertexCount());
}

// A write reads the channel's own element type whatever dimension the caller
// names: positions and normals as Vector3, tangents as Vector4. Texture
// coordinates take one to four floats.
TEST_F(MeshBindingsTest, ChannelWritesReadTheChannelsOwnElementType)
{
    auto* setFrom = ro2ded::ResolveTypedInternalCall<void(void*, int32_t, int32_t, int32_t, System::Array*, int32_t)>(
        "DazazEngine.Mesh::SetArrayForChannelImpl");
    ASSERT_NE(nullptr, setFrom);
    struct Case
    {
        const char* what;
        int32_t channel, dim;
        System::Array* values;
    };
    ManagedMesh* mesh = NewMesh(8);
    // In each case the named dimension agrees with the array handed in, so comparing those two
    // alone would find nothing wrong. What has to be compared is the array's type with the type
    // the channel is read as.
    for (const Case& c : {Case{"vertices as Vector2", 0, 2, Array<Vector2>::New(8)},
                          Case{"normals as Vector2", 1, 2, Array<Vector2>::New(8)},
                          Case{"tangents as Vector3", 7, 3, Array<Vector3>::New(8)}})
    {
        ExpectManagedRaise<System::ArgumentException>([&] { setFrom(mesh, c.channel, 0, c.dim, c.values, 8); });
        EXPECT_EQ(8, mesh->get_vertexCount()) << c.what;
        // A mask of exactly 1 means positions alone: the refused normals and tangents left no
        // channel behind.
        EXPECT_EQ(1u, Native(mesh).GetAvailableChannels()) << c.what;
    }
    Array<float>* single = Array<float>::New(8);
    for (int32_t i = 0; i < 8; ++i)
        (*single)[i] = float(i) * 0.5f;
    // Channel 5 is the one MeshGetUV3 reads. It is stored with one component, and reading it as
    // Vector2 gives the value in x and zero in y: element 7 holds 7 * 0.5 = 3.5 and reads back as
    // (3.5, 0).
    setFrom(mesh, 5, 0, 1, single, 8);
    EXPECT_EQ(1, Native(mesh).GetVertexData().GetChannel(5).dimension);
    Array<Vector2>* read = mesh->MeshGetUV3();
    ASSERT_EQ(8, read->get_Length());
    EXPECT_FLOAT_EQ(3.5f, (*read)[7].x);
    EXPECT_FLOAT_EQ(0.0f, (*read)[7].y);
}

// The list forms read like the array forms: -1 gathers every sub-mesh and a
// bad index logs.
TEST_F(MeshBindingsTest, IndexListsReadLikeTheArrayForms)
{
    auto* trianglesInto =
        ro2ded::ResolveTypedInternalCall<void(void*, void*, int32_t)>("DazazEngine.Mesh::GetTrianglesNonAllocImpl");
    auto* indicesInto =
        ro2ded::ResolveTypedInternalCall<void(void*, void*, int32_t)>("DazazEngine.Mesh::GetIndicesNonAllocImpl");
    ASSERT_NE(nullptr, trianglesInto);
    ASSERT_NE(nullptr, indicesInto);
    ManagedMesh* mesh = NewMesh(6);
    mesh->set_subMeshCount(2);
    mesh->MeshSetSubMeshTriangles(ArrayOf<int32_t>({0, 1, 2}), 0);
    mesh->MeshSetSubMeshTriangles(ArrayOf<int32_t>({3, 4, 5}), 1);
    List<int32_t>* list = ro2ded::New<List<int32_t>>();
    // The two sub-meshes are gathered in order, {0, 1, 2} then {3, 4, 5}, so the last of the six
    // entries is 5.
    trianglesInto(mesh, list, -1);
    ASSERT_EQ(6, list->get_Count());
    EXPECT_EQ(5, list->get_Item(5));

    struct Case
    {
        void (*call)(void*, void*, int32_t);
        int32_t submesh;
        const char* message;
    };
    // The lower bounds differ: -1 is a valid request for triangles, so their first bad value is
    // -2, while for indices -1 is already out of range. With two sub-meshes, 2 is the first bad
    // index at the upper end for both.
    for (const Case& c : {Case{trianglesInto, -2, "Failed getting triangles. Submesh index is out of bounds."},
                          Case{trianglesInto, 2, "Failed getting triangles. Submesh index is out of bounds."},
                          Case{indicesInto, -1, "Failed getting indices. Submesh index is out of bounds."},
                          Case{indicesInto, 2, "Failed getting indices. Submesh index is out of bounds."}})
    {
        LogCapture log;
        // The list enters the first case still holding the six entries gathered above, so a count
        // of zero there shows that a bad index empties it. These internal calls log, while the
        // managed MeshGetIndicesList raises for a bad index.
        c.call(mesh, list, c.submesh);
        EXPECT_EQ(0, list->get_Count()) << c.submesh;
        EXPECT_EQ(1, CountLogged(log, c.message)) << c.submesh;
    }
}

// A script names its topology through the managed enumeration: a number
// outside it is refused with one warning and the sub-mesh keeps its indices
// and topology.
TEST_F(MeshBindingsTest, SetIndicesTakesOnlyTheTopologiesOfTheEnumeration)
{
    using DazazEngine::MeshTopology;
    ManagedMesh* mesh = NewMesh(6);
    // The accepted values skip 1, so a plain range check from 0 to 5 would not do. The same six
    // indices are set under each topology, and the index count is six every time.
    for (int32_t topology : {0, 2, 3, 4, 5})
    {
        LogCapture log;
        mesh->MeshSetIndices(ArrayOf<int32_t>({0, 1, 2, 3, 4, 5}), MeshTopology(topology), 0, true);
        EXPECT_EQ(topology, int32_t(mesh->GetTopology(0)));
        EXPECT_EQ(6u, mesh->GetIndexCount(0)) << topology;
        EXPECT_TRUE(log.messages.empty()) << topology;
    }
    // Puts the sub-mesh into a state that differs from what the refused calls offer: three
    // indices, not six. If a refused call got through in part, the count checked below would show
    // it.
    mesh->MeshSetIndices(ArrayOf<int32_t>({0, 1, 2}), MeshTopology::Triangles, 0, true);
    // The gap inside the range, the first value past its end, a negative one and a large one.
    for (int32_t topology : {1, 6, -1, 99})
    {
        LogCapture log;
        mesh->MeshSetIndices(ArrayOf<int32_t>({0, 1, 2, 3, 4, 5}), MeshTopology(topology), 0, true);
        EXPECT_EQ(1, CountLogged(log, "Mesh.SetIndices(topology): " + std::to_string(topology) +
                                          " is not a value of MeshTopology"));
        EXPECT_EQ(0, int32_t(mesh->GetTopology(0))) << topology;
        EXPECT_EQ(3u, mesh->GetIndexCount(0)) << topology;
    }
}

TEST_F(MeshBindingsTest, SubMeshIndexErrorsLogForArraysAndRaiseForLists)
{
    ManagedMesh* mesh = NewMesh(6);
    mesh->set_subMeshCount(2);
    mesh->MeshSetSubMeshTriangles(ArrayOf<int32_t>({0, 1, 2}), 0);
    mesh->MeshSetSubMeshTriangles(ArrayOf<int32_t>({3, 4, 5}), 1);
    {
        LogCapture log;
        // Array getters answer a bad sub-mesh index with an empty array and a log line, so a
        // script gets something it can iterate. The list getter further down raises instead.
        EXPECT_EQ(0, mesh->MeshGetSubMeshTriangles(5)->get_Length());
        EXPECT_EQ(1, CountLogged(log, "Failed getting triangles. Submesh index is out of bounds."));
        EXPECT_EQ(0, mesh->MeshGetIndices(5)->get_Length());
        EXPECT_EQ(1, CountLogged(log, "Failed getting indices. Submesh index is out of bounds."));
    }
    List<int32_t>* list = ro2ded::New<List<int32_t>>();
    // The 42 shows that the index is checked before the list is touched: after the exception the
    // list still holds this one entry.
    list->Add(42);
    ExpectManagedRaise<System::IndexOutOfRangeException>([&] { mesh->MeshGetIndicesList(list, 5); });
    EXPECT_EQ(1, list->get_Count());
    EXPECT_EQ(42, list->get_Item(0));
    ExpectManagedRaise<System::ArgumentNullException>([&] { mesh->MeshGetIndicesList(nullptr, 0); });

    // The same list is used again with a valid index. Its old entry is replaced and not appended
    // to, giving the three indices of sub-mesh 1.
    mesh->MeshGetIndicesList(list, 1);
    ASSERT_EQ(3, list->get_Count());
    EXPECT_EQ(5, list->get_Item(2));
    // Sub-mesh 1 begins at index 3, straight after the three indices of sub-mesh 0.
    EXPECT_EQ(3u, mesh->GetIndexStart(1));
    ExpectManagedRaise<System::IndexOutOfRangeException>([&] { mesh->GetIndexCount(2); });

    // The whole-mesh form reads every sub-mesh and writes exactly one.
    EXPECT_EQ(6, mesh->MeshGetTriangles()->get_Length());
    // Setting triangles without a sub-mesh replaces both sub-meshes with a single one that holds
    // all six indices.
    mesh->MeshSetTriangles(ArrayOf<int32_t>({0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(1, mesh->get_subMeshCount());
    EXPECT_EQ(6u, mesh->GetIndexCount(0));

    // A null list sets an empty triangle list.
    mesh->MeshSetSubMeshTrianglesList(nullptr, 0);
    EXPECT_EQ(0u, mesh->GetIndexCount(0));
}

// A sub-mesh count past what a renderer can number (65535) is refused with
// a line, the sub-meshes as they were; the largest is taken.
TEST_F(MeshBindingsTest, SubMeshCountsPastWhatARendererNumbersAreRefused)
{
    ManagedMesh* mesh = NewMesh(3);
    mesh->set_subMeshCount(2);
    // One past the limit, and a count so large that creating it would be costly. Both must be
    // refused, with the earlier two sub-meshes still there.
    for (const int32_t count : {65536, 2000000000})
    {
        LogCapture log;
        mesh->set_subMeshCount(count);
        EXPECT_EQ(1, CountLogged(log, "at most 65535 sub-meshes")) << count;
        EXPECT_EQ(2, mesh->get_subMeshCount()) << count;
    }
    LogCapture log;
    mesh->set_subMeshCount(65535);
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(65535, mesh->get_subMeshCount());
}

TEST_F(MeshBindingsTest, BlendShapeFramesAppendPerChannelWithCheckedWeightsAndNames)
{
    ManagedMesh* mesh = NewMesh(3);
    Array<Vector3>* deltas = ArrayOf<Vector3>({{1, 0, 0}, {0, 0, 0}, {0, 2, 0}});
    // The name groups frames into channels: the second "A" adds a frame to the first channel, and
    // "B" opens a new one.
    mesh->AddBlendShapeFrame("A"_s, 50, deltas, nullptr, nullptr);
    mesh->AddBlendShapeFrame("A"_s, 100, deltas, nullptr, nullptr);
    mesh->AddBlendShapeFrame("B"_s, 100, Array<Vector3>::New(3), nullptr, nullptr);
    ASSERT_EQ(2, mesh->get_blendShapeCount());
    EXPECT_EQ(2, mesh->GetBlendShapeFrameCount(0));
    // Frames of all channels lie in one flat array, and frameIndex is where a channel's frames
    // begin. "A" occupies entries 0 and 1, so "B" begins at 2.
    EXPECT_EQ(2, Native(mesh).m_Shapes.channels[1].frameIndex);
    EXPECT_FLOAT_EQ(100.0f, mesh->GetBlendShapeFrameWeight(1, 0));
    // An all-zero frame keeps no vertices but its weight.
    EXPECT_EQ(0u, Native(mesh).m_Shapes.shapes[2].vertexCount);
    EXPECT_EQ(1, mesh->GetBlendShapeIndex("B"_s));
    EXPECT_EQ("B", ro2ded::ToUtf8(mesh->GetBlendShapeName(1)));

    struct Case
    {
        const char* name;
        float weight;
        const char* message;
    };
    // "A" fails even though 200 is above its last weight of 100: once "B" has been added, "A" is
    // no longer the newest channel and cannot take more frames. "B" can, but its weight of 100
    // equals the previous one and weights have to rise strictly.
    for (Case c : {Case{"A", 200, "Blend shape name already exists"},
                   Case{"B", 100, "Blend shape frame weight must be greather than previous frame weight"}})
        EXPECT_NE(std::string::npos,
                  ExpectManagedRaise<System::ArgumentException>(
                      [&]
                      { mesh->AddBlendShapeFrame(System::String::New(c.name), c.weight, deltas, nullptr, nullptr); })
                      .find(c.message));
    // Still three frames, two of "A" and one of "B": neither refused call stored anything before
    // raising.
    EXPECT_EQ(3u, Native(mesh).m_Shapes.shapes.size());
    // A weight that is not a finite number is refused with a line.
    for (float weight : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        LogCapture log;
        mesh->AddBlendShapeFrame("B"_s, weight, deltas, nullptr, nullptr);
        EXPECT_EQ(1, log.CountMessages("Mesh.AddBlendShapeFrame(frameWeight): ", kLogTypeWarning)) << weight;
    }
    EXPECT_EQ(3u, Native(mesh).m_Shapes.shapes.size());
    EXPECT_EQ(1, mesh->GetBlendShapeFrameCount(1));

    // There are two shapes and "A" has two frames, so 2 is the first index out of range in both
    // calls. The call after them gives two deltas for a mesh of three vertices.
    ExpectManagedRaise<System::ArgumentException>([&] { mesh->GetBlendShapeName(2); });
    ExpectManagedRaise<System::ArgumentException>([&] { mesh->GetBlendShapeFrameWeight(0, 2); });
    ExpectManagedRaise<System::ArgumentException>(
        [&] { mesh->AddBlendShapeFrame("C"_s, 1, Array<Vector3>::New(2), nullptr, nullptr); });

    // Reading a frame back fills only the arrays given; untouched vertices
    // read zero.
    Array<Vector3>* out = ArrayOf<Vector3>({{7, 7, 7}, {7, 7, 7}, {7, 7, 7}});
    mesh->GetBlendShapeFrameVertices(0, 1, out, nullptr, nullptr);
    EXPECT_FLOAT_EQ(1.0f, (*out)[0].x);
    EXPECT_FLOAT_EQ(0.0f, (*out)[1].y);
    EXPECT_FLOAT_EQ(2.0f, (*out)[2].y);
    // Only the arrays given are filled; the vertex deltas may be left out.
    mesh->AddBlendShapeFrame("N"_s, 1, deltas, ArrayOf<Vector3>({{0, 0, 3}, {0, 0, 0}, {0, 0, 0}}), nullptr);
    Array<Vector3>* normals = Array<Vector3>::New(3);
    mesh->GetBlendShapeFrameVertices(2, 0, nullptr, normals, nullptr);
    EXPECT_FLOAT_EQ(3.0f, (*normals)[0].z);
}

TEST_F(MeshBindingsTest, CombineMeshesThroughTheManagedRecords)
{
    ManagedMesh* a = NewMesh(3);
    a->MeshSetTriangles(ArrayOf<int32_t>({0, 1, 2}));
    ManagedMesh* b = NewMesh(3);
    // The second triangle is wound the other way, so the two inputs can be told apart in the
    // combined index list.
    b->MeshSetTriangles(ArrayOf<int32_t>({0, 2, 1}));
    Array<DazazEngine::CombineInstance>* inputs = Array<DazazEngine::CombineInstance>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*inputs)[i].CombineInstanceSetMesh(i == 0 ? a : b);
        (*inputs)[i].set_transform(DazazEngine::Matrix4x4::Matrix4x4Identity());
    }
    EXPECT_EQ(b, (*inputs)[1].CombineInstanceGetMesh());
    ManagedMesh* target = NewMesh(0);
    target->CombineMeshes(inputs);
    EXPECT_EQ(6, target->get_vertexCount());
    EXPECT_EQ(1, target->get_subMeshCount());
    Array<int32_t>* triangles = target->MeshGetTriangles();
    // The indices of the second mesh move up by the three vertices before them: {0, 2, 1} becomes
    // {3, 5, 4}. Entry 3 is therefore 3 and entry 4 is 5.
    ASSERT_EQ(6, triangles->get_Length());
    EXPECT_EQ(3, (*triangles)[3]);
    EXPECT_EQ(5, (*triangles)[4]);

    LogCapture log;
    (*inputs)[1].CombineInstanceSetMesh(target);
    // The target now appears among its own inputs, where combining would overwrite vertices that
    // still have to be read. The call is refused and the six vertices stay.
    target->CombineMeshes(inputs, false);
    EXPECT_EQ(1, CountLogged(log, "Cannot combine into a mesh that is also in the CombineInstances input"));
    EXPECT_EQ(6, target->get_vertexCount());
}
// Directions combine through each record's matrix: a uniform scale leaves
// them as they were, a non-uniform one takes normals through the inverse
// transpose and tangents through the matrix, both renormalised, and a
// rotation turns both; tangent signs are kept.
TEST_F(MeshBindingsTest, CombinedNormalsAndTangentsFollowScaleAndRotation)
{
    // The square root of one half makes (h, h, 0) a unit vector at 45 degrees, a direction that a
    // stretch along one axis visibly tilts.
    const float h = std::sqrt(0.5f);
    using DazazEngine::Matrix4x4;
    using DazazEngine::Quaternion;
    // For scale (2, 1, 1) the normal goes through the inverse, (0.5, 1), of length sqrt(1.25), and
    // the tangent through the matrix itself, (2, 1), of length sqrt(5). The 90 degree turn about z
    // takes (x, y) to (-y, x), so (h, h) becomes (-h, h). Its translation of 5 must not reach
    // either direction.
    const struct
    {
        Matrix4x4 transform;
        Vector3 normal;
        Vector4 tangent;
    } cases[] = {
        {Matrix4x4::Matrix4x4Scale(Vector3{3, 3, 3}), {h, h, 0}, {h, h, 0, -1}},
        {Matrix4x4::Matrix4x4Scale(Vector3{2, 1, 1}),
         {0.5f / std::sqrt(1.25f), 1 / std::sqrt(1.25f), 0},
         {2 / std::sqrt(5.0f), 1 / std::sqrt(5.0f), 0, -1}},
        {Matrix4x4::Matrix4x4FromTRS(Vector3{5, 0, 0}, Quaternion::QuaternionEuler(0, 0, 90), Vector3{1, 1, 1}),
         {-h, h, 0},
         {-h, h, 0, -1}},
    };
    Array<DazazEngine::CombineInstance>* inputs = Array<DazazEngine::CombineInstance>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        ManagedMesh* part = NewMesh(3);
        part->MeshSetTriangles(ArrayOf<int32_t>({0, 1, 2}));
        part->MeshSetNormals(ArrayOf<Vector3>({{h, h, 0}, {h, h, 0}, {h, h, 0}}));
        part->MeshSetTangents(ArrayOf<Vector4>({{h, h, 0, -1}, {h, h, 0, -1}, {h, h, 0, -1}}));
        (*inputs)[i].CombineInstanceSetMesh(part);
        (*inputs)[i].set_transform(cases[i].transform);
    }
    ManagedMesh* target = NewMesh(0);
    target->CombineMeshes(inputs);
    Array<Vector3>* normals = target->MeshGetNormals();
    Array<Vector4>* tangents = target->MeshGetTangents();
    ASSERT_EQ(9, normals->get_Length());
    ASSERT_EQ(9, tangents->get_Length());
    for (int32_t v = 0; v < 9; ++v)
    {
        // Every part has three vertices and the parts are combined in order, so vertices 0 to 2
        // belong to case 0, 3 to 5 to case 1 and 6 to 8 to case 2.
        const auto& c = cases[v / 3];
        SCOPED_TRACE(v);
        EXPECT_NEAR(c.normal.x, (*normals)[v].x, 1e-5f);
        EXPECT_NEAR(c.normal.y, (*normals)[v].y, 1e-5f);
        EXPECT_NEAR(c.normal.z, (*normals)[v].z, 1e-5f);
        EXPECT_NEAR(c.tangent.x, (*tangents)[v].x, 1e-5f);
        EXPECT_NEAR(c.tangent.y, (*tangents)[v].y, 1e-5f);
        EXPECT_NEAR(c.tangent.z, (*tangents)[v].z, 1e-5f);
        // Compared exactly, unlike the direction: w is a sign that has to be carried over and not
        // computed with or normalised.
        EXPECT_EQ(-1.0f, (*tangents)[v].w);
    }
}

// Placements and lightmap vectors come from scripts: one that is not finite
// refuses the whole combination with one warning naming the record and the
// field, and the destination keeps its vertices and indices. Lightmap
// vectors are read only when the call says it carries them.
TEST_F(MeshBindingsTest, CombineRecordsThatAreNotFiniteAreRefused)
{
    ManagedMesh* a = NewMesh(3);
    a->MeshSetTriangles(ArrayOf<int32_t>({0, 1, 2}));
    // Four vertices and three indices, whereas a successful combine gives six of each, so the
    // counts alone tell whether the target was replaced.
    ManagedMesh* target = NewMesh(4);
    target->MeshSetTriangles(ArrayOf<int32_t>({0, 1, 2}));
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        int field; // 0 transform, 1 lightmap, 2 realtime lightmap
        float value;
        bool hasLightmapData;
        const char* warning; // null: combined
    };
    // The target is shared by all cases, so the accepted one has to come last: it replaces the
    // four vertices that the earlier cases expect to find. It holds the same NaN as the third
    // case, but the call says that it carries no lightmap data.
    const Case kCases[] = {
        {0, kNaN, false, "Mesh.CombineMeshes(combine[1].transform): "},
        {0, kInf, true, "Mesh.CombineMeshes(combine[1].transform): "},
        {1, kNaN, true, "Mesh.CombineMeshes(combine[1].lightmapScaleOffset): "},
        {2, -kInf, true, "Mesh.CombineMeshes(combine[1].realtimeLightmapScaleOffset): "},
        {1, kNaN, false, nullptr},
    };
    for (const Case& c : kCases)
    {
        // The records are built anew for each case, so a bad value from the previous one cannot
        // cause the next refusal.
        Array<DazazEngine::CombineInstance>* inputs = Array<DazazEngine::CombineInstance>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            (*inputs)[i].CombineInstanceSetMesh(a);
            (*inputs)[i].set_transform(DazazEngine::Matrix4x4::Matrix4x4Identity());
            (*inputs)[i].set_lightmapScaleOffset(DazazEngine::Vector4{1, 1, 0, 0});
            (*inputs)[i].set_realtimeLightmapScaleOffset(DazazEngine::Vector4{1, 1, 0, 0});
        }
        // The second record is the bad one, which is why the expected warnings name combine[1].
        // One valid record before it shows that the check goes past the first.
        DazazEngine::CombineInstance& bad = (*inputs)[1];
        if (c.field == 0)
            bad.m_Transform.m[13] = c.value;
        else if (c.field == 1)
            bad.m_LightmapScaleOffset.x = c.value;
        else
            bad.m_RealtimeLightmapScaleOffset.w = c.value;
        LogCapture log;
        target->CombineMeshes(inputs, true, true, c.hasLightmapData);
        if (c.warning != nullptr)
        {
            EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
            EXPECT_EQ(1, log.CountMessages("is not finite", kLogTypeWarning)) << c.warning;
            EXPECT_EQ(4, target->get_vertexCount()) << c.warning;
            EXPECT_EQ(3u, target->GetIndexCount(0)) << c.warning;
        }
        else
        {
            EXPECT_TRUE(log.messages.empty());
            EXPECT_EQ(6, target->get_vertexCount());
            EXPECT_EQ(6u, target->GetIndexCount(0));
        }
    }
}
// The static-batching utility's two halves: vertices into a new mesh, then
// one sub-mesh per record at the record's own vertex offset.
TEST_F(MeshBindingsTest, StaticBatchingCombinesVerticesThenIndicesAtTheRecordOffsets)
{
    auto* combineVertices = ro2ded::ResolveTypedInternalCall<void*(System::Array*, System::String*)>(
        "DazazEngine.StaticBatchingHelper::InternalCombineVertices");
    auto* combineIndices = ro2ded::ResolveTypedInternalCall<void(System::Array*, void*)>(
        "DazazEngine.StaticBatchingHelper::InternalCombineIndices");
    ASSERT_NE(nullptr, combineVertices);
    ASSERT_NE(nullptr, combineIndices);

    ManagedMesh* a = NewMesh(3);
    a->MeshSetTriangles(ArrayOf<int32_t>({0, 1, 2}));
    ManagedMesh* b = NewMesh(3);
    b->MeshSetTriangles(ArrayOf<int32_t>({2, 1, 0}));
    const DazazEngine::Matrix4x4 identity = DazazEngine::Matrix4x4::Matrix4x4Identity();
    auto* instances = Array<MeshInstanceRecord>::New(2);
    auto* subMeshes = Array<SubMeshInstanceRecord>::New(2);
    // The running vertex offset: mesh a takes vertices 0 to 2, so mesh b begins at 3. The records
    // must follow the order in which the vertices are combined.
    int32_t offset = 0;
    for (int32_t i = 0; i < 2; ++i)
    {
        ManagedMesh* source = i == 0 ? a : b;
        // Sources are named by instance ID and not by reference, so the source meshes must still
        // be alive when the combiner looks them up.
        instances->At(i) = MeshInstanceRecord{source->GetInstanceID(), 0, 0, identity, {1, 1, 0, 0}, {1, 1, 0, 0}};
        subMeshes->At(i) = SubMeshInstanceRecord{source->GetInstanceID(), offset, 0, 0, identity};
        offset += 3;
    }
    ManagedMesh* batch = static_cast<ManagedMesh*>(combineVertices(instances, "Batch"_s));
    ASSERT_NE(nullptr, batch);
    meshes.push_back(batch);
    EXPECT_STREQ("Batch", Native(batch).GetName());
    EXPECT_EQ(6, batch->get_vertexCount());

    // A record whose vertices lie past the batch is refused before anything
    // changes.
    subMeshes->At(1).vertexOffset = 4;
    ExpectManagedRaise<System::ArgumentException>([&] { combineIndices(subMeshes, batch); });
    // Readability tells whether the call did its work, because a successful index combine turns it
    // off, as the later check shows.
    EXPECT_TRUE(batch->get_isReadable());
    subMeshes->At(1).vertexOffset = 3;

    combineIndices(subMeshes, batch);
    EXPECT_FALSE(batch->get_isReadable());
    ASSERT_EQ(2u, Native(batch).GetSubMeshCount());
    // Read through the engine mesh, since the batch is no longer readable and the managed getter
    // would refuse. The source triangle {2, 1, 0} moved up by offset 3 gives {5, 4, 3}.
    dynamic_array<UInt32> second(kMemTempAlloc);
    Native(batch).GetIndices(second, 1);
    EXPECT_EQ((std::vector<UInt32>{5, 4, 3}), std::vector<UInt32>(second.begin(), second.end()));
}
// The static-batching halves refuse a placement or lightmap vector that is
// not finite before anything is made or changed.
TEST_F(MeshBindingsTest, StaticBatchingRecordsThatAreNotFiniteAreRefused)
{
    auto* combineVertices = ro2ded::ResolveTypedInternalCall<void*(System::Array*, System::String*)>(
        "DazazEngine.StaticBatchingHelper::InternalCombineVertices");
    auto* combineIndices = ro2ded::ResolveTypedInternalCall<void(System::Array*, void*)>(
        "DazazEngine.StaticBatchingHelper::InternalCombineIndices");
    ASSERT_NE(nullptr, combineVertices);
    ASSERT_NE(nullptr, combineIndices);
    ManagedMesh* a = NewMesh(3);
    a->MeshSetTriangles(ArrayOf<int32_t>({0, 1, 2}));
    const DazazEngine::Matrix4x4 identity = DazazEngine::Matrix4x4::Matrix4x4Identity();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    // One bad value per round, in the transform, the lightmap vector or the realtime vector. The
    // rest of the record stays valid, so each field must be checked in its own right.
    for (int field = 0; field < 3; ++field)
    {
        auto* instances = Array<MeshInstanceRecord>::New(2);
        for (int32_t i = 0; i < 2; ++i)
            instances->At(i) = MeshInstanceRecord{a->GetInstanceID(), 0, 0, identity, {1, 1, 0, 0}, {1, 1, 0, 0}};
        MeshInstanceRecord& bad = instances->At(1);
        if (field == 0)
            bad.transform.m[12] = kNaN;
        else if (field == 1)
            bad.lightmap.x = kInf;
        else
            bad.realtime.w = -kInf;
        ExpectManagedRaise<System::ArgumentException>([&] { combineVertices(instances, "Batch"_s); });
    }
    // A batch made from a valid record gives the index half a proper target, leaving the infinite
    // matrix entry set below as the reason for its refusal.
    auto* instances = Array<MeshInstanceRecord>::New(1);
    instances->At(0) = MeshInstanceRecord{a->GetInstanceID(), 0, 0, identity, {1, 1, 0, 0}, {1, 1, 0, 0}};
    ManagedMesh* batch = static_cast<ManagedMesh*>(combineVertices(instances, "Batch"_s));
    ASSERT_NE(nullptr, batch);
    meshes.push_back(batch);
    auto* subMeshes = Array<SubMeshInstanceRecord>::New(1);
    subMeshes->At(0) = SubMeshInstanceRecord{a->GetInstanceID(), 0, 0, 0, identity};
    subMeshes->At(0).transform.m[5] = kInf;
    ExpectManagedRaise<System::ArgumentException>([&] { combineIndices(subMeshes, batch); });
    // A completed index combine would have made the batch unreadable, so this shows that the
    // refusal came before that step.
    EXPECT_TRUE(batch->get_isReadable());
}
// The managed helper's records and calls reach the same combiner.
TEST_F(MeshBindingsTest, StaticBatchingHelperCombinesThroughItsManagedRecords)
{
    using DazazEngine::MeshSubsetCombineUtility;
    ManagedMesh* a = NewMesh(3);
    a->MeshSetTriangles(ArrayOf<int32_t>({0, 1, 2}));
    ManagedMesh* b = NewMesh(4);
    // Four vertices and two triangles here against three and one in the other mesh, so an offset
    // or count taken from the wrong record would change the result.
    b->MeshSetTriangles(ArrayOf<int32_t>({0, 1, 2, 1, 2, 3}));
    const DazazEngine::Matrix4x4 identity = DazazEngine::Matrix4x4::Matrix4x4Identity();
    auto* instances = Array<MeshSubsetCombineUtility::MeshInstance>::New(2);
    auto* subMeshes = Array<MeshSubsetCombineUtility::SubMeshInstance>::New(2);
    instances->At(0) = {a->GetInstanceID(), 0, 0, identity, {1, 1, 0, 0}, {1, 1, 0, 0}};
    instances->At(1) = {b->GetInstanceID(), 0, 0, identity, {1, 1, 0, 0}, {1, 1, 0, 0}};
    subMeshes->At(0) = {a->GetInstanceID(), 0, 0, 0, identity};
    // The 3 is the vertex offset, the number of vertices of the first mesh.
    subMeshes->At(1) = {b->GetInstanceID(), 3, 0, 0, identity};
    ManagedMesh* batch = DazazEngine::StaticBatchingHelper::InternalCombineVertices(instances, "Static"_s);
    ASSERT_NE(nullptr, batch);
    meshes.push_back(batch);
    EXPECT_EQ(7, batch->get_vertexCount());
    DazazEngine::StaticBatchingHelper::InternalCombineIndices(subMeshes, batch);
    EXPECT_FALSE(batch->get_isReadable());
    ASSERT_EQ(2u, Native(batch).GetSubMeshCount());
    dynamic_array<UInt32> second(kMemTempAlloc);
    Native(batch).GetIndices(second, 1);
    // The indices {0, 1, 2, 1, 2, 3} of the second mesh, each raised by 3.
    EXPECT_EQ((std::vector<UInt32>{3, 4, 5, 4, 5, 6}), std::vector<UInt32>(second.begin(), second.end()));
}

// The vertex limit sits at 65535 although the message names 65000; a refused
// array keeps the vertices the mesh had.
TEST_F(MeshBindingsTest, VertexLimitAcceptsTheLastSixteenBitIndexAndKeepsOldVerticesPastIt)
{
    // Indices for 65535 vertices run from 0 to 65534, all within sixteen bits. The refused array
    // below is just one vertex longer.
    ManagedMesh* mesh = NewMesh(65535);
    EXPECT_EQ(65535, mesh->get_vertexCount());
    LogCapture log;
    Array<Vector3>* tooMany = Array<Vector3>::New(65536);
    mesh->MeshSetVertices(tooMany);
    EXPECT_EQ(1, CountLogged(log, "Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
    EXPECT_EQ(65535, mesh->get_vertexCount());
    // The last old vertex still has its x of 65534, which a float holds exactly. The refused array
    // was all zeros, so a partial overwrite would show up here.
    EXPECT_FLOAT_EQ(65534.0f, (*mesh->MeshGetVertices())[65534].x);
}

TEST_F(MeshBindingsTest, WholeMeshTrianglesCollapseSubMeshesAndIndexStartNamesTheRange)
{
    auto* setTriangles = ro2ded::ResolveTypedInternalCall<bool(void*, int32_t, System::Array*, int32_t, bool)>(
        "DazazEngine.Mesh::SetTrianglesImpl");
    ASSERT_NE(nullptr, setTriangles);
    ManagedMesh* mesh = NewMesh(6);
    mesh->set_subMeshCount(3);
    for (int32_t s = 0; s < 3; ++s)
        mesh->MeshSetSubMeshTriangles(ArrayOf<int32_t>({0, 1, 2}), s);
    Array<int32_t>* triangles = ArrayOf<int32_t>({3, 4, 5});
    // A sub-mesh of -1 means the whole mesh: the three sub-meshes set above collapse into one that
    // holds the new triangle.
    EXPECT_TRUE(setTriangles(mesh, -1, triangles, 3, true));
    ASSERT_EQ(1, mesh->get_subMeshCount());
    Array<int32_t>* read = mesh->MeshGetSubMeshTriangles(0);
    ASSERT_EQ(3, read->get_Length());
    EXPECT_EQ(5, (*read)[2]);

    // Refusals report false and keep the sub-mesh.
    LogCapture log;
    // Two indices do not make a triangle, and in the next call index 6 is one past the last of six
    // vertices. Both calls leave the three indices set before.
    EXPECT_FALSE(setTriangles(mesh, 0, ArrayOf<int32_t>({0, 1}), 2, true));
    EXPECT_FALSE(setTriangles(mesh, 0, ArrayOf<int32_t>({0, 1, 6}), 3, true));
    EXPECT_EQ(3u, mesh->GetIndexCount(0));

    // With two sub-meshes the valid range in the message becomes 0-1. The message must also give
    // the index as the caller passed it, including -1.
    mesh->set_subMeshCount(2);
    for (int32_t index : {5, -1})
    {
        const ManagedRaise raised = ManagedRaiseOf([&] { mesh->GetIndexStart(index); });
        EXPECT_EQ("System.IndexOutOfRangeException", raised.className);
        EXPECT_EQ("Submesh index (" + std::to_string(index) + ") is out of bounds (0-1)", raised.message);
    }
}

TEST_F(MeshBindingsTest, BlendShapeFrameWeightsMustRise)
{
    struct Case
    {
        float second;
        bool raises;
    };
    // The first frame has weight 0.5: a lower weight and an equal one are refused, and 1.0 is
    // accepted. A new mesh in every round keeps the frames of one case out of the next.
    for (Case c : {Case{0.4f, true}, Case{0.5f, true}, Case{1.0f, false}})
    {
        ManagedMesh* mesh = NewMesh(2);
        Array<Vector3>* deltas = ArrayOf<Vector3>({{1, 0, 0}, {0, 1, 0}});
        mesh->AddBlendShapeFrame("Smile"_s, 0.5f, deltas, nullptr, nullptr);
        const ManagedRaise raised =
            ManagedRaiseOf([&] { mesh->AddBlendShapeFrame("Smile"_s, c.second, deltas, nullptr, nullptr); });
        // ManagedRaiseOf gives an empty message when nothing was raised, so one comparison covers
        // both outcomes.
        EXPECT_EQ(c.raises ? "Blend shape frame weight must be greather than previous frame weight" : "",
                  raised.message)
            << c.second;
        EXPECT_EQ(1, mesh->get_blendShapeCount());
        EXPECT_EQ(c.raises ? 1 : 2, mesh->GetBlendShapeFrameCount(0));
    }
}

TEST_F(MeshBindingsTest, CombineRecordOfADestroyedMeshStoresNone)
{
    // Created directly and not through NewMesh, because this test deletes the native half itself.
    ManagedMesh* mesh = ro2ded::New<ManagedMesh>();
    DazazEngine::CombineInstance record{};
    record.CombineInstanceSetMesh(mesh);
    EXPECT_EQ(mesh->GetInstanceID(), record.m_MeshInstanceID);
    EXPECT_EQ(mesh, record.CombineInstanceGetMesh());
    Object::Delete(GetCachedNativePtr(mesh));
    // The managed object still exists, but its engine mesh is gone. Storing it must write ID 0
    // over the old one, or the record would go on naming a mesh that no longer exists. A null
    // reference is stored the same way.
    record.CombineInstanceSetMesh(mesh);
    EXPECT_EQ(0, record.m_MeshInstanceID);
    EXPECT_EQ(nullptr, record.CombineInstanceGetMesh());
    record.CombineInstanceSetMesh(nullptr);
    EXPECT_EQ(0, record.m_MeshInstanceID);
}

// Without a combined mesh there is nothing to write the indices into.
TEST_F(MeshBindingsTest, CombineIndicesWithoutATargetMeshRefuses)
{
    auto* combineIndices = ro2ded::ResolveTypedInternalCall<void(System::Array*, void*)>(
        "DazazEngine.StaticBatchingHelper::InternalCombineIndices");
    ASSERT_NE(nullptr, combineIndices);
    ManagedMesh* a = NewMesh(3);
    a->MeshSetTriangles(ArrayOf<int32_t>({0, 1, 2}));
    auto* subMeshes = Array<SubMeshInstanceRecord>::New(1);
    subMeshes->At(0) = SubMeshInstanceRecord{a->GetInstanceID(), 0, 0, 0, DazazEngine::Matrix4x4::Matrix4x4Identity()};
    ExpectManagedRaise<System::NullReferenceException>([&] { combineIndices(subMeshes, nullptr); });
    // A managed object without its engine mesh must be treated like a plain null, with the same
    // exception, although the reference itself is not null.
    ManagedMesh* destroyed = ro2ded::New<ManagedMesh>();
    Object::Delete(GetCachedNativePtr(destroyed));
    ExpectManagedRaise<System::NullReferenceException>([&] { combineIndices(subMeshes, destroyed); });
    // A completed combine marks its target unreadable; the source mesh must come out of these
    // refusals readable and with its three indices.
    EXPECT_TRUE(a->get_isReadable());
    EXPECT_EQ(3u, a->GetIndexCount(0));
}

// Recalculating needs the readable copy: an unreadable mesh logs the call by
// name and keeps its data.
TEST_F(MeshBindingsTest, RecalculationOnAnUnreadableMeshLogsAndChangesNothing)
{
    ManagedMesh* mesh = NewMesh(3);
    mesh->MeshSetTriangles(ArrayOf<int32_t>({0, 1, 2}));
    mesh->set_name("Rock"_s);
    // A centre at x = 100 lies far from the vertices at x = 0 to 2, so a recalculation that went
    // ahead would move it.
    Native(mesh).SetBounds(AABB(Vector3f(100, 0, 0), Vector3f(1, 1, 1)));
    // Cleared last, because the triangles could not be set once the mesh is unreadable.
    Native(mesh).m_IsReadable = false;
    struct Case
    {
        void (ManagedMesh::*call)();
        const char* message;
    };
    for (const Case& c :
         {Case{&ManagedMesh::RecalculateBounds, "Not allowed to call RecalculateBounds() on mesh 'Rock'"},
          Case{&ManagedMesh::RecalculateNormals, "Not allowed to call RecalculateNormals() on mesh 'Rock'"},
          Case{&ManagedMesh::RecalculateTangents, "Not allowed to call RecalculateTangents() on mesh 'Rock'"}})
    {
        LogCapture log;
        (mesh->*c.call)();
        ASSERT_EQ(1u, log.messages.size()) << c.message;
        EXPECT_EQ(c.message, log.messages[0].text);
    }
    // No channel besides positions: neither normals nor tangents were created by the refused
    // calls.
    EXPECT_EQ(0u, Native(mesh).GetAvailableChannels() & ~1u);
    EXPECT_EQ(100.0f, Native(mesh).GetBounds().m_Center.x);

    LogCapture log;
    // The mesh has one sub-mesh, so index 1 is out of range. The call returns 0, which is also the
    // value of Triangles, so the log line is what tells an error from a real answer.
    EXPECT_EQ(0, int(mesh->GetTopology(1)));
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ("Failed getting topology. Submesh index is out of bounds.", log.messages[0].text);
}

TEST_F(MeshBindingsTest, VertexBufferIndexOutsideTheStreamsRaises)
{
    ManagedMesh* mesh = NewMesh(3);
    const int32_t streams = mesh->get_vertexBufferCount();
    // The count itself is the first index past the end, matching the half-open range [0,count) in
    // the message. It is read from the mesh, so the test does not rest on a fixed number of
    // streams.
    for (int32_t index : {-1, streams})
    {
        const ManagedRaise raised = ManagedRaiseOf([&] { mesh->MeshGetNativeVertexBufferPtr(index); });
        EXPECT_EQ("DazazEngine.DazazException", raised.className);
        EXPECT_EQ("Invalid buffer index - got " + std::to_string(index) + ", should be [0," + std::to_string(streams) +
                      ")",
                  raised.message);
    }
}

TEST_F(MeshBindingsTest, SubMeshCountChannelRemovalAndEmptySkin)
{
    ManagedMesh* mesh = NewMesh(3);
    mesh->set_subMeshCount(2);
    mesh->MeshSetSubMeshTriangles(ArrayOf<int32_t>({0, 1, 2}), 0);
    mesh->MeshSetSubMeshTriangles(ArrayOf<int32_t>({2, 1, 0}), 1);
    {
        LogCapture log;
        // A negative count is refused and both sub-meshes stay, while the zero set further down is
        // valid and removes them all.
        mesh->set_subMeshCount(-1);
        EXPECT_EQ(1, CountLogged(log, "subMeshCount can't be set to negative value"));
        EXPECT_EQ(2, mesh->get_subMeshCount());
    }
    mesh->set_subMeshCount(0);
    EXPECT_EQ(0, mesh->get_subMeshCount());
    EXPECT_EQ(0, mesh->MeshGetTriangles()->get_Length());

    mesh->MeshSetNormals(ArrayOf<Vector3>({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}));
    EXPECT_TRUE(Native(mesh).GetVertexData().HasChannel(kShaderChannelNormal));
    // Null removes the channel altogether; it is not the same as storing zero normals.
    mesh->MeshSetNormals(nullptr);
    EXPECT_FALSE(Native(mesh).GetVertexData().HasChannel(kShaderChannelNormal));

    // A mesh without skin weights gives an empty array, not null, so a script can read its length
    // without a check.
    System::ArrayOf<DazazEngine::BoneWeight>* weights = mesh->get_boneWeights();
    ASSERT_NE(nullptr, weights);
    EXPECT_EQ(0, weights->get_Length());
}
// Bounds from a script decide culling: one that is not finite is refused
// with a line and the mesh keeps the bounds it had.
TEST_F(MeshBindingsTest, BoundsThatAreNotFiniteAreRefused)
{
    ManagedMesh* mesh = NewMesh(3);
    const DazazEngine::Bounds kept = mesh->MeshGetBounds();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The initialisers are centre, then extents. Each entry has one bad component, placed in
    // different vectors and axes, so both vectors have to be checked in full.
    const DazazEngine::Bounds bad[] = {
        {{nan, 0, 0}, {1, 1, 1}},
        {{0, 0, 0}, {1, inf, 1}},
        {{0, -inf, 0}, {1, 1, 1}},
    };
    for (const DazazEngine::Bounds& b : bad)
    {
        LogCapture log;
        mesh->MeshSetBounds(b);
        EXPECT_EQ(1, log.CountMessages("Mesh.bounds: ", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("is not finite", kLogTypeWarning));
        const DazazEngine::Bounds now = mesh->MeshGetBounds();
        EXPECT_EQ(kept.m_Center.x, now.m_Center.x);
        EXPECT_EQ(kept.m_Extents.y, now.m_Extents.y);
    }
    // Finite bounds are still accepted after the refusals, and six different values show that
    // centre and extents are not mixed up.
    mesh->MeshSetBounds({{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(2.0f, mesh->MeshGetBounds().m_Center.y);
    EXPECT_EQ(6.0f, mesh->MeshGetBounds().m_Extents.z);
}

// A script's skin lists fill every vertex's weights and every bind pose, the
// pose count reads them, blend shapes clear, and an upload that marks the
// mesh no longer readable leaves its data out of reach.
TEST_F(MeshBindingsTest, SkinListsBlendShapeClearingAndAnUnreadableUpload)
{
    ManagedMesh* mesh = NewMesh(3);
    auto* weights = System::ArrayOf<DazazEngine::BoneWeight>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        // Cleared first, so that the one bone set afterwards is the only influence. Vertex i is
        // bound to bone i, which makes the order checkable on reading back.
        weights->Data()[i] = DazazEngine::BoneWeight{};
        weights->Data()[i].m_Weight0 = 1.0f;
        weights->Data()[i].m_BoneIndex0 = i;
    }
    mesh->set_boneWeights(weights);
    // A capacity of 1 for three vertices, and of 0 for the pose list below, makes the getters
    // enlarge the list before filling it.
    List<DazazEngine::BoneWeight>* weightList = ro2ded::New<List<DazazEngine::BoneWeight>>(1);
    mesh->MeshGetBoneWeightsList(weightList);
    ASSERT_EQ(3, weightList->get_Count());
    EXPECT_EQ(2, weightList->get_Item(2).m_BoneIndex0);

    // Two poses for three vertices: the number of bind poses is independent of the vertex count.
    Array<DazazEngine::Matrix4x4>* poses = Array<DazazEngine::Matrix4x4>::New(2);
    (*poses)[0] = DazazEngine::Matrix4x4::Matrix4x4Identity();
    (*poses)[1] = DazazEngine::Matrix4x4::Matrix4x4Identity();
    (*poses)[1].At(1, 3) = 7.0f;
    mesh->set_bindposes(poses);
    EXPECT_EQ(2, mesh->GetBindposeCount());
    List<DazazEngine::Matrix4x4>* poseList = ro2ded::New<List<DazazEngine::Matrix4x4>>(0);
    mesh->MeshGetBindposesList(poseList);
    ASSERT_EQ(2, poseList->get_Count());
    EXPECT_EQ(7.0f, poseList->get_Item(1).Get(1, 3));

    mesh->AddBlendShapeFrame("smile"_s, 100.0f, ArrayOf<Vector3>({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}), nullptr, nullptr);
    EXPECT_EQ(1, mesh->get_blendShapeCount());
    mesh->ClearBlendShapes();
    EXPECT_EQ(0, mesh->get_blendShapeCount());

    // Uploading with false keeps the readable copy. With true it is given up, and a later read
    // returns an empty array and logs one line.
    mesh->UploadMeshData(false);
    EXPECT_TRUE(mesh->get_isReadable());
    mesh->UploadMeshData(true);
    EXPECT_FALSE(mesh->get_isReadable());
    LogCapture log;
    EXPECT_EQ(0, mesh->MeshGetVertices()->get_Length());
    EXPECT_EQ(1u, log.messages.size());
}
} // namespace mesh_bindings_tests

namespace mesh_bindings_tests
{
// Tangents a script asks for follow the texture's u direction when the mesh
// has normals and coordinates, else are (1, 0, 0, 1); bind poses set by a
// script read back as set.
TEST_F(MeshBindingsTest, ScriptsRecalculateTangentsAndSetBindPoses)
{
    ManagedMesh* mesh = NewMesh(3);
    // The first edge of this triangle runs along +y and the second along +x, which lets the
    // texture's u direction differ from the default tangent (1, 0, 0).
    mesh->MeshSetVertices(ArrayOf<Vector3>({{0, 0, 0}, {0, 2, 0}, {2, 0, 0}}));
    mesh->MeshSetTriangles(ArrayOf<int32_t>({0, 1, 2}));
    mesh->RecalculateTangents();
    Array<Vector4>* plain = mesh->MeshGetTangents();
    ASSERT_EQ(3, plain->get_Length());
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(1.0f, (*plain)[i].x);
        EXPECT_EQ(0.0f, (*plain)[i].y);
        EXPECT_EQ(0.0f, (*plain)[i].z);
        EXPECT_EQ(1.0f, (*plain)[i].w);
    }
    // Normals and coordinates are both added before the second recalculation; the first ran with
    // neither and gave the default.
    mesh->MeshSetNormals(ArrayOf<Vector3>({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}}));
    // u runs along y here.
    mesh->MeshSetUVs(ArrayOf<Vector2>({{0, 0}, {1, 0}, {0, 1}}));
    mesh->RecalculateTangents();
    Array<Vector4>* tangents = mesh->MeshGetTangents();
    ASSERT_EQ(3, tangents->get_Length());
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(0.0f, (*tangents)[i].x, 1e-5f) << i;
        EXPECT_NEAR(1.0f, (*tangents)[i].y, 1e-5f) << i;
        EXPECT_NEAR(0.0f, (*tangents)[i].z, 1e-5f) << i;
        // Either handedness is accepted, but w has to be exactly 1 or -1.
        EXPECT_EQ(1.0f, std::abs((*tangents)[i].w)) << i;
    }

    Array<DazazEngine::Matrix4x4>* poses = Array<DazazEngine::Matrix4x4>::New(2);
    (*poses)[0] = DazazEngine::Matrix4x4::Matrix4x4Identity();
    (*poses)[1] = DazazEngine::Matrix4x4::Matrix4x4Identity();
    (*poses)[1].At(0, 3) = 5.0f;
    mesh->set_bindposes(poses);
    Array<DazazEngine::Matrix4x4>* read = mesh->get_bindposes();
    ASSERT_EQ(2, read->get_Length());
    EXPECT_EQ(5.0f, (*read)[1].Get(0, 3));
    EXPECT_EQ(1.0f, (*read)[0].Get(2, 2));
    // Null clears the poses, and reading them afterwards gives an empty array.
    mesh->set_bindposes(nullptr);
    EXPECT_EQ(0, mesh->get_bindposes()->get_Length());
}
} // namespace mesh_bindings_tests
