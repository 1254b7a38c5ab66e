// A float set by id through the managed material against the same set on an
// engine property sheet, in the same run so the results read as a ratio.
//   ./build/bench/bench_graphicsbindings --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "managed/engine/Material.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/String.h"

namespace MaterialSetFloatBenchDetail
{
// Times setting one float property by id at three depths: the managed material, the engine
// material behind it, and a bare ShaderPropertySheet. The benchmarks share a World, built once on
// first use, whose constructor starts the scripting runtime, registers the engine classes,
// installs a recording device and makes the material. BenchAssemblyManager presents the engine
// assembly as the only one, at index 0, and answers null for other indices.
class BenchAssemblyManager : public ScriptingManager
{
public:
    int GetAssemblyCount() const override { return 1; }
    ScriptingImagePtr GetAssemblyImage(int index) const override
    {
        return index == 0 ? ro2ded::OpenAssembly("DazazEngine.dll") : nullptr;
    }
};

// The runtime, the engine assembly, a recording device and one material on a
// shader that declares the property, made once.
struct World
{
    DazazEngine::Material* managed = nullptr;
    int32_t id = -1;

    // The steps depend on each other: the runtime and class registry come up first, then the
    // device, then the shader and the material made from it.
    World()
    {
        GetInitCleanupRegistry().RunInitializers();
        const char* argv[] = {"bench_graphicsbindings"};
        InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
        ro2ded::OpenAssembly("DazazEngine.dll");
        InitializeObjectCore();
        TypeRegistry& registry = *GetTypeRegistry();
        RegisterAllClasses(registry);
        // The indices are built over the registered classes, so registration has to come first;
        // the message handler then receives the same registry.
        registry.BuildTypeIndices();
        GetMessageHandler().Initialize(&registry, Object::GetClassTypeRecord());
        registry.InitializeAllClasses();
        GetMessageHandler().ResolveCallbacks();
        // Installed before the next line, which fetches the manager again through
        // GetScriptingManager.
        SetScriptingManager(new BenchAssemblyManager());
        GetScriptingManager()->RebuildNativeTypeTables();
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        shader_form_test::SetTestCaps();
        GfxDevice* device = NewWithLabel<shader_form_test::RecordingShaderDevice>(kMemGfxDevice);
        // One recording device fills both roles, the real device and the current one.
        SetRealGfxDevice(device);
        SetGfxDevice(device);
        ShaderForm::InitializeGlobals();
        ShaderForm::SerializedShader form;
        form.m_Name = "Bench/Lit";
        // The shader declares just this property and has a single subshader with one pass.
        ShaderForm::SerializedProperty gloss;
        gloss.m_Name = "_Glossiness";
        gloss.m_Type = 2;
        form.m_PropInfo.m_Props = {gloss};
        form.m_SubShaders = {shader_form_test::SubShaderOf({shader_form_test::NormalPass("A")})};
        Shader* shader = shader_form_test::NewParsedShader(form);
        managed = static_cast<DazazEngine::Material*>(GetScriptingWrapper(Material::CreateMaterial(shader, 0)));
        // The managed lookup returns the same index that the engine benchmarks put into
        // FastPropertyName, so all three set the same property.
        id = DazazEngine::Shader::PropertyToID(System::String::New("_Glossiness"));
    }
};

// The benchmarks call this before their timed loops, so the setup isn't measured, whichever of
// them runs first.
World& GetWorld()
{
    static World world;
    return world;
}

// Lets code that has only a forward declaration of World reach the material.
DazazEngine::Material* GetWorldMaterial()
{
    return GetWorld().managed;
}

void ManagedMaterialSetFloat(benchmark::State& state)
{
    World& world = GetWorld();
    float value = 0.0f;
    for (auto _ : state)
    {
        world.managed->MaterialSetFloat(world.id, value);
        value += 1.0f;
    }
    // Reading the value back after the loop gives the sets a visible result.
    benchmark::DoNotOptimize(world.managed->MaterialGetFloat(world.id));
}
BENCHMARK(ManagedMaterialSetFloat);

// The engine material's own setter, for where the time goes.
void EngineMaterialSetFloat(benchmark::State& state)
{
    World& world = GetWorld();
    // This is the engine object behind the managed material, so both benchmarks write to the same
    // material.
    Material* material = static_cast<Material*>(world.managed->GetCachedPtr());
    FastPropertyName name;
    name.index = world.id;
    float value = 0.0f;
    for (auto _ : state)
    {
        material->SetFloat(name, value);
        value += 1.0f;
    }
    benchmark::DoNotOptimize(material->GetFloat(name));
}
BENCHMARK(EngineMaterialSetFloat);

void EngineSheetSetFloat(benchmark::State& state)
{
    World& world = GetWorld();
    // A fresh local sheet, with no material or shader around it.
    ShaderPropertySheet sheet;
    FastPropertyName name;
    name.index = world.id;
    float value = 0.0f;
    for (auto _ : state)
    {
        sheet.SetFloat(name, value);
        value += 1.0f;
    }
    benchmark::DoNotOptimize(sheet.GetFloat(0));
}
BENCHMARK(EngineSheetSetFloat);
} // namespace MaterialSetFloatBenchDetail
