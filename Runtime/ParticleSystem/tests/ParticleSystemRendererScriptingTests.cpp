// The managed ParticleSystemRenderer down to the renderer's settings: plain
// stores, the mesh slots, the trail material and the vertex stream list.

#include <functional>
#include <limits>
#include <string>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/tests/ParticleScriptingFixture.h"
#include "Runtime/ShaderForm/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/ParticleSystemRenderer.h"

namespace particle_renderer_scripting_tests
{
using ManagedRenderer = DazazEngine::ParticleSystemRenderer;
using DazazEngine::ParticleSystemRenderMode;
using DazazEngine::ParticleSystemVertexStream;
using StreamList = System::Collections::Generic::List<ParticleSystemVertexStream>;
using MeshArray = System::ArrayOf<DazazEngine::Mesh*>;

// Holds one renderer seen from both sides: the native component and the managed wrapper around it.
// Tests write through one and read through the other, so a value that gets lost or converted on
// the way between them shows up.
class ParticleRendererScripting : public ParticleScriptingWorld
{
protected:
    // The base set-up has to run first, because the object factory used here belongs to it. The
    // component is attached to its GameObject before its wrapper is fetched.
    void SetUp() override
    {
        ParticleScriptingWorld::SetUp();
        GameObject* go = objects.Make("drawn");
        renderer = CreateObject<ParticleSystemRenderer>();
        go->AddComponentInternal(renderer);
        managed = reinterpret_cast<ManagedRenderer*>(GetScriptingWrapper(renderer));
    }
    DazazEngine::Mesh* NewMesh()
    {
        return reinterpret_cast<DazazEngine::Mesh*>(GetScriptingWrapper(MakeOwned<Mesh>()));
    }
    // Builds the managed array element by element in the given order. A nullptr in the list
    // becomes a null element, which the tests use to leave a slot empty.
    static MeshArray* Meshes(std::initializer_list<DazazEngine::Mesh*> meshes)
    {
        MeshArray* array = MeshArray::New(int32_t(meshes.size()));
        int32_t i = 0;
        for (DazazEngine::Mesh* mesh : meshes)
            array->Data()[i++] = mesh;
        return array;
    }

    ParticleSystemRenderer* renderer = nullptr;
    ManagedRenderer* managed = nullptr;
};

TEST_F(ParticleRendererScripting, SettersStoreWithoutClamping)
{
    managed->set_renderMode(ParticleSystemRenderMode::Mesh);
    EXPECT_EQ(ParticleSystemRenderMode::Mesh, managed->get_renderMode());
    // The refused write leaves nothing behind, so the Mesh mode stored just before is what reads
    // back.
    managed->set_renderMode(ParticleSystemRenderMode(65540));
    EXPECT_EQ(ParticleSystemRenderMode::Mesh, managed->get_renderMode()) << "not a mode: refused";
    // Finite values out of range pass the setter untouched. The range is applied by
    // CheckConsistency, which turns a normal direction of 3 into 1 and a minimum size of -1 into
    // 0.
    managed->set_normalDirection(3.0f);
    EXPECT_EQ(3.0f, managed->get_normalDirection());
    managed->set_minParticleSize(-1.0f);
    EXPECT_EQ(-1.0f, renderer->GetMinParticleSize());
    managed->set_pivot(DazazEngine::Vector3{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(Vector3f(1, 2, 3), renderer->GetPivot());
    EXPECT_EQ(2.0f, managed->get_pivot().y);
    managed->set_sortingFudge(7.0f);
    EXPECT_EQ(7.0f, managed->get_sortingFudge());
    managed->set_alignment(DazazEngine::ParticleSystemRenderSpace::Facing);
    // The native side keeps alignment and sort mode as plain ints, so the managed enum values must
    // match its numbers; Facing and YoungestInFront are both 3.
    EXPECT_EQ(3, renderer->GetRenderAlignment());
    EXPECT_EQ(DazazEngine::ParticleSystemRenderSpace::Facing, managed->get_alignment());
    managed->set_sortMode(DazazEngine::ParticleSystemSortMode::YoungestInFront);
    EXPECT_EQ(3, renderer->GetSortMode());
    EXPECT_EQ(DazazEngine::ParticleSystemSortMode::YoungestInFront, managed->get_sortMode());

    // The wrapper outlives the native renderer here. A getter called on it must raise the managed
    // exception instead of reading the deleted object, so this step comes last in the test.
    Object::Delete(renderer);
    EXPECT_EQ("System.NullReferenceException: ", Raised([&] { managed->get_lengthScale(); }));
}

// Scales, sizes and the pivot that are not finite, and modes that are none of
// their values, would reach every vertex drawn: each is refused with one
// warning naming it, and the renderer keeps its setting.
TEST_F(ParticleRendererScripting, ValuesThatAreNotFiniteOrNotAModeAreRefused)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        // Makes the one write that must be refused.
        std::function<void()> write;
        // Tells whether the setting still has the value a new renderer starts with.
        std::function<bool()> kept;
        // The property name the warning must carry after the class name.
        const char* member;
    };
    // One renderer serves all the rows. That works because a refused write changes nothing, so
    // each kept check can compare with the untouched default, such as 2 for the length scale or
    // 0.5 for the maximum size.
    const Case cases[] = {
        {[&] { managed->set_lengthScale(kNaN); }, [&] { return renderer->GetLengthScale() == 2.0f; }, "lengthScale"},
        {[&] { managed->set_velocityScale(kInf); }, [&] { return renderer->GetVelocityScale() == 0.0f; },
         "velocityScale"},
        {[&] { managed->set_cameraVelocityScale(-kInf); }, [&] { return renderer->GetCameraVelocityScale() == 0.0f; },
         "cameraVelocityScale"},
        {[&] { managed->set_normalDirection(kNaN); }, [&] { return renderer->GetNormalDirection() == 1.0f; },
         "normalDirection"},
        {[&] { managed->set_sortingFudge(kNaN); }, [&] { return managed->get_sortingFudge() == 0.0f; }, "sortingFudge"},
        {[&] { managed->set_minParticleSize(kNaN); }, [&] { return renderer->GetMinParticleSize() == 0.0f; },
         "minParticleSize"},
        {[&] { managed->set_maxParticleSize(kInf); }, [&] { return renderer->GetMaxParticleSize() == 0.5f; },
         "maxParticleSize"},
        {[&] {
             // Only y is NaN, yet the whole pivot is refused; a single bad component is enough.
             managed->set_pivot(DazazEngine::Vector3{0.0f, kNaN, 0.0f});
         },
         [&] { return renderer->GetPivot() == Vector3f(0, 0, 0); }, "pivot"},
        {[&] { managed->set_renderMode(ParticleSystemRenderMode(6)); },
         [&] { return renderer->GetRenderMode() == kParticleRenderBillboard; }, "renderMode"},
        {[&] { managed->set_sortMode(DazazEngine::ParticleSystemSortMode(-1)); },
         [&] { return renderer->GetSortMode() == 0; }, "sortMode"},
        {[&] { managed->set_alignment(DazazEngine::ParticleSystemRenderSpace(4)); },
         [&] { return renderer->GetRenderAlignment() == 0; }, "alignment"},
    };
    for (const Case& c : cases)
    {
        // The capture lives for one case, so the count of one below belongs to this write alone.
        LogCapture log;
        c.write();
        EXPECT_TRUE(c.kept()) << c.member;
        // This must stop the test on failure, since the next check reads the first message.
        ASSERT_EQ(1u, log.messages.size()) << c.member;
        // A find result of 0 means the message begins with the member's full name, not just that
        // it contains it.
        EXPECT_EQ(0u, log.messages[0].text.find(std::string("ParticleSystemRenderer.") + c.member + ": "))
            << log.messages[0].text;
    }
}

TEST_F(ParticleRendererScripting, SetMeshesKeepsFourMeshesInPlaceWithoutARefresh)
{
    DazazEngine::Mesh* m[5] = {NewMesh(), NewMesh(), NewMesh(), NewMesh(), NewMesh()};
    managed->set_mesh(m[4]);
    // Remembered after set_mesh, so that the comparison after SetMeshes shows whether the array
    // form touched the meshes used for drawing.
    Mesh* active = renderer->GetActiveMesh(0);
    // Five meshes are offered for four slots: the fifth is dropped and no exception is raised.
    managed->SetMeshes(Meshes({m[0], m[1], m[2], m[3], m[4]}), 5);
    EXPECT_EQ(4, managed->get_meshCount());
    EXPECT_EQ(m[0], managed->get_mesh());
    EXPECT_EQ(active, renderer->GetActiveMesh(0)) << "drawing keeps its meshes until set_mesh";

    // A null between two meshes keeps its slot; both read back.
    managed->SetMeshesAll(Meshes({m[0], nullptr, m[1]}));
    // The count is of references that are set, not of slots in use. Slots 0 and 2 are filled here,
    // which gives 2; the mesh left in slot 3 by the earlier call must be gone too.
    EXPECT_EQ(2, managed->get_meshCount());
    EXPECT_EQ(kInstanceIDNone, renderer->GetMeshReference(1).GetInstanceID());
    EXPECT_EQ(GetNativeOrNull<Mesh>(reinterpret_cast<ScriptingObjectPtr>(m[1]))->GetInstanceID(),
              renderer->GetMeshReference(2).GetInstanceID());
    MeshArray* out = MeshArray::New(4);
    DazazEngine::Mesh* untouched = m[3];
    // The third element is marked beforehand to show that GetMeshes writes no further than the
    // meshes it returns. It packs them to the front, so the mesh of slot 2 lands in element 1.
    out->Data()[2] = untouched;
    EXPECT_EQ(2, managed->GetMeshes(out));
    EXPECT_EQ(m[0], out->Data()[0]);
    EXPECT_EQ(m[1], out->Data()[1]);
    EXPECT_EQ(untouched, out->Data()[2]);

    // A negative count does not empty the slots: both elements are taken, the null into slot 0 and
    // m[2] into slot 1.
    managed->SetMeshes(Meshes({nullptr, m[2]}), -1);
    EXPECT_EQ(1, managed->get_meshCount());
    EXPECT_EQ(nullptr, managed->get_mesh()) << "the first reference is the first element";
    // The array is shorter than the list of three meshes, so the copy and the returned number both
    // stop at its length of 2.
    MeshArray* two = MeshArray::New(2);
    managed->SetMeshes(Meshes({m[0], m[1], m[2]}), 3);
    EXPECT_EQ(2, managed->GetMeshes(two));
    // Clearing the first reference leaves the other two where they are, so the count goes from 3
    // to 2.
    managed->set_mesh(nullptr);
    EXPECT_EQ(2, managed->get_meshCount());
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { managed->SetMeshesAll(nullptr); }).className);
}

TEST_F(ParticleRendererScripting, TrailMaterialUsesTheSecondSlot)
{
    // With one slot there is no second material, and the getter must answer null instead of
    // reading past the end.
    renderer->SetMaterialCount(1);
    EXPECT_EQ(nullptr, managed->get_trailMaterial());
    Material* material = MakeOwned<Material>();
    auto* wrapper = reinterpret_cast<DazazEngine::Material*>(GetScriptingWrapper(material));
    // The setter has to grow the material list from one slot to two before it can store at index
    // 1.
    managed->set_trailMaterial(wrapper);
    EXPECT_EQ(2, renderer->GetMaterialCount());
    EXPECT_EQ(material->GetInstanceID(), renderer->GetMaterialID(1));
    EXPECT_EQ(wrapper, managed->get_trailMaterial());
}

TEST_F(ParticleRendererScripting, VertexStreamsGoThroughTheListForm)
{
    StreamList* streams = ro2ded::New<StreamList>(0);
    // An empty list is accepted and stored as the position alone, hence the count of 1.
    managed->SetActiveVertexStreams(streams);
    EXPECT_EQ(1, managed->get_activeVertexStreamsCount());
    // The list was made without capacity, so the read has to give it a backing array before it can
    // hold the one stream.
    managed->GetActiveVertexStreams(streams);
    ASSERT_EQ(1, streams->_size);
    EXPECT_EQ(ParticleSystemVertexStream::Position, streams->_items->Data()[0]);

    streams->Clear();
    // The position is left out on purpose. It is added after the given streams, so {Color, Uv0} is
    // stored and read back as {Color, Uv0, Position}.
    streams->Add(ParticleSystemVertexStream::Color);
    streams->Add(ParticleSystemVertexStream::Uv0);
    managed->SetActiveVertexStreams(streams);
    EXPECT_EQ(3, managed->get_activeVertexStreamsCount());
    StreamList* read = ro2ded::New<StreamList>(8);
    auto* backing = read->_items;
    // The list's version must go up by exactly one for the whole read, which is how a running
    // enumeration of a List notices that its contents changed.
    const int32_t version = read->_version;
    managed->GetActiveVertexStreams(read);
    EXPECT_EQ(backing, read->_items) << "a long enough array is kept";
    EXPECT_EQ(version + 1, read->_version);
    ASSERT_EQ(3, read->_size);
    EXPECT_EQ(ParticleSystemVertexStream::Color, read->_items->Data()[0]);
    EXPECT_EQ(ParticleSystemVertexStream::Uv0, read->_items->Data()[1]);
    EXPECT_EQ(ParticleSystemVertexStream::Position, read->_items->Data()[2]);
    EXPECT_TRUE(renderer->GetUseCustomVertexStreams());

    // An id that names no stream refuses the list: a byte per stream would
    // end it early (39) or wrap into another stream (256 + 5).
    for (int32_t bad : {-1, 39, 261})
    {
        SCOPED_TRACE(bad);
        StreamList* wrong = ro2ded::New<StreamList>(0);
        // A valid stream comes first, so a setter that stored ids until it met the bad one would
        // change the count checked below.
        wrong->Add(ParticleSystemVertexStream::Position);
        wrong->Add(ParticleSystemVertexStream(bad));
        LogCapture log;
        managed->SetActiveVertexStreams(wrong);
        EXPECT_EQ(1, log.CountMessages("ParticleSystemRenderer.SetActiveVertexStreams: " + std::to_string(bad) +
                                           " is not in [0, 38]",
                                       kLogTypeWarning));
        // The three streams stored earlier are still in place after the refusal.
        EXPECT_EQ(3, managed->get_activeVertexStreamsCount());
    }

    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { managed->SetActiveVertexStreams(nullptr); }).className);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { managed->GetActiveVertexStreams(nullptr); }).className);
}
} // namespace particle_renderer_scripting_tests
