// The managed side of a render through a pipeline asset: what the entry
// receives and what happens around it.

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraSettingsReads.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/ScriptableRenderContext.h"
#include "Runtime/core/object/PersistentManager.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "managed/engine/Component.h"
#include "managed/engine/RenderPipelineManager.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "tests/support/LogCapture.h"

namespace scriptable_pipeline_managed_tests
{
// Stands for the managed pipeline entry: keeps what it was handed.
struct PipelineEntryProbe : System::Object
{
    // These fields are static because Render is a static function with no probe object behind it.
    // They outlive a test, and the fixture resets just the call count and the raise flag.
    static inline System::Object* s_Asset = nullptr;
    static inline System::Array* s_Cameras = nullptr;
    static inline void* s_Context = nullptr;
    static inline int s_Calls = 0;
    // Stays -1 until a call arrives with a context that is not null.
    static inline int s_PagesSeen = -1;
    static inline bool s_Raise = false;

    static void Render(System::Object* asset, System::Array* cameras, System::IntPtr context)
    {
        // All the recording comes before the raise, so a failing call can be checked for what it
        // was handed just like a good one.
        ++s_Calls;
        s_Asset = asset;
        s_Cameras = cameras;
        s_Context = context.m_value;
        // The IntPtr carries the native context. Its page count is read during the call, so the
        // test needs nothing from the context afterwards and merely compares the kept pointer with
        // null.
        auto* native = static_cast<ScriptableRenderContext*>(context.m_value);
        if (native != nullptr)
            s_PagesSeen = native->GetPageAllocator().GetPageCount();
        if (s_Raise)
            ro2ded::RaiseInvalidOperationException("pipeline failed");
    }
    // Registers the struct under a name, which lets the tests look up Render by its name and its
    // three parameters.
    static void DefineClass(ro2ded::ClassBuilder<PipelineEntryProbe>& c)
    {
        c.Name("RendererTests.dll", "RendererTests", "PipelineEntryProbe")
            .Method("Render", &PipelineEntryProbe::Render);
    }
};

// Puts a fresh GraphicsSettings into the manager table for each test. A test chooses its pipeline
// by writing an instance ID into m_CustomRenderPipeline.
class ScriptablePipelineManagedTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        settings = CreateObject<GraphicsSettings>();
        settings->Reset();
        SetManagerPtrInContext(kGraphicsSettings, settings);
        // Statics keep their values from one test to the next, so the count must start again here.
        PipelineEntryProbe::s_Calls = 0;
        PipelineEntryProbe::s_Raise = false;
    }
    void TearDown() override
    {
        // The table entry is cleared before the delete, so it does not point at a deleted object.
        SetManagerPtrInContext(kGraphicsSettings, nullptr);
        Object::Delete(settings);
        EngineWorldTest::TearDown();
    }
    GraphicsSettings* settings = nullptr;
};

// Runs the entry twice, first returning normally and then raising, and expects the same arguments
// and the same clean-up both times.
TEST_F(ScriptablePipelineManagedTest, EntryGetsAssetCamerasInOrderAndALiveContextThenFramesAreDropped)
{
    GameObject* assetObject = Make("PipelineAsset")->GetGameObjectPtr();
    // The setting refers to the asset by instance ID, so a plain game object can play the asset.
    settings->m_CustomRenderPipeline.instanceID = assetObject->GetInstanceID();
    Camera* first = CreateObject<Camera>();
    Camera* second = CreateObject<Camera>();
    Mesh* mesh = CreateObject<Mesh>();
    // This per-frame renderer on the first camera is the marker: its count must fall from 1 to 0
    // when the render is over.
    MeshIntermediateRenderer::Create(Matrix4x4f::identity, mesh, 0, 0, 0, false, 0, first);
    ASSERT_EQ(1, first->GetIntermediateRenderers().GetCount());

    dynamic_array<Camera*> cameras(kMemTempAlloc);
    // The camera made last goes in first, so an array built in creation order would fail the
    // checks on the wrappers.
    cameras.push_back(second);
    cameras.push_back(first);
    const ScriptingMethodPtr entry = FindScriptingMethodByName(ro2ded::ClassOf<PipelineEntryProbe>(), "Render", 3);
    ASSERT_FALSE(entry.IsNull());

    for (bool raise : {false, true})
    {
        PipelineEntryProbe::s_Raise = raise;
        // Lives for one pass, so a message from one pass does not count in the other.
        LogCapture log;
        // The raised exception must not leave this call; it is expected to turn up in the log
        // instead.
        RenderCamerasWithCustomPipeline(cameras, entry);
        bool logged = false;
        for (const LogCapture::Message& message : log.messages)
            logged = logged || message.text.find("pipeline failed") != std::string::npos;
        EXPECT_EQ(raise, logged);
        EXPECT_EQ(GetScriptingWrapper(assetObject), PipelineEntryProbe::s_Asset);
        ASSERT_NE(nullptr, PipelineEntryProbe::s_Cameras);
        // The length is asserted because the element reads below would run past a shorter array.
        ASSERT_EQ(2, PipelineEntryProbe::s_Cameras->get_Length());
        // The elements lie next to each other from this address, so wrappers[0] and wrappers[1]
        // follow the order of the camera list.
        auto** wrappers = static_cast<ScriptingObjectPtr*>(PipelineEntryProbe::s_Cameras->GetElementAddress(0));
        EXPECT_EQ(GetScriptingWrapper(second), wrappers[0]);
        EXPECT_EQ(GetScriptingWrapper(first), wrappers[1]);
        EXPECT_NE(nullptr, PipelineEntryProbe::s_Context);
        // The context already holds its first page when the entry runs.
        EXPECT_EQ(1, PipelineEntryProbe::s_PagesSeen);
        // The cameras' per-frame renderers go also when the entry raised.
        EXPECT_EQ(0, first->GetIntermediateRenderers().GetCount());
        // Gives the raising pass a renderer to drop. The last pass leaves one behind too.
        MeshIntermediateRenderer::Create(Matrix4x4f::identity, mesh, 0, 0, 0, false, 0, first);
    }
    EXPECT_EQ(2, PipelineEntryProbe::s_Calls);

    // Without scripting nothing is called.
    SetScriptingManager(nullptr);
    RenderCamerasWithCustomPipeline(cameras, entry);
    EXPECT_EQ(2, PipelineEntryProbe::s_Calls);
    // Drops the renderer made at the end of the last pass before its camera and mesh are deleted.
    first->GetIntermediateRenderers().Clear(0);
    Object::Delete(first);
    Object::Delete(second);
    Object::Delete(mesh);
}
// Loads one game object for one id, as a file would on first use.
class AssetLoadingPersistentManager : public PersistentManager
{
public:
    bool InstanceIDToSerializedObjectIdentifier(InstanceID, SerializedObjectIdentifier&) override { return false; }
    InstanceID SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier&) override { return 0; }
    void MakeObjectUnpersistent(InstanceID, UnpersistMode) override {}
    // Creates the object under the requested ID, at most once: any other ID, or a repeat after the
    // first load, gets null.
    Object* LoadObject(InstanceID id) override
    {
        if (id != storedID || loaded != nullptr)
            return nullptr;
        loaded = Object::CreateByType(TypeOf<GameObject>(), id, kMemBaseObject);
        return loaded;
    }
    Object* ReadObjectThreaded(InstanceID) override { return nullptr; }
    Object* GetPreparingObject(InstanceID) override { return nullptr; }
    // True even before the load, so the ID counts as existing while nothing is in memory.
    bool IsObjectAvailable(InstanceID id) override { return id == storedID; }

    InstanceID storedID = 0;
    // Set by the load. The test deletes the object, not this class.
    Object* loaded = nullptr;
};

// A pipeline asset stored in a file and not yet in memory is the pipeline:
// the check and the render load it and hand it to the entry.
TEST_F(ScriptablePipelineManagedTest, AStoredPipelineAssetNotYetInMemoryIsLoaded)
{
    AssetLoadingPersistentManager files;
    files.storedID = 1000001;
    PersistentManager* previous = GetPersistentManagerPtr();
    SetPersistentManager(&files);
    settings->m_CustomRenderPipeline.instanceID = files.storedID;
    // The replaced callback is needed for the activity check alone, and the saved one is back
    // before the render.
    CameraHostServices& host = GetCameraHostServices();
    bool (*savedScripting)() = host.isScriptingRunning;
    host.isScriptingRunning = [] { return true; };
    EXPECT_TRUE(IsCustomRenderPipelineActive());
    host.isScriptingRunning = savedScripting;
    // The check by itself must have loaded the asset, as nothing has been rendered yet.
    EXPECT_NE(nullptr, files.loaded);

    Camera* camera = CreateObject<Camera>();
    dynamic_array<Camera*> cameras(kMemTempAlloc);
    cameras.push_back(camera);
    const ScriptingMethodPtr entry = FindScriptingMethodByName(ro2ded::ClassOf<PipelineEntryProbe>(), "Render", 3);
    // An EXPECT and the condition below, not an ASSERT, because an early return would skip the
    // restoring of the global manager.
    EXPECT_FALSE(entry.IsNull());
    // Cleared so that a wrapper kept from an earlier test cannot satisfy the comparison.
    PipelineEntryProbe::s_Asset = nullptr;
    if (files.loaded != nullptr && !entry.IsNull())
    {
        RenderCamerasWithCustomPipeline(cameras, entry);
        EXPECT_EQ(GetScriptingWrapper(files.loaded), PipelineEntryProbe::s_Asset);
    }
    // The global must stop pointing at files before that local goes out of scope.
    SetPersistentManager(previous);
    Object::Delete(camera);
    if (files.loaded != nullptr)
        Object::Delete(files.loaded);
}

namespace Rendering = DazazEngine::Experimental::Rendering;

// A script's pipeline and its asset: the render records what it was handed.
struct RecordingPipeline : System::Object
{
    // Gains one entry per render call, in step with s_Contexts.
    static inline std::vector<int> s_CameraCounts;
    static inline std::vector<void*> s_Contexts;
    bool GetDisposedImpl() { return false; }
    void RenderImpl(System::IntPtr context, System::ArrayOf<DazazEngine::Camera*>* cameras)
    {
        s_Contexts.push_back(context.m_value);
        // -1 marks a null array and so differs from the 0 of an empty one.
        s_CameraCounts.push_back(cameras != nullptr ? cameras->get_Length() : -1);
    }
    // Binds the functions to interface slots, so a call made through IRenderPipeline reaches them.
    static void DefineClass(ro2ded::ClassBuilder<RecordingPipeline>& c)
    {
        c.Name("RendererTests.dll", "RendererTests", "RecordingPipeline")
            .Implements<Rendering::IRenderPipeline>()
            .Override(Rendering::IRenderPipeline::get_disposedSlot, &RecordingPipeline::GetDisposedImpl)
            .Override(Rendering::IRenderPipeline::RenderSlot, &RecordingPipeline::RenderImpl);
    }
};

struct RecordingPipelineAsset : DazazEngine::ScriptableObject
{
    // Makes a new recorder on each call. As the records are static, it does not matter which
    // instance renders.
    Rendering::IRenderPipeline* CreatePipelineImpl()
    {
        // In C++ the recorder does not derive from the interface; just the registered class
        // implements it, hence the cast by way of System::Object.
        return reinterpret_cast<Rendering::IRenderPipeline*>(
            static_cast<System::Object*>(ro2ded::New<RecordingPipeline>()));
    }
    // Nothing to do, as the asset keeps no reference to the pipelines it made.
    void DestroyCreatedInstancesImpl() {}
    static void DefineClass(ro2ded::ClassBuilder<RecordingPipelineAsset>& c)
    {
        c.Name("RendererTests.dll", "RendererTests", "RecordingPipelineAsset")
            .Parent<DazazEngine::ScriptableObject>()
            .Implements<Rendering::IRenderPipelineAsset>()
            .Override(Rendering::IRenderPipelineAsset::CreatePipelineSlot, &RecordingPipelineAsset::CreatePipelineImpl)
            .Override(Rendering::IRenderPipelineAsset::DestroyCreatedInstancesSlot,
                      &RecordingPipelineAsset::DestroyCreatedInstancesImpl);
    }
};

// With a script's pipeline asset in the graphics settings, the camera
// manager's render of a display hands that display's cameras to the
// engine's managed entry, which renders them through the asset's pipeline
// with a live context, in one call per frame.
TEST_F(ScriptablePipelineManagedTest, TheDisplaysCamerasRenderThroughTheScriptsPipelineEachFrame)
{
    auto* asset = DazazEngine::ScriptableObject::CreateInstance<RecordingPipelineAsset>();
    ASSERT_NE(nullptr, asset);
    // The setting needs the ID of the native object behind the managed asset.
    Object* native = static_cast<Object*>(GetCachedNativePtr(asset));
    ASSERT_NE(nullptr, native);
    settings->m_CustomRenderPipeline.instanceID = native->GetInstanceID();
    CameraHostServices& host = GetCameraHostServices();
    // A copy by value, since host refers to the shared services that the next lines change.
    const CameraHostServices saved = host;
    host.isScriptingRunning = [] { return true; };
    host.renderWithCustomPipeline = &RenderCamerasWithCustomPipeline;
    // A manager that already exists is used and left in place; one made here is destroyed at the
    // end.
    const bool ownsManager = GetCameraManager() == nullptr;
    if (ownsManager)
        CreateCameraManager();
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    Make("eye")->GetGameObject().AddComponentInternal(camera);
    GetCameraManager()->AddCamera(camera);
    RecordingPipeline::s_CameraCounts.clear();
    RecordingPipeline::s_Contexts.clear();

    LogCapture log;
    // Two frames with one camera must give {1, 1}; a second call within a frame would add an
    // entry.
    for (int frame = 0; frame < 2; ++frame)
        GetCameraManager()->RenderCameras(0);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    EXPECT_EQ((std::vector<int>{1, 1}), RecordingPipeline::s_CameraCounts);
    // Guards the access to the first element.
    ASSERT_EQ(2u, RecordingPipeline::s_Contexts.size());
    EXPECT_NE(nullptr, RecordingPipeline::s_Contexts[0]);

    Rendering::RenderPipelineManager::CleanupRenderPipeline();
    GetCameraManager()->RemoveCamera(camera);
    if (ownsManager)
        DestroyCameraManager();
    host = saved;
    settings->m_CustomRenderPipeline.instanceID = 0;
}
} // namespace scriptable_pipeline_managed_tests
