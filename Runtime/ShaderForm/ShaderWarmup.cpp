#include "Runtime/ShaderForm/ShaderWarmup.h"

#include <chrono>
#include <cstring>
#include <set>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/StartupClock.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/core/log/LogMessage.h"

namespace shader_warmup
{
// Position, normal, colour, two texture coordinates and tangent: 60 bytes.
VertexChannelsLayout WarmupLayout()
{
    VertexChannelsLayout layout{};
    layout.channels[0] = VertexChannelInfo{0, 0, 0, 3};
    layout.channels[1] = VertexChannelInfo{0, 12, 0, 3};
    layout.channels[2] = VertexChannelInfo{0, 24, 2, 4};
    layout.channels[3] = VertexChannelInfo{0, 28, 0, 2};
    layout.channels[4] = VertexChannelInfo{0, 36, 0, 2};
    layout.channels[7] = VertexChannelInfo{0, 44, 0, 4};
    return layout;
}

// Begins a frame when none is open and sets an orthographic camera; undone
// by the destructor.
class WarmupScope
{
public:
    WarmupScope() : m_Device(GetGfxDevice())
    {
        if (!m_Device.IsInsideFrame())
        {
            m_Device.BeginFrame();
            m_BeganFrame = true;
            if (!m_Device.IsValidFrameState())
            {
                m_Device.EndFrame();
                m_BeganFrame = false;
                return;
            }
        }
        m_Valid = true;
        m_World = m_Device.GetWorldMatrix();
        m_View = m_Device.GetViewMatrix();
        m_Projection = m_Device.GetProjectionMatrix();
        Matrix4x4f ortho;
        ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Device.SetProjectionMatrix(ortho);
        m_Device.SetViewMatrix(identity);
    }
    ~WarmupScope()
    {
        if (m_Valid)
        {
            m_Device.SetWorldMatrix(m_World);
            m_Device.SetViewMatrix(m_View);
            m_Device.SetProjectionMatrix(m_Projection);
        }
        if (m_BeganFrame)
            m_Device.EndFrame();
    }
    bool IsValid() const { return m_Valid; }

private:
    GfxDevice& m_Device;
    bool m_BeganFrame = false;
    bool m_Valid = false;
    Matrix4x4f m_World, m_View, m_Projection;
};

// Draws the warm-up triangle with the pass applied last.
void DrawWarmupChunk(DynamicVBO& vbo, const DynamicVBOChunk& chunk, int channels)
{
    GfxDevice& device = GetGfxDevice();
    const DynamicDrawRange range = {kWarmupVertexStride, 0, 3, 0, 0};
    vbo.DrawChunk(chunk, UInt32(channels), kWarmupChannelMask, device.GetVertexDeclaration(WarmupLayout()), &range, 1);
}

// Applies the pass under the context's keywords and draws the chunk; false
// when no usable variant was applied.
bool DrawVariant(ShaderForm::Pass& pass, ShaderForm::RuntimeShader& runtime, ShaderPassContext& context, Shader* shader,
                 DynamicVBO& vbo, const DynamicVBOChunk& chunk)
{
    const int channels = pass.ApplyPass(0, runtime.m_DefaultProperties, context, shader, 0, nullptr, nullptr);
    if (channels == -1)
        return false;
    DrawWarmupChunk(vbo, chunk, channels);
    return true;
}
} // namespace shader_warmup

DynamicVBO* PrepareWarmupChunk(DynamicVBOChunk& chunk)
{
    GfxDevice& device = GetGfxDevice();
    if (device.GetRenderer() == kGfxRendererNull)
        return nullptr;
    // Back ends without a dynamic VBO yet warm nothing.
    DynamicVBO* vbo = device.TryGetDynamicVBO();
    if (vbo == nullptr || !vbo->AcquireChunk(kWarmupVertexStride, 3, 0, kPrimitiveTriangles, chunk))
        return nullptr;
    std::memset(chunk.vertexData, 0, kWarmupVertexStride * 3);
    vbo->FinishChunk(chunk, 3, 0);
    return vbo;
}

void Shader::WarmupAllShaders()
{
    if (!IsGfxDeviceActive())
        return;
    shader_warmup::WarmupScope scope;
    if (!scope.IsValid())
        return;
    const double start = GetTimeSinceStartup();
    DynamicVBOChunk chunk;
    DynamicVBO* vbo = PrepareWarmupChunk(chunk);
    if (vbo == nullptr)
        return;
    std::set<const ShaderForm::Pass*> passes;
    std::set<const ShaderForm::Program*> programs;
    int shaderCount = 0;
    int combinations = 0;
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindAllDerivedObjects(Shader::GetClassTypeRecord(), objects, false);
    for (Object* object : objects)
    {
        Shader* shader = static_cast<Shader*>(object);
        ShaderForm::RuntimeShader* runtime = shader->GetRuntimeShader();
        if (runtime == nullptr)
            continue;
        ++shaderCount;
        ShaderPassContext context;
        context.CopyFrom(ShaderPassContext::GetGlobal());
        for (ShaderForm::SubShader* sub : runtime->m_SubShaders)
            for (int p = 0; p < sub->m_ValidPassCount && p < int(sub->m_Passes.size()); ++p)
            {
                ShaderForm::Pass* pass = sub->m_Passes[p];
                if (pass->m_Type != ShaderForm::Pass::kTypeNormal || !passes.insert(pass).second)
                    continue;
                ShaderForm::Program* vertex = pass->m_State.GetProgram(1);
                ShaderForm::Program* fragment = pass->m_State.GetProgram(2);
                ShaderForm::Program* walk = vertex;
                if (fragment != nullptr &&
                    (vertex == nullptr || vertex->GetSubProgramCount() <= fragment->GetSubProgramCount()))
                    walk = fragment;
                if (walk == nullptr || !programs.insert(walk).second)
                    continue;
                for (int v = 0; v < walk->GetSubProgramCount(); ++v)
                {
                    context.keywords = walk->GetKeywordSetAt(v);
                    if (shader_warmup::DrawVariant(*pass, *runtime, context, shader, *vbo, chunk))
                        ++combinations;
                }
            }
    }
    PrintToConsole("Shader warmup: %i shaders %i combinations %.3fs\n", shaderCount, combinations,
                   GetTimeSinceStartup() - start);
}

// The driver generates the code of a draw (its shaders for the target's
// format, the blend, depth and raster states, the textures' formats and
// samplers) at the first draw that uses it, per context. Each loaded
// material's passes a forward camera draws (always and forward base, of the
// sub-shader the forward path takes) are applied here with the material's own
// properties and keywords on the main thread's context, each with a triangle
// of zero area into the bound target: nothing is rasterised, so no pixel
// changes, and the first frame finds the code made. Stops once `seconds`
// passed; the caller puts the device's state objects back.
void PrimeLoadedMaterialDrawStates(double seconds)
{
    // The forward path's sub-shader slot and the light modes its base draws
    // take (the render loops' numbering).
    constexpr int kForwardPath = 2, kLightModeAlways = 0, kLightModeForwardBase = 4;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    if (!IsGfxDeviceActive())
        return;
    shader_warmup::WarmupScope scope;
    if (!scope.IsValid())
        return;
    DynamicVBOChunk chunk;
    DynamicVBO* vbo = PrepareWarmupChunk(chunk);
    if (vbo == nullptr)
        return;
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindAllDerivedObjects(Material::GetClassTypeRecord(), objects, true);
    ShaderPassContext context;
    context.CopyFrom(ShaderPassContext::GetGlobal());
    for (Object* object : objects)
    {
        Material* material = static_cast<Material*>(object);
        Shader* shader = material->GetShader();
        ShaderForm::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr)
            continue;
        const int sub = runtime->m_SubShaderIndexForPath[kForwardPath];
        if (sub < 0 || sub >= runtime->GetSubShaderCount())
            continue;
        const ShaderForm::SubShader& subShader = runtime->GetSubShader(sub);
        for (int p = 0; p < subShader.m_ValidPassCount && p < int(subShader.m_Passes.size()); ++p)
        {
            const ShaderForm::Pass* pass = subShader.m_Passes[size_t(p)];
            const int mode = pass->m_State.m_LightModeIndex;
            if (pass->m_Type != ShaderForm::Pass::kTypeNormal ||
                (mode != kLightModeAlways && mode != kLightModeForwardBase))
                continue;
            if (std::chrono::steady_clock::now() >= deadline)
                return;
            const int channels = material->SetPass(p, context, sub);
            if (channels != -1)
                shader_warmup::DrawWarmupChunk(*vbo, chunk, channels);
        }
    }
}

void ShaderVariantCollection::WarmUp()
{
    if (m_WarmedUp)
        return;
    m_WarmedUp = true;
    if (m_Shaders.empty() || !IsGfxDeviceActive())
        return;
    shader_warmup::WarmupScope scope;
    if (!scope.IsValid())
        return;
    DynamicVBOChunk chunk;
    DynamicVBO* vbo = PrepareWarmupChunk(chunk);
    if (vbo == nullptr)
        return;
    ShaderPassContext context;
    context.CopyFrom(ShaderPassContext::GetGlobal());
    for (const auto& entry : m_Shaders)
    {
        Shader* shader = entry.first;
        ShaderForm::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr)
            continue;
        for (const ShaderVariantRecord& record : entry.second)
        {
            if (record.passKind < 0 || record.passKind > 13)
                continue;
            context.keywords = record.keywords;
            for (ShaderForm::SubShader* sub : runtime->m_SubShaders)
            {
                if (sub->m_LOD > Shader::GetGlobalMaximumLOD())
                    continue;
                for (int p = 0; p < sub->m_ValidPassCount && p < int(sub->m_Passes.size()); ++p)
                {
                    ShaderForm::Pass* pass = sub->m_Passes[p];
                    if (pass->m_State.m_LightModeIndex == record.passKind &&
                        pass->m_Type == ShaderForm::Pass::kTypeNormal)
                        shader_warmup::DrawVariant(*pass, *runtime, context, shader, *vbo, chunk);
                }
            }
        }
    }
}
