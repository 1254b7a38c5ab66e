// The projector: its stored form and consistency rules, its place in the
// camera manager's projector set, the draw node it makes over the frame's
// renderer nodes, and the managed class over its internal calls.
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Lighting/LensFlare.h"
#include "Runtime/Lighting/Projector.h"
#include "Runtime/Lighting/tests/LightingTestSupport.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "managed/engine/LensFlare.h"
#include "managed/engine/Material.h"
#include "managed/engine/Projector.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ManagedException.h"
#include "tests/support/LogCapture.h"

namespace projector_tests
{
// A projector as the oldest stored form wrote its orthographic fields.
struct StoredOldProjector
{
    // Both values differ from those Reset gives (perspective, size 10), so finding them after the
    // read proves that they came from the stored data.
    bool orthographic = true;
    float size = 3.5f;
    static const char* GetTypeString() { return "Projector"; }
    // Writes version 1 where the current form has version 2, and only these two fields, under
    // their old spelling. Align pads after the one-byte bool so that the float starts on a
    // four-byte boundary.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(orthographic, "m_IsOrthoGraphic");
        transfer.Align();
        transfer.Transfer(size, "m_OrthoGraphicSize");
    }
};

class ProjectorTest : public LightingTest
{
protected:
    void SetUp() override
    {
        LightingTest::SetUp();
        CreateCameraManager();
    }
    // The base teardown runs while the camera manager still exists, so a component that goes away
    // during it can still reach the manager's projector set.
    void TearDown() override
    {
        if (material != nullptr)
            Object::Delete(material);
        LightingTest::TearDown();
        DestroyCameraManager();
    }

    // The object is made inactive and activated only once the projector is reset and added, so the
    // camera manager registers a projector that already has its values. Pass false for active to
    // keep it out of the set.
    Projector* MakeProjector(const char* name, bool active = true)
    {
        GameObject* go = objects.Make(name, false);
        Projector* projector = CreateObject<Projector>();
        projector->Reset();
        go->AddComponentInternal(projector);
        if (active)
            go->Activate();
        return projector;
    }
    // No game object owns the material, so the caller has to store it in the fixture's material
    // member for TearDown to delete it.
    Material* MakeMaterial(int queue)
    {
        Material* m = CreateObject<Material>();
        m->Reset();
        m->SetCustomRenderQueue(queue);
        return m;
    }
    // Copies the manager's set into a vector of queue and projector pairs, so that a test can
    // compare content and order at once. The copy does not follow later changes; call it again
    // after each step.
    static std::vector<std::pair<int, Projector*>> Set()
    {
        const auto& set = GetCameraManager()->GetProjectors();
        return std::vector<std::pair<int, Projector*>>(set.begin(), set.end());
    }

    Material* material = nullptr;
};

TEST_F(ProjectorTest, ConsistencyKeepsPlanesApartAndValuesAwayFromZero)
{
    struct Case
    {
        const char* name;
        bool orthographic;
        float nearPlane, farPlane, fieldOfView;
        float expectedNear, expectedFar, expectedFieldOfView;
    };
    // Orthographic planes less than 0.01 apart are separated on the side where far already lies: 5
    // and 5 give 5.01, but 5 and 4.995 give 4.99, so far may stay below near. In perspective near
    // is at least 0.01 and far lies beyond it: 2 and 1 give 2.01. A field of view too close to
    // zero moves to 0.00000001 and keeps its sign.
    const Case cases[] = {
        {"orthographic planes together", true, 5.0f, 5.0f, 60.0f, 5.0f, 5.01f, 60.0f},
        {"orthographic far just below near", true, 5.0f, 4.995f, 60.0f, 5.0f, 4.99f, 60.0f},
        {"orthographic keeps a zero near", true, 0.0f, 10.0f, 60.0f, 0.0f, 10.0f, 60.0f},
        {"perspective near 0", false, 0.0f, 100.0f, 60.0f, 0.01f, 100.0f, 60.0f},
        {"perspective far below near", false, 2.0f, 1.0f, 60.0f, 2.0f, 2.01f, 60.0f},
        {"zero field of view", false, 0.1f, 100.0f, 0.0f, 0.1f, 100.0f, 0.00000001f},
        {"tiny negative field of view", false, 0.1f, 100.0f, -1e-10f, 0.1f, 100.0f, -0.00000001f},
    };
    Projector* projector = MakeProjector("Projector");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        projector->Reset();
        // The projection type goes first because each setter applies the rules at once. Set while
        // still in perspective, a near plane of 0 would become 0.01 and the case that keeps a zero
        // near would fail.
        projector->SetOrthographic(c.orthographic);
        projector->SetNearClipPlane(c.nearPlane);
        projector->SetFarClipPlane(c.farPlane);
        projector->SetFieldOfView(c.fieldOfView);
        EXPECT_FLOAT_EQ(c.expectedNear, projector->GetNearClipPlane());
        EXPECT_FLOAT_EQ(c.expectedFar, projector->GetFarClipPlane());
        EXPECT_FLOAT_EQ(c.expectedFieldOfView, projector->GetFieldOfView());
    }
    // Aspect ratio and orthographic size follow the same rule as the field of view: an exact zero
    // becomes the small positive value.
    projector->SetAspectRatio(0.0f);
    projector->SetOrthographicSize(0.0f);
    EXPECT_FLOAT_EQ(0.00000001f, projector->GetAspectRatio());
    EXPECT_FLOAT_EQ(0.00000001f, projector->GetOrthographicSize());
}

// Numbers that are not finite pass the plane and away-from-zero rules and
// make the projection matrix NaN: each takes Reset's value with a line.
TEST_F(ProjectorTest, NumbersThatAreNotFiniteTakeResetValuesWithALine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    using Set = void (Projector::*)(float);
    using Get = float (Projector::*)() const;
    // Setter and getter are member pointers, so one loop covers all five properties. The line is
    // the end of the message; the test puts the projector's name in front of it.
    struct Case
    {
        const char* line;
        Set set;
        Get get;
        float value, expected;
    } cases[] = {
        {"m_NearClipPlane nan is not finite; 0.1 is used", &Projector::SetNearClipPlane, &Projector::GetNearClipPlane,
         nan, 0.1f},
        {"m_FarClipPlane inf is not finite; 100 is used", &Projector::SetFarClipPlane, &Projector::GetFarClipPlane, inf,
         100.0f},
        {"m_FieldOfView nan is not finite; 60 is used", &Projector::SetFieldOfView, &Projector::GetFieldOfView, nan,
         60.0f},
        {"m_AspectRatio -inf is not finite; 1 is used", &Projector::SetAspectRatio, &Projector::GetAspectRatio, -inf,
         1.0f},
        {"m_OrthographicSize nan is not finite; 10 is used", &Projector::SetOrthographicSize,
         &Projector::GetOrthographicSize, nan, 10.0f},
    };
    Projector* projector = MakeProjector("Lamp");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        projector->Reset();
        // The capture is new for each case and starts after Reset, so the count of one belongs to
        // this setter call alone.
        LogCapture log;
        (projector->*c.set)(c.value);
        EXPECT_FLOAT_EQ(c.expected, (projector->*c.get)());
        EXPECT_EQ(1, log.CountMessages(std::string("Projector 'Lamp': ") + c.line, kLogTypeError));
    }
}

TEST_F(ProjectorTest, StoredFieldsFollowTheBehaviourAndOldNamesAreRead)
{
    Projector* projector = MakeProjector("Stored");
    TypeTree tree;
    GenerateTypeTree(*projector, tree, 0);
    EXPECT_EQ(2, tree.Root().Node().m_Version);
    std::vector<std::string> names;
    // Walks the direct children of the root only, so the inner fields of the material reference
    // and the layer mask do not appear in the list.
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(std::string(child.Name()) + ":" + child.Type());
    const std::vector<std::string> expected = {
        "m_NearClipPlane:float", "m_FarClipPlane:float",     "m_FieldOfView:float",       "m_AspectRatio:float",
        "m_Orthographic:bool",   "m_OrthographicSize:float", "m_Material:PPtr<Material>", "m_IgnoreLayers:BitField"};
    // Fields of the base classes come first in the tree, so only the tail is compared. The size
    // check must stop the test beforehand, or the iterator arithmetic below could step before the
    // start of the vector.
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(expected, std::vector<std::string>(names.end() - expected.size(), names.end()));

    ScopedObject<Projector> read;
    // The old form holds only two fields, so Reset supplies the values of the others before the
    // read.
    read->Reset();
    StoredOldProjector stored;
    settings_test::ReadThroughTypeTree(stored, *read);
    EXPECT_TRUE(read->GetOrthographic());
    EXPECT_FLOAT_EQ(3.5f, read->GetOrthographicSize());
}

TEST_F(ProjectorTest, TheSetOrdersByQueueKeepsEqualQueuesInOrderAndFollowsTheMaterial)
{
    Projector* first = MakeProjector("First");
    Projector* second = MakeProjector("Second");
    // No material: still registered, at 2501.
    EXPECT_EQ((std::vector<std::pair<int, Projector*>>{{2501, first}, {2501, second}}), Set());
    // A material at queue 2000 still places the projector at 2501, the number used without a
    // material, while queue 1000 further down is taken as it is. The first step can therefore show
    // a change of order without a change of key.
    material = MakeMaterial(2000);
    first->SetMaterial(material->GetInstanceID());
    EXPECT_EQ(2501, first->GetRenderQueue());
    // Placed anew: after the projector already at that queue.
    EXPECT_EQ((std::vector<std::pair<int, Projector*>>{{2501, second}, {2501, first}}), Set());
    material->SetCustomRenderQueue(1000);
    // A queue change of the material is seen only when the projector is
    // added again.
    EXPECT_EQ(2501, Set()[0].first);
    // Deactivating takes the projector out of the set and activating inserts it again, which reads
    // the material's queue anew: the key goes from 2501 to 1000 and the projector moves to the
    // front.
    first->GetGameObject().SetActive(false);
    first->GetGameObject().SetActive(true);
    EXPECT_EQ((std::vector<std::pair<int, Projector*>>{{1000, first}, {2501, second}}), Set());
    // Disabling the component is enough to remove it; its game object stays active.
    second->SetEnabled(false);
    EXPECT_EQ((std::vector<std::pair<int, Projector*>>{{1000, first}}), Set());
}

TEST_F(ProjectorTest, TheNodeListsTheReceiversItsFrustumMeetsLessIgnoredLayers)
{
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    objects.Make("Camera", false)->AddComponentInternal(camera);
    // AddRenderNode takes no camera argument, and the culling mask it obeys is that of the
    // manager's current camera, so the camera has to be made current by hand.
    GetCameraManager()->SetCurrentCameraOnly(camera);
    Projector* projector = MakeProjector("Projector");
    // The value is a bit mask with one bit per layer, so this ignores layer 4 only.
    projector->SetIgnoreLayers(1u << 4);

    // Renderer nodes ahead of the projector (it looks along +z), behind it,
    // ahead on an ignored layer, and one more ahead; then the node to fill.
    RenderNodeQueue queue;
    queue.Reset(5);
    // Slots 0 to 3 are the renderers to search and slot 4 is the node to fill. The count of 4
    // keeps the projector's own slot out of the search.
    queue.rendererNodeCount = 4;
    // All boxes sit on the projector's axis, so only depth and layer decide. Node 1 lies behind,
    // node 2 is in front but on ignored layer 4, and nodes 0 and 3 at depths 10 and 50 lie before
    // the far plane at 100, which leaves receivers 0 and 3.
    const float depths[4] = {10.0f, -10.0f, 10.0f, 50.0f};
    const int layers[4] = {0, 0, 4, 2};
    for (int n = 0; n < 4; ++n)
    {
        queue.nodes[n].worldAABB = AABB(Vector3f(0, 0, depths[n]), Vector3f(1, 1, 1));
        queue.nodes[n].layer = layers[n];
    }
    RenderNodeScratch scratch(queue);
    EXPECT_FALSE(Projector::AddRenderNode(2501, 4, *projector, queue, scratch)) << "no material";

    material = MakeMaterial(2000);
    projector->SetMaterial(material->GetInstanceID());
    ASSERT_TRUE(Projector::AddRenderNode(2501, 4, *projector, queue, scratch));
    const RenderNode& node = queue.nodes[4];
    EXPECT_EQ(RenderNode::kCustomDrawNode, node.kind);
    // For this kind of node the layer field carries the queue number passed to AddRenderNode, not
    // the layer of the game object.
    EXPECT_EQ(2501, node.layer);
    ASSERT_NE(nullptr, node.customData);
    const ProjectorNodeData& data = *static_cast<const ProjectorNodeData*>(node.customData);
    // The receivers are indices into the queue's nodes, held as a plain array with a count. They
    // are copied out here, before Cleanup ends the use of this queue.
    EXPECT_EQ((std::vector<int>{0, 3}), std::vector<int>(data.receivers, data.receivers + data.receiverCount));
    EXPECT_EQ(material, data.matrices.material);
    queue.Cleanup();

    // Outside the camera's culling mask, or under a replacement shader: no
    // node.
    queue.Reset(5);
    queue.rendererNodeCount = 4;
    // Only the return value is checked from here on, so the nodes get boxes but no layers.
    for (int n = 0; n < 4; ++n)
        queue.nodes[n].worldAABB = AABB(Vector3f(0, 0, depths[n]), Vector3f(1, 1, 1));
    projector->GetGameObject().SetLayer(7);
    // Clears bit 7 alone, so the camera sees each layer except the projector's own. Setting all
    // bits again below shows that the mask was the reason for the refusal.
    camera->SetCullingMask(~(1u << 7));
    // The queue was reset, so it gets a new scratch instead of the one made for its earlier
    // content.
    RenderNodeScratch again(queue);
    EXPECT_FALSE(Projector::AddRenderNode(2501, 4, *projector, queue, again));
    camera->SetCullingMask(~0u);
    EXPECT_TRUE(Projector::AddRenderNode(2501, 4, *projector, queue, again));
    queue.Cleanup();
    // The manager lives on into TearDown, so the camera set by hand is taken away from it here.
    GetCameraManager()->SetCurrentCameraOnly(nullptr);
}

TEST_F(ProjectorTest, MatricesMapTheFrustumIntoTextureDistanceAndClipSpace)
{
    Projector* projector = MakeProjector("Projector");
    projector->SetOrthographic(true);
    // The size is half the height of the volume: with aspect ratio 1 it spans -2 to 2 on both
    // axes, and the texture coordinate is 0.5 + x / 4. An x of 2 thus gives 1.
    projector->SetOrthographicSize(2.0f);
    projector->SetAspectRatio(1.0f);
    projector->SetNearClipPlane(1.0f);
    projector->SetFarClipPlane(11.0f);
    ProjectorMatrices m;
    projector->ComputeMatrices(nullptr, m);
    // A point on the axis halfway through the volume: the texture centre,
    // distance 6/11 and clip value 0.5 (all read from x).
    const Vector3f p(0, 0, 6);
    const Vector3f uv = m.projection.MultiplyPoint3(p);
    EXPECT_NEAR(0.5f, uv.x, 1e-5f);
    EXPECT_NEAR(0.5f, uv.y, 1e-5f);
    // Distance is measured from the projector and divided by the far plane, so near plays no part
    // in it: 6 / 11. The clip value runs from near to far instead: (6 - 1) / (11 - 1) = 0.5.
    EXPECT_NEAR(6.0f / 11.0f, m.distance.MultiplyPoint3(p).x, 1e-5f);
    EXPECT_NEAR(0.5f, m.clip.MultiplyPoint3(p).x, 1e-5f);
    // The right edge of the volume is the texture's right edge.
    EXPECT_NEAR(1.0f, m.projection.MultiplyPoint3(Vector3f(2, 0, 6)).x, 1e-5f);
}

// The managed class reaches the engine projector's own bodies.
class ProjectorApiTest : public EngineWorldTest
{
};

TEST_F(ProjectorApiTest, ScriptsSetValuesThroughTheConsistencyRulesAndTheMaterial)
{
    Projector* native = CreateObject<Projector>();
    native->Reset();
    Make("Projector")->GetGameObject().AddComponentInternal(native);
    auto* projector = static_cast<DazazEngine::Projector*>(GetScriptingWrapper(native));
    ASSERT_NE(nullptr, projector);
    projector->set_fieldOfView(0.0f);
    EXPECT_FLOAT_EQ(0.00000001f, projector->get_fieldOfView());
    // This has to come before the switch to orthographic, since only perspective raises a near
    // plane of 0 to 0.01.
    projector->set_nearClipPlane(0.0f);
    EXPECT_FLOAT_EQ(0.01f, projector->get_nearClipPlane());
    projector->set_orthographic(true);
    projector->set_nearClipPlane(5.0f);
    projector->set_farClipPlane(5.0f);
    EXPECT_FLOAT_EQ(5.01f, projector->get_farClipPlane());
    EXPECT_TRUE(projector->get_orthographic());
    projector->set_orthographicSize(4.5f);
    EXPECT_FLOAT_EQ(4.5f, projector->get_orthographicSize());
    projector->set_aspectRatio(2.0f);
    EXPECT_FLOAT_EQ(2.0f, projector->get_aspectRatio());
    // Bits 4 and 5. Scripts see the mask as a signed int and the engine keeps it unsigned, so both
    // sides are compared.
    projector->set_ignoreLayers(0x30);
    EXPECT_EQ(0x30, projector->get_ignoreLayers());
    EXPECT_EQ(0x30u, native->GetIgnoreLayers());

    EXPECT_EQ(nullptr, projector->get_material());
    Material* material = CreateObject<Material>();
    material->Reset();
    auto* managedMaterial = static_cast<DazazEngine::Material*>(GetScriptingWrapper(material));
    projector->set_material(managedMaterial);
    EXPECT_EQ(material->GetInstanceID(), native->GetMaterial().GetInstanceID());
    // The getter has to return the very wrapper that was set, not a second managed object for the
    // same material.
    EXPECT_EQ(managedMaterial, projector->get_material());
    projector->set_material(nullptr);
    EXPECT_EQ(nullptr, projector->get_material());
    Object::Delete(material);

    // This managed object is made directly and has no engine projector behind it, so the getter
    // must throw instead of reading a value.
    auto* detached = ro2ded::New<DazazEngine::Projector>();
    EXPECT_THROW(detached->get_fieldOfView(), ro2ded::ManagedException);
}

// A NaN passes the projector's consistency check, and a flare draws what it is
// given: a script's numbers that are not finite are refused with one warning.
TEST_F(ProjectorApiTest, ProjectorAndFlareRefuseNumbersThatAreNotFinite)
{
    Projector* native = CreateObject<Projector>();
    native->Reset();
    Make("Projector")->GetGameObject().AddComponentInternal(native);
    auto* projector = static_cast<DazazEngine::Projector*>(GetScriptingWrapper(native));
    ::LensFlare* nativeFlare = CreateObject<::LensFlare>();
    Make("Flare")->GetGameObject().AddComponentInternal(nativeFlare);
    auto* flare = static_cast<DazazEngine::LensFlare*>(GetScriptingWrapper(nativeFlare));
    ASSERT_TRUE(projector != nullptr && flare != nullptr);
    // Sets known finite values that differ from Reset's 60 and 100. A refusal that fell back to
    // the reset values, as the engine's own setters do, would then fail the checks at the end.
    projector->set_fieldOfView(40.0f);
    projector->set_farClipPlane(90.0f);
    flare->set_brightness(0.5f);
    flare->set_color(DazazEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Starts after the valid values are set, so that only the refused calls are counted.
    LogCapture log;
    projector->set_fieldOfView(nan);
    projector->set_farClipPlane(std::numeric_limits<float>::infinity());
    flare->set_brightness(nan);
    // One bad component refuses the whole color, and the message prints all four.
    flare->set_color(DazazEngine::Color{nan, 1.0f, 1.0f, 1.0f});
    for (const char* message :
         {"Projector.fieldOfView: nan is not finite", "Projector.farClipPlane: inf is not finite",
          "LensFlare.brightness: nan is not finite", "LensFlare.color: (nan, 1, 1, 1) is not finite"})
        EXPECT_EQ(1, log.CountMessages(message, kLogTypeWarning)) << message;
    EXPECT_FLOAT_EQ(40.0f, projector->get_fieldOfView());
    EXPECT_FLOAT_EQ(90.0f, projector->get_farClipPlane());
    EXPECT_FLOAT_EQ(0.5f, nativeFlare->GetBrightness());
    EXPECT_FLOAT_EQ(1.0f, nativeFlare->GetColor().r);
}
} // namespace projector_tests
