// The managed Behaviour's switch over the engine's registration, and the
// render pipeline manager the engine renders through by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Component.h"
#include "managed/engine/RenderPipelineManager.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace managed_behaviour_tests
{
using DazazEngine::Behaviour;
using ScriptTests::LifeCycleScript;

class ManagedBehaviourTest : public ScriptBehaviourTest
{
protected:
    // AddScript returns the native script, whose wrapper is the script-side object. Viewing it as
    // Behaviour lets the tests use the members every behaviour inherits.
    Behaviour* AddLifeCycle(GameObject* go)
    {
        return reinterpret_cast<Behaviour*>(
            static_cast<Ro2DedObject*>(GetScriptingWrapper(AddScript(go, ClassOfScript<LifeCycleScript>()))));
    }
    // Assumes a non-null behaviour whose native component still exists; nothing is checked here.
    static ::Behaviour& Native(Behaviour* behaviour) { return *GetNativeOrNull<::Behaviour>(behaviour); }
};

TEST_F(ManagedBehaviourTest, EnabledFollowsTheRegistrationAtOnceAndTheSameValueLeavesItAlone)
{
    // The field enable is the value to set. The remaining ones are what must hold right
    // afterwards, the journal being the callbacks that ran.
    struct Step
    {
        const char* name;
        bool enable;
        bool enabled;
        bool activeAndEnabled;
        std::vector<std::string> journal;
    };
    GameObject* go = MakeObject("Active");
    Behaviour* behaviour = AddLifeCycle(go);
    ASSERT_NE(nullptr, behaviour);
    Journal().clear();
    // The steps run in order on one behaviour, each starting from the state the last one left. The
    // first relies on a newly added script being enabled already.
    const Step steps[] = {
        {"already enabled", true, true, true, {}},
        {"disabled", false, false, false, {"OnDisable"}},
        {"already disabled", false, false, false, {}},
        {"enabled again", true, true, true, {"OnEnable"}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        // Emptied for each step, so callbacks from adding the script or from earlier steps do not
        // mix with those of this switch.
        Journal().clear();
        behaviour->set_enabled(step.enable);
        EXPECT_EQ(step.enabled, behaviour->get_enabled());
        EXPECT_EQ(step.activeAndEnabled, behaviour->get_isActiveAndEnabled());
        // No frame passes between the switch and this comparison, so OnEnable and OnDisable must
        // run inside set_enabled. A repeated value must run neither.
        EXPECT_EQ(step.journal, Journal());
    }

    // Enabled on an object that is not active: enabled, but not registered.
    GameObject* inactive = MakeObject("Inactive", false);
    Behaviour* waiting = AddLifeCycle(inactive);
    ASSERT_NE(nullptr, waiting);
    waiting->set_enabled(true);
    EXPECT_TRUE(waiting->get_enabled());
    EXPECT_FALSE(waiting->get_isActiveAndEnabled());
    // The stored flag and the registration are separate. The flag reads true above while the
    // native behaviour stays out of its manager until its object is active.
    EXPECT_FALSE(Native(waiting).IsAddedToManager());
}

// The question the toolkit asks of every widget each frame, get_enabled and
// then gameObject.activeInHierarchy, with inactive parents.
TEST_F(ManagedBehaviourTest, EnabledAndActiveInHierarchyAnswerForInactiveParentsToo)
{
    struct Case
    {
        const char* name;
        bool enabled;
        bool selfActive;
        bool parentActive;
        bool expected;
    };
    // The expected answer is true only when all three flags are. In the fourth row the child's own
    // flag is still true, and the inactive parent alone makes the answer false.
    const Case cases[] = {
        {"enabled on an active object", true, true, true, true},
        {"disabled on an active object", false, true, true, false},
        {"enabled on an inactive object", true, false, true, false},
        {"enabled below an inactive parent", true, true, false, false},
        {"disabled below an inactive parent", false, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new pair for each case, so no active flag carries over from the row before.
        GameObject* parent = MakeObject("Parent");
        GameObject* go = MakeObject("Child");
        go->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>(), true);
        Behaviour* behaviour = AddLifeCycle(go);
        ASSERT_NE(nullptr, behaviour);
        behaviour->set_enabled(c.enabled);
        go->SetActive(c.selfActive);
        parent->SetActive(c.parentActive);
        // The two getters are asked separately and joined here, the way a caller would do it.
        // get_isActiveAndEnabled is not used, since it answers from another path.
        EXPECT_EQ(c.expected, behaviour->get_enabled() && behaviour->get_gameObject()->get_activeInHierarchy());
    }
}

namespace Rendering = DazazEngine::Experimental::Rendering;
using Cameras = System::ArrayOf<DazazEngine::Camera*>;

// Pipelines and assets write to one shared list, so a comparison also proves the order of events
// between different objects. It outlives a test, so it has to be cleared before use.
std::vector<std::string>& PipelineJournal()
{
    static std::vector<std::string> journal;
    return journal;
}

struct TestPipeline : System::Object
{
    // Set directly by the test to make a live pipeline report itself as disposed.
    bool disposed = false;
    std::string name;
    bool GetDisposedImpl() { return disposed; }
    void RenderImpl(System::IntPtr context, Cameras* cameras)
    {
        // Writes the name, the context as a number and the camera count. Pipeline A1 with context
        // 7 and two cameras gives "render A1 7 2", and a null array gives -1 so that it differs
        // from an empty one.
        PipelineJournal().push_back("render " + name + " " +
                                    std::to_string(reinterpret_cast<intptr_t>(context.m_value)) + " " +
                                    std::to_string(cameras != nullptr ? cameras->get_Length() : -1));
    }
    static void DefineClass(ro2ded::ClassBuilder<TestPipeline>& c)
    {
        // The interface is declared to the class builder and is not a C++ base. Calls through its
        // slots arrive at these methods only because of the overrides listed here.
        c.Name("PipelineTests.dll", "", "TestPipeline")
            .Implements<Rendering::IRenderPipeline>()
            .Override(Rendering::IRenderPipeline::get_disposedSlot, &TestPipeline::GetDisposedImpl)
            .Override(Rendering::IRenderPipeline::RenderSlot, &TestPipeline::RenderImpl);
    }
};

struct TestPipelineAsset : System::Object
{
    std::string name;
    int created = 0;
    // The pipeline made most recently, kept so the test can mark it disposed or compare it with
    // the manager's current one.
    TestPipeline* last = nullptr;
    Rendering::IRenderPipeline* CreatePipelineImpl()
    {
        PipelineJournal().push_back("create " + name);
        last = ro2ded::New<TestPipeline>();
        // The counter gives every pipeline its own name: asset A makes A1, then A2. A replaced
        // pipeline can therefore be told from a reused one in the journal.
        last->name = name + std::to_string(++created);
        // The interface is unrelated to this class in C++, so the pointer goes to the common
        // object base first and is then reinterpreted.
        return reinterpret_cast<Rendering::IRenderPipeline*>(static_cast<System::Object*>(last));
    }
    void DestroyCreatedInstancesImpl() { PipelineJournal().push_back("destroy " + name); }
    static void DefineClass(ro2ded::ClassBuilder<TestPipelineAsset>& c)
    {
        c.Name("PipelineTests.dll", "", "TestPipelineAsset")
            .Implements<Rendering::IRenderPipelineAsset>()
            .Override(Rendering::IRenderPipelineAsset::CreatePipelineSlot, &TestPipelineAsset::CreatePipelineImpl)
            .Override(Rendering::IRenderPipelineAsset::DestroyCreatedInstancesSlot,
                      &TestPipelineAsset::DestroyCreatedInstancesImpl);
    }
};

void DefinePipelineTestClasses()
{
    ro2ded::DefineClasses<TestPipeline, TestPipelineAsset>();
}

Rendering::IRenderPipelineAsset* AsAsset(TestPipelineAsset* asset)
{
    return reinterpret_cast<Rendering::IRenderPipelineAsset*>(static_cast<System::Object*>(asset));
}

TEST_F(ManagedBehaviourTest, TheSamePipelineAssetMakesItsPipelineOnceAndANewOneCleansUpTheOldFirst)
{
    // Registration ties the assembly name to the function that defines its classes, so it comes
    // before the assembly is opened and before the first New of either class.
    ro2ded::RegisterAssembly("PipelineTests.dll", &DefinePipelineTestClasses);
    ro2ded::OpenAssembly("PipelineTests.dll");
    using Manager = Rendering::RenderPipelineManager;
    // The manager's current pipeline is static and could be left from before. The journal is
    // cleared after this call, because the cleanup may itself write to it.
    Manager::CleanupRenderPipeline();
    PipelineJournal().clear();
    auto* a = ro2ded::New<TestPipelineAsset>();
    a->name = "A";
    auto* b = ro2ded::New<TestPipelineAsset>();
    b->name = "B";
    Cameras* cameras = Cameras::New(2);
    // The number 7 is only a recognisable value that must come out unchanged in each render entry.
    const System::IntPtr context{reinterpret_cast<void*>(intptr_t{7})};

    // The engine's entry, found by name, with its arguments as the engine
    // passes them.
    const ScriptingMethodPtr entry = FindScriptingMethod("DazazEngine.dll", "DazazEngine.Experimental.Rendering",
                                                         "RenderPipelineManager", "DoRenderLoop_Internal");
    ASSERT_FALSE(entry.IsNull());
    // The cleanup method must be reachable by name too, though the calls below use it directly.
    ASSERT_FALSE(FindScriptingMethod("DazazEngine.dll", "DazazEngine.Experimental.Rendering", "RenderPipelineManager",
                                     "CleanupRenderPipeline")
                     .IsNull());
    ManagedInvocation call(entry);
    // Arguments are added in the order of the method's parameters: asset, cameras, context. The
    // later direct call passes the same three.
    call.AddObject(reinterpret_cast<ScriptingObjectPtr>(static_cast<System::Object*>(a)));
    call.AddArray(reinterpret_cast<ScriptingArrayPtr>(cameras));
    call.AddIntPtr(context.m_value);
    call.Invoke(nullptr);
    EXPECT_TRUE(Manager::DoRenderLoop_Internal(AsAsset(a), cameras, context));
    // One creation for two renders: the invocation by name and the direct call share the same
    // current pipeline.
    EXPECT_EQ((std::vector<std::string>{"create A", "render A1 7 2", "render A1 7 2"}), PipelineJournal());

    // A pipeline that reports itself disposed is replaced on the next render.
    PipelineJournal().clear();
    a->last->disposed = true;
    EXPECT_TRUE(Manager::DoRenderLoop_Internal(AsAsset(a), cameras, context));
    // There is no "destroy A" here, because the asset has not changed and only its pipeline is
    // made anew.
    EXPECT_EQ((std::vector<std::string>{"create A", "render A2 7 2"}), PipelineJournal());

    // Another asset: the old one cleans up first.
    PipelineJournal().clear();
    EXPECT_TRUE(Manager::DoRenderLoop_Internal(AsAsset(b), nullptr, context));
    EXPECT_EQ((std::vector<std::string>{"destroy A", "create B", "render B1 7 -1"}), PipelineJournal());
    // The two pointers have unrelated C++ types, so they are compared as plain objects. The
    // manager must hold the very instance the asset made.
    EXPECT_EQ(static_cast<System::Object*>(b->last),
              static_cast<System::Object*>(Manager::RenderPipelineManagerGetCurrentPipeline()));

    // No asset renders nothing, after cleaning up the last one.
    PipelineJournal().clear();
    EXPECT_FALSE(Manager::DoRenderLoop_Internal(nullptr, cameras, context));
    EXPECT_EQ((std::vector<std::string>{"destroy B"}), PipelineJournal());
    EXPECT_EQ(nullptr, Manager::RenderPipelineManagerGetCurrentPipeline());
    PipelineJournal().clear();
    // With nothing current, another cleanup must not reach asset B a second time.
    Manager::CleanupRenderPipeline();
    EXPECT_TRUE(PipelineJournal().empty());
}
} // namespace managed_behaviour_tests
