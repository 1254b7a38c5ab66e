// Spawn pools: preloading, caps with and without recycling, reuse order,
// trimming and gradual preloads over frames, spawn and despawn with their
// notifications, and the registry of pools by name.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/core/object/InternalCallRegistration.h"

#include <functional>
#include <string>
#include <vector>

#include "game/Loader/SpawnPool.h"
#include "game/Loader/SpawnPoolRegistry.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Component.h"
#include "managed/engine/ParticleEmitter.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace spawn_pool_tests
{
using DazazEngine::GameObject;
using DazazEngine::Quaternion;
using DazazEngine::Transform;
using DazazEngine::Vector3;

// The notifications in the order they came, shared by the listeners and the tests. The list
// outlives a test, so SetUp clears it, and tests clear it again before the step whose
// notifications they check.
std::vector<std::string>& Notes()
{
    static std::vector<std::string> notes;
    return notes;
}

// Records the pool's notifications with the name of the object told.
struct PoolListener : DazazEngine::MonoBehaviour
{
    // The text is built from the instance's own name, so a test can put the expected entry
    // together from the Transform it was given.
    void OnSpawned(SpawnPool*) { Notes().push_back("spawned " + get_name()->ToUtf8()); }
    void OnDespawned(SpawnPool*)
    {
        Notes().push_back("despawned " + get_name()->ToUtf8());
        // The parent has to be read during the notification: afterwards the pool moves the
        // instance under its root, and the parent the handler saw could no longer be found.
        Transform* parent = get_transform()->TransformGetParent();
        ParentAtDespawn() = parent != nullptr ? parent->get_name()->ToUtf8() : "";
    }
    // Holds the parent's name from the latest despawn, empty when there was no parent. SetUp does
    // not reset it, so read it right after the despawn in question.
    static std::string& ParentAtDespawn()
    {
        static std::string name;
        return name;
    }
    static void DefineClass(ro2ded::ClassBuilder<PoolListener>& c)
    {
        // The assembly name must match the one that SetUpTestSuite registers and SetUp adds to the
        // manager's list.
        c.Name("SpawnPoolTests.dll", "", "PoolListener")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnSpawned", &PoolListener::OnSpawned)
            .Method("OnDespawned", &PoolListener::OnDespawned);
    }
};

System::String* S(const char* text)
{
    return System::String::New(text);
}

// The audio source's playback as the engine keeps it: playing from Play
// until the clip ends (a test ends it) or Stop.
struct AudioCalls
{
    // Pairs of source and playing flag, searched from the front. Entries are not removed, so
    // sources of earlier tests stay in the list.
    static inline std::vector<std::pair<DazazEngine::AudioSource*, bool>> playing;
    static inline int plays = 0;
    static inline int stops = 0;
    // Gives the flag of a source and adds it as not playing when it is new. The reference points
    // into the vector and holds only until a further source is added, so use it at once and do not
    // keep it.
    static bool& Of(DazazEngine::AudioSource* source)
    {
        for (auto& [s, on] : playing)
            if (s == source)
                return on;
        playing.push_back({source, false});
        return playing.back().second;
    }
    static void Play(DazazEngine::AudioSource* source, uint64_t)
    {
        ++plays;
        Of(source) = true;
    }
    static void Stop(DazazEngine::AudioSource* source)
    {
        ++stops;
        Of(source) = false;
    }
    static bool IsPlaying(DazazEngine::AudioSource* source) { return Of(source); }
};

// A particle system's life as the engine keeps it: alive until a test ends it.
struct ParticleCalls
{
    static inline std::vector<std::pair<DazazEngine::ParticleSystem*, bool>> alive;
    static inline int clears = 0;
    // Works like AudioCalls::Of, but a system not seen before counts as alive. A freshly spawned
    // instance thus has particles until a test sets its flag to false, and the reference again
    // lasts only until the next new system.
    static bool& Of(DazazEngine::ParticleSystem* system)
    {
        for (auto& [s, on] : alive)
            if (s == system)
                return on;
        alive.push_back({system, true});
        return alive.back().second;
    }
    // No start delay, so only the pool's own quarter second passes before it begins to watch an
    // instance.
    static float StartDelay(DazazEngine::ParticleSystem*) { return 0.0f; }
    // One system of the walk over the hierarchy.
    static bool IsAlive(DazazEngine::ParticleSystem* system) { return Of(system); }
    // Only counts the call; the alive flag is left to the test.
    static bool Clear(DazazEngine::ParticleSystem*)
    {
        ++clears;
        return false;
    }
};

// A legacy emitter's particles (a test sets the count), its emission switch
// and its animator's self-destruction as the engine keeps them.
struct EmitterCalls
{
    // One count for all emitters: a test that sets it changes what each of them reports.
    static inline int particles = 0;
    // Emitter and animator write to the same list, so the order between switching off
    // self-destruction and switching on emission can be checked as well.
    static inline std::vector<std::string> calls;
    static int32_t Count(DazazEngine::ParticleEmitter*) { return particles; }
    static void Emit(DazazEngine::ParticleEmitter*, bool on) { calls.push_back(on ? "emit on" : "emit off"); }
    static void Autodestruct(DazazEngine::ParticleAnimator*, bool on)
    {
        calls.push_back(on ? "autodestruct on" : "autodestruct off");
    }
};

class SpawnPoolTest : public ::testing::Test
{
protected:
    // Runs once for the suite. The assembly is registered before it is opened, and the engine
    // calls are bound to static functions, which is why the fakes keep their state in static
    // members that tests reset themselves.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("gameloader_tests"));
        ro2ded::RegisterAssembly("SpawnPoolTests.dll", [] { ro2ded::DefineClasses<PoolListener>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("SpawnPoolTests.dll"));
        RegisterScriptingInternalCall("DazazEngine.AudioSource::Play", &AudioCalls::Play);
        RegisterScriptingInternalCall("DazazEngine.AudioSource::Stop", &AudioCalls::Stop);
        RegisterScriptingInternalCall("DazazEngine.AudioSource::get_isPlaying", &AudioCalls::IsPlaying);
        RegisterScriptingInternalCall("DazazEngine.ParticleSystem::get_startDelay", &ParticleCalls::StartDelay);
        RegisterScriptingInternalCall("DazazEngine.ParticleSystem::Internal_IsAlive", &ParticleCalls::IsAlive);
        RegisterScriptingInternalCall("DazazEngine.ParticleSystem::Internal_Clear", &ParticleCalls::Clear);
        RegisterScriptingInternalCall("DazazEngine.ParticleEmitter::get_particleCount", &EmitterCalls::Count);
        RegisterScriptingInternalCall("DazazEngine.ParticleEmitter::set_emit", &EmitterCalls::Emit);
        RegisterScriptingInternalCall("DazazEngine.ParticleAnimator::set_autodestruct", &EmitterCalls::Autodestruct);
    }

    // Builds the world in an order later steps lean on: the listener's assembly is in the
    // manager's list before the manager awakes, the type tables are rebuilt after that, and only
    // then is PoolListener added to the prefab.
    void SetUp() override
    {
        m_World.Start();
        dynamic_array<core::string> names = ScriptWorld::PlayerAssemblyNames();
        names.push_back(core::string("SpawnPoolTests.dll"));
        m_World.m_Manager->SetAssemblyNames(names);
        {
            // Catches what the manager logs while it awakes. The braces end the capture before the
            // test itself starts to count messages.
            LogCapture quiet;
            m_World.m_Manager->AwakeAfterLoad();
        }
        m_World.m_Manager->RebuildNativeTypeTables();
        Notes().clear();
        // The name matters: tests spawn by "Spark" and look it up in the prefab directory.
        m_Prefab = ro2ded::New<GameObject>(S("Spark"));
        // The fixture lives outside the collected heap: only this handle
        // keeps the prefab alive through the collections a test starts.
        m_PrefabHandle = ro2ded::GCHandleNew(m_Prefab);
        m_Prefab->AddComponent<PoolListener>();
        // Tests find this same pool again through SpawnPools::Global() under "Effects", so a
        // further Create with that name in a test would be refused.
        m_Pool = SpawnPoolRegistry().Create(S("Effects"));
        ASSERT_NE(nullptr, m_Pool);
    }

    // Takes things down from the outside in: the pools first, then the hooks, then the game
    // objects left over, and last the registry, the prefab's handle and the world. The objects
    // have to go while the world still runs.
    void TearDown() override
    {
        SpawnPools::Global()->DestroyAll();
        // The hooks are static. Left set, a test's lambda would make instances for the next test
        // and could refer to locals that are gone.
        InstanceHooks::instantiateHook = nullptr;
        InstanceHooks::destroyHook = nullptr;
        if (auto* all = DazazEngine::Resources::FindObjectsOfTypeAll(System::Type::Of<GameObject>()))
            for (DazazEngine::Object* go : *all)
                if (DazazEngine::Object::ObjectToBool(go))
                    DazazEngine::Object::DestroyImmediate(go, false);
        // Drops the registry with its callbacks, so names and listeners of one test do not reach
        // the next.
        SpawnPools::global = nullptr;
        ro2ded::GCHandleFree(m_PrefabHandle);
        m_World.Stop();
    }

    // Makes a pool for the prefab that belongs to no spawn pool yet. Set its fields first:
    // CreatePrefabPool preloads by them at once. Tests of the prefab pool alone set the owner by
    // hand instead.
    PrefabPool* MakePool() { return ro2ded::New<PrefabPool>(m_Prefab->get_transform(), S("fx"), S("spark")); }

    // Asks the prefab pool directly and not through the spawn pool. No "spawned" notification
    // comes this way, which the cap test relies on when it expects a single "despawned" entry.
    Transform* Acquire(PrefabPool* pool, Vector3 at = Vector3{0, 0, 0})
    {
        return pool->Acquire(at, Quaternion::identity());
    }

    ScriptWorld m_World;
    GameObject* m_Prefab = nullptr;
    uint32_t m_PrefabHandle = 0;
    SpawnPool* m_Pool = nullptr;
};

TEST_F(SpawnPoolTest, DefaultPreloadParksOneInstanceWithoutNotifying)
{
    PrefabPool* pool = MakePool();
    m_Pool->CreatePrefabPool(pool);
    // MakePool leaves preloadCount alone, so this is the default of one instance.
    EXPECT_EQ(1, pool->get_TotalCount());
    EXPECT_EQ(1, pool->get_DespawnedCount());
    EXPECT_EQ(0, pool->spawnedInstances->get_Count());
    EXPECT_FALSE(pool->despawnedInstances->get_Item(0)->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Notes().empty());
    // A second preload does nothing.
    pool->Preload();
    EXPECT_EQ(1, pool->get_TotalCount());
}

TEST_F(SpawnPoolTest, CapRefusesOrRecyclesTheOldestInstance)
{
    for (bool recycle : {false, true})
    {
        SCOPED_TRACE(recycle ? "recycling" : "refusing");
        PrefabPool* pool = MakePool();
        pool->capInstances = true;
        pool->capCount = 3;
        pool->capRecycle = recycle;
        // Without a preload the three calls below make the three instances, and their order of age
        // is the order of the vector.
        pool->preloadCount = 0;
        // Set by hand, since CreatePrefabPool is not used here; the pool needs an owner to work
        // for.
        pool->owner = m_Pool;
        std::vector<Transform*> spawned;
        for (int i = 0; i < 3; ++i)
            spawned.push_back(Acquire(pool));
        // Leaves only what the fourth request causes.
        Notes().clear();
        Transform* fourth = Acquire(pool, Vector3{5, 0, 0});
        if (!recycle)
        {
            EXPECT_EQ(nullptr, fourth);
            EXPECT_TRUE(Notes().empty());
            continue;
        }
        // The instance acquired first comes back: recycling takes the one in use longest, not the
        // latest.
        ASSERT_EQ(spawned[0], fourth);
        // The holder of the recycled instance is told that it was taken away before it is handed
        // out anew; the exact comparison also rules out a second entry.
        EXPECT_EQ(std::vector<std::string>{"despawned " + spawned[0]->get_name()->ToUtf8()}, Notes());
        EXPECT_TRUE(fourth->get_gameObject()->get_activeSelf());
        EXPECT_EQ(5.0f, fourth->TransformGetPosition().x);
        // Recycling adds nothing: three instances before, three after.
        EXPECT_EQ(3, pool->get_TotalCount());
    }
}

// At the cap, an oldest instance destroyed from outside is not recycled: its
// entry goes and a new instance takes its place.
TEST_F(SpawnPoolTest, RecyclingSkipsAnOldestInstanceDestroyedFromOutside)
{
    PrefabPool* pool = MakePool();
    pool->capInstances = true;
    pool->capCount = 2;
    pool->capRecycle = true;
    pool->preloadCount = 0;
    pool->owner = m_Pool;
    Transform* first = Acquire(pool);
    Transform* second = Acquire(pool);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // Destroyed behind the pool's back, so the pool still lists the entry and counts two
    // instances, which is its cap.
    DazazEngine::Object::DestroyImmediate(first->get_gameObject(), false);
    Transform* third = Acquire(pool, Vector3{7, 0, 0});
    ASSERT_NE(nullptr, third);
    // Skipping the dead entry must not lead to the next oldest being recycled: second is still in
    // use and keeps its place.
    EXPECT_NE(second, third);
    EXPECT_EQ(7.0f, third->TransformGetPosition().x);
    // The dead entry has to be dropped from the count: second and third make 2, with the entry
    // kept it would be 3.
    EXPECT_EQ(2, pool->get_TotalCount());
    EXPECT_TRUE(second->get_gameObject()->get_activeSelf());
}

TEST_F(SpawnPoolTest, ParkedInstancesAreReusedOldestFirstAndIdleTimeFollows)
{
    PrefabPool* pool = MakePool();
    pool->preloadCount = 0;
    pool->owner = m_Pool;
    Transform* a = Acquire(pool);
    Transform* b = Acquire(pool);
    EXPECT_EQ(0.0f, pool->idleSince);
    pool->Release(a, false);
    // One parked instance does not make the pool idle: b is still in use, so the time stays 0.
    EXPECT_EQ(0.0f, pool->idleSince);
    pool->Release(b, false);
    // a was parked before b and comes back first: the parked list is used as a queue, not as a
    // stack.
    EXPECT_EQ(a, Acquire(pool));
    EXPECT_EQ(b, Acquire(pool));
    // With both instances in use again, the idle time is back at 0.
    EXPECT_EQ(0.0f, pool->idleSince);
}

TEST_F(SpawnPoolTest, TrimmingDestroysTheOldestParkedAboveTheLimit)
{
    PrefabPool* pool = MakePool();
    pool->preloadCount = 0;
    pool->trimIdle = true;
    // Two parked instances may stay. Of five, three are surplus, and trimPerPass of 5 lets a
    // single pass remove them.
    pool->trimAbove = 2;
    pool->trimPerPass = 5;
    pool->trimInterval = 1;
    m_Pool->CreatePrefabPool(pool);
    std::vector<Transform*> made;
    // Nothing is given back in between and nothing was preloaded, so the five spawns make five
    // different instances.
    for (int i = 0; i < 5; ++i)
        made.push_back(m_Pool->SpawnObjectPrefab(m_Prefab));
    // Parks them in the order they were made, so made[0] is the oldest parked one.
    for (Transform* t : made)
        m_Pool->Despawn(t);
    ASSERT_TRUE(pool->trimming);
    // Steps until the first instance goes, at most 3 * 0.5 = 1.5, which is past the trim interval
    // of 1. The bound lets a pool that does not trim fail below instead of looping on.
    for (int i = 0; i < 3 && pool->get_TotalCount() == 5; ++i)
        m_World.Frame(0.5);
    // Four short frames, 0.4 together, let the pass finish without reaching the next interval.
    for (int i = 0; i < 4; ++i)
        m_World.Frame(0.1);
    ASSERT_EQ(2, pool->get_TotalCount());
    // made[0] to made[2] were parked first and are gone; the two latest remain, still in their
    // order.
    EXPECT_EQ(made[3], pool->despawnedInstances->get_Item(0));
    EXPECT_EQ(made[4], pool->despawnedInstances->get_Item(1));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(DazazEngine::Object::ObjectToBool(made[i])) << i;
    // The next check ends trimming.
    for (int i = 0; i < 20 && pool->trimming; ++i)
        m_World.Frame(0.2);
    EXPECT_FALSE(pool->trimming);
    EXPECT_EQ(2, pool->get_TotalCount());
}

TEST_F(SpawnPoolTest, GradualPreloadCreatesOneInstanceAFrameAfterTheWait)
{
    PrefabPool* pool = MakePool();
    pool->preloadCount = 5;
    pool->preloadGradually = true;
    // Two steps are asked for five instances, yet the loop below accepts at most one new instance
    // between two frames.
    pool->preloadSteps = 2;
    pool->preloadWait = 0.5f;
    m_Pool->CreatePrefabPool(pool);
    // CreatePrefabPool returns before the first instance exists; the routine makes them over the
    // frames that follow.
    EXPECT_EQ(0, pool->get_TotalCount());
    std::vector<int> counts;
    // Twelve frames of 0.2 add up to 2.4: the wait of 0.5 is over within the first three or so,
    // and more than five are left for the five instances.
    for (int i = 0; i < 12; ++i)
    {
        m_World.Frame(0.2);
        counts.push_back(pool->get_TotalCount());
    }
    // Nothing during the wait, then one a frame up to five.
    EXPECT_EQ(0, counts[0]);
    for (size_t i = 1; i < counts.size(); ++i)
        EXPECT_LE(counts[i] - counts[i - 1], 1) << i;
    EXPECT_EQ(5, counts.back());
    EXPECT_EQ(0, pool->spawnedInstances->get_Count());
    // The finished routine clears its own reference, so the pool no longer counts as preloading.
    EXPECT_EQ(nullptr, pool->preloadRoutine);
}

TEST_F(SpawnPoolTest, SpawnMakesThePrefabPoolAndDespawnParksUnderTheRoot)
{
    // A prefab without a pool gets one, which preloads the instance handed out.
    Transform* first = m_Pool->SpawnObjectPrefab(m_Prefab);
    ASSERT_NE(nullptr, first);
    // One and not two: the instance preloaded for the new pool is the one handed out.
    EXPECT_EQ(1, m_Pool->GetPrefabPool(m_Prefab)->get_TotalCount());
    EXPECT_TRUE(first->get_gameObject()->get_activeSelf());
    EXPECT_EQ(m_Pool->root, first->TransformGetParent());
    EXPECT_EQ(std::vector<std::string>{"spawned " + first->get_name()->ToUtf8()}, Notes());
    EXPECT_TRUE(m_Pool->IsSpawned(first));
    EXPECT_EQ(m_Prefab->get_transform(), m_Pool->GetPrefab(first));
    Notes().clear();
    m_Pool->Despawn(first);
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(m_Pool->IsSpawned(first));
    EXPECT_EQ(1u, Notes().size());
    {
        // Giving back a parked instance is quiet, unlike giving back one the pool does not know,
        // which logs a message.
        LogCapture log;
        m_Pool->Despawn(first);
        EXPECT_EQ(0, static_cast<int>(log.messages.size()));
    }
    // A parked instance goes where it is asked, the zero position included;
    // a new one is made at the root for the zero position.
    m_Pool->get_transform()->TransformSetPosition(Vector3{10, 0, 0});
    Transform* again = m_Pool->SpawnNamedPrefab(S("Spark"));
    EXPECT_EQ(first, again);
    EXPECT_EQ(0.0f, again->TransformGetPosition().x);
    // The only instance is in use again, so this request has to make a new one.
    Transform* fresh = m_Pool->SpawnNamedPrefab(S("Spark"));
    ASSERT_NE(nullptr, fresh);
    EXPECT_NE(first, fresh);
    EXPECT_EQ(10.0f, fresh->TransformGetPosition().x);
}

// Scripts spawn through each form of Spawn by its parameters: a prefab's
// Transform, its GameObject or its name, at a place or under a parent; and
// give instances back under a parent (the handlers see that parent, the
// instance ends under the root) or all at once.
TEST_F(SpawnPoolTest, ScriptsSpawnAndDespawnThroughEachFormByItsParameters)
{
    using namespace managed_member_table;
    RuntimeClass* klass = ro2ded::ClassOf<SpawnPool>();
    auto* holder = ro2ded::New<GameObject>(S("holder"))->get_transform();
    const Vector3 at{1, 2, 3};
    // Call takes its arguments as managed objects, so the value types are boxed first.
    Ro2DedObject* position = ro2ded::Box(at);
    Ro2DedObject* rotation = ro2ded::Box(Quaternion::identity());
    m_Pool->SpawnObjectPrefab(m_Prefab); // the prefab's pool and its name
    // Parks that instance, so the first row gets it back and the later rows, with nothing parked,
    // make new ones.
    m_Pool->DespawnAll();
    struct Case
    {
        const char* form;
        // In the order of the form's parameters; the signature picks the overload, so the types
        // have to agree with it.
        std::vector<Ro2DedObject*> arguments;
        Transform* parent; // null: the root
        // False for the forms that take a parent: they name no place, so the position is not
        // checked.
        bool placed;
    };
    const Case cases[] = {
        {"Spawn(Transform,Vector3,Quaternion)", {m_Prefab->get_transform(), position, rotation}, nullptr, true},
        {"Spawn(GameObject,Vector3,Quaternion)", {m_Prefab, position, rotation}, nullptr, true},
        {"Spawn(GameObject,Transform)", {m_Prefab, holder}, holder, false},
        {"Spawn(String,Vector3,Quaternion)", {S("Spark"), position, rotation}, nullptr, true},
        {"Spawn(String,Transform)", {S("Spark"), holder}, holder, false},
    };
    std::vector<Transform*> spawned;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.form);
        const ro2ded::MethodInfo* method = FindMember(klass, c.form);
        ASSERT_NE(nullptr, method);
        std::string raised;
        // An exception on the managed side comes back as text in raised, which is why it is
        // checked to be empty before the result is used.
        auto* instance = static_cast<Transform*>(Call(method, m_Pool, &raised, c.arguments));
        EXPECT_EQ("", raised);
        ASSERT_NE(nullptr, instance);
        EXPECT_TRUE(instance->get_gameObject()->get_activeSelf());
        EXPECT_EQ(c.parent != nullptr ? c.parent : m_Pool->root, instance->TransformGetParent());
        if (c.placed)
        {
            EXPECT_EQ(at, instance->TransformGetPosition());
        }
        EXPECT_TRUE(m_Pool->IsSpawned(instance));
        // Nothing is given back during the loop, so after it five different instances are in use.
        spawned.push_back(instance);
    }
    std::string raised;
    // spawned[0] sits under the root at this moment, so "holder" in the listener shows that the
    // pool moved it there before it sent the notification.
    Call(FindMember(klass, "Despawn(Transform,Transform)"), m_Pool, &raised, {spawned[0], holder});
    EXPECT_EQ("", raised);
    EXPECT_EQ("holder", PoolListener::ParentAtDespawn());
    EXPECT_EQ(m_Pool->root, spawned[0]->TransformGetParent());
    EXPECT_FALSE(m_Pool->IsSpawned(spawned[0]));
    Notes().clear();
    Call(FindMember(klass, "DespawnAll"), m_Pool, &raised, {});
    EXPECT_EQ("", raised);
    // Five were spawned and one was given back above, so four are left to be told.
    EXPECT_EQ(4u, Notes().size());
    for (Transform* instance : spawned)
        EXPECT_FALSE(m_Pool->IsSpawned(instance));
}

TEST_F(SpawnPoolTest, DelayedDespawnEndsWhenTheInstanceWasDespawnedMeanwhile)
{
    Transform* t = m_Pool->SpawnObjectPrefab(m_Prefab);
    // Starts a wait of 0.5 that the despawn on the next line overtakes.
    m_Pool->DespawnAfter(t, 0.5f);
    m_Pool->Despawn(t);
    // Removes the entry of the despawn by hand, so that a second one from the delayed despawn
    // would stand out.
    Notes().clear();
    // Five frames of 0.2 make 1.0, well past the delay.
    for (int i = 0; i < 5; ++i)
        m_World.Frame(0.2);
    EXPECT_TRUE(Notes().empty());
}

TEST_F(SpawnPoolTest, UnknownInstancesAndPrefabNamesAreRefused)
{
    // Made directly and not by a pool, so m_Pool has no record of it.
    auto* stranger = ro2ded::New<GameObject>(S("Stranger"));
    {
        LogCapture log;
        m_Pool->Despawn(stranger->get_transform());
        EXPECT_EQ(1, static_cast<int>(log.messages.size()));
    }
    // An unknown name raises, whereas an unknown instance above is only logged.
    EXPECT_ANY_THROW(m_Pool->SpawnNamedPrefab(S("Nothing")));
}

// A prefab pool without prefab is refused with one error line and leaves the
// spawn pool as it was, so later searches find nothing amiss.
TEST_F(SpawnPoolTest, APrefabPoolWithoutPrefabIsRefusedAndNothingChanges)
{
    {
        LogCapture log;
        m_Pool->CreatePrefabPool(ro2ded::New<PrefabPool>());
        EXPECT_EQ(1, log.CountMessages("has no prefab", kLogTypeError));
    }
    // Both the list and the directory by name must stay empty; an entry in one of them would leave
    // the two out of step.
    EXPECT_EQ(0, m_Pool->prefabPoolList->get_Count());
    EXPECT_EQ(0, m_Pool->prefabsByName->get_Count());
    LogCapture log;
    // This spawn looks for the prefab's pool among the registered ones. A refused pool left in the
    // list would be met here and logged once more.
    EXPECT_NE(nullptr, m_Pool->SpawnObjectPrefab(m_Prefab));
    EXPECT_EQ(0, log.CountMessages("has no prefab", kLogTypeError));
}

// Removing another spawn pool's prefab pool is refused: that pool keeps its
// prefab pool and its instances.
TEST_F(SpawnPoolTest, RemovingAnotherPoolsPrefabPoolIsRefused)
{
    // The same prefab can have a prefab pool in more than one spawn pool, so a removal has to go
    // by the owner and not by the prefab.
    SpawnPool* other = SpawnPools::Global()->Create(S("Others"));
    Transform* spawned = other->SpawnObjectPrefab(m_Prefab);
    ASSERT_NE(nullptr, spawned);
    PrefabPool* theirs = other->prefabPoolList->get_Item(0);
    {
        LogCapture log;
        m_Pool->RemovePrefabPool(theirs);
        EXPECT_EQ(1, log.CountMessages("is not one of this pool's", kLogTypeError));
    }
    // The refusal must come before anything is touched: owner, list entry and the instance in use
    // are the same as before.
    EXPECT_EQ(other, theirs->owner);
    EXPECT_EQ(1, other->prefabPoolList->get_Count());
    EXPECT_TRUE(DazazEngine::Object::ObjectToBool(spawned));
    EXPECT_TRUE(other->IsSpawned(spawned));
}

TEST_F(SpawnPoolTest, RegistryRefusesDuplicatesAndTellsLaterPools)
{
    SpawnPoolRegistry* registry = SpawnPools::Global();
    EXPECT_EQ(m_Pool, registry->get_Item(S("Effects")));
    // The pool's game object carries the registered name with "Pool" added; the registry itself
    // goes by "Effects".
    EXPECT_EQ("EffectsPool", m_Pool->get_gameObject()->get_name()->ToUtf8());
    std::vector<SpawnPool*> told;
    // Registered before a pool of that name exists, and called during Create, so told holds the
    // pool by the time Create returns.
    registry->AddCreatedCallback(S("Bullets"),
                                 PoolCreatedCallback::FromLambda([&](SpawnPool* p) { told.push_back(p); }));
    SpawnPool* bullets = registry->Create(S("Bullets"));
    ASSERT_EQ(std::vector<SpawnPool*>{bullets}, told);
    {
        LogCapture log;
        registry->Create(S("Bullets"));
        EXPECT_EQ(1, log.CountMessages("Bullets", kLogTypeError));
    }
    EXPECT_EQ(bullets, registry->get_Item(S("Bullets")));
    // Frees the name, so it can be registered again below.
    EXPECT_TRUE(registry->Destroy(S("Bullets")));
    EXPECT_FALSE(registry->ContainsKey(S("Bullets")));
    SpawnPool* later = registry->Create(S("Bullets"));
    // Two calls, for bullets and for later: the refused duplicate told nobody, and destroying the
    // pool left the callback registered.
    EXPECT_EQ(2u, told.size());
    EXPECT_EQ(later, told.back());
    // A pool made on an owner leaves the owner's name as it was.
    auto* owner = ro2ded::New<GameObject>(S("Owner"));
    SpawnPool* owned = registry->CreateOn(S("Sounds"), owner);
    ASSERT_NE(nullptr, owned);
    EXPECT_EQ("Owner", owner->get_name()->ToUtf8());
    EXPECT_EQ(owned, registry->get_Item(S("Sounds")));
    // A name already taken gives null here as well, even though the owner is a different object.
    EXPECT_EQ(nullptr, registry->CreateOn(S("Sounds"), ro2ded::New<GameObject>(S("Other"))));
    // Looking up or removing a callback for an unknown name raises instead of giving null.
    EXPECT_ANY_THROW(registry->get_Item(S("Nowhere")));
    EXPECT_ANY_THROW(registry->RemoveCreatedCallback(S("Nowhere"), nullptr));
}

TEST_F(SpawnPoolTest, InstantiateHookMakesEveryInstanceAndANullResultFailsTheSpawn)
{
    int made = 0;
    // Does what the pool would do without a hook and counts it. The cast is needed because
    // instantiating gives the base Object type.
    InstanceHooks::instantiateHook = InstantiateHook::FromLambda(
        [&made](GameObject* prefab, Vector3 at, Quaternion turn)
        {
            ++made;
            return ro2ded::As<GameObject>(DazazEngine::Object::ObjectInstantiateAt(prefab, at, turn));
        });
    ASSERT_NE(nullptr, m_Pool->SpawnObjectPrefab(m_Prefab));
    // One spawn, one instance made: the preload goes through the hook too, and its instance is the
    // one handed out.
    EXPECT_EQ(1, made);
    // The first instance is still in use, so the next spawn cannot reuse a parked one and has to
    // ask this hook.
    InstanceHooks::instantiateHook =
        InstantiateHook::FromLambda([](GameObject*, Vector3, Quaternion) -> GameObject* { return nullptr; });
    LogCapture log;
    EXPECT_EQ(nullptr, m_Pool->SpawnObjectPrefab(m_Prefab));
    EXPECT_EQ(1, log.CountMessages("", kLogTypeError));
}

TEST_F(SpawnPoolTest, PrePlacedItemJoinsItsPoolParked)
{
    // The default preload has already parked one instance here; the placed item makes the second,
    // hence the 2 at the end.
    m_Pool->CreatePrefabPool(MakePool());
    auto* placed = ro2ded::New<GameObject>(S("Placed"));
    auto* item = placed->AddComponent<PreRuntimePoolItem>();
    item->poolName = S("Effects");
    item->prefabName = S("Spark");
    // Called directly, so the item joins at once and the test needs no frame.
    item->Start();
    EXPECT_FALSE(placed->get_activeSelf());
    EXPECT_EQ(m_Pool->root, placed->get_transform()->TransformGetParent());
    EXPECT_EQ(2, m_Pool->prefabPoolList->get_Item(0)->get_DespawnedCount());
}
TEST_F(SpawnPoolTest, TheListAndDictionaryFacesReadButRefuseChanges)
{
    Transform* a = m_Pool->SpawnObjectPrefab(m_Prefab);
    EXPECT_EQ(1, m_Pool->get_Count());
    EXPECT_EQ(a, m_Pool->get_Item(0));
    // One place longer than needed, so that copying from index 1 shows the offset is honoured.
    auto* copy = System::ArrayOf<Transform*>::New(2);
    m_Pool->CopyTo(copy, 1);
    EXPECT_EQ(a, copy->Data()[1]);
    EXPECT_EQ("[" + a->get_name()->ToUtf8() + "]", m_Pool->ToString()->ToUtf8());
    SpawnPoolRegistry* registry = SpawnPools::Global();
    EXPECT_EQ("[Effects]", registry->ToString()->ToUtf8());
    // Some reads are refused as well: Contains, IndexOf, get_IsReadOnly and the registry's keys
    // and values raise just like the changes.
    const std::function<void()> refused[] = {
        [&] { m_Pool->set_Item(0, a); },
        [&] { m_Pool->get_IsReadOnly(); },
        [&] { m_Pool->AddItem(a); },
        [&] { m_Pool->Clear(); },
        [&] { m_Pool->Contains(a); },
        [&] { m_Pool->IndexOf(a); },
        [&] { m_Pool->Insert(0, a); },
        [&] { m_Pool->RemoveItem(a); },
        [&] { m_Pool->RemoveAt(0); },
        [&] { registry->set_Item(S("x"), m_Pool); },
        [&] { registry->get_Keys(); },
        [&] { registry->get_Values(); },
        [&] { registry->AddPool(S("x"), m_Pool); },
        [&] { registry->RemoveName(S("Effects")); },
    };
    for (const auto& call : refused)
        EXPECT_EQ("System.NotImplementedException", ManagedRaiseOf(call).className);
    // The refused calls must have had no effect before they raised.
    EXPECT_EQ(1, m_Pool->get_Count());
    EXPECT_TRUE(registry->ContainsKey(S("Effects")));
}

TEST_F(SpawnPoolTest, ThePrefabDirectoryReadsButRefusesChanges)
{
    m_Pool->CreatePrefabPool(MakePool());
    PrefabDirectory* prefabs = m_Pool->prefabsByName;
    EXPECT_EQ(1, prefabs->get_Count());
    EXPECT_EQ(m_Prefab->get_transform(), prefabs->get_Item(S("Spark")));
    EXPECT_TRUE(prefabs->ContainsKey(S("Spark")));
    // Answers here, while the spawn pool's own get_IsReadOnly raises.
    EXPECT_TRUE(prefabs->get_IsReadOnly());
    EXPECT_TRUE(prefabs->get_IsFixedSize());
    EXPECT_EQ("[Spark]", prefabs->ToString()->ToUtf8());
    EXPECT_EQ(1, prefabs->get_Keys()->get_Count());
    // The message names the key asked for and lists the keys there are, which helps to find a
    // misspelt prefab name.
    const std::string missing = ManagedRaiseOf([&] { prefabs->get_Item(S("Smoke")); }).message;
    EXPECT_NE(std::string::npos, missing.find("Smoke"));
    EXPECT_NE(std::string::npos, missing.find("[Spark]"));
    // Null values are enough: the refusal comes before the arguments are looked at.
    const std::function<void()> refused[] = {
        [&] { prefabs->Add(S("Smoke"), nullptr); }, [&] { prefabs->set_Item(S("Smoke"), nullptr); },
        [&] { prefabs->Remove(S("Spark")); },       [&] { prefabs->Clear(); },
        [&] { prefabs->CopyTo(nullptr, 0); },
    };
    for (const auto& call : refused)
        EXPECT_EQ("System.NotImplementedException", ManagedRaiseOf(call).className);
    EXPECT_EQ(1, prefabs->get_Count());
    // The pool's own removal empties it.
    m_Pool->RemovePrefabPool(m_Pool->prefabPoolList->get_Item(0));
    EXPECT_EQ(0, prefabs->get_Count());
}
// An audio instance plays when spawned and is despawned on the first frame
// after its clip stopped; one deactivated meanwhile is only stopped.
TEST_F(SpawnPoolTest, AudioInstancesAreDespawnedOnceTheyStopOrOnlyStoppedWhenDeactivated)
{
    auto* prefab = m_Prefab->AddComponent<DazazEngine::AudioSource>();
    // Static counters that other tests also raise, so they start from 0 here.
    AudioCalls::plays = AudioCalls::stops = 0;
    DazazEngine::AudioSource* played = m_Pool->SpawnAudioPrefab(prefab);
    ASSERT_NE(nullptr, played);
    // The caller gets the audio source of the instance, not the one on the prefab.
    EXPECT_NE(prefab, played);
    EXPECT_EQ(1, AudioCalls::plays);
    Transform* instance = played->get_transform();
    EXPECT_TRUE(m_Pool->IsSpawned(instance));
    // Two frames with the clip still playing: the pool has to leave the instance alone.
    m_World.Frame();
    m_World.Frame();
    EXPECT_TRUE(m_Pool->IsSpawned(instance));
    // Stands for the end of the clip; the next frame is the one in which the pool has to notice.
    AudioCalls::Of(played) = false;
    m_World.Frame();
    EXPECT_FALSE(m_Pool->IsSpawned(instance));
    EXPECT_FALSE(instance->get_gameObject()->get_activeSelf());
    // The clip ended by itself, so the pool does not send a Stop.
    EXPECT_EQ(0, AudioCalls::stops);

    // The same instance again, deactivated while it plays: stopped, kept.
    DazazEngine::AudioSource* again = m_Pool->SpawnAudioUnder(prefab, nullptr);
    ASSERT_EQ(played, again);
    m_World.Frame();
    again->get_gameObject()->SetActive(false);
    // Now the clip has ended and the instance is inactive in the same frame. The inactive state
    // decides: Stop is sent and the instance stays in use.
    AudioCalls::Of(again) = false;
    m_World.Frame();
    EXPECT_EQ(1, AudioCalls::stops);
    EXPECT_TRUE(m_Pool->IsSpawned(instance));
}

// A particle instance is watched after its start delay and a quarter second,
// then despawned and cleared once it has no particles left, with a warning for
// every frame it lives past the pool's limit.
TEST_F(SpawnPoolTest, ParticleInstancesAreDespawnedOnceTheirParticlesAreGone)
{
    auto* prefab = m_Prefab->AddComponent<DazazEngine::ParticleSystem>();
    // Below zero, so whatever time has passed is already past the limit and the warnings start
    // with the first watched frame.
    m_Pool->particleWaitLimit = -1.0f;
    ParticleCalls::clears = 0;
    DazazEngine::ParticleSystem* system = m_Pool->SpawnParticlesAt(prefab, Vector3{1, 2, 3}, Quaternion::identity());
    ASSERT_NE(nullptr, system);
    Transform* instance = system->get_transform();
    LogCapture log;
    // Five frames of 0.1 make 0.5, which is past the quarter second before the watch begins. How
    // many warnings fall into them is left open; only that there are some is checked.
    for (int i = 0; i < 5; ++i)
        m_World.Frame(0.1);
    // Past the limit: one warning a frame while the particles live.
    const int warned = log.CountMessages("particles live past", kLogTypeWarning);
    EXPECT_LT(0, warned);
    m_World.Frame(0.1);
    // Exactly one more for one more frame.
    EXPECT_EQ(warned + 1, log.CountMessages("particles live past", kLogTypeWarning));
    EXPECT_TRUE(m_Pool->IsSpawned(instance));
    ParticleCalls::Of(system) = false;
    m_World.Frame(0.1);
    EXPECT_FALSE(m_Pool->IsSpawned(instance));
    // The instance has a single particle system, so one call clears it.
    EXPECT_EQ(1, ParticleCalls::clears);
}

// An emitter instance is kept from destroying itself and switched on; once
// its particles are gone it is switched off and despawned, or only switched
// off when it was deactivated meanwhile.
TEST_F(SpawnPoolTest, EmitterInstancesAreSwitchedOffAndDespawnedOnceTheirParticlesAreGone)
{
    // The emitter class is abstract: its concrete kind is added by name.
    core::string error;
    // Works on the engine's own object behind the managed one; the leading :: picks that class
    // over the managed GameObject named at the top of the namespace.
    ASSERT_NE(nullptr, AddComponentByName(*static_cast<::GameObject*>(m_Prefab->GetCachedPtr()),
                                          "EllipsoidParticleEmitter", &error));
    // Asking for the abstract base class finds the concrete emitter.
    auto* prefab = m_Prefab->GetComponent<DazazEngine::ParticleEmitter>();
    ASSERT_NE(nullptr, prefab);
    // Gives the instance an animator, so that there is a self-destruction to switch off.
    m_Prefab->AddComponent<DazazEngine::ParticleAnimator>();
    EmitterCalls::calls.clear();
    EmitterCalls::particles = 3;
    DazazEngine::ParticleEmitter* emitter = m_Pool->SpawnEmitter(prefab, Vector3{}, Quaternion::identity());
    ASSERT_NE(nullptr, emitter);
    Transform* instance = emitter->get_transform();
    // The order counts: self-destruction is off before emission starts, or the emitter could
    // remove itself from under the pool.
    EXPECT_EQ((std::vector<std::string>{"autodestruct off", "emit on"}), EmitterCalls::calls);
    for (int i = 0; i < 4; ++i)
        m_World.Frame();
    EXPECT_TRUE(m_Pool->IsSpawned(instance));
    // The particles run out while the instance is still active, which is the case that ends in a
    // despawn.
    EmitterCalls::particles = 0;
    m_World.Frame();
    EXPECT_FALSE(m_Pool->IsSpawned(instance));
    EXPECT_EQ("emit off", EmitterCalls::calls.back());

    EmitterCalls::particles = 3;
    // The parked instance is used again, and its particles are back at 3.
    ASSERT_EQ(emitter, m_Pool->SpawnEmitter(prefab, Vector3{}, Quaternion::identity()));
    for (int i = 0; i < 3; ++i)
        m_World.Frame();
    // The count is still 3, so it is the deactivation and not missing particles that ends the
    // watch.
    instance->get_gameObject()->SetActive(false);
    m_World.Frame();
    EXPECT_EQ("emit off", EmitterCalls::calls.back());
    EXPECT_TRUE(m_Pool->IsSpawned(instance));
}

// A script places a sound with the positioned form: it plays at the place
// under the root and is despawned once it stops.
TEST_F(SpawnPoolTest, ScriptsSpawnASoundAtAPlace)
{
    using namespace managed_member_table;
    auto* sound = m_Prefab->AddComponent<DazazEngine::AudioSource>();
    const Vector3 at{4, -2, 7};
    // A quarter turn about the y axis: sine and cosine of half the angle, 45 degrees, are both
    // about 0.7071.
    const Quaternion turned{0, 0.70710677f, 0, 0.70710677f};
    AudioCalls::plays = 0;
    std::string raised;
    auto* played = static_cast<DazazEngine::AudioSource*>(
        Call(FindMember(ro2ded::ClassOf<SpawnPool>(), "Spawn(AudioSource,Vector3,Quaternion)"), m_Pool, &raised,
             {sound, ro2ded::Box(at), ro2ded::Box(turned)}));
    EXPECT_EQ("", raised);
    ASSERT_NE(nullptr, played);
    EXPECT_NE(sound, played);
    EXPECT_EQ(1, AudioCalls::plays);
    Transform* placed = played->get_transform();
    EXPECT_EQ(at, placed->TransformGetPosition());
    const Quaternion rotation = placed->TransformGetRotation();
    // Compared with a small tolerance, because the rotation passes through float arithmetic on its
    // way into and out of the Transform.
    EXPECT_NEAR(turned.y, rotation.y, 1e-5f);
    EXPECT_NEAR(turned.w, rotation.w, 1e-5f);
    EXPECT_EQ(m_Pool->root, placed->TransformGetParent());
    m_World.Frame();
    EXPECT_TRUE(m_Pool->IsSpawned(placed));
    AudioCalls::Of(played) = false;
    m_World.Frame();
    EXPECT_FALSE(m_Pool->IsSpawned(placed));
}

// The pool's enumerator reads its instances in use by index at every step;
// the registry and the prefab directory walk their (name, value) pairs.
TEST_F(SpawnPoolTest, EnumeratorsWalkInstancesInUseAndNamedEntries)
{
    Transform* a = m_Pool->SpawnObjectPrefab(m_Prefab);
    Transform* b = m_Pool->SpawnObjectPrefab(m_Prefab);
    System::Collections::IEnumerator* walk = m_Pool->GetEnumerator();
    // The walk starts before the first element, so there is nothing to read until MoveNext.
    EXPECT_EQ(nullptr, walk->get_Current());
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(a, walk->get_Current());
    // A change during the walk is seen: b moved to index 0, c joins.
    m_Pool->Despawn(a);
    // a is parked by now, so the pool hands the same instance out again: c sits at index 1 behind
    // b, which is where the walk goes next.
    Transform* c = m_Pool->SpawnObjectPrefab(m_Prefab);
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(c, walk->get_Current());
    // The end is lasting: asking again neither raises nor starts over.
    EXPECT_FALSE(walk->MoveNext());
    EXPECT_FALSE(walk->MoveNext());
    walk->Reset();
    ASSERT_TRUE(walk->MoveNext());
    // Index 0 holds b since a was given back, so a second walk starts with another instance than
    // the first did.
    EXPECT_EQ(b, walk->get_Current());

    using Pair = System::Collections::Generic::KeyValuePair<System::String*, SpawnPool*>;
    System::Collections::IEnumerator* pools = SpawnPools::Global()->GetEnumerator();
    ASSERT_TRUE(pools->MoveNext());
    // The entry comes as a boxed pair and has to be unboxed with exactly these type arguments.
    const Pair pool = ro2ded::Unbox<Pair>(pools->get_Current());
    EXPECT_EQ("Effects", pool.key->ToUtf8());
    EXPECT_EQ(m_Pool, pool.value);
    EXPECT_FALSE(pools->MoveNext());

    using PrefabPair = System::Collections::Generic::KeyValuePair<System::String*, Transform*>;
    System::Collections::IEnumerator* prefabs = m_Pool->prefabsByName->GetEnumerator();
    ASSERT_TRUE(prefabs->MoveNext());
    const PrefabPair prefab = ro2ded::Unbox<PrefabPair>(prefabs->get_Current());
    EXPECT_EQ("Spark", prefab.key->ToUtf8());
    EXPECT_EQ(m_Prefab->get_transform(), prefab.value);
    EXPECT_FALSE(prefabs->MoveNext());
}
} // namespace spawn_pool_tests
