/*
 * Provides a graphics device that writes down full-screen draws instead of performing them, and a
 * test fixture built around it. A test makes shaders, materials and render textures through the
 * fixture, starts a blit or filter, and then reads the device's lists of quads, bound textures,
 * targets and clears. The lists keep growing until a test clears them, so a test that draws in a
 * loop empties them between rounds. The fixture installs the managers and capabilities the drawing
 * code looks up, and takes them away again in an order that leaves no deleted object registered or
 * active.
 */
#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CubemapConvolution.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/core/log/LogMessageOnce.h"

// A recording device and a fixture for full-screen drawing: blits, image
// filters and cube-map filtering.
namespace blit_test
{
// What one immediate-mode vertex carried.
struct RecordedVertex
{
    Vector3f position;
    Vector2f texCoordAll;
    std::vector<Vector3f> taps; // unit, u, v
};

// The vertices sent between one ImmediateBegin and its ImmediateEnd; ended stays false if the end
// call never comes.
struct RecordedQuad
{
    int type = -1;
    std::vector<RecordedVertex> vertices;
    bool ended = false;
};

// Records the immediate-mode geometry, the blit sheets and the targets.
class BlitDevice : public shader_form_test::RecordingShaderDevice
{
public:
    void ImmediateBegin(GfxPrimitiveType type, int) override
    {
        quads.push_back(RecordedQuad());
        quads.back().type = type;
    }
    void ImmediateColor(float, float, float, float) override {}
    // Kept until the next call replaces it, so a vertex sent without a new coordinate repeats the
    // previous one, unlike the taps, which are dropped after each vertex.
    void ImmediateTexCoordAll(float x, float y, float) override { pendingAll = Vector2f(x, y); }
    void ImmediateTexCoord(int unit, float x, float y, float) override
    {
        pendingTaps.push_back(Vector3f(float(unit), x, y));
    }
    void ImmediateVertex(float x, float y, float z) override
    {
        // A quad must have been begun, since the vertex goes to the last one. The taps are copied
        // in before the list is cleared, so each vertex holds just those sent since the vertex
        // before it.
        quads.back().vertices.push_back(RecordedVertex{Vector3f(x, y, z), pendingAll, pendingTaps});
        pendingTaps.clear();
    }
    void ImmediateEnd() override { quads.back().ended = true; }
    void SetShaderPropertiesShared(const ShaderPropertySheet* sheet) override
    {
        // Each call adds one entry to mainTextures, levels and depthST alike, so the same index in
        // all three describes the same sheet. A property the sheet lacks is entered as -1, -100 or
        // a vector of -1 rather than skipped, which keeps the lists in step.
        const int offset = sheet->FindTextureOffset(FastPropertyName("_MainTex"));
        mainTextures.push_back(offset < 0 ? -1 : sheet->GetTextureRecordAt(offset)->textureID);
        const int level = sheet->FindFloatOffset(FastPropertyName("_Level"));
        levels.push_back(level < 0 ? -100.0f : *reinterpret_cast<const float*>(sheet->GetValues().data() + level));
        const int st = sheet->FindVectorOffset(FastPropertyName("_CameraDepthTexture_ST"));
        depthST.push_back(st < 0 ? Vector4f(-1, -1, -1, -1)
                                 : Vector4f(reinterpret_cast<const float*>(sheet->GetValues().data() + st)));
    }
    void SetRenderTargetsImpl(const GfxRenderTargetSetup& setup) override
    {
        // Just the first colour surface is noted. The target, mip and face lists grow together, so
        // one index describes one selection.
        activeColor = setup.color[0];
        targets.push_back(setup.color[0].object);
        targetMips.push_back(setup.mipLevel);
        targetFaces.push_back(setup.cubemapFace);
    }
    void Clear(int flags, const float color[4], float, int) override
    {
        clears.push_back(flags);
        // Overwritten by each clear, so it holds the red of the latest one, while clears keeps the
        // flags of them all.
        clearRed = color[0];
    }

    std::vector<RecordedQuad> quads;
    std::vector<SInt32> mainTextures;
    std::vector<Vector4f> depthST;
    std::vector<RenderSurfaceBase*> targets;
    std::vector<int> targetMips;
    std::vector<int> targetFaces;
    std::vector<float> levels;
    std::vector<int> clears;
    float clearRed = 0.0f;
    Vector2f pendingAll;
    std::vector<Vector3f> pendingTaps;
};

class BlitTest : public camera_test::MaterialWorldTest
{
protected:
    // Must return a BlitDevice or a class derived from it, because SetUp casts the device without
    // a check.
    shader_form_test::RecordingShaderDevice* NewDevice() override { return NewWithLabel<BlitDevice>(kMemGfxDevice); }
    void SetUp() override
    {
        MaterialWorldTest::SetUp();
        blit = static_cast<BlitDevice*>(device);
        InitRenderBufferManager();
        mapper = CreateObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        // Capabilities start switched on, including every render texture format; a test of missing
        // support turns its own one off.
        GetGraphicsCaps().imageEffectLevel = 1;
        GetGraphicsCaps().supportsRenderTextureMipmaps = 1;
        GetGraphicsCaps().supportsRenderToCubemap = 1;
        for (int f = 0; f < kRenderTextureFormatCount; ++f)
            GetGraphicsCaps().supportsRenderTextureFormat[f] = 1;
        // Messages logged once are remembered across tests; without this, one already reported by
        // an earlier test would not be counted here.
        ClearLogMessageOnceSet();
    }
    void TearDown() override
    {
        CleanupBlitMaterials();
        CleanupCubemapMaterials();
        // The active target is reset before the textures are deleted, so none of them is still
        // selected when it goes.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        CleanupRenderBufferManager();
        for (RenderTexture* rt : textures)
            Object::Delete(rt);
        SetManagerPtrInContext(kScriptMapper, nullptr);
        Object::Delete(mapper);
        // Set only when the test called AllowHDR. As with the mapper, the context forgets the
        // manager before the object is deleted.
        if (settings != nullptr)
        {
            SetManagerPtrInContext(kGraphicsSettings, nullptr);
            Object::Delete(settings);
        }
        MaterialWorldTest::TearDown();
    }

    // A shader of passCount passes with 2D texture properties of those
    // names, known to the script mapper by its name.
    Shader* MakeNamedShader(const char* name, int passCount, std::initializer_list<const char*> textureProperties)
    {
        std::vector<ShaderForm::SerializedProperty> properties;
        for (const char* textureName : textureProperties)
        {
            ShaderForm::SerializedProperty property;
            property.m_Name = textureName;
            property.m_Type = 4;
            property.m_DefTexture.m_DefaultName = "white";
            property.m_DefTexture.m_TexDim = 2;
            properties.push_back(property);
        }
        Shader* shader = MakeShader(passCount, name, properties);
        mapper->m_Shaders.Add(PPtr<Shader>(shader), name);
        return shader;
    }
    // The name goes to both the shader and the material. Without mainTexture the shader has no
    // "_MainTex" property, which the device records as -1.
    Material* MakeNamedMaterial(const char* materialName, int passCount, bool mainTexture)
    {
        Material* material = MakeMaterial(mainTexture ? MakeNamedShader(materialName, passCount, {"_MainTex"})
                                                      : MakeNamedShader(materialName, passCount, {}));
        material->SetName(materialName);
        return material;
    }
    // Size and format are set before the texture awakes. The fixture keeps the pointer and deletes
    // the texture in TearDown, so tests must not delete it.
    RenderTexture* MakeTexture(int width, int height, int format = 0)
    {
        RenderTexture* rt = CreateObject<RenderTexture>();
        rt->Reset();
        rt->SetWidth(width);
        rt->SetHeight(height);
        rt->SetColorFormat(format);
        rt->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        textures.push_back(rt);
        return rt;
    }
    // With the default flags of 1 the destination is made active before drawing; with 0 the
    // current target stays. Pass -1 draws every pass of the material.
    void BlitWith(Material& material, Texture* source, RenderTexture* destination, int pass, UInt32 flags = 1)
    {
        GraphicsHelper::Blit(ShaderPassContext::GetGlobal(), source, destination, 0, material, pass, flags, -1,
                             Vector2f(1, 1), Vector2f(0, 0));
    }
    // Call it at most once per test: TearDown deletes the one object that settings points to.
    void AllowHDR()
    {
        settings = CreateObject<GraphicsSettings>();
        settings->Reset();
        SetManagerPtrInContext(kGraphicsSettings, settings);
        settings->GetTierSettings(GetGraphicsCaps().activeTier).useHDR = true;
    }

    // The same object as the base fixture's device, seen as its real type.
    BlitDevice* blit = nullptr;
    ScriptMapper* mapper = nullptr;
    GraphicsSettings* settings = nullptr;
    std::vector<RenderTexture*> textures;
};

} // namespace blit_test
