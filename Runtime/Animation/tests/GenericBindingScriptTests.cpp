// Script fields through the generic binding cache: a script component found
// by its script asset, its managed fields bound by the CRC-32 of their names
// (floats, bools, references to engine classes), what is never bound, and
// the class entries dropped when scripts are reloaded.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/ossira/BlobTransfer.h"
#include "Runtime/Animation/ossira/animation/AnimationSet.h"
#include "Runtime/Animation/ossira/animation/Clip.h"
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"
#include "Runtime/Animation/tests/ControllerTestBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/Component.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"

namespace generic_binding_script_tests
{
// The managed side of the animated component, with a field for each outcome: a float, a bool, a
// reference to an engine class, a reference to a script class and a reference to any object.
struct AnimatedScript : DazazEngine::MonoBehaviour
{
    float speed = 1.5f;
    bool lit = true;
    DazazEngine::Transform* target = nullptr;
    DazazEngine::MonoBehaviour* helper = nullptr;
    DazazEngine::Object* anything = nullptr;
    // The strings given here are the names whose hashes are matched, so they must agree with the
    // attributes used in the tests. The parent's fields are not repeated.
    static void DefineClass(ro2ded::ClassBuilder<AnimatedScript>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "AnimatedScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("speed", &AnimatedScript::speed)
            .Field("lit", &AnimatedScript::lit)
            .Field("target", &AnimatedScript::target)
            .Field("helper", &AnimatedScript::helper)
            .Field("anything", &AnimatedScript::anything);
    }
};

// Another class with a field of the same name.
struct OtherScript : DazazEngine::MonoBehaviour
{
    // Shares its name, and so its hash, with AnimatedScript::speed. The merging test relies on
    // this to show that the class also decides whether two curves are one value.
    float speed = 0.0f;
    static void DefineClass(ro2ded::ClassBuilder<OtherScript>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "OtherScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("speed", &OtherScript::speed);
    }
};

// Defines both classes of the assembly in one call. It is handed over as a function below, so the
// definitions are made when the runtime asks for them.
void DefineScripts()
{
    ro2ded::DefineClasses<AnimatedScript, OtherScript>();
}
// The global's constructor runs during static initialisation, so the assembly is registered before
// any test suite starts the script runtime.
struct ScriptsRegistration
{
    ScriptsRegistration() { ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineScripts); }
} g_ScriptsRegistration;

// Each test gets a new cache, a script asset for AnimatedScript and a game object whose component
// runs that script. The managed pointer is a view of the component's instance, which the component
// owns.
class GenericBindingScriptTest : public ::testing::Test
{
protected:
    // The runtime is started once for the whole suite, while the cache and the script world are
    // made again for each test.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("animation_tests")); }
    void SetUp() override
    {
        CreateGenericBindingCache();
        cache = GetGenericBindingCachePtr();
        world.Start();
        script = CreateObject<MonoScript>();
        // The class name and assembly have to be set before the awake call, because that is when
        // the script asset looks up its class.
        script->Init("AnimatedScript", "", "Assembly-CSharp.dll", false);
        script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        go = objects.Make("Animated");
        behaviour = CreateObject<MonoBehaviour>();
        go->AddComponentInternal(behaviour);
        // The managed instance comes from the script, so the script must be set before GetInstance
        // is called on the next line.
        behaviour->SetScript(PPtr<MonoScript>(script));
        managed = reinterpret_cast<AnimatedScript*>(behaviour->GetInstance());
        // The instance is null if the script's class wasn't found. Stopping here keeps the tests
        // from reading fields through a null pointer.
        ASSERT_NE(nullptr, managed);
    }
    void TearDown() override
    {
        // The components go first, while the script asset they use still exists. The asset wasn't
        // made by the factory, so it is deleted separately.
        objects.DeleteAll();
        Object::Delete(script);
        world.Stop();
        DestroyGenericBindingCache();
    }

    // The type is always MonoBehaviour; the script id is what tells one script class from another.
    // The shorter overload fills in the fixture's own script.
    GenericBinding Binding(const char* attribute, bool pptr, InstanceID scriptID)
    {
        GenericBinding binding;
        cache->CreateGenericBinding("", MonoBehaviour::GetClassTypeRecord(), scriptID, attribute, pptr, binding);
        return binding;
    }
    GenericBinding Binding(const char* attribute, bool pptr)
    {
        return Binding(attribute, pptr, script->GetInstanceID());
    }

    GenericBindingCache* cache = nullptr;
    ScriptWorld world;
    GameObjectFactory objects;
    MonoScript* script = nullptr;
    GameObject* go = nullptr;
    MonoBehaviour* behaviour = nullptr;
    AnimatedScript* managed = nullptr;
};

TEST_F(GenericBindingScriptTest, ManagedFieldsBindByNameAndKind)
{
    // A reference field has no value marker. It returns the type record of the engine class it
    // refers to, so a caller can check the objects written into it.
    const void* kTransform = Transform::GetClassTypeRecord();
    const struct
    {
        const char* attribute;
        bool pptr;
        const void* marker; // null: not bound
        SInt32 kind;
        const void* field;
    } cases[] = {
        {"speed", false, GenericBindingCache::FloatMarker(), kBindFloat, &managed->speed},
        {"lit", false, GenericBindingCache::BoolMarker(), kBindBool, &managed->lit},
        {"target", true, kTransform, kBindPPtr, &managed->target},
        // The curve kind must suit the field.
        {"speed", true, nullptr, kBindNone, nullptr},
        {"target", false, nullptr, kBindNone, nullptr},
        // References to scripts or to any object name no engine class to check.
        {"helper", true, nullptr, kBindNone, nullptr},
        {"anything", true, nullptr, kBindNone, nullptr},
        // The component's own fields are native, not the script's.
        {"m_Enabled", false, nullptr, kBindNone, nullptr},
        {"missing", false, nullptr, kBindNone, nullptr},
    };
    for (const auto& c : cases)
    {
        BoundCurve bound;
        // Starts from a kind that no row expects, so the rows that don't bind also prove that the
        // curve was reset.
        bound.bindType = 99;
        EXPECT_EQ(c.marker, cache->BindScript(Binding(c.attribute, c.pptr), *go->GetTransform(), bound)) << c.attribute;
        EXPECT_EQ(c.kind, bound.bindType) << c.attribute;
        EXPECT_EQ(c.field, bound.targetPtr) << c.attribute;
        // The target is the native component, while the address checked above lies in its managed
        // instance. A row that fails must leave both empty.
        EXPECT_EQ(c.marker != nullptr ? behaviour : nullptr, bound.targetObject) << c.attribute;
    }
}

TEST_F(GenericBindingScriptTest, BoundFieldsReadTheLiveObject)
{
    BoundCurve speed, lit, target;
    ASSERT_NE(nullptr, cache->BindScript(Binding("speed", false), *go->GetTransform(), speed));
    ASSERT_NE(nullptr, cache->BindScript(Binding("lit", false), *go->GetTransform(), lit));
    ASSERT_NE(nullptr, cache->BindScript(Binding("target", true), *go->GetTransform(), target));
    EXPECT_EQ(1.5f, GenericBindingCache::GetFloatValue(speed));
    // The new value is read through the curve bound earlier, without binding again, so the curve
    // must point into the live managed object.
    managed->speed = -4.0f;
    EXPECT_EQ(-4.0f, GenericBindingCache::GetFloatValue(speed));
    EXPECT_EQ(1.0f, GenericBindingCache::GetFloatValue(lit));
    managed->lit = false;
    EXPECT_EQ(0.0f, GenericBindingCache::GetFloatValue(lit));

    // The field is still null here, and a null reference reads as instance id 0.
    EXPECT_EQ(0, GenericBindingCache::GetPPtrValue(target));
    Transform* other = objects.Make("Other")->GetTransform();
    // The field holds a managed wrapper, not the native transform. Reading the curve has to go
    // from the wrapper back to the native object's id.
    managed->target = reinterpret_cast<DazazEngine::Transform*>(GetOrCreateScriptingWrapper(other));
    EXPECT_EQ(other->GetInstanceID(), GenericBindingCache::GetPPtrValue(target));
}

TEST_F(GenericBindingScriptTest, AScriptNotOnTheGameObjectIsNotBound)
{
    // This asset names the same class as the component's script but is a separate object. The
    // component is matched by its script asset, so an equal class name isn't enough.
    MonoScript* elsewhere = CreateObject<MonoScript>();
    elsewhere->Init("AnimatedScript", "", "Assembly-CSharp.dll", false);
    elsewhere->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    // Another script asset, an object that is no script, and no id at all.
    const InstanceID ids[] = {elsewhere->GetInstanceID(), go->GetInstanceID(), 0};
    for (InstanceID id : ids)
    {
        BoundCurve bound;
        bound.bindType = 99;
        EXPECT_EQ(nullptr, cache->BindScript(Binding("speed", false, id), *go->GetTransform(), bound));
        EXPECT_EQ(kBindNone, bound.bindType);
        EXPECT_EQ(nullptr, bound.targetPtr);
    }
    // None of the three failures may leave a class entry behind, since the component is not found
    // and its class is never analysed.
    EXPECT_EQ(0u, cache->GetScriptClassEntryCount());
    Object::Delete(elsewhere);
}

TEST_F(GenericBindingScriptTest, ReloadedScriptsAreAnalysedAgain)
{
    BoundCurve bound;
    ASSERT_NE(nullptr, cache->BindScript(Binding("speed", false), *go->GetTransform(), bound));
    // A second component of the same class shares the entry.
    MonoBehaviour* second = CreateObject<MonoBehaviour>();
    objects.Make("Second")->AddComponentInternal(second);
    second->SetScript(PPtr<MonoScript>(script));
    // Another component and another field are bound, yet the count below stays at 1, because the
    // entry belongs to the class and not to the object or the attribute.
    ASSERT_NE(nullptr, cache->BindScript(Binding("lit", false), *second->GetGameObject().GetTransform(), bound));
    EXPECT_EQ(1u, cache->GetScriptClassEntryCount());

    // Scripts reloaded: the host raises callback array 1.
    GetGlobalCallbacks().resizeAudioScriptBuffers.Invoke();
    EXPECT_EQ(0u, cache->GetScriptClassEntryCount());
    // The bind after the reload must build the class entry again. The component was not replaced,
    // so the field's address is the same as before.
    ASSERT_EQ(GenericBindingCache::FloatMarker(),
              cache->BindScript(Binding("speed", false), *go->GetTransform(), bound));
    EXPECT_EQ(&managed->speed, bound.targetPtr);
    EXPECT_EQ(1u, cache->GetScriptClassEntryCount());
}
// An object curve's value picks an entry of its clip's reference table; the
// animator writes the entry into the script field it binds, and a value
// that names no entry leaves the field at the value it had when bound
// (sampling binds anew each time).
TEST_F(GenericBindingScriptTest, AnAnimatorWritesObjectCurvesIntoTheScriptsFields)
{
    GameObject* first = objects.Make("First");
    GameObject* second = objects.Make("Second");
    GameObject* start = objects.Make("Start");
    // Begins with a reference that is in neither table entry, so the first sample can pass only if
    // it really writes the field.
    managed->target = reinterpret_cast<DazazEngine::Transform*>(GetScriptingWrapper(start->GetTransform()));
    ScopedObject<AnimationClip> clip;
    ossira::memory::Allocator& arena = clip->GetClipAllocator();
    // The muscle data is allocated from the clip's own allocator, so it belongs to the clip and
    // the test doesn't free it.
    ossira::ClipMuscleConstant* muscle = ossira::BlobNew<ossira::ClipMuscleConstant>(arena);
    ossira::Clip* data = ossira::BlobNew<ossira::Clip>(arena);
    muscle->m_Clip = data;
    // One curve over three frames: entries 0, 1 and then 5 (none).
    data->m_DenseClip.m_FrameCount = 3;
    data->m_DenseClip.m_CurveCount = 1;
    data->m_DenseClip.m_SampleRate = 1.0f;
    // The view works on the clip's own pointer and size, so resizing it allocates in the clip's
    // arena and updates both.
    ossira::BlobArrayView<float> samples(data->m_DenseClip.m_SampleArray, data->m_DenseClip.m_SampleArraySize, &arena);
    samples.resize(3);
    samples.data()[0] = 0.0f;
    samples.data()[1] = 1.0f;
    samples.data()[2] = 5.0f;
    // Three frames at one sample per second run from 0 to 2 seconds, which makes 2.0 the time of
    // the last frame.
    muscle->m_StopTime = 2.0f;
    clip->SetMuscleClip(muscle, 256);
    // The single binding goes with the single curve by position: the first entry in the binding
    // list belongs to curve 0.
    clip->GetBindingConstant().genericBindings.push_back(Binding("target", true));
    // The order of these two calls sets the indices: value 0 picks First and value 1 picks Second.
    // With two entries, the value 5 names none.
    clip->GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>(first->GetTransform()));
    clip->GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>(second->GetTransform()));

    ScopedObject<AnimatorController> controller;
    Animator* animator = static_cast<Animator*>(AddComponentUnchecked(*go, TypeOf<Animator>()));
    animator->SetControllerReference(PPtr<RuntimeAnimatorController>(controller.object));
    // At 2.0 the sample is 5, so Second from the step before must stay. The final 0.0 shows that a
    // valid value is written again after that.
    const std::pair<float, GameObject*> cases[] = {{0.0f, first}, {1.0f, second}, {2.0f, second}, {0.0f, first}};
    for (const auto& [time, expected] : cases)
    {
        ASSERT_TRUE(animator->SampleClip(*clip, time));
        EXPECT_EQ(GetScriptingWrapper(expected->GetTransform()), reinterpret_cast<ScriptingObjectPtr>(managed->target))
            << "at " << time;
    }
    // A script's AnimationClip.SampleAnimation on the animated object goes
    // through its animator the same way.
    auto* managedClip = reinterpret_cast<DazazEngine::AnimationClip*>(GetScriptingWrapper(clip.object));
    auto* managedObject = reinterpret_cast<DazazEngine::GameObject*>(GetScriptingWrapper(go));
    ASSERT_NE(nullptr, managedClip);
    ASSERT_NE(nullptr, managedObject);
    // The loop above ended on First, so this one starts with Second to make its first write
    // visible. The 2.0 case has to follow 1.0 for the kept value to be Second.
    for (const auto& [time, expected] : {cases[1], cases[2], cases[0]})
    {
        managedClip->SampleAnimation(managedObject, time);
        EXPECT_EQ(GetScriptingWrapper(expected->GetTransform()), reinterpret_cast<ScriptingObjectPtr>(managed->target))
            << "script at " << time;
    }
}

// A float curve on a script's field: the animator reads the field's value as
// the curve's default when it binds, and a script's sample writes the
// curve's value into the field.
TEST_F(GenericBindingScriptTest, AnAnimatorSamplesAFloatCurveIntoTheScriptsField)
{
    ScopedObject<AnimationClip> clip;
    ossira::memory::Allocator& arena = clip->GetClipAllocator();
    ossira::ClipMuscleConstant* muscle = ossira::BlobNew<ossira::ClipMuscleConstant>(arena);
    ossira::Clip* data = ossira::BlobNew<ossira::Clip>(arena);
    muscle->m_Clip = data;
    data->m_DenseClip.m_FrameCount = 3;
    data->m_DenseClip.m_CurveCount = 1;
    data->m_DenseClip.m_SampleRate = 1.0f;
    ossira::BlobArrayView<float> samples(data->m_DenseClip.m_SampleArray, data->m_DenseClip.m_SampleArraySize, &arena);
    // With one sample per second these values rise by 2 each second, so the expected result at any
    // time up to 2.0 is twice the time.
    samples.resize(3);
    samples.data()[0] = 0.0f;
    samples.data()[1] = 2.0f;
    samples.data()[2] = 4.0f;
    muscle->m_StopTime = 2.0f;
    clip->SetMuscleClip(muscle, 256);
    clip->GetBindingConstant().genericBindings.push_back(Binding("speed", false));

    ScopedObject<AnimatorController> controller;
    Animator* animator = static_cast<Animator*>(AddComponentUnchecked(*go, TypeOf<Animator>()));
    animator->SetControllerReference(PPtr<RuntimeAnimatorController>(controller.object));
    // Assigning the controller must not touch the field; it still has its initial value before the
    // first sample.
    EXPECT_EQ(1.5f, managed->speed);
    // Time 1.0 falls exactly on frame 1, whose sample is 2.0.
    ASSERT_TRUE(animator->SampleClip(*clip, 1.0f));
    EXPECT_FLOAT_EQ(2.0f, managed->speed);
    auto* managedClip = reinterpret_cast<DazazEngine::AnimationClip*>(GetScriptingWrapper(clip.object));
    // Time 1.5 lies halfway between the samples 2.0 and 4.0, so the field must receive 3.0.
    managedClip->SampleAnimation(reinterpret_cast<DazazEngine::GameObject*>(GetScriptingWrapper(go)), 1.5f);
    EXPECT_FLOAT_EQ(3.0f, managed->speed);
}

// A loaded controller merges its clips' bindings: curves on the same field
// of scripts of one class are one value, whichever script asset each clip
// names; another class, or a script whose class is not loaded, is a value
// of its own.
TEST_F(GenericBindingScriptTest, ALoadedControllerMergesScriptFieldsOfOneClass)
{
    // Makes one script asset per call, so two calls with the same class name give two assets with
    // different ids. The caller deletes them.
    auto makeScript = [](const char* className)
    {
        MonoScript* made = CreateObject<MonoScript>();
        made->Init(className, "", "Assembly-CSharp.dll", false);
        // Captures the log during the awake call, where NoSuchScript has no class to find. The
        // capture ends with the function.
        LogCapture quiet;
        made->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        return made;
    };
    MonoScript* sameClass = makeScript("AnimatedScript");
    MonoScript* otherClass = makeScript("OtherScript");
    MonoScript* unloaded = makeScript("NoSuchScript");
    // Fills a clip with one float curve on "speed" and the given script id. The clips differ only
    // in that id, so any difference in the merged result comes from it.
    auto speedClip = [&](AnimationClip& clip, InstanceID scriptID)
    {
        ossira::memory::Allocator& arena = clip.GetClipAllocator();
        ossira::ClipMuscleConstant* muscle = ossira::BlobNew<ossira::ClipMuscleConstant>(arena);
        ossira::Clip* data = ossira::BlobNew<ossira::Clip>(arena);
        muscle->m_Clip = data;
        data->m_DenseClip.m_FrameCount = 2;
        data->m_DenseClip.m_CurveCount = 1;
        data->m_DenseClip.m_SampleRate = 1.0f;
        ossira::BlobArrayView<float> samples(data->m_DenseClip.m_SampleArray, data->m_DenseClip.m_SampleArraySize,
                                             &arena);
        // No sample values are set, because this test looks only at the bindings and never plays
        // the clips.
        samples.resize(2);
        muscle->m_StopTime = 1.0f;
        clip.SetMuscleClip(muscle, 256);
        clip.GetBindingConstant().genericBindings.push_back(Binding("speed", false, scriptID));
    };
    // The values column is the number of merged float bindings expected: 1 when both curves drive
    // the same value and 2 when each has its own.
    const struct
    {
        const char* name;
        InstanceID second;
        UInt64 values;
    } cases[] = {
        {"the same script", script->GetInstanceID(), 1},
        {"another script of the class", sameClass->GetInstanceID(), 1},
        {"a script of another class", otherClass->GetInstanceID(), 2},
        {"a script whose class is not loaded", unloaded->GetInstanceID(), 2},
    };
    for (const auto& c : cases)
    {
        ScopedObject<AnimationClip> first, second;
        speedClip(*first, script->GetInstanceID());
        speedClip(*second, c.second);
        ScopedObject<AnimatorController> controller;
        ControllerTestBuilder::FillTwoLayerController(*controller);
        // The builder supplies the layers, and its clip list is replaced by the two made here, so
        // no other clip adds bindings to the count.
        controller->GetClips().clear();
        controller->GetClips().push_back(PPtr<AnimationClip>(first.object));
        controller->GetClips().push_back(PPtr<AnimationClip>(second.object));
        // The merged bindings are built during this call, so the clips must already be in the
        // list.
        controller->AwakeAfterLoad(kDefaultAwakeFromLoad);
        const AnimationSetBindings* bindings = controller->GetAnimationSetBindings();
        ASSERT_NE(nullptr, bindings) << c.name;
        EXPECT_EQ(c.values, bindings->floatBindingCount) << c.name;
        ASSERT_EQ(2u, bindings->animationSet->m_ClipCount) << c.name;
        // Each clip's one curve drives the shared value, or one of its own.
        auto valueOf = [&](int clip)
        {
            const SInt16* map = bindings->animationSet->m_ClipConstant[clip].m_FloatIndex;
            for (UInt64 v = 0; v < bindings->floatBindingCount; ++v)
                if (map[v] == 0)
                    return int(v);
            return -1;
        };
        EXPECT_NE(-1, valueOf(0)) << c.name;
        EXPECT_NE(-1, valueOf(1)) << c.name;
        // With one merged value both clips must point to the same slot, and with two they must
        // differ. The count alone wouldn't show which value each clip drives.
        EXPECT_EQ(c.values == 1, valueOf(0) == valueOf(1)) << c.name;
    }
    // These three were made outside the fixture, so TearDown doesn't know them. They are deleted
    // after the last controller and clips that refer to them are gone.
    for (MonoScript* made : {sameClass, otherClass, unloaded})
        Object::Delete(made);
}

} // namespace generic_binding_script_tests
