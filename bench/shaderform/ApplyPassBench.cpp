// Applying a warmed pass (cached variants and state objects) against the
// same device calls made directly; the ratio of the two is the cost of the
// shader runtime on the draw path.
#include <benchmark/benchmark.h>

#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace apply_pass_bench
{
// World is built once, on the first GetWorld() call, and holds the fake device, pass, material and
// context that both benchmarks use. Variant() makes the stored subprograms that the pass is
// created from. The direct benchmark applies the pass once, untimed, to learn which subprograms it
// chooses, then prepares their values and sets shaders and states on the device itself.
ShaderForm::SerializedSubProgram Variant(std::initializer_list<const char*> keywords)
{
    ShaderForm::SerializedSubProgram sub;
    sub.m_GpuProgramType = 4;
    for (const char* k : keywords)
        sub.m_KeywordSet.Enable(GetShaderKeywordIndex(k));
    ShaderForm::VectorParameter color;
    color.m_Name = "_Color";
    color.m_Dim = 4;
    sub.m_VectorParams.push_back(color);
    sub.m_Channels.Bind(0, 12);
    return sub;
}

struct World
{
    World()
    {
        // Names, keywords and tags are registered first, because Variant() and the property names
        // used below look themselves up in those tables.
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        device = NewWithLabel<FakeGfxDevice>(kMemGfxDevice);
        SetRealGfxDevice(device);
        SetGfxDevice(device);
        ShaderForm::SerializedPass record;
        // Bits 1 and 2 (mask value 6) stand for the two program kinds that the loop below fills;
        // the mask and the loop's range have to agree.
        record.m_ProgramMask = (1u << 1) | (1u << 2);
        for (int kind = 1; kind <= 2; ++kind)
            for (auto keywords : {std::initializer_list<const char*>{}, {"FOG"}, {"FOG", "SHADOWS_SCREEN"}})
                record.m_Programs[kind].m_SubPrograms.push_back(Variant(keywords));
        pass = ShaderForm::Pass::CreateFromSerialized(record, nullptr);
        material = new ShaderPropertySheet(kMemShader);
        material->SetVector(FastPropertyName("_Color"), Vector4f(1, 0, 0, 1));
        // Keywords are enabled on a copy, so the global context keeps its own set. FOG alone
        // equals the keyword set of the second variant of each kind.
        context.CopyFrom(ShaderPassContext::GetGlobal());
        context.keywords.Enable(GetShaderKeywordIndex("FOG"));
        pass->ApplyPass(0, material, context, nullptr, 0, nullptr, nullptr); // warm
    }
    ~World()
    {
        // The pass and the material go before the device, since the pass holds programs and state
        // objects obtained through it.
        pass->Release();
        ThreadSharedObject::Release(material);
        ShaderPassContext::DestroyGlobal();
        DestroyGfxDevice();
    }
    FakeGfxDevice* device;
    ShaderForm::Pass* pass;
    ShaderPropertySheet* material;
    ShaderPassContext context;
};

World& GetWorld()
{
    static World world;
    return world;
}

void ApplyWarmedPass(benchmark::State& state)
{
    World& w = GetWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(w.pass->ApplyPass(0, w.material, w.context, nullptr, 0, nullptr, nullptr));
}
BENCHMARK(ApplyWarmedPass);

void SameDeviceCallsDirectly(benchmark::State& state)
{
    World& w = GetWorld();
    // Slots for which the pass chooses no subprogram stay null, and the loops below skip them.
    ShaderForm::SubProgram* chosen[6] = {};
    w.pass->ApplyPass(0, w.material, w.context, nullptr, 0, nullptr, chosen);
    GpuProgram* programs[6] = {};
    const GpuProgramParameters* params[6] = {};
    dynamic_array<UInt8> values[6];
    const UInt8* prepared[6] = {};
    for (int k = 0; k < 6; ++k)
        if (chosen[k] != nullptr)
        {
            programs[k] = chosen[k]->GetGpuProgram();
            params[k] = &chosen[k]->GetParameters();
            PrepareValues(*params[k], w.material, w.context.properties, values[k], nullptr);
            // These are raw pointers into the value arrays, taken after the first fill. The timed
            // loop refills the same arrays for the same parameters without fetching the pointers
            // again, so it relies on their storage staying in place.
            prepared[k] = values[k].data();
        }
    // Taken after the apply above, so the state objects exist, and held by reference so that the
    // timed loop does no lookup for them.
    const ShaderForm::DeviceStateSet& states = w.pass->m_State.GetStateObjectsAt(0);
    // Through the interface, with the values prepared for each draw, as a
    // caller that knew the variants and state objects would do it.
    GfxThreadableDevice& device = *w.device;
    for (auto _ : state)
    {
        device.AddBatchingStats();
        for (int k = 0; k < 6; ++k)
            if (params[k] != nullptr)
                PrepareValues(*params[k], w.material, w.context.properties, values[k], nullptr);
        device.SetShadersThreadable(programs, params, prepared);
        device.SetBlendState(states.blend);
        device.SetDepthState(states.depth);
        device.SetRasterState(states.raster);
        device.SetStencilState(states.stencil, 0);
        // Makes the compiler treat memory as observed, so the prepared values must really be
        // written in each iteration.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(SameDeviceCallsDirectly);
} // namespace apply_pass_bench
