/*
 * Checks camera culling against small meshes placed around the planes of one camera's frustum.
 * Renderers that should be found have their instance ids collected, while those placed outside are
 * left unrecorded. After one Cull, the ids gathered from its lists must equal the collected ones,
 * so a missing, extra or repeated renderer fails the test.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"

namespace renderer_culling_tests
{
using renderer_test::RendererWorldTest;
using renderer_test::VisibilityProbe;

class RendererCullingTest : public RendererWorldTest
{
protected:
    // The instance ids of the renderers a cull found.
    static std::vector<InstanceID> VisibleIDs(const CullResults& results)
    {
        // A visible entry is an index into the nodes of the same list, so both lookups must use
        // one list number.
        std::vector<InstanceID> ids;
        for (int list = 0; list < kCullingListCount; ++list)
            for (int k = 0; k < results.visible.visibleCount[list]; ++k)
                ids.push_back(results.sceneInput.lists[list]
                                  .nodes[results.visible.visible[list][k]]
                                  .renderer->GetRendererInstanceID());
        // The expected ids are sorted too, so neither list order nor cull order matters to the
        // comparison.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(RendererCullingTest, ACameraCullsExactlyTheMeshRenderersInsideItsFrustum)
{
    GameObject* cameraObject = scene_test::MakeGameObject("Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    cameraObject->AddComponentInternal(camera);
    camera->SetAspect(1.0f);

    // The quad mesh spans x -1..1, y -1..1, z 0..0.5 around its object.
    Mesh* mesh = MakeMesh();
    // Half the view height at depth 10 for a half angle of 30 degrees, about 5.77. With aspect 1
    // it is also the half width, so a mesh centred at x = half straddles the side plane and still
    // counts as inside.
    const float half = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    std::vector<InstanceID> inside;
    for (const Vector3f& p : {Vector3f(0, 0, 10), Vector3f(half, 0, 10), Vector3f(0, -half, 10), Vector3f(0, 0, 999.8f),
                              Vector3f(0, 0, 0.5f)})
    {
        MeshRenderer* renderer = MakeRenderer("In", mesh);
        renderer->GetGameObject().GetTransform()->SetPosition(p);
        inside.push_back(renderer->GetInstanceID());
    }
    // Just outside the left, right, bottom, top, near and far planes (the side
    // planes widen over the mesh's depth of 0.5).
    for (const Vector3f& p :
         {Vector3f(-half - 1.5f, 0, 10), Vector3f(half + 1.5f, 0, 10), Vector3f(0, -half - 1.5f, 10),
          Vector3f(0, half + 1.5f, 10), Vector3f(0, 0, -0.3f), Vector3f(0, 0, 1000.1f)})
        MakeRenderer("Out", mesh)->GetGameObject().GetTransform()->SetPosition(p);
    // Renderers moved after the frame's update are refreshed by the cull.
    MeshRenderer* probed = MakeRenderer("Probed", mesh, true);
    probed->GetGameObject().QueryComponent<VisibilityProbe>()->wantsWillRenderObject = true;
    // Setting the probe's field only changes the mask it would return; the object has to gather
    // its mask again before the cull can list this renderer in willRenderObject.
    probed->GetGameObject().UpdateMessageMask();
    probed->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 1, 20));
    inside.push_back(probed->GetInstanceID());
    std::sort(inside.begin(), inside.end());

    CullResults results;
    camera->Cull(results, 0);
    ASSERT_TRUE(results.isValid);
    EXPECT_EQ(inside, VisibleIDs(results));
    ASSERT_EQ(1u, results.willRenderObject.size());
    EXPECT_EQ(probed->GetInstanceID(), results.willRenderObject[0]->GetRendererInstanceID());
}
} // namespace renderer_culling_tests
