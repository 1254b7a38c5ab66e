/*
 * Provides fixtures that run the render loop without a GPU and record what it draws. A test builds
 * shaders, adds nodes with AddNode or AddCallbackNode, calls Render and compares Draws() with the
 * expected order. LogDraw is a plain function, so it reaches the device and the log through the
 * statics CurrentDevice() and Draws(), which RenderLoopTest sets up for each test.
 * LitRenderLoopTest adds lights: MakeLight creates them, and CullLights must put them in the list
 * before Render for the loop to see them.
 */
#pragma once

// Render nodes over real shaders and materials on a recording device: each
// node's draw callback logs "<node>:<vertex program>" so that tests read the
// draw order and the pass each node was drawn with.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace render_loop_test
{
// Remembers the state the loop sets, so the getters return what was last set and tests can read
// the fields directly.
class LoopDevice : public shader_form_test::RecordingShaderDevice
{
public:
    void SetWireframe(bool wire) override { wireframe = wire; }
    bool GetWireframe() const override { return wireframe; }
    int GetAsyncCommandJobCount() override { return jobCount; }
    int GetMinItemsPerAsyncJob() override { return minItemsPerJob; }
    // Setting a rect also turns the scissor on. DisableScissor leaves the rect as it was, so the
    // last one can still be read afterwards.
    void SetScissorRect(const GfxRect& rect) override
    {
        scissor = rect;
        scissorOn = true;
    }
    void DisableScissor() override { scissorOn = false; }
    // The vertex program of each immediate-mode draw (full-screen quads).
    void ImmediateEnd() override
    {
        // The name is taken before the base class ends the draw, while the program that drew it is
        // bound.
        immediatePrograms.push_back(BoundText(1));
        RecordingShaderDevice::ImmediateEnd();
    }
    bool IsScissorEnabled() const override { return scissorOn; }
    GfxRect GetScissorRect() const override { return scissor; }
    // Keeps the first texture a fragment program that declares only
    // textures was given: its values are the end of the (empty) value list,
    // the texture count and the bindings.
    void SetShadersThreadable(GpuProgram* const programs[6], const GpuProgramParameters* const params[6],
                              const UInt8* const values[6]) override
    {
        RecordingShaderDevice::SetShadersThreadable(programs, params, values);
        // Reset on each call, so that a draw without such a texture doesn't show the one from the
        // draw before.
        fragmentTexture = -1;
        const GpuProgramParameters* fragment = params[2];
        // The fixed offsets below hold only if the program has no plain values and no constant
        // buffers; any other program leaves fragmentTexture at -1.
        if (fragment == nullptr || values[2] == nullptr || !fragment->GetValueParams().empty() ||
            !fragment->GetConstantBuffers().empty() || fragment->GetTextureParams().empty())
            return;
        UInt32 count = 0;
        // The texture count lies at byte 4 and the first binding at byte 8. memcpy is used because
        // a byte pointer promises no alignment.
        std::memcpy(&count, values[2] + 4, 4);
        if (count == 0)
            return;
        ShaderForm::TextureBinding binding;
        std::memcpy(&binding, values[2] + 8, sizeof(binding));
        fragmentTexture = binding.textureID;
    }

    // -1 means that the last programs set had no texture that could be read this way.
    SInt32 fragmentTexture = -1;
    GfxRect scissor;
    bool scissorOn = false;
    bool wireframe = false;
    std::vector<std::string> immediatePrograms;
    // Reported to the loop as the number of async jobs and the fewest items per job. Tests change
    // them before Render to influence how the work is split.
    int jobCount = 1;
    int minItemsPerJob = 128;
};

// A static inside an inline function is one object for the whole program, so test files that
// include this header share the log. SetUp clears it.
inline std::vector<std::string>& Draws()
{
    static std::vector<std::string> draws;
    return draws;
}

// Returns a reference so that the fixture can assign it. It is null outside a running test, and
// then BoundProgram must not be called.
inline LoopDevice*& CurrentDevice()
{
    static LoopDevice* device = nullptr;
    return device;
}

// The code of the bound vertex program without its " vs" suffix.
inline std::string BoundProgram()
{
    std::string text = CurrentDevice()->BoundText(1);
    // "Base vs" becomes "Base". A text that is no longer than the suffix, or doesn't end in it, is
    // returned whole.
    if (text.size() > 3 && text.compare(text.size() - 3, 3, " vs") == 0)
        text.resize(text.size() - 3);
    return text;
}

// The program is read during the callback, so the entry shows the pass bound at that moment. Node
// 2 drawn with "Base" logs "2:Base".
inline void LogDraw(const RenderNodeQueue&, int nodeIndex, int, const void*)
{
    Draws().push_back(std::to_string(nodeIndex) + ":" + BoundProgram());
}

// A pass whose programs are named code, with a light mode (null: none).
inline ShaderForm::SerializedPass Pass(const std::string& code, const char* lightMode = nullptr)
{
    return shader_form_test::NormalPass(code, code, lightMode);
}

// Tags are written only for the arguments given; a null leaves the tag out of the subshader.
inline ShaderForm::SerializedSubShader SubShader(std::vector<ShaderForm::SerializedPass> passes,
                                                 const char* renderType = nullptr, const char* queue = nullptr)
{
    ShaderForm::SerializedSubShader sub = shader_form_test::SubShaderOf(std::move(passes));
    if (renderType != nullptr)
        sub.m_Tags.tags[kShaderTagRenderType] = GetShaderTagID(renderType);
    if (queue != nullptr)
        sub.m_Tags.tags[kShaderTagQueue] = GetShaderTagID(queue);
    return sub;
}

class RenderLoopTest : public camera_test::MaterialWorldTest
{
protected:
    void SetUp() override
    {
        camera_test::MaterialWorldTest::SetUp();
        // The cast holds because NewDevice below makes the device a LoopDevice. A derived test
        // that overrides NewDevice must still return one.
        CurrentDevice() = static_cast<LoopDevice*>(device);
        Draws().clear();
        InstallRenderLoopModule();
        camera = CreateObject<Camera>();
        camera->Reset();
        scene = new SharedRendererScene();
    }
    void TearDown() override
    {
        scene->renderNodes.Cleanup();
        ThreadSharedObject::Release(scene);
        // The loop was created for the camera, so it is deleted before the camera.
        if (renderLoop != nullptr)
            DeleteRenderLoop(renderLoop);
        Object::Delete(camera);
        UninstallRenderLoopModule();
        GetCameraRenderSteps() = CameraRenderSteps();
        CurrentDevice() = nullptr;
        camera_test::MaterialWorldTest::TearDown();
    }
    shader_form_test::RecordingShaderDevice* NewDevice() override { return NewWithLabel<LoopDevice>(kMemGfxDevice); }
    LoopDevice& Device() { return *static_cast<LoopDevice*>(device); }

    // The shader is also added to the fixture's shaders list, so a test uses the returned pointer
    // without deleting it.
    Shader* MakeShaderOf(const char* name, std::vector<ShaderForm::SerializedSubShader> subShaders)
    {
        ShaderForm::SerializedShader form;
        form.m_Name = name;
        form.m_SubShaders = std::move(subShaders);
        Shader* shader = shader_form_test::NewParsedShader(form);
        shaders.push_back(shader);
        return shader;
    }
    // A shader of one "ALWAYS" pass whose program is named code.
    Shader* Unlit(const char* code) { return MakeShaderOf(code, {SubShader({Pass(code)})}); }

    // Appends a renderer node at world position with one slot per material
    // (queue -1: the shader's).
    int AddNode(const Vector3f& position, std::vector<Material*> slots, std::vector<int> queues = {})
    {
        RenderNodeQueue& queue = scene->renderNodes;
        const int index = queue.nodeCount;
        queue.Resize(index + 1);
        // Taken after Resize, because growing the queue may move its nodes. For the same reason a
        // test shouldn't keep a node reference across another AddNode.
        RenderNode& node = queue.nodes[index];
        node.worldMatrix.SetTranslate(position);
        node.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        node.drawCallback = &LogDraw;
        node.materialCount = int(slots.size());
        RenderNodeScratch scratch(queue);
        // At least one slot is allocated, so a node without materials still avoids a request for
        // zero bytes.
        node.materials = static_cast<RenderNodeMaterial*>(
            scratch.Allocate(sizeof(RenderNodeMaterial) * std::max<size_t>(1, slots.size())));
        // queues may be shorter than slots: two materials with queues {3000} get 3000 and -1.
        for (size_t i = 0; i < slots.size(); ++i)
            node.materials[i] =
                RenderNodeMaterial{slots[i]->AcquireSharedDataSnapshot(), i < queues.size() ? queues[i] : -1};
        // Callback nodes are not counted as renderers. With two renderers and one callback queued,
        // the next node has index 3 and the count becomes 4 - 1 = 3.
        queue.rendererNodeCount = index + 1 - queue.customDrawNodeCount;
        return index;
    }
    // Appends a callback node of a render queue; its callback logs "cb<queue>".
    void AddCallbackNode(int renderQueue, RenderNodeDrawCallback callback)
    {
        RenderNodeQueue& queue = scene->renderNodes;
        const int index = queue.nodeCount;
        queue.Resize(index + 1);
        queue.nodes[index].kind = RenderNode::kCustomDrawNode;
        // For a callback node the layer field carries the render queue.
        queue.nodes[index].layer = renderQueue;
        queue.nodes[index].drawCallback = callback;
        ++queue.customDrawNodeCount;
    }

    // One camera render: context, DoRenderLoop, release.
    void Render(Shader* replacement = nullptr, const char* tag = nullptr, int renderingPath = 1)
    {
        // Created at the first render and kept, so later renders in a test reuse the same loop.
        // The cull results and the context are new each time.
        if (renderLoop == nullptr)
            renderLoop = CreateRenderLoop(*camera);
        CullResults results;
        results.replacementShader = replacement;
        // Without a tag name the replacement tag is 0.
        results.replacementTag = tag != nullptr ? GetShaderTagID(tag) : 0;
        results.renderingPath = renderingPath;
        CreateRenderLoopContext(*camera, *scene, *renderLoop);
        DoRenderLoop(*renderLoop, renderingPath, results, camera->GetShadowMapCache());
        ReleaseRenderLoopContext(*renderLoop);
    }

    Camera* camera = nullptr;
    SharedRendererScene* scene = nullptr;
    RenderLoop* renderLoop = nullptr;
};
} // namespace render_loop_test

#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"

namespace render_loop_test
{
// The light source is a lambda without captures, so it finds the current test's list through this
// static.
inline const CameraLightList*& CurrentLights()
{
    static const CameraLightList* lights = nullptr;
    return lights;
}

// A render loop test whose culls find the lights of list.
class LitRenderLoopTest : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        // A loop without a main light keeps the light keywords the last
        // light set: each test starts without any.
        savedKeywords = ShaderPassContext::GetGlobal().keywords;
        ShaderPassContext::GetGlobal().keywords = ShaderKeywordSet();
        CurrentLights() = &list;
        // The list is looked up at each cull, so CullLights may be called again between two
        // renders.
        SetForwardLightSource([](const CullResults&) { return CurrentLights(); });
    }
    void TearDown() override
    {
        ShaderPassContext::GetGlobal().keywords = savedKeywords;
        // The source and the pointer are removed before the list is cleared and the lights are
        // released, so nothing can look up lights that are going away.
        SetForwardLightSource(nullptr);
        CurrentLights() = nullptr;
        list.Clear();
        for (SharedLightData* light : lights)
            ThreadSharedObject::Release(light, light->m_Label);
        RenderLoopTest::TearDown();
    }

    // forward: the direction a directional light shines along.
    SharedLightData* MakeLight(int type, const Vector3f& position, const ColorRGBA& color,
                               const Vector3f& forward = Vector3f(0, 0, 1), float range = 10.0f)
    {
        SharedLightData* light = NewWithLabel<SharedLightData>(kMemRenderer, kMemRenderer);
        light->m_Type = type;
        light->m_Range = range;
        light->m_Color = color;
        light->m_CullingMask = 0xFFFFFFFFu;
        Matrix4x4f m;
        m.SetIdentity();
        const Vector3f z = Normalize(forward);
        // An up vector nearly parallel to z would make the cross product almost zero. For forward
        // (0, -1, 0) up is therefore the x axis, which gives x = (0, 0, -1) and y = (1, 0, 0).
        const Vector3f up = std::fabs(z.y) > 0.9f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
        const Vector3f x = Normalize(Cross(up, z));
        const Vector3f y = Cross(z, x);
        for (int r = 0; r < 3; ++r)
        {
            // The columns hold the three axes and then the position, which CullLights reads back
            // with GetPosition.
            m.Get(r, 0) = x[r];
            m.Get(r, 1) = y[r];
            m.Get(r, 2) = z[r];
            m.Get(r, 3) = position[r];
        }
        light->m_LocalToWorld = m;
        Matrix4x4f::Invert(m, light->m_WorldToLocal);
        // Comes after the matrices, range and colour, from which the derived data is filled.
        light->Precalc();
        light->FillShadingData();
        lights.push_back(light);
        return light;
    }
    // Directional lights first (the first is the main light), then the
    // visible point lights, as light culling orders them.
    void CullLights(std::vector<SharedLightData*> directional, std::vector<SharedLightData*> points)
    {
        // Each call replaces the earlier set of lights instead of adding to it.
        list.Clear();
        AddDirectionalLights(directional.data(), int(directional.size()), list);
        for (SharedLightData* light : points)
        {
            CameraLightRecord record;
            const Vector3f p = light->m_LocalToWorld.GetPosition();
            // A fixed screen rect, a quarter in from each side, stands for the light's area
            // whatever its position. The second rect stays at its default.
            const Rectf rects[2] = {Rectf(0.25f, 0.25f, 0.5f, 0.5f), Rectf()};
            LightCullParameters params;
            LightCullCameraInputs inputs;
            FillLightCullParameters(inputs, params);
            FillLocalLightRecord(params, inputs, *light, Sphere(p, light->m_Range), rects, false, true, record, 1.0f);
            list.AddRetained(record);
            // The count is raised by hand with each record added, so the two must stay together.
            ++list.visiblePointCount;
        }
    }

    // Holds the fixture's reference to each light made, released in TearDown with the label stored
    // in the light.
    std::vector<SharedLightData*> lights;
    CameraLightList list;
    // The global keywords from before the test, put back in TearDown so that other tests aren't
    // affected.
    ShaderKeywordSet savedKeywords;
};
} // namespace render_loop_test
