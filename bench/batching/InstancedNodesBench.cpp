// 300 render nodes of one quad mesh, each with its own place, drawn through
// the instanced node loop (instance values gathered into the instancing
// buffer, two instanced draws with 256 a block) against the same 300 quads
// as single draws, each applying its own prepared values first. Same device,
// same process.
//   ./build/bench/bench_gfxdevice --benchmark_filter=Nodes --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>
#include <vector>

#include "Runtime/Batching/InstancedNodes.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "platform/gles/EAGLContext.h"

namespace instanced_nodes_bench
{
// Compares two ways of drawing the same 300 quads on an OpenGL ES device. A scene built on first
// use holds the device, both programs, the shared quad buffers and the values prepared for each
// path. Each benchmark has to pass the scene's readiness test before it touches any of that,
// because setup can stop early and leave the pointers null. The instanced path sets its program
// once per iteration and lets a callback issue the draws, while the single path sets program
// values before each draw. Both end an iteration by waiting for the GL to finish.
const int kNodes = 300;
// gl_InstanceID restarts at 0 in each draw, so the base is added to reach the right element. The
// array length of 256 also has to agree with the maxInstances value that Ready checks.
const char* kInstancedProgram = "#version 300 es\n"
                                "#ifdef VERTEX\n"
                                "in highp vec4 _glesVertex;\nuniform highp float dazaz_BaseInstanceID;\n"
                                "layout(std140) uniform DazazInstancing_Props { highp vec4 _PlaceArray[256]; };\n"
                                "void main() { int i = int(dazaz_BaseInstanceID) + gl_InstanceID;\n"
                                "  gl_Position = _glesVertex + vec4(_PlaceArray[i].xy, 0.0, 0.0); }\n"
                                "#endif\n"
                                "#ifdef FRAGMENT\nout lowp vec4 o;\nvoid main() { o = vec4(1.0); }\n#endif\n";
// The place has the same name as in the instanced program but is a lone vec4, so a sheet that sets
// _PlaceArray can feed either program.
const char* kSingleProgram = "#version 300 es\n"
                             "#ifdef VERTEX\nin highp vec4 _glesVertex;\nuniform highp vec4 _PlaceArray;\n"
                             "void main() { gl_Position = _glesVertex + vec4(_PlaceArray.xy, 0.0, 0.0); }\n#endif\n"
                             "#ifdef FRAGMENT\nout lowp vec4 o;\nvoid main() { o = vec4(1.0); }\n#endif\n";

// Guards the downcasts to GfxDeviceGLES and eagl::Context in the scene's setup, which are
// unchecked static casts.
bool IsOpenGLES(GfxRendererCode renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x;
}

// Setup shared by both benchmarks. A constructor cannot report failure here, so it returns early
// with device still null and leaves the reporting to Ready.
struct Scene
{
    GfxDeviceGLES* device = nullptr;
    std::unique_ptr<GlslGpuProgramGLES> instanced, single;
    // Taken from the record each program fills while it is built, and handed to DrawBuffers with
    // that program's draws.
    UInt32 instancedMask = 0, singleMask = 0;
    GfxBuffer* vb = nullptr;
    GfxBuffer* ib = nullptr;
    VertexDeclaration* decl = nullptr;
    InstancingLayout layout;
    // One set of values for all instanced draws. The single path needs a set per node instead, in
    // singleValues.
    dynamic_array<UInt8> instancedValues;
    std::vector<dynamic_array<UInt8>> singleValues;
    // The nodes keep raw pointers into this array, so it must stay in place and outlive them.
    std::unique_ptr<ShaderPropertySheet[]> sheets;
    std::vector<RenderNode> nodes;
    std::vector<RenderNodeItem> items;

    // Built on the first call, which both benchmarks make ahead of their timed loop, so setup is
    // never measured.
    static Scene& Get()
    {
        static Scene scene;
        return scene;
    }
    Scene()
    {
        // See the device draw benchmark: keep the driver's frame memory mapped.
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        // Requests below 32 MiB (32 << 20) now come from the heap instead of a mapping of their
        // own, and the heap's top is given back only when over 256 MiB of it is free. Repeated
        // frame allocations then avoid fresh page faults.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        // Has to come before the property names made further down.
        FastPropertyName::InitializeNameTable();
        // Another benchmark of the executable may have left a device of its
        // own as the process's: only an OpenGL ES device is taken as one.
        if (!IsGfxDeviceActive() || !IsOpenGLES(GetRealGfxDevice().GetRenderer()))
            InitializeGfxDevice(0);
        // Checked again because initialization may not have produced an OpenGL ES device.
        // Returning here leaves device null, and the benchmarks are skipped.
        if (!IsGfxDeviceActive() || !IsOpenGLES(GetRealGfxDevice().GetRenderer()))
            return;
        eagl::Context* context = static_cast<eagl::Context*>(GetDefaultMasterContext());
        if (!context)
            return;
        // Set only once the renderer and the context have both passed, so a non-null device means
        // the rest of the setup was reached.
        device = static_cast<GfxDeviceGLES*>(&GetRealGfxDevice());
        context->RenderbufferStorage(256, 256);
        device->SetBackBufferSize(256, 256);
        // Both programs are built with this one record, so each channel mask is copied out right
        // after its own program is built.
        SubProgram record;
        instanced = std::make_unique<GlslGpuProgramGLES>(*device, 4, core::string(kInstancedProgram), &record);
        instancedMask = record.channelMask;
        single = std::make_unique<GlslGpuProgramGLES>(*device, 4, core::string(kSingleProgram), &record);
        singleMask = record.channelMask;
        // A square 0.04 wide in clip space, three floats (12 bytes) a vertex, which is the stride
        // the draws pass. The two triangles share the diagonal from vertex 0 to vertex 2.
        const float v[12] = {-0.02f, -0.02f, 0, 0.02f, -0.02f, 0, 0.02f, 0.02f, 0, -0.02f, 0.02f, 0};
        const UInt16 idx[6] = {0, 1, 2, 0, 2, 3};
        GfxBufferDesc desc;
        desc.size = sizeof(v);
        desc.target = kGfxBufferKindVertex;
        vb = device->CreateBuffer(desc, v, 0);
        desc.size = sizeof(idx);
        desc.target = kGfxBufferKindIndex;
        ib = device->CreateBuffer(desc, idx, 0);
        VertexChannelsLayout channels{};
        channels.channels[0] = VertexChannelInfo{0, 0, 0, 3};
        decl = device->GetVertexDeclaration(channels);

        // The remaining five slots are null: one program object carries both the vertex and the
        // fragment source.
        const GpuProgramParameters* programs[6] = {&instanced->GetParams()};
        layout.Build(programs);
        // An empty sheet is enough, since the places reach this program through each node's
        // customProperties.
        PrepareValuesFromSheet(instanced->GetParams(), ShaderPropertySheet(), instancedValues);
        sheets = std::make_unique<ShaderPropertySheet[]>(kNodes);
        nodes.resize(kNodes);
        singleValues.resize(kNodes);
        for (int i = 0; i < kNodes; ++i)
        {
            // A grid of 20 columns and 15 rows. Node 299 is column 19, row 14, at (0.81, 0.78), so
            // even the last quad lies inside the clip range of -1 to 1, and the spacing exceeds
            // the quad's width, so none overlap.
            const Vector4f place(float(i % 20) * 0.09f - 0.9f, float(i / 20) * 0.12f - 0.9f, 0, 0);
            sheets[size_t(i)].SetVector(FastPropertyName("_PlaceArray"), place);
            PrepareValuesFromSheet(single->GetParams(), sheets[size_t(i)], singleValues[size_t(i)]);
            nodes[size_t(i)].customProperties = &sheets[size_t(i)];
            items.push_back({i, 0});
        }
    }
    // The order of the tests matters, as a failed setup leaves the programs null. single needs no
    // null test because it is made straight after instanced. A block size other than 256 would
    // change the number of draws being measured, so it is refused too.
    bool Ready(benchmark::State& state) const
    {
        if (!device || !instanced || !instanced->IsSupported() || !single->IsSupported() || layout.maxInstances != 256)
        {
            state.SkipWithError("no OpenGL ES device with instancing");
            return false;
        }
        return true;
    }
};

// Carries the scene and the draw count through the callback's void pointer, as a lambda passed as
// a plain function cannot capture.
struct DrawUser
{
    Scene* scene;
    int draws;
};

void BM_InstancedNodes(benchmark::State& state)
{
    Scene& s = Scene::Get();
    if (!s.Ready(state))
        return;
    GpuProgram* programs[6] = {s.instanced.get()};
    const GpuProgramParameters* params[6] = {&s.instanced->GetParams()};
    const UInt8* prepared[6] = {s.instancedValues.data()};
    DrawUser user{&s, 0};
    for (auto _ : state)
    {
        s.device->SetShadersThreadable(programs, params, prepared);
        // The callback ignores the node and its index, since every node uses the same quad. It
        // runs once per block: 300 nodes make one draw of 256 instances and one of 44.
        DrawInstancedNodes(
            s.layout, s.nodes.data(), s.items.data(), kNodes,
            [](void* u, const RenderNode&, int, int instances)
            {
                DrawUser& d = *static_cast<DrawUser*>(u);
                GfxVertexStream stream{d.scene->vb, 12};
                GfxDrawRange range;
                range.indexCount = 6;
                range.vertexCount = 4;
                range.instanceCount = UInt32(instances);
                d.scene->device->DrawBuffers(d.scene->ib, &stream, 1, &range, 1, d.scene->decl, d.scene->instancedMask);
                ++d.draws;
            },
            &user);
        // Waits until the GL has completed the commands, so their execution counts in this
        // iteration and does not pile up into the next.
        s.device->GetGL().gl.glFinish();
    }
    // Should read 2; another figure means the nodes were split differently.
    state.counters["draws/iteration"] = double(user.draws) / double(state.iterations());
    // Counts nodes, not draws, so that the rate compares directly with the single draws.
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_InstancedNodes)->Unit(benchmark::kMillisecond);

void BM_SingleDrawNodes(benchmark::State& state)
{
    Scene& s = Scene::Get();
    if (!s.Ready(state))
        return;
    GpuProgram* programs[6] = {s.single.get()};
    const GpuProgramParameters* params[6] = {&s.single->GetParams()};
    GfxVertexStream stream{s.vb, 12};
    // The same range serves every draw, as only the program values differ between nodes.
    GfxDrawRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    for (auto _ : state)
    {
        for (int i = 0; i < kNodes; ++i)
        {
            // Points at this node's own values, which is why the program has to be set again
            // before each draw.
            const UInt8* prepared[6] = {s.singleValues[size_t(i)].data()};
            s.device->SetShadersThreadable(programs, params, prepared);
            s.device->DrawBuffers(s.ib, &stream, 1, &range, 1, s.decl, s.singleMask);
        }
        // Once per iteration, as in the instanced loop, so both paths pay for the same number of
        // waits.
        s.device->GetGL().gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_SingleDrawNodes)->Unit(benchmark::kMillisecond);
} // namespace instanced_nodes_bench
