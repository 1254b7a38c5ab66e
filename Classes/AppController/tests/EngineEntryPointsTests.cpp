#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Classes/AppController/DazazAppController.h"
#include "Classes/AppController/DazazView.h"
#include "Classes/AppController/DisplayList.h"
#include "Classes/AppController/DisplayManager.h"
#include "Classes/AppController/DisplaySurfaceMTL.h"
#include "Classes/AppController/EngineEntryPoints.h"
#include "Classes/AppController/RenderPluginDelegate.h"
#include "Classes/AppController/VideoTextureCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraSettingsReads.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/CoreBindings/ApplicationBindings.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalFrameCounters.h"
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/QualitySettings.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Renderers/CustomRenderTextureManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/SceneManager/DazazScene.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shell/DeferredShellEvents.h"
#include "Runtime/Shell/PlayerPrefs.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/Shell/ScriptMessageQueue.h"
#include "Runtime/Text/Font.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/plugins/PluginInterfaceRegistry.h"
#include "Runtime/core/utilities/AsyncOperation.h"
#include "Runtime/scripting/MonoManager.h"
#include "managed/engine/Application.h"
#include "managed/engine/Display.h"
#include "platform/ios/AVCaptureDevice.h"
#include "platform/ios/CMMotionManager.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/NSRunLoop.h"
#include "platform/ios/NSSearchPaths.h"
#include "platform/ios/NSUserDefaults.h"
#include "platform/ios/ScreenshotQueue.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIDevice.h"
#include "platform/ios/UIScreen.h"
#include "platform/ios/iPhoneInput.h"
#include "platform/metal/MetalCommands.h"
#include "platform/metal/MetalDevice.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "tests/support/ChildExit.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"

// Every scenario starts the engine of a fresh process (start-up runs once
// per process): each runs in a child that reports failed checks on stderr
// and exits with 1, or, for the start-up failures, exits with the status
// and console line under test.
namespace
{
int gChildFailures = 0;

#define CHILD_EXPECT(condition)                                                                                        \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
        {                                                                                                              \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            ++gChildFailures;                                                                                          \
        }                                                                                                              \
    } while (0)

[[noreturn]] void FinishChild()
{
    std::fflush(stdout);
    std::fflush(stderr);
    test_support::ExitChildProcess(gChildFailures == 0 ? 0 : 1);
}

// The shell launched on a bundle's data on the virtual clock, through its
// first activation, as the application would start.
DazazAppController* LaunchShellOn(const std::string& bundlePath)
{
    NSRunLoop::mainRunLoop().setVirtualTime(true);
    NSBundle::setMainBundlePath(bundlePath);
    DazazAppController* controller = new DazazAppController();
    UIApplication::sharedApplication().setDelegate(controller);
    CHILD_EXPECT(UIApplication::sharedApplication().launch());
    NSRunLoop::mainRunLoop().runDueItems();
    CHILD_EXPECT(GetAppControllerFlags().appReady);
    return controller;
}

// Children end without clean-up (start-up failures end the process), so
// their folders are named after the test process, which removes them.
int OwnerProcess()
{
    return GTEST_FLAG_GET(internal_run_death_test).empty() ? int(getpid()) : int(getppid());
}
std::string BundleFolderPrefix(int owner)
{
    return "dazaz-shell-" + std::to_string(owner);
}
std::string BundlePrefix(int owner)
{
    return (std::filesystem::temp_directory_path() / (BundleFolderPrefix(owner) + "-")).string();
}
void RemoveChildBundles()
{
    const std::string prefix = BundlePrefix(int(getpid()));
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
    {
        if (entry.path().string().compare(0, prefix.size(), prefix) == 0)
        {
            std::error_code ignored;
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }
}

// A bundle folder whose "Data" the sample builder writes from a small
// project.
struct Bundle
{
    explicit Bundle(const std::string& graphicsApis = "11, 8", const SampleDataFiles& files = SampleDataFiles(),
                    const std::map<std::string, std::string>& extraSettings = {},
                    const char* sceneText = "Root 0 0 0\n  Child 1 0 0\nOther 2 0 0\n")
        : folder(BundleFolderPrefix(OwnerProcess()).c_str()), path(folder.path())
    {
        SampleProject project;
        project.settings = {
            {"scenes", "Assets/Scenes/Test.dazaz"}, {"graphicsAPIs", graphicsApis}, {"showSplashScreen", "false"}};
        for (const auto& [key, value] : extraSettings)
            project.settings[key] = value;
        std::string error;
        ParseSceneText(sceneText, project.level0, error);
        written = WriteSampleData(project, path + "/Data", error, files);
        if (!written)
            std::fprintf(stderr, "data folder: %s\n", error.c_str());
    }
    // A death test's child may end without removing it: the parent removes
    // what is left by the prefix.
    TempFolder folder;
    std::string path;
    bool written = false;
};

// The runtime's start with the program's command-line options.
void StartRuntime(const std::vector<std::string>& options = {})
{
    static char name[] = "appshell_tests";
    static std::vector<std::string> kept;
    static std::vector<char*> argv;
    kept = options;
    argv = {name};
    for (std::string& option : kept)
        argv.push_back(option.data());
    argv.push_back(nullptr);
    InitEngineRuntime(int(argv.size() - 1), argv.data());
    NSRunLoop::mainRunLoop().bindToCurrentThread();
}

// The start-up failures print on standard output; the death test reads
// standard error.
void ConsoleToStderr()
{
    std::fflush(stdout);
    dup2(2, 1);
}

bool FailingManagedRuntime(const char*)
{
    return false;
}

void ManagedRuntimeFails()
{
    Bundle bundle;
    ConsoleToStderr();
    StartRuntime();
    GetShellStartupServices().startManagedRuntime = &FailingManagedRuntime;
    StartEngineWithoutGraphics(bundle.path.c_str());
    test_support::ExitChildProcess(0);
}

void EngineFailsWithoutGlobalManagers()
{
    SampleDataFiles files;
    files.globalManagers = false;
    Bundle bundle("11", files);
    ConsoleToStderr();
    StartRuntime();
    StartEngineWithoutGraphics(bundle.path.c_str());
    test_support::ExitChildProcess(0);
}

// The build lists only Metal, which this host lacks: no API is selected
// and the device cannot be made.
void GfxDeviceFailsWithoutAnAvailableApi()
{
    Bundle bundle("16");
    ConsoleToStderr();
    StartRuntime();
    DazazAppController* controller = new DazazAppController();
    UIApplication::sharedApplication().setDelegate(controller);
    StartEngineWithoutGraphics(bundle.path.c_str());
    controller->selectRenderingAPI();
    if (controller->selectedRenderingApi() != 0)
        test_support::ExitChildProcess(3);
    StartEngineGraphics(false);
    test_support::ExitChildProcess(0);
}

// The same build through the shell's launch: the launch hands the empty
// choice to the views and goes on, and the engine's graphics start fails.
void TheLaunchWithoutAnAvailableApiEndsInTheGfxDeviceFailure()
{
    Bundle bundle("16");
    ConsoleToStderr();
    LaunchShellOn(bundle.path);
    test_support::ExitChildProcess(0);
}

// Asking for the API before the choice is a programming error.
void TheApiAskedBeforeTheChoiceStopsTheShell()
{
    ConsoleToStderr();
    test_support::WriteCoverageProfileOnAbort();
    DazazAppController controller;
    controller.renderingAPI();
    test_support::ExitChildProcess(0);
}

void GraphicsFailWithoutManagerAssets()
{
    SampleDataFiles files;
    files.globalManagersAssets = false;
    Bundle bundle("11", files);
    ConsoleToStderr();
    StartRuntime();
    StartEngineWithoutGraphics(bundle.path.c_str());
    StartEngineGraphics(false);
    test_support::ExitChildProcess(0);
}

// The engine started as the shell starts it, on the default graphics
// services, with the pause broadcasts counted.
std::vector<bool> gPauseBroadcasts;
void CountPauseBroadcast(bool paused)
{
    gPauseBroadcasts.push_back(paused);
}

void StartEngine(const Bundle& bundle)
{
    StartRuntime();
    StartEngineWithoutGraphics(bundle.path.c_str());
    StartEngineGraphics(false);
    LoadFirstSceneFromShell();
    ScriptMessageServices services = GetScriptMessageServices();
    services.sendApplicationPauseToAll = &CountPauseBroadcast;
    SetScriptMessageServices(services);
}

// The graphics start-up reaches the shader runtime's slots: its globals are
// initialised and the time values written.
// The build lists only Metal and the platform stand-in is on: the shell
// chooses Metal, and the engine renders the scene's camera on the Metal
// device behind the device client, into the main display's drawable.
int gMetalPresents = 0;
int gMetalPasses = 0;
int gMetalClearedPasses = 0;
int gMetalDraws = 0;
int gMetalPositionFormat = 0;

// The shell starts the engine of the bundle on Metal over the stand-in:
// client, worker and device, the main display 64x32.
// The shell's start up to its choice of Metal over the stand-in.
DazazAppController* StartShellChoosingMetal(const std::string& bundlePath, const std::vector<std::string>& options = {})
{
    ConsoleToStderr();
    mtl::SetSystemDeviceEnabled(true);
    StartRuntime(options);
    UIDevice::currentDevice().SetSystemVersion(std::string("9.3"));
    InitTrampoline();
    DazazAppController* controller = new DazazAppController();
    UIApplication::sharedApplication().setDelegate(controller);
    StartEngineWithoutGraphics(bundlePath.c_str());
    controller->selectRenderingAPI();
    CHILD_EXPECT(controller->selectedRenderingApi() == apiMetal);
    CHILD_EXPECT(DazazSelectedRenderingAPI() == apiMetal);
    return controller;
}

// The threading options through the shell's start: on Metal
// -force-gfx-mt puts the device behind a threaded client and
// -force-gfx-direct leaves it direct; OpenGL ES takes no client, so either
// option leaves its device direct.
void TheThreadingOptionsReachTheDeviceThroughTheShellsStart(bool metal, const char* option, bool client)
{
    Bundle bundle(metal ? "16" : "11");
    CHILD_EXPECT(bundle.written);
    if (metal)
    {
        StartShellChoosingMetal(bundle.path, {option});
        DisplayManager::Instance().mainDisplay()->createWithLayerSize(64, 32);
    }
    else
    {
        StartRuntime({option});
        StartEngineWithoutGraphics(bundle.path.c_str());
    }
    LogCapture log;
    StartEngineGraphics(false);
    CHILD_EXPECT(GetRealGfxDevice().GetRenderer() == (metal ? kGfxRendererMetal : kGfxRendererOpenGLES3x));
    CHILD_EXPECT((&GetGfxDevice() != &GetRealGfxDevice()) == client);
    const bool said = log.ConsoleText().find("GfxDevice: creating device client; threaded=1\n") != std::string::npos;
    CHILD_EXPECT(said == client);
    CHILD_EXPECT(log.ConsoleText().find("GfxDevice: creating device client") == std::string::npos || client);
    FinishChild();
}

void StartOnMetal(const std::string& bundlePath)
{
    DazazAppController* controller = StartShellChoosingMetal(bundlePath);
    CHILD_EXPECT(GetShellMetalDevice() != nullptr);
    // Plug-ins find the framework bundle the shell chose.
    // The runtime registered the table at its start.
    const auto* plugins = static_cast<const MetalPluginInterface*>(
        PluginInterfaceRegistry::GetInterfaceSplit(kMetalPluginInterfaceHigh, kMetalPluginInterfaceLow));
    CHILD_EXPECT(plugins != nullptr && plugins->MetalBundle() == controller->metalBundle());
    DisplayManager::Instance().mainDisplay()->createWithLayerSize(64, 32);
    StartEngineGraphics(false);
    // The device took its descriptor classes from that same bundle.
    CHILD_EXPECT(GetMetalShellServices().getBundle == &GetMetalBundle);
    CHILD_EXPECT(GetMetalClasses().textureDescriptor != nullptr &&
                 GetMetalClasses().textureDescriptor ==
                     mtl::BundleClassNamed(controller->metalBundle(), "MTLTextureDescriptor"));
    CHILD_EXPECT(GetRealGfxDevice().GetRenderer() == kGfxRendererMetal);
    CHILD_EXPECT(&GetGfxDevice() != &GetRealGfxDevice());
    // The device's capabilities asked the shell about system 9.3.
    const GraphicsCaps& caps = GetGraphicsCaps();
    CHILD_EXPECT(caps.metal.metalOffsetOnlyBinding == 1 && caps.metal.metalSwapStencilFaces == 0 &&
                 caps.metal.metalTextureViewRanges == 1);
    CHILD_EXPECT(controller->isGfxInited());
    CHILD_EXPECT(GetMainDisplayCommandQueue() != nullptr);
    RecreateMainDisplaySurface();
    CHILD_EXPECT(GetMainDisplayColorBuffer() != nullptr);
}

void EngineStartsOnMetalWithTheStandIn()
{
    // The camera sees two cubes of the sample's flat shader, which has a
    // Metal program; a third stands behind it.
    Bundle bundle("16");
    CHILD_EXPECT(bundle.written);
    SampleProject project;
    project.settings = {{"scenes", "Assets/Scenes/Test.dazaz"}, {"graphicsAPIs", "16"}, {"showSplashScreen", "false"}};
    std::string error;
    CHILD_EXPECT(ParseSceneText("Cam 0 0 -10 Camera background=0.25,0.5,1\n"
                                "Left -1 0 0 mesh=Cube material=Lantern\n"
                                "Right 1.5 0 0 mesh=Cube material=Signal\n"
                                "Behind 0 0 -20 mesh=Cube material=Lantern\n",
                                project.level0, error));
    auto sampleFile = [](const char* path)
    {
        std::ifstream in(std::string(DAZAZ_SAMPLE_FOLDER) + "/" + path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    project.shaders.push_back({"Shaders/Flat.shader", sampleFile("Shaders/Flat.shader")});
    project.materials.emplace_back();
    CHILD_EXPECT(ParseMaterialText(sampleFile("Materials/Lantern.txt"), "Materials/Lantern.txt",
                                   project.materials.back(), error));
    project.materials.back().name = "Lantern";
    // A second colour of the same shader: the cubes are not batched together.
    project.materials.push_back(project.materials.back());
    project.materials.back().name = "Signal";
    project.materials.back().values["_Color"] = {1.0f, 0.0f, 0.0f, 1.0f};
    const bool written = WriteSampleData(project, bundle.path + "/Data", error);
    if (!written)
        std::fprintf(stderr, "data folder: %s\n", error.c_str());
    CHILD_EXPECT(written);
    StartOnMetal(bundle.path);
    // What each presented frame recorded, seen on the render thread.
    MetalShellServices& metal = GetMetalShellServices();
    metal.present = [](const GfxDeviceStats& stats)
    {
        ++gMetalPresents;
        auto& device = static_cast<GfxDeviceMetal&>(GetRealGfxDevice());
        if (mtl::CommandBuffer* commands = device.CurrentCommandBuffer())
            for (mtl::CommandEncoder* e : commands->encoders())
                if (auto* pass = dynamic_cast<mtl::RenderCommandEncoder*>(e))
                {
                    ++gMetalPasses;
                    gMetalClearedPasses += pass->pass().colorAttachment(0)->loadAction == mtl::LoadActionClear;
                    gMetalDraws += pass->CountCalls("drawIndexedPrimitives:indexCount:indexType:indexBuffer:"
                                                    "indexBufferOffset:instanceCount:baseVertex:baseInstance:") +
                                   pass->CountCalls("drawPrimitives:vertexStart:vertexCount:instanceCount:"
                                                    "baseInstance:");
                    // The flat shader's pipeline reads the positions at the
                    // attribute its program declares.
                    const mtl::RecordedCall* set = pass->LastCall("setRenderPipelineState:");
                    auto* state =
                        set != nullptr ? dynamic_cast<mtl::RenderPipelineState*>(set->objects.at(0)) : nullptr;
                    if (state != nullptr && state->vertexFunction() != nullptr &&
                        state->vertexFunction()->name() == "vmain")
                        gMetalPositionFormat = int(state->attribute(0).format);
                }
        NotifyPresent(stats);
    };
    LoadFirstSceneFromShell();
    for (int i = 0; i < 3; ++i)
        RunFrameFromShell(false);
    std::vector<UInt8> rgba(64 * 32 * 4);
    CHILD_EXPECT(GetGfxDevice().CaptureScreenshot(0, 0, 64, 32, rgba.data()));
    CHILD_EXPECT(gMetalPresents == 3);
    CHILD_EXPECT(gMetalPasses == 3);
    CHILD_EXPECT(gMetalClearedPasses == 3);
    if (gMetalDraws != 3 * 2)
        std::fprintf(stderr, "recorded draws: %d in %d passes\n", gMetalDraws, gMetalPasses);
    CHILD_EXPECT(gMetalDraws == 3 * 2);
    CHILD_EXPECT(gMetalPositionFormat == 30); // three floats
    CHILD_EXPECT(rgba[0] == 64 && rgba[1] == 128 && rgba[2] == 255);
    // The quality level's anti-aliasing reaches the Metal display: the view
    // sees the sample count differ and the surface is rebuilt with it.
    QualitySettings* quality = GetQualitySettings();
    CHILD_EXPECT(DisplayManager::Instance().mainDisplay()->surface()->sampleCount != 4);
    std::vector<QualitySetting> levels = quality->GetLevels();
    levels.at(size_t(quality->GetCurrentIndex())).antiAliasing = 4;
    quality->SetLevels(levels);
    DazazView view(CGRect{{0, 0}, {64, 32}});
    view.recreateGLESSurfaceIfNeeded();
    CHILD_EXPECT(DisplayManager::Instance().mainDisplay()->surface()->sampleCount == 4);
    FinishChild();
}

// What each presented frame recorded on Metal, seen on the render thread:
// the draws of each render pass and whether the pass drew into the display's
// back buffer.
struct MetalPassRecord
{
    bool backBuffer = false;
    bool cleared = false;
    int draws = 0;
    // Draws by the name of the pipeline they were made with (the shader of
    // its fragment program).
    std::map<std::string, int> drawsByPipeline;
};
std::vector<std::vector<MetalPassRecord>> gMetalFrames;

void RecordMetalFrame(const GfxDeviceStats& stats)
{
    std::vector<MetalPassRecord> frame;
    auto& device = static_cast<GfxDeviceMetal&>(GetRealGfxDevice());
    if (mtl::CommandBuffer* commands = device.CurrentCommandBuffer())
        for (mtl::CommandEncoder* e : commands->encoders())
            if (auto* pass = dynamic_cast<mtl::RenderCommandEncoder*>(e))
            {
                MetalPassRecord record;
                const mtl::RenderPassColorAttachmentDescriptor* color = pass->pass().colorAttachment(0);
                record.backBuffer = color != nullptr && color->texture() != nullptr &&
                                    color->texture()->width() == 64 && color->texture()->height() == 32;
                record.cleared = color != nullptr && color->loadAction == mtl::LoadActionClear;
                std::string pipeline;
                for (const mtl::RecordedCall& call : pass->calls())
                    if (call.name == "setRenderPipelineState:")
                        pipeline = call.objects.empty() || call.objects[0] == nullptr ? "" : call.objects[0]->label();
                    else if (call.name.rfind("draw", 0) == 0)
                    {
                        ++record.draws;
                        ++record.drawsByPipeline[pipeline];
                    }
                frame.push_back(record);
            }
    gMetalFrames.push_back(frame);
    NotifyPresent(stats);
}

// The draws the scene's renderers give a camera: one a material of every
// active, enabled renderer on a layer the camera sees whose world bounds lie
// in its frustum (dynamic batching off); with 'casters', only those whose
// shader has a shadow caster pass. The draws are added to 'byShader' under
// their shader's name.
int VisibleRendererDraws(Camera& camera, bool casters, std::map<std::string, int>& byShader)
{
    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
    dynamic_array<Object*> renderers(kMemTempAlloc);
    Object::FindAllDerivedObjects(Renderer::GetClassTypeRecord(), renderers, true);
    int draws = 0;
    for (Object* object : renderers)
    {
        auto* renderer = static_cast<Renderer*>(object);
        if (!renderer->IsActive() || !renderer->GetEnabled() ||
            (camera.GetCullingMask() & (1u << renderer->GetLayer())) == 0)
            continue;
        const AABB bounds = renderer->GetWorldAABB();
        bool inside = true;
        for (const Plane& plane : planes)
        {
            const Vector3f& c = bounds.m_Center;
            const Vector3f& e = bounds.m_Extent;
            const float reach =
                std::abs(plane.normal.x) * e.x + std::abs(plane.normal.y) * e.y + std::abs(plane.normal.z) * e.z;
            inside = inside && plane.GetDistanceToPoint(c) >= -reach;
        }
        if (!inside)
            continue;
        for (int i = 0; i < renderer->GetMaterialCount(); ++i)
        {
            PPtr<Material> material;
            material.SetInstanceID(renderer->GetMaterialID(i));
            Material* resolved = material;
            Shader* shader = resolved != nullptr ? resolved->GetShader() : nullptr;
            int passIndex = 0;
            if (!casters || (shader != nullptr && shader->GetShadowCasterPass(0, passIndex) != nullptr))
            {
                ++draws;
                ++byShader[shader != nullptr ? shader->GetName() : ""];
            }
        }
    }
    return draws;
}

// The sample project's own first scene on Metal: the harbour's renderers,
// its sun's shadow map and the interface camera's toolkit screen. With
// 'withoutMetal' that shader file's Metal programs are taken out: the shader
// is reported unsupported and its objects are drawn by the error shader.
void EngineRendersTheSampleSceneOnMetal(const char* withoutMetal)
{
    TempFolder folder(BundleFolderPrefix(OwnerProcess()).c_str());
    SampleProject project;
    std::string error;
    CHILD_EXPECT(ReadSampleProject(DAZAZ_SAMPLE_FOLDER, project, error));
    project.settings["graphicsAPIs"] = "16";
    // The game's scripts need the script host and its binding glue, which
    // the shell's tests do not have: the scene's objects stay, without their
    // scripts. The debug window and the settings panel go too: the
    // immediate-mode GUI's draws follow its layout and the overlay canvas's
    // follow its batching, not the scene's renderers.
    project.startupScripts.clear();
    std::erase_if(project.level0,
                  [](const SampleSceneNode& node) { return node.name == "DebugWindow" || node.name == "Settings"; });
    for (SampleSceneNode& node : project.level0)
        if (!node.scriptClass.empty())
        {
            node.scriptClass.clear();
            node.componentClass.clear();
        }
    for (SampleShaderFile& shader : project.shaders)
        while (withoutMetal != nullptr && shader.path == withoutMetal)
        {
            const size_t from = shader.text.find("METALPROGRAM\n");
            const size_t to = shader.text.find("ENDMETAL\n", from);
            if (from == std::string::npos || to == std::string::npos)
                break;
            shader.text.erase(from, to + 9 - from);
        }
    const bool written = WriteSampleData(project, folder.path() + "/Data", error);
    if (!written)
        std::fprintf(stderr, "data folder: %s\n", error.c_str());
    CHILD_EXPECT(written);
    LogCapture log;
    StartOnMetal(folder.path());
    GetMetalShellServices().present = &RecordMetalFrame;
    // Each renderer one draw, so that the count follows from the scene.
    GetBuildSettings().enableDynamicBatching = false;
    LoadFirstSceneFromShell();
    for (int i = 0; i < 3; ++i)
        RunFrameFromShell(false);
    std::vector<UInt8> rgba(64 * 32 * 4);
    CHILD_EXPECT(GetGfxDevice().CaptureScreenshot(0, 0, 64, 32, rgba.data()));

    // The draws the scene's cameras should issue: the first camera clears
    // the back buffer with the pass's load action, each later one that
    // clears draws the clear quad in the open pass; the sun's shadow map
    // gets the casters the main camera sees.
    Camera* main = nullptr;
    int backBufferDraws = 0, casterDraws = 0;
    std::map<std::string, int> byShader, castersByShader;
    for (InstanceID id : GetCameraManager()->GetOnscreenCameras())
        if (Camera* camera = FindCameraFromID(id); camera != nullptr && camera->GetEnabled())
        {
            backBufferDraws += VisibleRendererDraws(*camera, false, byShader);
            if (main == nullptr)
            {
                main = camera;
                casterDraws = VisibleRendererDraws(*camera, true, castersByShader);
            }
            else if (camera->GetClearFlags() != Camera::kDontClear)
            {
                ++backBufferDraws;
                ++byShader["Hidden/InternalClearMetal"];
            }
        }
    // The skeleton's shader without its Metal program is not supported: the
    // error shader draws its objects.
    if (withoutMetal != nullptr)
    {
        byShader["Hidden/InternalErrorShader"] += byShader["Harbour/Skeleton"];
        byShader.erase("Harbour/Skeleton");
    }
    CHILD_EXPECT(main != nullptr);
    CHILD_EXPECT(GetCameraManager()->GetOnscreenCameras().size() == 2);
    CHILD_EXPECT(backBufferDraws > 20);
    CHILD_EXPECT(casterDraws > 10);
    CHILD_EXPECT(gMetalFrames.size() == 3);
    for (const std::vector<MetalPassRecord>& frame : gMetalFrames)
    {
        // The shadow map's pass (no colour), then one pass into the back
        // buffer, cleared, with every draw of the scene.
        CHILD_EXPECT(frame.size() == 2);
        if (frame.size() != 2)
            continue;
        CHILD_EXPECT(!frame[0].backBuffer);
        CHILD_EXPECT(frame[1].backBuffer && frame[1].cleared);
        if (frame[0].draws != casterDraws || frame[1].draws != backBufferDraws)
            std::fprintf(stderr, "recorded draws %d and %d, expected %d and %d\n", frame[0].draws, frame[1].draws,
                         casterDraws, backBufferDraws);
        CHILD_EXPECT(frame[0].draws == casterDraws);
        CHILD_EXPECT(frame[1].draws == backBufferDraws);
        // Every object is drawn by its own shader.
        CHILD_EXPECT(frame[0].drawsByPipeline == castersByShader);
        CHILD_EXPECT(frame[1].drawsByPipeline == byShader);
        if (frame[1].drawsByPipeline != byShader)
            for (const auto& [name, count] : frame[1].drawsByPipeline)
                std::fprintf(stderr, "recorded: %d draws of '%s', expected %d\n", count, name.c_str(),
                             byShader.count(name) != 0 ? byShader.at(name) : 0);
    }
    // The stand-in executes clears, not draws: the back buffer holds the
    // camera's background.
    if (main != nullptr)
    {
        const ColorRGBA& background = main->GetBackgroundColor();
        const float expected[3] = {background.r, background.g, background.b};
        for (int c = 0; c < 3; ++c)
        {
            if (std::abs(int(rgba[size_t(c)]) - int(expected[c] * 255.0f + 0.5f)) > 1)
                std::fprintf(stderr, "channel %d: %d, background %f\n", c, int(rgba[size_t(c)]), expected[c]);
            CHILD_EXPECT(std::abs(int(rgba[size_t(c)]) - int(expected[c] * 255.0f + 0.5f)) <= 1);
        }
    }
    // A shader without a Metal program is said, naming it and its pass.
    auto said = [&](const std::string& text)
    {
        for (const LogCapture::ConsoleLine& line : log.console)
            if (line.text.find(text) != std::string::npos)
                return true;
        return false;
    };
    CHILD_EXPECT(said("Unsupported: ") == (withoutMetal != nullptr));
    if (withoutMetal != nullptr)
        CHILD_EXPECT(said("Unsupported: 'Harbour/Skeleton' - Pass 'SKELETON' has no vertex shader"));
    FinishChild();
}

// With Metal selected the video texture caches are Metal caches of the
// shell's device: frames of pixel buffers become BGRA8 textures, and a
// display target backed by the cache renders into the cache's texture.
// On Metal a second screen is set up by the first query and kept by later
// ones, takes a rendering-resolution request at its next present, and can
// disconnect.
void ASecondScreenOnMetalFollowsItsRequestsAndDisconnects()
{
    Bundle bundle("16");
    CHILD_EXPECT(bundle.written);
    StartOnMetal(bundle.path);
    static UIScreen second(40, 20, 1);
    UIScreen::connectScreen(&second);
    int width = 0, height = 0;
    GetDisplayRenderingResolution(&second, &width, &height);
    CHILD_EXPECT(width == 40 && height == 20);
    DisplayConnection* connection = DisplayManager::Instance().display(&second);
    CHILD_EXPECT(connection != nullptr && connection->surfaceMTL() != nullptr);
    const mtl::Texture* depth = connection->surfaceMTL()->depthTexture;
    CHILD_EXPECT(depth != nullptr);
    GetDisplayRenderingResolution(&second, &width, &height);
    CHILD_EXPECT(connection->surfaceMTL()->depthTexture == depth);

    SetDisplayRenderingResolution(&second, 20, 10);
    GetDisplayRenderingResolution(&second, &width, &height);
    CHILD_EXPECT(width == 40);
    DisplayManager::Instance().present();
    GetDisplayRenderingResolution(&second, &width, &height);
    CHILD_EXPECT(width == 20 && height == 10);
    CHILD_EXPECT(connection->requestedRenderingSize().width == 20);

    // A script's Display for the screen asks the same display: its sizes,
    // its buffers and its requests; the main display its own.
    // The controller's start installs the shell's display calls.
    InstallDisplayShellCalls();
    ProcessDeferredShellEvents();
    System::ArrayOf<DazazEngine::Display*>* displays = DazazEngine::Display::displays;
    CHILD_EXPECT(displays != nullptr && displays->get_Length() == 2);
    if (displays != nullptr && displays->get_Length() == 2)
    {
        DazazEngine::Display* script = displays->Data()[1];
        CHILD_EXPECT(script->nativeDisplay.m_value == &second);
        CHILD_EXPECT(script->DisplayGetSystemWidth() == 40 && script->DisplayGetRenderingWidth() == 20);
        CHILD_EXPECT(script->DisplayGetActive());
        CHILD_EXPECT(script->DisplayGetColorBuffer().m_BufferPtr.m_value != nullptr);
        CHILD_EXPECT(script->DisplayGetDepthBuffer().m_BufferPtr.m_value != nullptr);
        script->DisplaySetRenderingResolution(30, 16);
        DisplayManager::Instance().present();
        CHILD_EXPECT(script->DisplayGetRenderingWidth() == 30 && script->DisplayGetRenderingHeight() == 16);
        DazazEngine::Display* mainDisplay = displays->Data()[0];
        // The main display renders through its connection: its layer's size.
        CHILD_EXPECT(mainDisplay->DisplayGetSystemWidth() == 64 && mainDisplay->DisplayGetRenderingHeight() == 32);
    }

    UIScreen::disconnectScreen(&second);
    CHILD_EXPECT(!IsDisplayAvailable(&second));
    FinishChild();
}

// The launched shell passes its displays to scripts; a script's request for
// the main display's rendering resolution reaches the engine's screen.
void AScriptsMainDisplayRequestsTheRenderingResolution()
{
    Bundle bundle;
    CHILD_EXPECT(bundle.written);
    StartRuntime();
    LaunchShellOn(bundle.path);
    // The frame's render step renders the main display alone.
    const PlayerShellServices& shell = GetPlayerShellServices();
    CHILD_EXPECT(shell.isDisplayActive != nullptr && shell.isDisplayActive(0) && !shell.isDisplayActive(1));
    // What the next frame's event delivery does.
    ProcessDeferredShellEvents();
    DazazEngine::Display* main = DazazEngine::Display::DisplayGetMain();
    CHILD_EXPECT(main != nullptr && main->nativeDisplay.m_value == &UIScreen::mainScreen());
    CHILD_EXPECT(GetShellScreenManager() != nullptr && !GetShellScreenManager()->HasRequestedResolution());
    {
        LogCapture log;
        main->DisplaySetRenderingResolution(320, 240);
        CHILD_EXPECT(log.ConsoleText().find("Requesting Resolution: 320x240\n") != std::string::npos);
    }
    CHILD_EXPECT(GetShellScreenManager()->HasRequestedResolution());
    int width = 0, height = 0;
    GetRequestedRenderingSize(&width, &height);
    CHILD_EXPECT((width == 320 && height == 240) || (width == 240 && height == 320));
    FinishChild();
}

// The frame's display loop as the shell drives it: which displays it asks
// about and which it renders.
std::vector<int> gDisplaysAsked;
std::vector<int> gDisplaysRendered;
bool (*gShellIsDisplayActive)(int) = nullptr;
void (*gShellActivateDisplay)(int) = nullptr;
bool RecordDisplayAsked(int display)
{
    gDisplaysAsked.push_back(display);
    return gShellIsDisplayActive(display);
}
void RecordDisplayRendered(int display)
{
    gDisplaysRendered.push_back(display);
    gShellActivateDisplay(display);
}

// A render plug-in registered with the shell before launch learns the main
// display's surface when graphics come up, changes its rebuilds, hears of
// every resolved frame and follows the lifecycle; a second screen makes the
// shell's display count 2, and the frame asks about both displays and
// renders the main one alone. A script's Activate and SetParams of the
// second display change nothing on this platform.
void TheShellsDisplaysDriveTheFrameAndARenderPluginFollowsTheMainDisplay()
{
    Bundle bundle;
    CHILD_EXPECT(bundle.written);
    struct PluginCalls
    {
        DazazDisplaySurfaceBase* inited = nullptr;
        int before = 0, after = 0, resolved = 0;
        std::map<std::string, int> lifecycle;
    };
    static PluginCalls calls;
    auto array = std::make_shared<RenderPluginArrayDelegate>();
    auto plugin = std::make_shared<RenderPluginDelegate>();
    struct InitRecorder : RenderPluginDelegate
    {
        void mainDisplayInited(DazazDisplaySurfaceBase* surface) override
        {
            calls.inited = surface;
            RenderPluginDelegate::mainDisplayInited(surface);
        }
    };
    auto recorder = std::make_shared<InitRecorder>();
    recorder->onBeforeMainDisplaySurfaceRecreate = [](RenderingSurfaceParams*) { ++calls.before; };
    recorder->onAfterMainDisplaySurfaceRecreate = [] { ++calls.after; };
    recorder->onFrameResolved = [] { ++calls.resolved; };
    // The recorder registers itself too: the array's fan-out and its own
    // observation both count.
    auto count = [](const NSNotification& n) { ++calls.lifecycle[n.name]; };
    recorder->didBecomeActive = count;
    recorder->willResignActive = count;
    recorder->didEnterBackground = count;
    recorder->willEnterForeground = count;
    recorder->willTerminate = count;
    array->delegateArray = {plugin, recorder};
    SetRenderPluginDelegate(array);

    StartRuntime();
    LaunchShellOn(bundle.path);
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    CHILD_EXPECT(main != nullptr && calls.inited != nullptr && calls.inited == main->surface());
    CHILD_EXPECT(array->mainDisplaySurface == main->surface() && plugin->mainDisplaySurface == main->surface());
    CHILD_EXPECT(calls.before >= 1 && calls.after == calls.before);
    // The status bar is what the shell's root controller answers (hidden
    // and default for a bundle without the keys).
    CHILD_EXPECT(UIApplication::sharedApplication().isStatusBarHidden());
    CHILD_EXPECT(UIApplication::sharedApplication().statusBarStyle() == 0);

    PlayerShellServices& shell = GetPlayerShellServices();
    CHILD_EXPECT(shell.displayCount != nullptr && shell.displayCount() == 1);
    static UIScreen second(40, 20, 1);
    UIScreen::connectScreen(&second);
    CHILD_EXPECT(shell.displayCount() == 2);
    gShellIsDisplayActive = shell.isDisplayActive;
    gShellActivateDisplay = shell.activateDisplay;
    shell.isDisplayActive = &RecordDisplayAsked;
    shell.activateDisplay = &RecordDisplayRendered;
    const int resolved = calls.resolved;
    RunFrameFromShell(false);
    CHILD_EXPECT((gDisplaysAsked == std::vector<int>{0, 1}));
    // Display 0 rendered, then made current again at the frame's end.
    CHILD_EXPECT((gDisplaysRendered == std::vector<int>{0, 0}));
    // The frame's present resolves it for the plug-in.
    main->present();
    CHILD_EXPECT(calls.resolved > resolved);

    ProcessDeferredShellEvents();
    System::ArrayOf<DazazEngine::Display*>* displays = DazazEngine::Display::displays;
    CHILD_EXPECT(displays != nullptr && displays->get_Length() == 2);
    if (displays != nullptr && displays->get_Length() == 2)
    {
        DazazEngine::Display* script = displays->Data()[1];
        const int width = script->DisplayGetRenderingWidth(), height = script->DisplayGetRenderingHeight();
        script->DisplayActivate();
        script->DisplayActivateWith(20, 10, 30);
        script->DisplaySetParams(20, 10, 5, 5);
        DisplayManager::Instance().present();
        CHILD_EXPECT(script->DisplayGetRenderingWidth() == width && script->DisplayGetRenderingHeight() == height);
        CHILD_EXPECT(script->DisplayGetSystemWidth() == 40);
    }
    UIScreen::disconnectScreen(&second);
    CHILD_EXPECT(shell.displayCount() == 1);
    gDisplaysAsked.clear();
    RunFrameFromShell(false);
    CHILD_EXPECT((gDisplaysAsked == std::vector<int>{0}));

    calls.lifecycle.clear();
    const char* const lifecycle[] = {
        "UIApplicationWillResignActiveNotification", "UIApplicationDidEnterBackgroundNotification",
        "UIApplicationWillEnterForegroundNotification", "UIApplicationDidBecomeActiveNotification",
        "UIApplicationWillTerminateNotification"};
    for (const char* name : lifecycle)
        NSNotificationCenter::defaultCenter().postNotification(name);
    for (const char* name : lifecycle)
        CHILD_EXPECT(calls.lifecycle[name] == 2);
    // The parent looks for this: the lifecycle did not end the process.
    std::fprintf(stderr, "render plug-in followed the lifecycle\n");
    FinishChild();
}

// A fed touch the system cancels reaches the launched shell's game view as
// a cancel: the engine's touch shows phase 4 once, then it is gone and the
// mouse button it held is up.
void ACancelledTouchReachesTheLaunchedShellsView()
{
    Bundle bundle;
    CHILD_EXPECT(bundle.written);
    StartRuntime({"-touch", "40,20,0,5;40,20,4,7"});
    LaunchShellOn(bundle.path);
    std::vector<int> phases;
    for (int frame = 0; frame < 9; ++frame)
    {
        RunFrameFromShell(false);
        iPhoneTouchValue touch;
        if (iPhoneInput::GetTouchCount() == 1 && iPhoneInput::GetTouch(0, touch) &&
            (phases.empty() || phases.back() != touch.phase))
            phases.push_back(touch.phase);
    }
    CHILD_EXPECT(!phases.empty() && phases.front() == 0 && phases.back() == 4);
    CHILD_EXPECT(iPhoneInput::GetTouchCount() == 0);
    CHILD_EXPECT(!GetInputManager()->GetKey(kMouseButtonKey0));
    FinishChild();
}

// On system 9.1 a device generation that takes a stylus supports stylus
// touches (and so pressure): a stylus touch at the launched shell's game
// view is published with its type, its precise position and its angles.
// Another generation supports neither.
void AStylusTouchIsPublishedWithItsPrecisePosition(const char* model, bool stylus)
{
    Bundle bundle;
    CHILD_EXPECT(bundle.written);
    UIDevice::currentDevice().SetSystemVersion(std::string("9.3"));
    StartRuntime({"-device-model", model});
    // What the program's start does before the runtime's.
    RegisterProgramFeatures();
    InitTrampoline();
    DazazAppController* controller = LaunchShellOn(bundle.path);
    CHILD_EXPECT(iPhoneInput::IsStylusTouchSupported() == stylus);
    CHILD_EXPECT(iPhoneInput::IsTouchPressureSupported() == stylus);

    UIView* view = controller->dazazView();
    CHILD_EXPECT(view != nullptr);
    if (view == nullptr)
        FinishChild();
    auto pencil = std::make_shared<UITouch>();
    pencil->view = view;
    pencil->type = UITouch::kStylus;
    pencil->phase = UITouch::kBegan;
    pencil->location = pencil->previousLocation = CGPoint{10.0, 12.0};
    pencil->preciseLocation = pencil->precisePreviousLocation = CGPoint{10.25, 12.5};
    pencil->azimuthAngle = 0.5;
    pencil->altitudeAngle = 1.25;
    const UITouchSet touches{pencil};
    view->touchesBegan(touches, touches);
    RunFrameFromShell(false);
    iPhoneTouchValue touch;
    CHILD_EXPECT(iPhoneInput::GetTouchCount() == 1 && iPhoneInput::GetTouch(0, touch));
    CHILD_EXPECT(touch.type == UITouch::kStylus);
    CHILD_EXPECT(touch.rawPositionX == (stylus ? 10.25f : 10.0f));
    CHILD_EXPECT(touch.rawPositionY == (stylus ? 12.5f : 12.0f));
    CHILD_EXPECT(touch.azimuthAngle == (stylus ? 0.5f : 0.0f));
    CHILD_EXPECT(touch.altitudeAngle == (stylus ? 1.25f : 0.0f));
    FinishChild();
}

void VideoTextureCachesAreMetalOnMetal()
{
    Bundle bundle("16");
    CHILD_EXPECT(bundle.written);
    StartShellChoosingMetal(bundle.path);

    std::shared_ptr<cv::TextureCache> cache = NewVideoTextureCache();
    CHILD_EXPECT(cache != nullptr && cache->IsMetal());
    std::shared_ptr<cv::PixelBuffer> frame = MakeCachePixelBuffer(2, 2);
    frame->Lock();
    std::memcpy(frame->BaseAddress(), "\x10\x20\x30\xFF", 4);
    frame->Unlock();
    std::shared_ptr<cv::CacheTexture> texture = MakeCacheTextureFromImage(cache.get(), frame, 2, 2);
    CHILD_EXPECT(texture != nullptr);
    mtl::Texture* metal = GetMetalTextureFromCVTextureCache(texture.get());
    CHILD_EXPECT(metal != nullptr && metal->pixelFormat() == 80);
    CHILD_EXPECT(GetNativeTextureOfCacheTexture(texture.get()) == reinterpret_cast<std::intptr_t>(metal));
    UInt8 texel[4] = {};
    metal->getBytes(texel, 4, mtl::MakeRegion2D(0, 0, 1, 1), 0);
    CHILD_EXPECT(std::memcmp(texel, "\x10\x20\x30\xFF", 4) == 0);
    CHILD_EXPECT(IsCacheTextureFlipped(texture.get()));

    DazazDisplaySurfaceMTL surface;
    surface.metalDevice = GetShellMetalDevice();
    surface.systemWidth = surface.targetWidth = 8;
    surface.systemHeight = surface.targetHeight = 4;
    surface.useTextureCache = 1;
    BuildRenderTargetMTL(&surface);
    CHILD_EXPECT(surface.videoTextureCache != nullptr && surface.cachePixelBuffer != nullptr);
    CHILD_EXPECT(surface.cacheTexture != nullptr && surface.targetColorRT != nullptr);
    CHILD_EXPECT(surface.targetColorRT == surface.cacheTexture->MetalTexture());
    CHILD_EXPECT(surface.targetColorRT->label() == "targetColorRT");
    CHILD_EXPECT(surface.cachePixelBuffer->Width() == 8 && surface.cachePixelBuffer->Height() == 4);
    ReleaseRenderTargetMTL(&surface);
    CHILD_EXPECT(surface.targetColorRT == nullptr && surface.videoTextureCache == nullptr &&
                 surface.cacheTexture == nullptr && surface.cachePixelBuffer == nullptr);
    FinishChild();
}

void GraphicsStartUpInitialisesTheShaderGlobalsAndTime()
{
    Bundle bundle;
    CHILD_EXPECT(bundle.written);
    CHILD_EXPECT(!ShaderForm::s_GlobalsInitialized);
    StartEngine(bundle);
    CHILD_EXPECT(ShaderForm::s_GlobalsInitialized);
    const float* vectors = reinterpret_cast<const float*>(ShaderForm::GetBuiltinValueBlock());
    // Time 0: cos(t / 8) is 1 (the block starts zeroed); the delta vector
    // holds the clamped delta time and its inverse.
    CHILD_EXPECT(vectors[4 * ShaderForm::kBuiltinVecCosTime] == 1.0f);
    const float dt = vectors[4 * ShaderForm::kBuiltinVecDeltaTime];
    CHILD_EXPECT(dt >= 0.005f && dt <= 0.2f);
    CHILD_EXPECT(vectors[4 * ShaderForm::kBuiltinVecDeltaTime + 1] == 1.0f / dt);
    // The frame start's slot for idle temporaries is filled with graphics.
    CHILD_EXPECT(GetPlayerModuleServices().advanceRenderBufferManager != nullptr);
    // The quit's step that stops the video textures is there.
    CHILD_EXPECT(GetPlayerModuleServices().stopVideoTextures != nullptr);
    // The custom render textures were re-initialised when the graphics
    // start was announced, before any frame: their shared resources exist.
    // Their step runs with the frames, once each, and the screen's blit
    // texture was made with graphics.
    const CustomRenderTextureManager* textures = GetCustomRenderTextureManager();
    CHILD_EXPECT(textures != nullptr && textures->GetLastUpdateFrame() == -1);
    CHILD_EXPECT(textures->GetResourcesCreated() && textures->GetDepthState() != nullptr);
    RunFrameFromShell(false);
    CHILD_EXPECT(textures->GetResourcesCreated() && textures->GetLastUpdateFrame() >= 0);
    const int stepped = textures->GetLastUpdateFrame();
    RunFrameFromShell(false);
    CHILD_EXPECT(textures->GetLastUpdateFrame() > stepped);
    dynamic_array<InstanceID> blitTextures(kMemTempAlloc);
    Object::FindAllDerivedObjects(LowerResBlitTexture::GetClassTypeRecord(), blitTextures, false);
    CHILD_EXPECT(blitTextures.size() == 1);
    // Shut-down cleans the shader defaults up: the next graphics start sets
    // the maximum level of detail again.
    ShaderForm::SetGlobalMaximumLOD(300);
    ShutdownEngineFromShell();
    CHILD_EXPECT(!ShaderForm::s_GlobalsInitialized);
    ShaderForm::InitializeGlobals();
    CHILD_EXPECT(ShaderForm::GetGlobalMaximumLOD() == INT_MAX);
    FinishChild();
}

// The built-in font "Arial.ttf" of the data folder loads on first need as a
// dynamic font over its DejaVu Sans bytes and renders into its own texture on
// the device.
void BuiltinFontLoadsAndRendersOnTheDevice()
{
    Bundle bundle;
    CHILD_EXPECT(bundle.written);
    StartEngine(bundle);
    TextRendering::Font* font = TextRendering::GetBuiltinFont();
    CHILD_EXPECT(font != nullptr && font->IsDynamic());
    CHILD_EXPECT(TextRendering::GetFontOrDefault(PPtr<TextRendering::Font>()) == font);
    const std::vector<core::string>& names = font->GetImpl().GetFontNames();
    CHILD_EXPECT(names.size() == 2 && names[0] == core::string("DejaVu Sans") && names[1] == core::string("Arial"));
    CHILD_EXPECT(font->GetAscent() > 10.0f);
    const UInt16 text[] = {'H', 'i'};
    CHILD_EXPECT(font->GetImpl().RequestCharactersInTexture(text, 2, 0, 0, nullptr, 0, 1.0f));
    Rectf vert, uv;
    bool flipped = false;
    CHILD_EXPECT(font->GetImpl().GetCharacterRects('H', 0, 0, vert, uv, flipped, nullptr, 1.0f));
    CHILD_EXPECT(uv.width > 0.0f && vert.width > 0.0f);
    Texture* texture = font->GetTexture();
    CHILD_EXPECT(texture != nullptr && texture->GetDataWidth() == 256 && texture->GetDataHeight() == 256);
    FinishChild();
}

// The sample's copy shader, named in the global managers' shader table, is
// what a blit without a material of its own finds through the script
// mapper: "Hidden/BlitCopy", compiled on the device.
void BlitCopyShaderComesWithTheSampleShaderTable()
{
    Bundle bundle;
    CHILD_EXPECT(bundle.written);
    std::ifstream source(std::string(DAZAZ_SAMPLE_FOLDER) + "/Shaders/BlitCopy.shader");
    std::stringstream text;
    text << source.rdbuf();
    SampleProject project;
    project.settings = {
        {"scenes", "Assets/Scenes/Test.dazaz"}, {"graphicsAPIs", "11, 8"}, {"showSplashScreen", "false"}};
    project.shaders.push_back({"Shaders/BlitCopy.shader", text.str()});
    SampleDataFiles onlyManagers;
    onlyManagers.globalManagersAssets = onlyManagers.level0 = onlyManagers.defaultResources = false;
    std::string error;
    CHILD_EXPECT(!text.str().empty() && WriteSampleData(project, bundle.path + "/Data", error, onlyManagers));
    StartEngine(bundle);
    Material* copy = GetBlitCopyMaterial(false);
    CHILD_EXPECT(copy != nullptr && copy->GetShader() != nullptr);
    CHILD_EXPECT(std::strcmp(copy->GetShader()->GetName(), "Hidden/BlitCopy") == 0);
    CHILD_EXPECT(copy->GetShader()->IsSupported());
    CHILD_EXPECT(GetBlitCopyMaterial(false) == copy);
    FinishChild();
}

// Without the shader the table stays empty and the copy has no material.
void BlitCopyWithoutTheShaderHasNoMaterial()
{
    Bundle bundle;
    CHILD_EXPECT(bundle.written);
    StartEngine(bundle);
    CHILD_EXPECT(GetBlitCopyMaterial(false) == nullptr);
    FinishChild();
}

void PauseOnResignBroadcastsOnce()
{
    Bundle bundle;
    CHILD_EXPECT(bundle.written);
    StartEngine(bundle);
    RunFrameFromShell(false);
    CHILD_EXPECT(gPauseBroadcasts.empty());

    // What the controller does on resign: raise, one frame, pause.
    RaisePauseFromShell();
    RunFrameFromShell(false);
    SetPlayerPause(1);
    CHILD_EXPECT(IsPlayerPaused());
    CHILD_EXPECT((gPauseBroadcasts == std::vector<bool>{true}));
    // Already paused: raising again changes nothing.
    RaisePauseFromShell();
    RunFrameFromShell(false);
    CHILD_EXPECT((gPauseBroadcasts == std::vector<bool>{true}));

    // And on activation: the resume is delivered by the next frame, once.
    RaiseResumeFromShell();
    SetPlayerPause(0);
    CHILD_EXPECT(!IsPlayerPaused());
    RunFrameFromShell(false);
    RunFrameFromShell(false);
    CHILD_EXPECT((gPauseBroadcasts == std::vector<bool>{true, false}));

    // A pause without the deferred event broadcasts at once.
    SetPlayerPause(1);
    CHILD_EXPECT((gPauseBroadcasts == std::vector<bool>{true, false, true}));
    FinishChild();
}

void PauseFromAnotherThreadRunsOnTheMainThread()
{
    Bundle bundle;
    StartEngine(bundle);
    const std::string outputPath = bundle.path + "/stdout.txt";
    std::fflush(stdout);
    CHILD_EXPECT(std::freopen(outputPath.c_str(), "w", stdout) != nullptr);

    std::thread([]() { SetPlayerPause(1); }).join();
    // Nothing changed on the calling thread.
    CHILD_EXPECT(!IsPlayerPaused());
    CHILD_EXPECT(gPauseBroadcasts.empty());
    NSRunLoop::mainRunLoop().runDueItems();
    CHILD_EXPECT(IsPlayerPaused());
    CHILD_EXPECT((gPauseBroadcasts == std::vector<bool>{true}));

    std::fflush(stdout);
    std::ifstream in(outputPath);
    std::stringstream text;
    text << in.rdbuf();
    CHILD_EXPECT(text.str().find("Warning: Calling DazazPause functions should be done on the main thread!\n") !=
                 std::string::npos);
    FinishChild();
}

// Both quit bytes set (a script quit): the engine shuts down and the quit
// handler runs; the display link stays for the handler to end.
void ScriptQuitTakesTheQuitHandlerPath()
{
    Bundle bundle;
    StartEngine(bundle);
    DazazAppController* controller = new DazazAppController();
    UIApplication::sharedApplication().setDelegate(controller);
    static int handled = 0;
    controller->quitHandler = []() { ++handled; };
    GetInputManager()->RequestQuit();
    RunFrameFromShell(false);
    CHILD_EXPECT(handled == 1);
    CHILD_EXPECT(!IsRuntimeInitialized());
    CHILD_EXPECT(GetAppControllerFlags().didResignActive);
    FinishChild();
}

// The unload byte alone: the engine shuts down and the display link goes;
// the application stays.
void UnloadDestroysTheDisplayLink()
{
    Bundle bundle;
    StartEngine(bundle);
    DazazAppController* controller = new DazazAppController();
    UIApplication::sharedApplication().setDelegate(controller);
    static int handled = 0;
    controller->quitHandler = []() { ++handled; };
    controller->createDisplayLink();
    CHILD_EXPECT(controller->displayLink() != nullptr);
    GetInputManager()->RequestUnload();
    RunFrameFromShell(false);
    CHILD_EXPECT(handled == 0);
    CHILD_EXPECT(!IsRuntimeInitialized());
    CHILD_EXPECT(controller->displayLink() == nullptr);
    FinishChild();
}

// The player settings' orientation permissions reach the screen manager:
// bit (o - 1) per orientation, and the default orientation as a request in
// the settings' own numbering (2, landscape left, requests 4).
void StartAppliesTheOrientationSettings()
{
    Bundle bundle("11, 8", SampleDataFiles(),
                  {{"defaultScreenOrientation", "2"},
                   {"allowedAutorotateToPortrait", "false"},
                   {"allowedAutorotateToPortraitUpsideDown", "true"},
                   {"allowedAutorotateToLandscapeRight", "false"},
                   {"allowedAutorotateToLandscapeLeft", "true"}});
    StartRuntime();
    StartEngineWithoutGraphics(bundle.path.c_str());
    CHILD_EXPECT(GetShellScreenManager() != nullptr);
    CHILD_EXPECT(!IsOrientationEnabled(1));
    CHILD_EXPECT(IsOrientationEnabled(2));
    CHILD_EXPECT(IsOrientationEnabled(3)); // mask bit 4: landscape left
    CHILD_EXPECT(!IsOrientationEnabled(4));
    CHILD_EXPECT(!IsOrientationEnabled(0));
    CHILD_EXPECT(!IsOrientationEnabled(5));
    CHILD_EXPECT(IsOrientationRequestPending());
    CHILD_EXPECT(!IsAutoRotationRequested());
    CHILD_EXPECT(GetScreenState().requestedOrientation == 4);

    // A resolution request with one size 0 asks for the native resolution
    // and still passes both sizes on.
    const std::string outputPath = bundle.path + "/stdout.txt";
    std::fflush(stdout);
    CHILD_EXPECT(std::freopen(outputPath.c_str(), "w", stdout) != nullptr);
    RequestRenderingResolution(0, 1080);
    RequestRenderingResolution(640, 480);
    std::fflush(stdout);
    std::ifstream in(outputPath);
    std::stringstream text;
    text << in.rdbuf();
    CHILD_EXPECT(text.str().find("Requesting Native Resolution\n") != std::string::npos);
    CHILD_EXPECT(text.str().find("Requesting Resolution: 640x480\n") != std::string::npos);
    CHILD_EXPECT(GetShellScreenManager()->HasRequestedResolution());
    FinishChild();
}

// The graphics start starts the motion sensors the device has: a script
// finds the gyroscope available and, with the program's gyroscope feature,
// already running, and its readings flow without enabling it first.
void GraphicsStartStartsTheMotionSensors()
{
    Bundle bundle("11");
    CMMotionManager::SetHardware(true, true, true);
    CMGyroData sample;
    sample.rotationRate = CMRotationRate{0.5, -0.25, 1.0};
    CMMotionManager::FeedGyro(sample);
    StartRuntime();
    StartEngineWithoutGraphics(bundle.path.c_str());
    CHILD_EXPECT(!iPhoneInput::IsGyroAvailable());
    StartEngineGraphics(false);
    CHILD_EXPECT(iPhoneInput::IsGyroAvailable());
    CHILD_EXPECT(iPhoneInput::IsGyroEnabled());
    iPhoneInput::UpdateMotionSensors();
    CHILD_EXPECT(iPhoneInput::GetMotionReadings().rotationRate[2] == 1.0f);
    FinishChild();
}

// With the splash screen on, the first scene loads in the background and
// is activated by the frames after it; without it, at once.
void FirstSceneLoadsWithOrWithoutTheSplashScreen(bool splash)
{
    Bundle bundle("11", SampleDataFiles(), {{"showSplashScreen", splash ? "true" : "false"}});
    StartRuntime();
    StartEngineWithoutGraphics(bundle.path.c_str());
    StartEngineGraphics(false);
    const int64_t collectionsBefore = ro2ded::GetCollectionCount();
    LoadFirstSceneFromShell();
    // The device's frame timing runs from the first scene on.
    CHILD_EXPECT(GetGfxDevice().GetFrameStats().IsTimingActive());
    DazazScene* scene = GetRuntimeSceneManager().GetActiveScene();
    const bool loadedAtOnce = scene != nullptr && scene->GetRootCount() == 2;
    CHILD_EXPECT(loadedAtOnce == !splash);
    for (int i = 0; i < 3000 && !(scene != nullptr && scene->GetRootCount() == 2); ++i)
    {
        RunFrameFromShell(false);
        usleep(1000);
        scene = GetRuntimeSceneManager().GetActiveScene();
    }
    CHILD_EXPECT(scene != nullptr && scene->GetRootCount() == 2);
    // The completed load ran a managed collection.
    CHILD_EXPECT(ro2ded::GetCollectionCount() > collectionsBefore);
    // Queued script messages find their target among the active game objects
    // by name or path; with no script to receive them they are reported as
    // such, unknown names as not found.
    {
        GameObject* target = static_cast<GameObject*>(
            Object::CreateByType(GameObject::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        target->SetName("_SdkMessageHandler");
        target->AddComponentInternal(static_cast<Transform*>(
            Object::CreateByType(Transform::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject)));
        target->Activate();
        LogCapture log;
        QueueScriptMessage("_SdkMessageHandler", "OnSdkCallback", "{}");
        QueueScriptMessage("Nobody", "OnSdkCallback", "{}");
        // The loaded scene's objects are active and reachable by path.
        QueueScriptMessage("Root/Child", "OnSdkCallback", "{}");
        RunFrameFromShell(false);
        CHILD_EXPECT(log.ConsoleText().find("SendMessage: object Root/Child does not have receiver for function "
                                            "OnSdkCallback!\n") != std::string::npos);
        CHILD_EXPECT(log.ConsoleText().find("SendMessage: object _SdkMessageHandler does not have receiver for "
                                            "function OnSdkCallback!\n") != std::string::npos);
        CHILD_EXPECT(log.ConsoleText().find("SendMessage: object Nobody not found!\n") != std::string::npos);
    }
    // Each frame tells the screen manager whether the mouse is on the screen.
    GetInputManager()->SetMousePosition(Vector2f(-1.0f, 0.0f));
    RunFrameFromShell(false);
    CHILD_EXPECT(!GetShellScreenManager()->GetIsFocused());
    GetInputManager()->SetMousePosition(Vector2f(0.0f, 0.0f));
    RunFrameFromShell(false);
    CHILD_EXPECT(GetShellScreenManager()->GetIsFocused());
    // Losing focus (the controller's resign) also takes the cursor lock away.
    CHILD_EXPECT(GetShellScreenManager()->GetAllowCursorLock());
    SetPlayerFocus(false);
    CHILD_EXPECT(!GetShellScreenManager()->GetIsFocused());
    CHILD_EXPECT(!GetShellScreenManager()->GetAllowCursorLock());
    SetPlayerFocus(true);
    RunFrameFromShell(false);
    CHILD_EXPECT(GetShellScreenManager()->GetIsFocused());
    // More frames, then a forced shut-down, leave nothing behind.
    RunFrameFromShell(false);
    RunFrameFromShell(false);
    ShutdownEngineFromShell();
    CHILD_EXPECT(!IsRuntimeInitialized());
    FinishChild();
}

// A managed class of the game, as the build's game assembly offers it: a
// start-up method. The engine's own classes are the real ones.
struct GameBoot : System::Object
{
    static inline int32_t s_Runs = 0;
    static void Run() { ++s_Runs; }
    static void DefineClass(ro2ded::ClassBuilder<GameBoot>& c)
    {
        c.Name("Assembly-CSharp.dll", "Harbour", "Boot").Method("Run", &GameBoot::Run);
    }
};

void ManagedCallsReachTheLoadedAssemblies()
{
    Bundle bundle;
    ro2ded::RegisterAssembly("Assembly-CSharp.dll", []() { ro2ded::DefineClasses<GameBoot>(); });
    StartRuntime();
    StartEngineWithoutGraphics(bundle.path.c_str());
    CHILD_EXPECT(ro2ded::OpenAssembly("Assembly-CSharp.dll") != nullptr);
    CHILD_EXPECT(ro2ded::OpenAssembly("DazazEngine.dll") != nullptr);

    // The build's start-up methods, as the global managers list them, are
    // found by name in the loaded assemblies and called statically around
    // the first scene's load; a missing class or method is passed over.
    RuntimeInitializeOnLoadManager* startup = GetRuntimeInitializeOnLoadManager();
    CHILD_EXPECT(startup != nullptr);
    if (startup == nullptr)
        FinishChild();
    startup->m_AssemblyNames.push_back(core::string("Assembly-CSharp.dll"));
    startup->m_NamespaceNames.push_back(core::string("Harbour"));
    const int firstMethod = int(startup->m_ClassMethodInfos.size());
    const struct
    {
        const char* className;
        const char* method;
    } startupList[] = {{"Boot", "Run"}, {"Boot", "Walk"}, {"Missing", "Run"}};
    for (const auto& entry : startupList)
    {
        RuntimeInitializeOnLoadManager::ClassInfo info;
        info.m_AssemblyNameIndex = int(startup->m_AssemblyNames.size()) - 1;
        info.m_NamespaceIndex = int(startup->m_NamespaceNames.size()) - 1;
        info.m_ClassName = entry.className;
        info.m_NumOfMethods = 1;
        startup->m_ClassInfos.push_back(info);
        RuntimeInitializeOnLoadManager::ClassMethodInfo method;
        method.m_ClassIndex = int(startup->m_ClassInfos.size()) - 1;
        method.m_MethodName = entry.method;
        startup->m_ClassMethodInfos.push_back(method);
    }
    for (int i = 0; i < 3; ++i)
        startup->m_BeforeMethodExecutionOrders.push_back(firstMethod + i);
    startup->m_AfterMethodExecutionOrders.push_back(firstMethod);
    StartEngineGraphics(false);
    LoadFirstSceneFromShell();
    CHILD_EXPECT(GameBoot::s_Runs == 2);

    // The low-memory notice reaches the script's handlers of the managed
    // Application, oldest first; a removed one is not called again.
    static std::string lowMemoryCalls;
    auto* first = DazazEngine::ApplicationLowMemoryCallback::FromLambda([] { lowMemoryCalls += 'A'; });
    auto* second = DazazEngine::ApplicationLowMemoryCallback::FromLambda([] { lowMemoryCalls += 'B'; });
    DazazEngine::Application::ApplicationAddLowMemory(first);
    DazazEngine::Application::ApplicationAddLowMemory(second);
    NotifyLowMemory();
    CHILD_EXPECT(lowMemoryCalls == "AB");
    DazazEngine::Application::ApplicationRemoveLowMemory(first);
    NotifyLowMemory();
    CHILD_EXPECT(lowMemoryCalls == "ABB");

    // A changed display list reaches scripts in the next deferred delivery.
    static int displayUpdates = 0;
    DazazEngine::Display::DisplayAddDisplaysUpdated(
        DazazEngine::Display::DisplaysUpdatedHandler::FromLambda([] { ++displayUpdates; }));
    int screens[2];
    void* const listed[2] = {&screens[0], &screens[1]};
    UpdateDisplayListInEngine(listed, 2);
    CHILD_EXPECT(displayUpdates == 0);
    ProcessDeferredShellEvents();
    System::ArrayOf<DazazEngine::Display*>* displays = DazazEngine::Display::displays;
    CHILD_EXPECT(displays != nullptr && displays->get_Length() == 2);
    if (displays != nullptr && displays->get_Length() == 2)
    {
        CHILD_EXPECT(displays->Data()[0]->nativeDisplay.m_value == listed[0]);
        CHILD_EXPECT(displays->Data()[1]->nativeDisplay.m_value == listed[1]);
    }
    CHILD_EXPECT(displayUpdates == 1);

    // A permission request answered on a platform thread is finished in the
    // next deferred delivery, where its waiter resumes.
    static int authorizationCompletions = 0;
    AVCaptureDevice::SetDevice(AVCaptureDevice::kMediaTypeVideo, true, AVCaptureDevice::kNotDetermined);
    AsyncOperation* request = RequestUserAuthorizationOperation(1);
    CHILD_EXPECT(request != nullptr);
    if (request != nullptr)
    {
        // Counted by the clean-up, which runs once the completion has run.
        request->SetCompletion([](Object*, void*) {}, nullptr, nullptr, [](void*) { ++authorizationCompletions; });
        std::thread([] { AVCaptureDevice::AnswerAccessRequests(AVCaptureDevice::kMediaTypeVideo, true); }).join();
        CHILD_EXPECT(!request->IsDone());
        ProcessDeferredShellEvents();
        CHILD_EXPECT(request->IsDone());
        CHILD_EXPECT(authorizationCompletions == 1);
        request->Release();
    }
    AVCaptureDevice::Reset();

    ShutdownEngineFromShell();
    CHILD_EXPECT(GetRuntimeInitializeMethodInvoker() == nullptr);
    FinishChild();
}

// A managed handle on a native record that only its finalizer gives back,
// as the handles of coroutines and web-request operations are.
struct RecordHandle : System::Object
{
    static inline int32_t s_LiveRecords = 0;
    void* m_Record = nullptr;
    void FinalizeImpl()
    {
        std::free(m_Record);
        --s_LiveRecords;
    }
    static void DefineClass(ro2ded::ClassBuilder<RecordHandle>& c)
    {
        c.Name("Game.dll", "Harbour", "RecordHandle")
            .Override(System::Object::FinalizeSlot, &RecordHandle::FinalizeImpl);
    }
};

__attribute__((noinline)) void DropRecordHandles(int count)
{
    for (int i = 0; i < count; ++i)
    {
        RecordHandle* handle = ro2ded::New<RecordHandle>();
        handle->m_Record = std::malloc(64);
        ++RecordHandle::s_LiveRecords;
    }
    // Pointers left on the stack would keep handles alive (the collector is
    // conservative).
    volatile char area[64 * 1024];
    std::memset(const_cast<char*>(area), 0, sizeof(area));
}

// Handles dropped frame after frame are finalized on the main thread by
// the frames themselves, long before shut-down.
void DroppedHandlesAreFinalizedByTheFrames()
{
    Bundle bundle;
    StartEngine(bundle);
    ro2ded::RegisterAssembly("Game.dll", []() { ro2ded::DefineClasses<RecordHandle>(); });
    CHILD_EXPECT(ro2ded::OpenAssembly("Game.dll") != nullptr);
    constexpr int kPerFrame = 200;
    constexpr int kFrames = 10;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        DropRecordHandles(kPerFrame);
        // A collection, as allocation starts them, only queues finalizers.
        ro2ded::CollectGarbage();
        RunFrameFromShell(false);
        CHILD_EXPECT(!ro2ded::HasPendingFinalizers());
    }
    CHILD_EXPECT(RecordHandle::s_LiveRecords < kPerFrame * kFrames / 10);
    FinishChild();
}

// The data folder packed into "data.dazaz3d" (no loose files left), or
// loose files beside a damaged archive: either way the first scene loads.
void FirstSceneLoadsWithThePlayerDataArchive(bool damaged)
{
    SampleDataFiles files;
    files.archive = !damaged;
    Bundle bundle("11", files);
    const std::string data = bundle.path + "/Data";
    CHILD_EXPECT(access((data + "/level0").c_str(), F_OK) == (damaged ? 0 : -1));
    if (damaged)
    {
        FILE* junk = std::fopen((data + "/data.dazaz3d").c_str(), "wb");
        std::fputs("DazazFS but not an archive", junk);
        std::fclose(junk);
    }
    LogCapture log;
    StartRuntime();
    StartEngineWithoutGraphics(bundle.path.c_str());
    StartEngineGraphics(false);
    LoadFirstSceneFromShell();
    DazazScene* scene = GetRuntimeSceneManager().GetActiveScene();
    CHILD_EXPECT(scene != nullptr && scene->GetRootCount() == 2);
    const bool reported = log.ConsoleText().find("Failed to install Player data archive: " + data +
                                                 "/data.dazaz3d!\n") != std::string::npos;
    CHILD_EXPECT(reported == damaged);
    FileSystemHandler* archive = GetFileSystem().GetPlayerDataArchive();
    CHILD_EXPECT(archive != nullptr);
    if (archive != nullptr && !damaged)
    {
        FileEntry level0((data + "/level0").c_str());
        CHILD_EXPECT(archive->Exists(level0));
        FileEntry managers("globalgamemanagers");
        CHILD_EXPECT(archive->Exists(managers));
    }
    ShutdownEngineFromShell();
    FinishChild();
}

// The player's scripting manager is the one the build stored in the global
// managers file, with the build's assemblies.
void ScriptingManagerIsTheStoredOne()
{
    Bundle bundle;
    CHILD_EXPECT(bundle.written);
    StartEngine(bundle);
    GameManager* stored = GetManagerFromTable(kMonoManager);
    CHILD_EXPECT(stored != nullptr && stored->Is<MonoManager>() && GetScriptingManager() == stored);
    if (stored != nullptr && stored->Is<MonoManager>())
    {
        MonoManager& manager = *static_cast<MonoManager*>(stored);
        std::vector<std::string> listed;
        for (const core::string& name : manager.GetAssemblyNames())
            listed.push_back(name.c_str());
        CHILD_EXPECT(listed == SampleAssemblyNames());
        CHILD_EXPECT(manager.GetAssemblyCount() == static_cast<int>(listed.size()));
    }
    ShutdownEngineFromShell();
    FinishChild();
}

// The network managers come with the stored global managers, and the player
// loop's network hook updates the network manager every frame: a NAT
// internal connect that has had no answer for over 5 seconds is given up.
void NetworkManagersAreStoredAndUpdatedByTheLoop()
{
    Bundle bundle;
    CHILD_EXPECT(bundle.written);
    StartEngine(bundle);
    GameManager* stored = GetManagerFromTable(kNetworkManager);
    CHILD_EXPECT(stored != nullptr && stored->Is<NetworkManager>());
    GameManager* master = GetManagerFromTable(kMasterServerInterface);
    CHILD_EXPECT(master != nullptr && master->Is<MasterServerInterface>());
    if (stored != nullptr && stored->Is<NetworkManager>())
    {
        NetworkManager& network = *static_cast<NetworkManager*>(stored);
        network.StartNatInternalConnect(-10.0);
        CHILD_EXPECT(network.IsNatInternalConnectPending());
        RunFrameFromShell(false);
        CHILD_EXPECT(!network.IsNatInternalConnectPending());
    }
    ShutdownEngineFromShell();
    FinishChild();
}

// A queued screenshot is written as a PNG after the frame; the touches fed
// during a frame are the next frame's only.
void QueuedScreenshotIsWrittenAfterTheFrame()
{
    Bundle bundle;
    CHILD_EXPECT(bundle.written);
    StartEngine(bundle);
    const std::string path = bundle.path + "/shot.png";
    ScreenshotQueue::Request(path, 1);
    iPhoneInput::AddTouch(iPhoneTouchValue());
    iPhoneInput::AddAccelerationEvent(iPhoneAccelerationEvent{0.0f, 0.0f, -1.0f, 0.0f});
    RunFrameFromShell(false);
    CHILD_EXPECT(!ScreenshotQueue::HasPending());
    std::ifstream png(path, std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    CHILD_EXPECT(png && std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8) == 0);
    CHILD_EXPECT(iPhoneInput::GetTouchCount() == 1);
    CHILD_EXPECT(iPhoneInput::GetAccelerationEventCount() == 0);
    RunFrameFromShell(false);
    CHILD_EXPECT(iPhoneInput::GetTouchCount() == 0);
    FinishChild();
}

// A touch published after a frame holds mouse button 0 and places the mouse
// for the next frame; once it ends the button goes up.
void PublishedTouchDrivesTheMouse()
{
    Bundle bundle;
    CHILD_EXPECT(bundle.written);
    StartEngine(bundle);
    iPhoneTouchValue touch;
    touch.positionX = 30.0f;
    touch.positionY = 12.0f;
    touch.tapCount = 1;
    iPhoneInput::AddTouch(touch);
    RunFrameFromShell(false);
    InputManager& input = *GetInputManager();
    CHILD_EXPECT(input.GetKey(kMouseButtonKey0));
    CHILD_EXPECT(input.GetKeyDown(kMouseButtonKey0));
    CHILD_EXPECT(input.GetMousePosition().x == 30.0f && input.GetMousePosition().y == 12.0f);
    RunFrameFromShell(false);
    CHILD_EXPECT(!input.GetKey(kMouseButtonKey0));
    CHILD_EXPECT(input.GetKeyUp(kMouseButtonKey0));
    FinishChild();
}

// A scene loaded in place of the playing one wakes without the touches fed
// for the old one's frames; an added scene leaves them.
void SceneLoadedInPlaceDropsTheFedTouches()
{
    Bundle bundle;
    CHILD_EXPECT(bundle.written);
    StartEngine(bundle);
    // Stands in for the loader's queue, which the shell does not read.
    alignas(16) unsigned char queueStorage[64] = {};
    AwakeFromLoadQueue& queue = *reinterpret_cast<AwakeFromLoadQueue*>(queueStorage);
    iPhoneInput::AddTouch(iPhoneTouchValue());
    RunFrameFromShell(false);
    CHILD_EXPECT(iPhoneInput::GetTouchCount() == 1);
    GetGlobalCallbacks().afterSceneAwake.Invoke(2, queue, kLoadSceneAdditive);
    CHILD_EXPECT(iPhoneInput::GetTouchCount() == 1);
    GetGlobalCallbacks().afterSceneAwake.Invoke(2, queue, kLoadSceneSingle);
    CHILD_EXPECT(iPhoneInput::GetTouchCount() == 0);
    FinishChild();
}

// A scene that wakes in place of the playing one while a scripted finger is
// down (the began published for the old scene's frame 4, held in its 5 and
// 6): the frame it wakes in sees neither the touch nor the mouse button the
// touch held, no held touch of the old count comes back after it, nothing
// lets go, and the schedule starts again on the new scene's count, which
// runs from the wake however late the scene becomes the active one (here it
// never does): the began comes again as one fresh press.
void SceneWakingDuringAScriptedPressStartsUnpressed()
{
    Bundle bundle;
    CHILD_EXPECT(bundle.written);
    static char name[] = "appshell_tests";
    static char option[] = "-touch";
    static char gesture[] = "40,20,0,4;40,20,2,5;40,20,2,6;40,20,3,7";
    static char* argv[] = {name, option, gesture, nullptr};
    InitEngineRuntime(3, argv);
    NSRunLoop::mainRunLoop().bindToCurrentThread();
    StartEngineWithoutGraphics(bundle.path.c_str());
    StartEngineGraphics(false);
    LoadFirstSceneFromShell();
    InputManager& input = *GetInputManager();
    for (int frame = 1; frame <= 3; ++frame)
        RunFrameFromShell(false);
    CHILD_EXPECT(iPhoneInput::GetTouchCount() == 1);
    CHILD_EXPECT(input.GetKeyDown(kMouseButtonKey0));
    alignas(16) unsigned char queueStorage[64] = {};
    AwakeFromLoadQueue& queue = *reinterpret_cast<AwakeFromLoadQueue*>(queueStorage);
    GetGlobalCallbacks().afterSceneAwake.Invoke(2, queue, kLoadSceneSingle);
    CHILD_EXPECT(iPhoneInput::GetTouchCount() == 0);
    CHILD_EXPECT(!input.GetKey(kMouseButtonKey0) && !input.GetKeyDown(kMouseButtonKey0));
    RunFrameFromShell(false);
    CHILD_EXPECT(iPhoneInput::GetTouchCount() == 0);
    CHILD_EXPECT(!input.GetKey(kMouseButtonKey0) && !input.GetKeyUp(kMouseButtonKey0));
    RunFrameFromShell(false);
    CHILD_EXPECT(iPhoneInput::GetTouchCount() == 1);
    CHILD_EXPECT(input.GetKeyDown(kMouseButtonKey0));
    FinishChild();
}

// The projection each camera render saw: the (0, 2) and (1, 2) entries a
// tile's shift moves.
std::vector<std::pair<float, float>> gTileShifts;
void RecordCameraShift(Camera& camera, CullResults&, int)
{
    const Matrix4x4f& projection = camera.GetProjectionMatrix();
    gTileShifts.push_back({projection.Get(0, 2), projection.Get(1, 2)});
}

// A super size of 2 on a 100 x 50 screen writes a 200 x 100 file; of two
// requests before a frame only the second is written. The scene's camera
// renders each of the four tiles with its projection shifted, and has its
// own projection back afterwards.
void SupersizedScreenshotIsTwiceTheScreensSize()
{
    UIScreen::mainScreen().setSize(50, 25, 2);
    Bundle bundle("11, 8", SampleDataFiles(), {}, "Cam 0 0 -10 Camera\nRoot 0 0 0\n");
    CHILD_EXPECT(bundle.written);
    StartEngine(bundle);
    // As the view reports its surface.
    SetCurrentScreenSize(100, 50);
    CameraManager* manager = GetCameraManager();
    CHILD_EXPECT(manager != nullptr && manager->GetOnscreenCameras().size() == 1);
    Camera* camera = manager != nullptr ? FindCameraFromID(manager->GetOnscreenCameras().front()) : nullptr;
    CHILD_EXPECT(camera != nullptr);
    GetCameraRenderSeams().render = &RecordCameraShift;
    const std::string first = bundle.path + "/first.png", second = bundle.path + "/second.png";
    ScreenshotQueue::Request(first, 2);
    ScreenshotQueue::Request(second, 2);
    RunFrameFromShell(false);
    CHILD_EXPECT(gTileShifts.size() == 5);
    if (gTileShifts.size() == 5 && camera != nullptr)
    {
        // Rows of tiles, columns within: half a 100 x 50 pixel's offset
        // back, then none.
        const std::pair<float, float> frame = gTileShifts[0];
        const float expected[4][2] = {{-0.01f, -0.02f}, {0, -0.02f}, {-0.01f, 0}, {0, 0}};
        for (int t = 0; t < 4; ++t)
            CHILD_EXPECT(std::fabs(gTileShifts[size_t(t) + 1].first - frame.first - expected[t][0]) < 1e-6f &&
                         std::fabs(gTileShifts[size_t(t) + 1].second - frame.second - expected[t][1]) < 1e-6f);
        CHILD_EXPECT(camera->GetProjectionMatrix().Get(0, 2) == frame.first &&
                     camera->GetProjectionMatrix().Get(1, 2) == frame.second);
        CHILD_EXPECT(camera->IsProjectionMatrixImplicit());
    }
    GetCameraRenderSeams().render = nullptr;
    CHILD_EXPECT(!std::ifstream(first).good());
    std::ifstream png(second, std::ios::binary);
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), 24);
    CHILD_EXPECT(png.good());
    const auto be32 = [&header](int at)
    {
        return (unsigned(header[at]) << 24) | (unsigned(header[at + 1]) << 16) | (unsigned(header[at + 2]) << 8) |
               unsigned(header[at + 3]);
    };
    CHILD_EXPECT(be32(16) == 200);
    CHILD_EXPECT(be32(20) == 100);
    FinishChild();
}

// The cameras of the first scene wake into the manager; every frame walks
// the off-screen stacks, then the on-screen ones, and the time hook runs the
// cameras' pre-frame step while one asks for motion vectors.
std::vector<std::string> gCameraRenders;
void RecordCameraRender(Camera& camera, CullResults&, int)
{
    gCameraRenders.push_back(camera.GetName());
}

void SceneCamerasRenderEveryFrame()
{
    Bundle bundle("11", SampleDataFiles(), {}, "Front 0 2 -10 Camera\nRoot 0 0 0\nBack 0 0 -20 Camera\n");
    CHILD_EXPECT(bundle.written);
    StartEngine(bundle);
    CameraManager* manager = GetCameraManager();
    CHILD_EXPECT(manager != nullptr);
    CHILD_EXPECT(manager->GetOnscreenCameras().size() == 2);
    GetCameraRenderSeams().render = &RecordCameraRender;
    RunFrameFromShell(false);
    CHILD_EXPECT((gCameraRenders == std::vector<std::string>{"Front", "Back"}));

    Camera* back = FindCameraFromID(manager->GetOnscreenCameras().back());
    CHILD_EXPECT(back != nullptr && back->GetPosition().z == -20.0f);
    RenderTexture* target = static_cast<RenderTexture*>(
        Object::CreateByType(RenderTexture::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    target->Reset();
    target->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    back->SetTargetTexture(target);
    back->SetDepthTextureMode(Camera::kDepthTexDepthBit | Camera::kDepthTexMotionVectorsBit);
    gCameraRenders.clear();
    RunFrameFromShell(false);
    CHILD_EXPECT((gCameraRenders == std::vector<std::string>{"Back", "Front"}));
    CHILD_EXPECT(back->GetCurrentTargetTexture() == target);
    CHILD_EXPECT(manager->GetMotionVectorFrameCount() == 1);
    FinishChild();
}

// The quality levels come from the global managers and the scene's lightmap
// settings from its file; a chosen level is remembered in the preferences
// and chosen again by the next start of the player.
std::string QualityBundleNote()
{
    return BundlePrefix(OwnerProcess()) + "quality-bundle";
}

void QualityLevelIsChosenAndRemembered()
{
    // The project starts the player on the level its settings name.
    Bundle bundle("11, 8", SampleDataFiles(), {{"qualityLevel", "Simple"}});
    CHILD_EXPECT(bundle.written);
    std::ofstream(QualityBundleNote()) << bundle.path;
    SetNSHomeDirectory(bundle.path + "/home");
    NSUserDefaults::resetStandardUserDefaults();
    StartEngine(bundle);
    QualitySettings* quality = GetQualitySettings();
    CHILD_EXPECT(quality != nullptr && quality->IsPersistent());
    CHILD_EXPECT(quality != nullptr && quality->GetLevelCount() == 6);
    CHILD_EXPECT(quality != nullptr && quality->GetCurrentIndex() == 2);
    CHILD_EXPECT(quality != nullptr && quality->GetCurrent().name == "Simple");
    // Anisotropic filtering only where a texture asks for it.
    CHILD_EXPECT(Texture::GetAnisotropicFiltering() == 1);
    LightmapSettings* lightmaps = GetLightmapSettings();
    // Ids from files are positive; a manager made for a scene without one
    // would have a negative id.
    CHILD_EXPECT(lightmaps != nullptr && lightmaps->GetInstanceID() > 0);
    CHILD_EXPECT(lightmaps != nullptr && lightmaps->GetLightmapsMode() == 1);
    // The cameras read the current level's samples through the shell.
    GetGraphicsCaps().supportsMultisample = true;
    const int storedSamples = quality->GetCurrent().antiAliasing;
    for (int samples : {4, 2})
    {
        quality->SetAntiAliasing(samples);
        CHILD_EXPECT(GetQualityMultisampleCount() == samples);
    }
    quality->SetAntiAliasing(storedSamples);
    // Fewer samples re-create the back buffer through a resolution request.
    const bool pendingBefore = GetShellScreenManager()->HasRequestedResolution();
    CHILD_EXPECT(!pendingBefore);
    quality->SetCurrentIndex(4, true);
    CHILD_EXPECT(GetShellScreenManager()->HasRequestedResolution());
    CHILD_EXPECT(Texture::GetAnisotropicFiltering() == 2);
    PlayerPrefsSave();
    FinishChild();
}

void RememberedQualityLevelIsChosenAgain()
{
    std::string path;
    std::ifstream(QualityBundleNote()) >> path;
    CHILD_EXPECT(!path.empty());
    SetNSHomeDirectory(path + "/home");
    NSUserDefaults::resetStandardUserDefaults();
    StartRuntime();
    StartEngineWithoutGraphics(path.c_str());
    StartEngineGraphics(false);
    QualitySettings* quality = GetQualitySettings();
    CHILD_EXPECT(quality != nullptr && quality->GetCurrentIndex() == 4);
    CHILD_EXPECT(quality != nullptr && quality->GetCurrent().name == "Beautiful");
    FinishChild();
}

// Started with "-app-home", the player keeps its persistent data and caches
// in the Documents and Library/Caches folders under that home, made when
// missing, and leaves the desktop user's home alone.
void DataFoldersAreTheAppHomesDocumentsAndCaches()
{
    Bundle bundle;
    CHILD_EXPECT(bundle.written);
    const std::string user = bundle.path + "/user";
    std::filesystem::create_directories(user);
    setenv("HOME", user.c_str(), 1);
    static std::string home;
    home = bundle.path + "/app home";
    static char name[] = "appshell_tests";
    static char option[] = "-app-home";
    static char* argv[] = {name, option, home.data(), nullptr};
    InitEngineRuntime(3, argv);
    NSRunLoop::mainRunLoop().bindToCurrentThread();
    StartEngineWithoutGraphics(bundle.path.c_str());
    CHILD_EXPECT(std::string(GetPersistentDataPath().c_str()) == home + "/Documents");
    CHILD_EXPECT(std::filesystem::is_directory(home + "/Documents"));
    CHILD_EXPECT(std::string(GetTemporaryCachePath().c_str()) == home + "/Library/Caches");
    CHILD_EXPECT(std::filesystem::is_directory(home + "/Library/Caches"));
    CHILD_EXPECT(!std::filesystem::exists(user + "/.config"));
    FinishChild();
}

// The accelerometer starts at the player settings' frequency once the
// settings are loaded, and not at all at 0.
void StartTakesTheAccelerometerFrequencyFromThePlayerSettings(const char* frequency, int listed)
{
    Bundle bundle("11", SampleDataFiles(), {{"accelerometerFrequency", frequency}});
    StartRuntime();
    StartEngineWithoutGraphics(bundle.path.c_str());
    CMMotionManager::SetHardware(true, false, false);
    iPhoneInput::StartMotionSensors();
    CMAccelerometerData sample;
    sample.acceleration = CMAcceleration{0.0, 0.0, -1.0};
    sample.timestamp = 2.0;
    CMMotionManager::FeedAccelerometer(sample);
    // Stopping lets a queued sample finish.
    iPhoneInput::StopAllMotionSensors();
    CHILD_EXPECT(iPhoneInput::GetAccelerationEventCount() == listed);
    FinishChild();
}

// A device started in landscape: the launched shell's view takes the
// settings' default orientation, and each accelerometer sample the feed
// delivers is turned from the device's axes into that content orientation.
void AccelerometerSamplesFollowTheLaunchedShellsContentOrientation()
{
    Bundle bundle("11, 8", SampleDataFiles(),
                  {{"defaultScreenOrientation", "2"},
                   {"allowedAutorotateToLandscapeLeft", "true"},
                   {"accelerometerFrequency", "60"}});
    CHILD_EXPECT(bundle.written);
    CMMotionManager::SetHardware(true, false, false);
    StartRuntime();
    LaunchShellOn(bundle.path);
    CHILD_EXPECT(iPhoneInput::GetContentOrientation() == 4);
    CMAccelerometerData sample;
    sample.acceleration = CMAcceleration{0.5, 0.25, -1.0};
    sample.timestamp = 2.0;
    CMMotionManager::FeedAccelerometer(sample);
    // Stopping lets a queued sample finish.
    iPhoneInput::StopAllMotionSensors();
    float x = 0, y = 0, z = 0;
    iPhoneInput::GetAcceleration(x, y, z);
    CHILD_EXPECT(x == 0.25f);
    CHILD_EXPECT(y == -0.5f);
    CHILD_EXPECT(z == -1.0f);
    FinishChild();
}

class EngineEntryPointsTest : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void TearDown() override { RemoveChildBundles(); }
};
} // namespace

TEST_F(EngineEntryPointsTest, ManagedRuntimeFailureExitsWithItsMessage)
{
    EXPECT_EXIT(ManagedRuntimeFails(), ::testing::ExitedWithCode(1), "   RO2DED intialization failed\n");
}

TEST_F(EngineEntryPointsTest, EngineFailureExitsWithItsMessage)
{
    EXPECT_EXIT(EngineFailsWithoutGlobalManagers(), ::testing::ExitedWithCode(1), "   engine intialization failed\n");
}

TEST_F(EngineEntryPointsTest, GfxDeviceFailureExitsWithItsMessage)
{
    EXPECT_EXIT(GfxDeviceFailsWithoutAnAvailableApi(), ::testing::ExitedWithCode(1),
                "   gfx device intialization failed\n");
}

TEST_F(EngineEntryPointsTest, ALaunchWithoutAnAvailableApiEndsInTheGfxDeviceFailure)
{
    EXPECT_EXIT(TheLaunchWithoutAnAvailableApiEndsInTheGfxDeviceFailure(), ::testing::ExitedWithCode(1),
                "   gfx device intialization failed\n");
    EXPECT_DEATH(TheApiAskedBeforeTheChoiceStopsTheShell(),
                 "Internal error: \\[DazazAppController renderingAPI\\] called before");
}

TEST_F(EngineEntryPointsTest, WithTheMetalStandInTheEngineRendersOnMetal)
{
    EXPECT_EXIT(EngineStartsOnMetalWithTheStandIn(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, ASecondScreenOnMetalFollowsItsRequestsAndDisconnects)
{
    EXPECT_EXIT(ASecondScreenOnMetalFollowsItsRequestsAndDisconnects(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, AStylusTouchIsPublishedWithItsPrecisePosition)
{
    EXPECT_EXIT(AStylusTouchIsPublishedWithItsPrecisePosition("iPad6,7", true), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(AStylusTouchIsPublishedWithItsPrecisePosition("iPhone10,3", false), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, ACancelledTouchReachesTheLaunchedShellsView)
{
    EXPECT_EXIT(ACancelledTouchReachesTheLaunchedShellsView(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, TheThreadingOptionsReachTheDeviceThroughTheShellsStart)
{
    const struct
    {
        bool metal;
        const char* option;
        bool client;
    } cases[] = {{true, "-force-gfx-mt", true},
                 {true, "-force-gfx-direct", false},
                 {false, "-force-gfx-mt", false},
                 {false, "-force-gfx-direct", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.metal ? "Metal " : "GLES ") + c.option);
        EXPECT_EXIT(TheThreadingOptionsReachTheDeviceThroughTheShellsStart(c.metal, c.option, c.client),
                    ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(EngineEntryPointsTest, AScriptsMainDisplayRequestsTheRenderingResolution)
{
    EXPECT_EXIT(AScriptsMainDisplayRequestsTheRenderingResolution(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, TheShellsDisplaysDriveTheFrameAndARenderPluginFollowsTheMainDisplay)
{
    EXPECT_EXIT(TheShellsDisplaysDriveTheFrameAndARenderPluginFollowsTheMainDisplay(), ::testing::ExitedWithCode(0),
                "");
}

TEST_F(EngineEntryPointsTest, TheSampleSceneRendersOnMetal)
{
    EXPECT_EXIT(EngineRendersTheSampleSceneOnMetal(nullptr), ::testing::ExitedWithCode(0), "");
}

// The skeleton without its Metal program: reported, and still drawn (by the
// error shader), so the frame's draws stay those of the scene.
TEST_F(EngineEntryPointsTest, AShaderWithoutAMetalProgramIsReportedAndItsObjectsStillDrawn)
{
    EXPECT_EXIT(EngineRendersTheSampleSceneOnMetal("Shaders/Skeleton.shader"), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, VideoTextureCachesAreMetalOnMetal)
{
    EXPECT_EXIT(VideoTextureCachesAreMetalOnMetal(), ::testing::ExitedWithCode(0), "");
}

// Each API's getter of a cache texture is an internal error under the other.
TEST(VideoTextureCacheApi, TheMetalTextureOfACacheTextureIsAnErrorUnderGLES)
{
    EXPECT_DEATH(
        {
            test_support::WriteCoverageProfileOnAbort();
            ConsoleToStderr();
            GetMetalTextureFromCVTextureCache(nullptr);
        },
        "Internal error: DazazSelectedRenderingAPI\\(\\) == apiMetal");
}

TEST_F(EngineEntryPointsTest, GraphicsFailureExitsWithItsMessage)
{
    EXPECT_EXIT(GraphicsFailWithoutManagerAssets(), ::testing::ExitedWithCode(1), "   gfx intialization failed\n");
}

TEST_F(EngineEntryPointsTest, GraphicsStartUpReachesTheShaderRuntime)
{
    EXPECT_EXIT(GraphicsStartUpInitialisesTheShaderGlobalsAndTime(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, BuiltinFontLoadsAndRendersOnTheDevice)
{
    EXPECT_EXIT(BuiltinFontLoadsAndRendersOnTheDevice(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, BlitCopyShaderComesWithTheSampleShaderTable)
{
    EXPECT_EXIT(BlitCopyShaderComesWithTheSampleShaderTable(), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(BlitCopyWithoutTheShaderHasNoMaterial(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, PausingOnResignBroadcastsOnceThroughTheDeferredEvent)
{
    EXPECT_EXIT(PauseOnResignBroadcastsOnce(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, PauseFromAnotherThreadIsWarnedAboutAndCarriedOutOnTheMainThread)
{
    EXPECT_EXIT(PauseFromAnotherThreadRunsOnTheMainThread(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, ScriptQuitTakesTheQuitWithHandlerPath)
{
    EXPECT_EXIT(ScriptQuitTakesTheQuitHandlerPath(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, UnloadAloneShutsDownAndDestroysTheDisplayLink)
{
    EXPECT_EXIT(UnloadDestroysTheDisplayLink(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, StartAppliesTheOrientationSettingsToTheScreenManager)
{
    EXPECT_EXIT(StartAppliesTheOrientationSettings(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, GraphicsStartStartsTheMotionSensorsTheDeviceHas)
{
    EXPECT_EXIT(GraphicsStartStartsTheMotionSensors(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, FirstSceneLoadsAtOnceWithoutTheSplashScreen)
{
    EXPECT_EXIT(FirstSceneLoadsWithOrWithoutTheSplashScreen(false), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, FirstSceneIsActivatedByLaterFramesBehindTheSplashScreen)
{
    EXPECT_EXIT(FirstSceneLoadsWithOrWithoutTheSplashScreen(true), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, StartUpMethodsAndTheLowMemoryCallbackReachManagedCode)
{
    EXPECT_EXIT(ManagedCallsReachTheLoadedAssemblies(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, ManagedGarbageOfEveryFrameIsFinalizedWithoutShutDown)
{
    EXPECT_EXIT(DroppedHandlesAreFinalizedByTheFrames(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, PlayerStartsFromThePackedDataArchive)
{
    EXPECT_EXIT(FirstSceneLoadsWithThePlayerDataArchive(false), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, DamagedDataArchiveIsReportedAndTheLooseFilesServe)
{
    EXPECT_EXIT(FirstSceneLoadsWithThePlayerDataArchive(true), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, TheScriptingManagerIsTheStoredOneWithTheBuildsAssemblies)
{
    EXPECT_EXIT(ScriptingManagerIsTheStoredOne(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, TheNetworkManagersAreStoredAndThePlayerLoopUpdatesThem)
{
    EXPECT_EXIT(NetworkManagersAreStoredAndUpdatedByTheLoop(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, QueuedScreenshotIsWrittenAsPNGAfterTheFrame)
{
    EXPECT_EXIT(QueuedScreenshotIsWrittenAfterTheFrame(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, PublishedTouchDrivesTheMouseButtonAndPosition)
{
    EXPECT_EXIT(PublishedTouchDrivesTheMouse(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, SceneLoadedInPlaceWakesWithoutTheOldScenesFedTouches)
{
    EXPECT_EXIT(SceneLoadedInPlaceDropsTheFedTouches(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, SceneWakingDuringAScriptedPressStartsUnpressed)
{
    EXPECT_EXIT(SceneWakingDuringAScriptedPressStartsUnpressed(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, SupersizedScreenshotIsTwiceTheScreensSize)
{
    EXPECT_EXIT(SupersizedScreenshotIsTwiceTheScreensSize(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, SceneCamerasRenderOffscreenFirstEveryFrame)
{
    EXPECT_EXIT(SceneCamerasRenderEveryFrame(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, QualityLevelAndLightmapSettingsLoadAndTheChosenLevelSurvivesARestart)
{
    EXPECT_EXIT(QualityLevelIsChosenAndRemembered(), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(RememberedQualityLevelIsChosenAgain(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, PersistentDataAndCachesLiveUnderTheAppHome)
{
    EXPECT_EXIT(DataFoldersAreTheAppHomesDocumentsAndCaches(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, AccelerometerSamplesFollowTheLaunchedShellsContentOrientation)
{
    EXPECT_EXIT(AccelerometerSamplesFollowTheLaunchedShellsContentOrientation(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineEntryPointsTest, StartTakesTheAccelerometerFrequencyFromThePlayerSettings)
{
    EXPECT_EXIT(StartTakesTheAccelerometerFrequencyFromThePlayerSettings("0", 0), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(StartTakesTheAccelerometerFrequencyFromThePlayerSettings("30", 1), ::testing::ExitedWithCode(0), "");
}
