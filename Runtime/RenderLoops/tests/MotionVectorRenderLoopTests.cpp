// The motion-vector loop after the opaque objects: which objects draw their
// motion, with which material, in which order, and when the texture is
// published.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/RenderLoops/MotionVectorRenderLoop.h"
#include "Runtime/RenderLoops/tests/RenderLoopTestSupport.h"

namespace motion_vector_render_loop_tests
{
using render_loop_test::BoundProgram;
using render_loop_test::Draws;
using render_loop_test::Pass;
using render_loop_test::SubShader;

class MotionVectorLoopTest : public render_loop_test::RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        savedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderBufferSize = 4096;
        caps.npotRenderTextureSupport = 2;
        for (int f = 0; f < kRenderTextureFormatCount; ++f)
            caps.supportsRenderTextureFormat[f] = 1;
        // The texture takes the camera's pixel size.
        GetCameraHostServices().screenWidth = [] { return 64; };
        GetCameraHostServices().screenHeight = [] { return 32; };
        settings = CreateObject<GraphicsSettings>();
        settings->Reset();
        SetManagerPtrInContext(kGraphicsSettings, settings);
        settings->GetBuiltinShaderSetting(GraphicsSettings::kMotionVectors).m_Shader =
            MakeShaderOf("mv", {SubShader({Pass("mv-0"), Pass("mv-camera-shared-depth"), Pass("mv-camera"),
                                           Pass("mv-object", "MotionVectors")})});
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        CleanupRenderBufferManager();
        SetManagerPtrInContext(kGraphicsSettings, nullptr);
        Object::Delete(settings);
        GetGraphicsCaps() = savedCaps;
        GetCameraHostServices() = CameraHostServices();
        RenderLoopTest::TearDown();
    }

    // A node whose renderer asks for motion vectors by mode (0 camera only,
    // 1 per object, 2 no motion forced), moved since the last frame or not.
    int AddMoving(Material* material, UInt32 mode, bool moved, int queue = -1)
    {
        const int index = AddNode(Vector3f(0, 0, 5), {material}, {queue});
        RenderNode& node = scene->renderNodes.nodes[index];
        node.rendererFlags |= mode << RenderNode::kMotionVectorShift;
        node.previousWorldMatrix = node.worldMatrix;
        if (moved)
            node.previousWorldMatrix.SetTranslate(Vector3f(0.5f, 0, 5));
        return index;
    }

    // The draws after the opaque pass's, which draw with program "a" or
    // "own" or "t".
    static std::vector<std::string> MotionDraws()
    {
        std::vector<std::string> out;
        for (const std::string& d : Draws())
            if (d.find("mv") != std::string::npos || d.find("own-motion") != std::string::npos)
                out.push_back(d);
        return out;
    }
    static bool TexturePublished()
    {
        const ShaderPropertySheet* global = ShaderPassContext::GetGlobal().properties;
        return global != nullptr && global->FindTextureOffset(FastPropertyName("_CameraMotionVectorsTexture")) >= 0;
    }

    GraphicsCaps savedCaps;
    GraphicsSettings* settings = nullptr;
};

// Static objects without a pass of their own draw only when no motion is
// forced; moved ones draw with the loop's material; an own pass draws with
// the object's material; camera-only and transparent objects never draw.
TEST_F(MotionVectorLoopTest, ObjectsThatMovedOrAskForItDrawTheirMotion)
{
    Material* plain = MakeMaterial(Unlit("a"));
    Material* own = MakeMaterial(MakeShaderOf("own", {SubShader({Pass("own"), Pass("own-motion", "MotionVectors")})}));
    AddMoving(plain, 1, false);
    AddMoving(plain, 2, false);
    AddMoving(plain, 1, true);
    AddMoving(plain, 0, true);
    AddMoving(own, 1, false);
    AddMoving(MakeMaterial(Unlit("t")), 1, true, 3000);

    camera->SetDepthTextureMode(Camera::kDepthTexDepthBit);
    Draws().clear();
    Render();
    EXPECT_TRUE(MotionDraws().empty());
    EXPECT_FALSE(TexturePublished());

    camera->SetDepthTextureMode(Camera::kDepthTexDepthBit | Camera::kDepthTexMotionVectorsBit);
    Draws().clear();
    Render();
    EXPECT_EQ((std::vector<std::string>{"1:mv-object", "2:mv-object", "4:own-motion"}), MotionDraws());
    EXPECT_TRUE(TexturePublished());
}

// An object that keeps its last positions (flag bit 9, what a skinned
// renderer with skinned motion vectors sets) draws its motion through its
// variant callback, which binds those positions; the others through their
// plain draw.
void LogVariantDraw(const RenderNodeQueue&, int nodeIndex, int, const void*)
{
    Draws().push_back(std::to_string(nodeIndex) + ":variant:" + BoundProgram());
}

TEST_F(MotionVectorLoopTest, AnObjectWithItsLastPositionsDrawsItsMotionThroughItsVariant)
{
    Material* plain = MakeMaterial(Unlit("a"));
    const int kept = AddMoving(plain, 1, true);
    const int moved = AddMoving(plain, 1, true);
    for (const int index : {kept, moved})
        scene->renderNodes.nodes[index].drawCallbackVariant = &LogVariantDraw;
    scene->renderNodes.nodes[kept].rendererFlags |= 1u << 9;
    camera->SetDepthTextureMode(Camera::kDepthTexDepthBit | Camera::kDepthTexMotionVectorsBit);
    Draws().clear();
    Render();
    const std::vector<std::string> draws = MotionDraws();
    EXPECT_EQ(1, std::count(draws.begin(), draws.end(), std::to_string(kept) + ":variant:mv-object"));
    EXPECT_EQ(1, std::count(draws.begin(), draws.end(), std::to_string(moved) + ":mv-object"));
    EXPECT_EQ(2u, draws.size());
}

// The loop's own material goes with the object world (as when a world is torn
// down and another starts): the next render makes a new one and draws with it.
TEST_F(MotionVectorLoopTest, AMaterialTheWorldDeletedIsMadeAgain)
{
    AddMoving(MakeMaterial(Unlit("a")), 1, true);
    camera->SetDepthTextureMode(Camera::kDepthTexDepthBit | Camera::kDepthTexMotionVectorsBit);
    Shader* motion = settings->GetBuiltinShaderSetting(GraphicsSettings::kMotionVectors).m_Shader;
    for (int world = 0; world < 2; ++world)
    {
        SCOPED_TRACE(world);
        Draws().clear();
        Render();
        EXPECT_EQ((std::vector<std::string>{"0:mv-object"}), MotionDraws());
        dynamic_array<Object*> found(kMemTempAlloc);
        Object::FindAllDerivedObjects(TypeOf<Material>(), found, false);
        int deleted = 0;
        for (Object* object : found)
            if (object->GetHideFlags() == 61 && static_cast<Material*>(object)->GetShader() == motion)
            {
                Object::Delete(object);
                ++deleted;
            }
        EXPECT_EQ(1, deleted);
    }
}

// Draws that tie on everything else go by canvas order, higher first, then
// by list order.
TEST_F(MotionVectorLoopTest, TiesGoByCanvasOrderThenListOrder)
{
    Material* plain = MakeMaterial(Unlit("a"));
    const int canvasOrders[] = {1, 5, 5, 3};
    for (int order : canvasOrders)
    {
        const int index = AddMoving(plain, 1, true);
        scene->renderNodes.nodes[index].reserved2 = UInt16(order);
    }
    camera->SetDepthTextureMode(Camera::kDepthTexDepthBit | Camera::kDepthTexMotionVectorsBit);
    Draws().clear();
    Render();
    EXPECT_EQ((std::vector<std::string>{"1:mv-object", "2:mv-object", "3:mv-object", "0:mv-object"}), MotionDraws());
}

// Over a single-sampled target texture the motion vectors test against the
// target's depth (camera pass 1); without one, or over a multisampled one,
// the texture has a depth buffer of its own (camera pass 2).
TEST_F(MotionVectorLoopTest, ASingleSampledTargetLendsItsDepth)
{
    AddMoving(MakeMaterial(Unlit("a")), 1, true);
    camera->SetDepthTextureMode(Camera::kDepthTexDepthBit | Camera::kDepthTexMotionVectorsBit);
    const struct
    {
        bool target;
        int antiAliasing;
        bool sharesDepth;
    } cases[] = {{true, 1, true}, {true, 4, false}, {false, 1, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.antiAliasing);
        RenderTexture* rt = nullptr;
        if (c.target)
        {
            rt = CreateObject<RenderTexture>();
            rt->Reset();
            rt->SetWidth(64);
            rt->SetHeight(32);
            rt->SetDepthFormat(2);
            rt->SetAntiAliasing(c.antiAliasing);
            rt->AwakeAfterLoad(kInstantiateAwakeFromLoad);
            ASSERT_TRUE(rt->Create());
        }
        camera->SetCurrentTargetTexture(rt);
        Device().immediatePrograms.clear();
        Render();
        const ShaderPropertySheet& global = *ShaderPassContext::GetGlobal().properties;
        const int offset = global.FindTextureOffset(FastPropertyName("_CameraMotionVectorsTexture"));
        ASSERT_GE(offset, 0);
        RenderTexture* motion =
            dynamic_cast<RenderTexture*>(TextureIdMap::Find(TextureID(global.GetTextureRecordAt(offset)->textureID)));
        ASSERT_NE(nullptr, motion);
        EXPECT_EQ(c.sharesDepth, motion->GetDepthFormat() == 0);
        EXPECT_EQ((std::vector<std::string>{c.sharesDepth ? "mv-camera-shared-depth vs" : "mv-camera vs"}),
                  Device().immediatePrograms);
        camera->SetCurrentTargetTexture(nullptr);
        if (rt != nullptr)
            Object::Delete(rt);
    }
}

// A device that cannot render the texture's format gets no motion vectors.
TEST_F(MotionVectorLoopTest, WithoutTheTextureFormatNothingIsDrawn)
{
    AddMoving(MakeMaterial(Unlit("a")), 1, true);
    camera->SetDepthTextureMode(Camera::kDepthTexDepthBit | Camera::kDepthTexMotionVectorsBit);
    GetGraphicsCaps().supportsRenderTextureFormat[13] = 0;
    EXPECT_FALSE(MotionVectorsSupported());
    Draws().clear();
    Render();
    EXPECT_TRUE(MotionDraws().empty());
}
} // namespace motion_vector_render_loop_tests
