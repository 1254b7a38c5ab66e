/*
 * Takes script behaviours through a full round trip: objects are built in memory, written to a
 * scene file in a temporary folder, deleted, then loaded and woken from that file and compared
 * with what went in. The base fixture owns the file path and the persistent manager, and records
 * loaded objects so that they can be deleted by id. Derived fixtures define extra managed classes
 * before their tests build objects from them. Objects are found by the local ids they were written
 * under, so the order of the id list given to the loader decides which index holds which object.
 */
#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Serialization/JsonUtility.h"
#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/math/AnimationCurve.h"
#include "Runtime/math/Gradient.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Gradient.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace scene_load_tests
{
using namespace ScriptTests;
typedef std::vector<std::string> Lines;

// The engine world has to run before the persistent manager is created, and the manager has to
// exist before a test writes or loads a file. TearDown undoes these steps in the opposite order.
class SceneLoadTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        m_Dir = m_Folder.path();
        // This only forms the path. The file exists once a test has written it, so each test must
        // write before it loads.
        m_Path = m_Dir + "/level0";
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        m_Objects.DeleteAll();
        // Deleting the made objects may already have deleted loaded ones
        // (a game object takes its components along): look each up by the
        // id it had, never through its pointer.
        for (InstanceID id : m_LoadedIDs)
            if (Object* object = GetInstanceIDMap()->FindObject(id))
                Object::Delete(object);
        // The loaded objects go first, then the persistent manager, then the world stopped by the
        // base fixture, so that nothing is taken down while objects that came from it are still
        // alive.
        CleanupPersistentManager();
        ScriptBehaviourTest::TearDown();
    }

    // A scene of two game objects, each with a transform and a behaviour of
    // the script class, and the script asset, written with the project's
    // writer; the objects made to write it are deleted again.
    void WriteScene()
    {
        MonoScript* script = CreateObject<MonoScript>();
        script->Init("LifeCycleScript", "", "Assembly-CSharp.dll", false);
        // The asset is made here and not read from a file, so it is told by hand that its loading
        // is complete. This comes before a behaviour is pointed at it.
        script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        std::vector<std::pair<SInt64, Object*>> objects{{1, script}};
        std::vector<Object*> made{script};
        for (int i = 0; i < 2; ++i)
        {
            GameObject* go = CreateObject<GameObject>();
            go->SetName(i == 0 ? "first" : "second");
            Transform* transform = CreateObject<Transform>();
            go->AddComponentNoAwake(transform);
            MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
            go->AddComponentNoAwake(behaviour);
            behaviour->SetScript(PPtr<MonoScript>(script));
            // Stored active, so that the loaded objects wake active.
            go->SetActive(true);
            // The tens digit tells the game objects apart and the units digit the kind of object:
            // i = 0 gives 10, 11 and 12, i = 1 gives 20, 21 and 22. The script keeps 1. Tests
            // repeat these numbers in their lists of locals, so both places must change together.
            objects.push_back({10 + i * 10, go});
            objects.push_back({11 + i * 10, transform});
            objects.push_back({12 + i * 10, behaviour});
            made.insert(made.end(), {behaviour, transform, go});
        }
        // A failed ASSERT leaves only this helper, not the test that called it; the test then goes
        // on to its load and fails there on the count of loaded objects.
        ASSERT_TRUE(WriteObjectsToFile(core::string(m_Path.c_str()), objects));
        for (size_t i = made.size(); i-- > 0;)
            Object::Delete(made[i]);
    }

    // A script asset and a game object "holder", stored active, with a
    // transform and a behaviour of the script; written as locals 1, 10, 11
    // and 12 by WriteHolder, which deletes them again.
    struct Holder
    {
        MonoScript* script = nullptr;
        GameObject* go = nullptr;
        Transform* transform = nullptr;
        MonoBehaviour* behaviour = nullptr;
    };
    // The caller has to get rid of the four objects: the fixture doesn't record them, so they must
    // go to WriteHolder or be deleted by the test. Between the two calls a test can fill the
    // fields of the behaviour's managed instance, which are then stored with it.
    Holder MakeHolder(const char* className, const char* nameSpace)
    {
        Holder holder;
        holder.script = CreateObject<MonoScript>();
        holder.script->Init(className, nameSpace, "Assembly-CSharp.dll", false);
        holder.script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        holder.go = CreateObject<GameObject>();
        holder.go->SetName("holder");
        holder.transform = CreateObject<Transform>();
        holder.go->AddComponentNoAwake(holder.transform);
        holder.behaviour = CreateObject<MonoBehaviour>();
        holder.go->AddComponentNoAwake(holder.behaviour);
        // The behaviour gets its script only once it sits on the game object. From here on
        // GetInstance can give tests the managed instance whose fields they fill.
        holder.behaviour->SetScript(PPtr<MonoScript>(holder.script));
        holder.go->SetActive(true);
        return holder;
    }
    bool WriteHolder(const Holder& holder)
    {
        // The result is kept until after the deletions, so that the objects are freed even when
        // the write fails and the caller's ASSERT_TRUE ends the test.
        const bool written =
            WriteObjectsToFile(core::string(m_Path.c_str()),
                               {{1, holder.script}, {10, holder.go}, {11, holder.transform}, {12, holder.behaviour}});
        // Components are deleted before the game object, which would otherwise take them along and
        // leave their pointers here dangling. The script goes last because the behaviour refers to
        // it. All pointers in the caller's holder are invalid afterwards.
        for (Object* object : std::vector<Object*>{holder.behaviour, holder.transform, holder.go, holder.script})
            Object::Delete(object);
        return written;
    }

    TempFolder m_Folder{"dazaz-mono"};
    std::string m_Dir;
    std::string m_Path;
    // What a test loaded, and the ids the clean-up finds them by.
    void KeepLoaded(Object* object)
    {
        // Callers skip nulls, so an index here matches the index in the list of locals only if
        // every object loaded. That is why tests check the size of m_Loaded before they index it.
        m_Loaded.push_back(object);
        // The id is taken now, while the object is certainly alive; at clean-up the pointer may no
        // longer be valid.
        m_LoadedIDs.push_back(object->GetInstanceID());
    }
    // These pointers may dangle once a test destroys a loaded object; only the ids below may be
    // used for clean-up.
    std::vector<Object*> m_Loaded;
    std::vector<InstanceID> m_LoadedIDs;
};

// Locals are listed as 1, 10, 11, 12, 20, 21, 22, so m_Loaded[3] is the behaviour of "first"
// (local 12) and m_Loaded[6] that of "second" (local 22).
TEST_F(SceneLoadTest, LoadedScriptsWakeInExecutionOrderThenRunEachFrame)
{
    WriteScene();
    // WriteScene made and deleted behaviours of the same class, so whatever they logged is dropped
    // before the load under test.
    Journal().clear();
    // The fixture's SetUp does not reset this list, so ids left by earlier objects would otherwise
    // show up in the comparison.
    ScriptControl::s_AwokenIDs.clear();
    const SInt64 locals[] = {1, 10, 11, 12, 20, 21, 22};
    for (Object* object : ScriptWorld::LoadAndWake(m_Path.c_str(), locals, 7))
        if (object != nullptr)
            KeepLoaded(object);
    // Nulls were skipped while collecting, so one object that failed to load would shift the
    // indices used below. The full count rules that out.
    ASSERT_EQ(7u, m_Loaded.size());

    // Equal orders: the newer behaviour (higher id) first.
    EXPECT_EQ((std::vector<int>{m_Loaded[6]->GetInstanceID(), m_Loaded[3]->GetInstanceID()}),
              ScriptControl::s_AwokenIDs);
    // Each behaviour is enabled right after its own Awake, before the next one wakes; the calls
    // aren't grouped by kind as they are in the frame below.
    EXPECT_EQ((Lines{"Awake", "OnEnable", "Awake", "OnEnable"}), Journal());
    Journal().clear();
    Frame();
    // Within a frame each phase runs for both behaviours before the next phase begins, and Start
    // comes once, ahead of the first FixedUpdate. The default step of Frame gives one FixedUpdate
    // for each behaviour.
    EXPECT_EQ((Lines{"Start", "Start", "FixedUpdate", "FixedUpdate", "Update", "Update", "LateUpdate", "LateUpdate"}),
              Journal());
}
// A script class with a namespace, stored in a scene file: once loaded, its
// script is among the known scripts, so that looking the component up by its
// plain class name finds it as its full name does.
TEST_F(SceneLoadTest, ComponentsOfALoadedNamespacedScriptAreFoundByPlainAndFullName)
{
    ASSERT_TRUE(WriteHolder(MakeHolder("Receiver", "Deep")));
    const SInt64 locals[] = {1, 10, 11, 12};
    for (Object* object : ScriptWorld::LoadAndWake(m_Path.c_str(), locals, 4))
        if (object != nullptr)
            KeepLoaded(object);
    ASSERT_EQ(4u, m_Loaded.size());
    // m_Loaded[0] is the script asset, local 1. Both spellings must give this very object, not
    // just one that is equal to it.
    EXPECT_EQ(m_Loaded[0], FindMonoScriptByFullName("Receiver"));
    EXPECT_EQ(m_Loaded[0], FindMonoScriptByFullName("Deep.Receiver"));

    ScriptingObjectPtr behaviour = m_Loaded[3]->GetCachedScriptingObject();
    ASSERT_NE(nullptr, behaviour);
    // The lookup starts from the transform and not from the game object, so it must reach the
    // behaviour as a sibling component.
    auto* transform = static_cast<DazazEngine::Component*>(GetScriptingWrapper(m_Loaded[2]));
    struct Case
    {
        const char* name;
        bool found;
    };
    // A namespace in the name must match: "Other.Receiver" fails although a class Receiver is
    // present, and the namespace alone, "Deep", finds nothing.
    for (const Case& c : {Case{"Receiver", true}, Case{"Deep.Receiver", true}, Case{"Other.Receiver", false},
                          Case{"Deep", false}, Case{"", false}})
        EXPECT_EQ(c.found ? behaviour : nullptr, transform->GetComponentNamed(System::String::New(c.name))) << c.name;
}
} // namespace scene_load_tests

namespace scene_load_tests
{
// The same assembly name that MakeHolder gives its script assets. The two must agree for a script
// asset to lead to a class defined below.
constexpr const char* kGameAssembly = "Assembly-CSharp.dll";

// Stormy is 3 and not 1, so its number differs from its position in the list. A value stored as a
// position would be noticed: the JSON test expects "weather":3.
enum class Weather : int32_t
{
    Sunny = 0,
    Stormy = 3,
};
// A free function, because an enum can't have the static member function that the structs below
// use for the same purpose.
void DefineClass(ro2ded::ClassBuilder<Weather>& c)
{
    c.Name(kGameAssembly, "", "Weather").Value("Sunny", Weather::Sunny).Value("Stormy", Weather::Stormy);
}

struct Settings : System::Object
{
    int32_t low = 0;
    int32_t high = 0;
    static void DefineClass(ro2ded::ClassBuilder<Settings>& c)
    {
        // Marked serializable so that its values are stored inside the script that holds it.
        // Without the mark, the settings checked in ExpectFields and in the JSON text would not be
        // written.
        c.Name(kGameAssembly, "", "Settings")
            .Serializable()
            .Field("low", &Settings::low)
            .Field("high", &Settings::high)
            .Constructor<>();
    }
};

// A script with a field of every kind a scene commonly stores.
struct SceneFieldScript : DazazEngine::MonoBehaviour
{
    int32_t number = 0;
    System::String* text = nullptr;
    System::Collections::Generic::List<float>* values = nullptr;
    Settings* settings = nullptr;
    Weather weather = Weather::Sunny;
    DazazEngine::Gradient* gradient = nullptr;
    DazazEngine::AnimationCurve* curve = nullptr;
    // Must stay the last field registered below: the threaded-read test overwrites the start of
    // the final 12 bytes of the stored data, which belong to this reference.
    DazazEngine::Transform* target = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<SceneFieldScript>& c)
    {
        c.Name(kGameAssembly, "", "SceneFieldScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("number", &SceneFieldScript::number)
            .Field("text", &SceneFieldScript::text)
            .Field("values", &SceneFieldScript::values)
            .Field("settings", &SceneFieldScript::settings)
            .Field("weather", &SceneFieldScript::weather)
            .Field("gradient", &SceneFieldScript::gradient)
            .Field("curve", &SceneFieldScript::curve)
            .Field("target", &SceneFieldScript::target);
    }
};

// The same script as an earlier version stored it: "number" was called
// "count", and "weather" came before "text".
struct FormerSceneFieldScript : DazazEngine::MonoBehaviour
{
    // Has the same value type as "number" in SceneFieldScript; only the name differs, which
    // RegisterRenamedField bridges in the test that reads this layout.
    int32_t count = 0;
    Weather weather = Weather::Sunny;
    System::String* text = nullptr;
    System::Collections::Generic::List<float>* values = nullptr;
    Settings* settings = nullptr;
    DazazEngine::Gradient* gradient = nullptr;
    DazazEngine::AnimationCurve* curve = nullptr;
    DazazEngine::Transform* target = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<FormerSceneFieldScript>& c)
    {
        // The order of these calls follows the members above and differs from SceneFieldScript:
        // weather is second here and fifth there. Reading these bytes by position would therefore
        // mix up the fields.
        c.Name(kGameAssembly, "", "FormerSceneFieldScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("count", &FormerSceneFieldScript::count)
            .Field("weather", &FormerSceneFieldScript::weather)
            .Field("text", &FormerSceneFieldScript::text)
            .Field("values", &FormerSceneFieldScript::values)
            .Field("settings", &FormerSceneFieldScript::settings)
            .Field("gradient", &FormerSceneFieldScript::gradient)
            .Field("curve", &FormerSceneFieldScript::curve)
            .Field("target", &FormerSceneFieldScript::target);
    }
};

// The managed object keeps the address of its native counterpart in m_Ptr, and this reads that
// address as a Native pointer. The caller has to name the right type and pass an object that isn't
// null, since neither is checked.
template <class Native, class Managed> Native& NativeOf(Managed* managed)
{
    return **reinterpret_cast<Native**>(&managed->m_Ptr.m_value);
}

// Fills a script's fields; the target is the given transform's wrapper.
template <class Script> void FillFields(Script& script, ::Transform& target)
{
    // Works for both script classes because it touches only the field names they share. The
    // integer is called "number" in one and "count" in the other, so callers set it to 17
    // themselves; ExpectFields relies on that value.
    script.weather = Weather::Stormy;
    script.text = System::String::New("scene text");
    script.values = ro2ded::New<System::Collections::Generic::List<float>>();
    script.values->Add(0.5f);
    script.values->Add(-2.0f);
    script.settings = ro2ded::New<Settings>();
    script.settings->low = 3;
    script.settings->high = 30;
    script.gradient = ro2ded::New<DazazEngine::Gradient>();
    // Red at 0, green at 0.5 and blue at 1. The middle key shows whether times survive the trip,
    // as it lies at neither end of the range.
    auto* keys = System::ArrayOf<DazazEngine::GradientColorKey>::New(3);
    keys->At(0) = DazazEngine::GradientColorKey{DazazEngine::Color{1, 0, 0, 1}, 0.0f};
    keys->At(1) = DazazEngine::GradientColorKey{DazazEngine::Color{0, 1, 0, 1}, 0.5f};
    keys->At(2) = DazazEngine::GradientColorKey{DazazEngine::Color{0, 0, 1, 1}, 1.0f};
    script.gradient->set_colorKeys(keys);
    script.curve = ro2ded::New<DazazEngine::AnimationCurve>();
    // The keys go straight into the native curve behind the managed object, and ExpectFields reads
    // them back the same way.
    NativeOf<AnimationCurveTpl<float>>(script.curve).AddKey(AnimationCurveTpl<float>::Keyframe(0.0f, 0.0f));
    NativeOf<AnimationCurveTpl<float>>(script.curve).AddKey(AnimationCurveTpl<float>::Keyframe(1.0f, 4.0f));
    script.target = static_cast<DazazEngine::Transform*>(GetScriptingWrapper(&target));
}

// The counterpart of FillFields; values must be changed in both. It returns void because the
// ASSERT macros need that, and a failed ASSERT ends only this function, so the calling test
// carries on.
void ExpectFields(SceneFieldScript& script, ::Transform* target)
{
    EXPECT_EQ(17, script.number);
    ASSERT_NE(nullptr, script.text);
    EXPECT_EQ("scene text", script.text->ToUtf8());
    ASSERT_NE(nullptr, script.values);
    ASSERT_EQ(2, script.values->get_Count());
    EXPECT_EQ(0.5f, script.values->get_Item(0));
    EXPECT_EQ(-2.0f, script.values->get_Item(1));
    ASSERT_NE(nullptr, script.settings);
    EXPECT_EQ(3, script.settings->low);
    EXPECT_EQ(30, script.settings->high);
    EXPECT_EQ(Weather::Stormy, script.weather);
    ASSERT_NE(nullptr, script.gradient);
    const ::Gradient& gradient = NativeOf<::Gradient>(script.gradient);
    ASSERT_EQ(3, gradient.numColorKeys);
    // Key times are held as 16-bit fractions of 65535: 0.5 * 65535 = 32767.5, which is rounded to
    // 32768.
    EXPECT_EQ(32768, gradient.colorTimes[1]);
    EXPECT_EQ(1.0f, gradient.keys[1].g);
    EXPECT_EQ(1.0f, gradient.keys[2].b);
    ASSERT_NE(nullptr, script.curve);
    const AnimationCurveTpl<float>& curve = NativeOf<AnimationCurveTpl<float>>(script.curve);
    ASSERT_EQ(2, curve.GetKeyCount());
    EXPECT_EQ(4.0f, curve.GetKey(1).value);
    // Callers pass the result of a dynamic_cast unchecked, so a transform that is missing or of
    // the wrong type is caught here.
    ASSERT_NE(nullptr, target);
    // Compares identity: the stored reference must lead to the one wrapper of the loaded
    // transform, not to a second wrapper for it.
    EXPECT_EQ(GetScriptingWrapper(target), script.target);
}

// A root that moves only a managed object's fields.
struct Root
{
    // Transfer is a template, so the same root serves to build a type tree, write bytes and read
    // them back either way. The class must be that of the object, because it determines which
    // fields are visited. No MonoBehaviour data surrounds the fields.
    ScriptingObjectPtr object;
    ScriptingClassPtr klass;
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <class T> void Transfer(T& transfer) { TransferScriptingObject(transfer, object, klass, nullptr); }
};

class ScriptFieldSceneTest : public SceneLoadTest
{
protected:
    void SetUp() override
    {
        // The classes must be defined before a test calls MakeHolder with one of their names,
        // since the behaviour's managed instance is made from them.
        SceneLoadTest::SetUp();
        ro2ded::DefineClasses<Weather, Settings, SceneFieldScript, FormerSceneFieldScript>();
    }

    // Loads and wakes the file's objects as a scene load does; their ids in
    // the order of locals, each kept for the fixture to delete.
    void LoadAndWake(const SInt64* locals, InstanceID* ids, int count)
    {
        const std::vector<Object*> loaded = LoadAndWakeSceneObjects(m_Path.c_str(), locals, count);
        for (size_t i = 0; i < loaded.size(); ++i)
        {
            // Unlike m_Loaded, ids keeps a slot for an object that failed to load, so ids[i]
            // always belongs to locals[i]. The caller's array needs room for count entries.
            ids[i] = loaded[i] != nullptr ? loaded[i]->GetInstanceID() : kInstanceIDNone;
            if (loaded[i] != nullptr)
                KeepLoaded(loaded[i]);
        }
    }
};

// Has two parts: a round trip through a scene file, then a read of bytes in the former layout.
// Both end in the same ExpectFields, so the two ways of loading must agree on every value.
TEST_F(ScriptFieldSceneTest, WriterMadeSceneLoadsScriptFieldsAndAFormerLayoutReadsTheSame)
{
    // The scene: a script asset and one game object with a transform and a
    // behaviour of SceneFieldScript whose fields are all set.
    {
        // The holder lives in its own scope and is deleted by WriteHolder before the load, so the
        // objects found later can only come from the file.
        const Holder holder = MakeHolder("SceneFieldScript", "");
        auto* instance = static_cast<SceneFieldScript*>(holder.behaviour->GetInstance());
        ASSERT_NE(nullptr, instance);
        instance->number = 17;
        FillFields(*instance, *holder.transform);
        ASSERT_TRUE(WriteHolder(holder));
    }

    const SInt64 locals[] = {1, 10, 11, 12};
    InstanceID ids[4] = {};
    LoadAndWake(locals, ids, 4);
    ASSERT_EQ(4u, m_Loaded.size());
    // Looked up by id, with a checked cast: a missing object and one of another type both give
    // null. Slot 3 is local 12, the behaviour.
    auto* behaviour = dynamic_cast<MonoBehaviour*>(GetInstanceIDMap()->FindObject(ids[3]));
    auto* transform = dynamic_cast<::Transform*>(GetInstanceIDMap()->FindObject(ids[2]));
    ASSERT_NE(nullptr, behaviour);
    auto* loaded = static_cast<SceneFieldScript*>(behaviour->GetInstance());
    ASSERT_NE(nullptr, loaded);
    ExpectFields(*loaded, transform);

    // The same values stored by the earlier layout, read with its type tree:
    // the renamed field is found under its former name, the reordered ones
    // by name.
    FormerSceneFieldScript* former = ro2ded::New<FormerSceneFieldScript>();
    former->count = 17;
    // The target is the loaded transform, because the one in the holder was deleted after writing.
    FillFields(*former, *transform);
    Root formerRoot{former, ro2ded::ClassOf<FormerSceneFieldScript>()};
    TypeTree tree;
    // The tree records names and types in the former layout. It must come from the same root as
    // the bytes below, since the reader relies on it to find its way through them.
    GenerateTypeTree(formerRoot, tree, 0);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter cache(bytes);
        BinaryWriteTransfer write(0);
        write.GetWriter().Init(cache);
        write.TransferRoot(formerRoot);
        // Writing has to be completed before the bytes are used; the size passed to the reader
        // below is the final one.
        write.GetWriter().CompleteWriting();
    }
    // Has to be registered before the read. Without it nothing in the data matches "number", the
    // field would keep its 0, and ExpectFields would miss the 17.
    RegisterRenamedField("SceneFieldScript", "count", "number");
    SceneFieldScript* reread = ro2ded::New<SceneFieldScript>();
    Root root{reread, ro2ded::ClassOf<SceneFieldScript>()};
    {
        MemoryCacheReader cache(bytes);
        TypeTreeReadTransfer read;
        // The layout comes from the stored tree and not from SceneFieldScript, which is what lets
        // fields be matched by name although their order differs.
        read.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
        read.GetReader().Init(cache, 0, bytes.size());
        read.TransferRoot(root);
        read.GetReader().End();
    }
    ExpectFields(*reread, transform);
}

// The script asset stored after its behaviour in the same file: it is read
// later in the batch, yet the behaviour's stored fields still reach its
// managed instance.
TEST_F(ScriptFieldSceneTest, ScriptReadAfterItsBehaviourInOneBatchKeepsTheStoredFields)
{
    {
        const Holder holder = MakeHolder("SceneFieldScript", "");
        auto* instance = static_cast<SceneFieldScript*>(holder.behaviour->GetInstance());
        ASSERT_NE(nullptr, instance);
        instance->number = 17;
        FillFields(*instance, *holder.transform);
        // Written directly and not through WriteHolder, which would give the script local 1. As
        // local 30 it comes after the behaviour, local 12, both in the file and in the list of
        // locals.
        ASSERT_TRUE(
            WriteObjectsToFile(core::string(m_Path.c_str()),
                               {{10, holder.go}, {11, holder.transform}, {12, holder.behaviour}, {30, holder.script}}));
        for (Object* object : std::vector<Object*>{holder.behaviour, holder.transform, holder.go, holder.script})
            Object::Delete(object);
    }

    const SInt64 locals[] = {10, 11, 12, 30};
    InstanceID ids[4] = {};
    LoadAndWake(locals, ids, 4);
    ASSERT_EQ(4u, m_Loaded.size());
    // The script is last in this list, so the slots are shifted against the other tests: 1 is the
    // transform, 2 the behaviour and 3 the script.
    auto* behaviour = dynamic_cast<MonoBehaviour*>(GetInstanceIDMap()->FindObject(ids[2]));
    auto* transform = dynamic_cast<::Transform*>(GetInstanceIDMap()->FindObject(ids[1]));
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ(ids[3], behaviour->GetScript().GetInstanceID());
    // Checked before the cast below, which is static and would accept an instance of any class.
    ASSERT_EQ(ro2ded::ClassOf<SceneFieldScript>(), behaviour->GetScriptClass());
    auto* loaded = static_cast<SceneFieldScript*>(behaviour->GetInstance());
    ASSERT_NE(nullptr, loaded);
    ExpectFields(*loaded, transform);
}

// Covers the reference handling of a threaded read: a reference to an object that isn't loaded
// gets a native object with the right id at once, while making that object known is put off until
// the queue is integrated.
TEST_F(ScriptFieldSceneTest, ThreadedReadPreallocatesAReferencedObjectInsteadOfLoadingIt)
{
    {
        Transform* transform = CreateObject<Transform>();
        ASSERT_TRUE(WriteObjectsToFile(core::string(m_Path.c_str()), {{11, transform}}));
        Object::Delete(transform);
    }
    ASSERT_NE(nullptr, GetPersistentManager().GetSerializedFile(core::string(m_Path.c_str())));
    // Gives the id that belongs to local 11 of the file without loading the object; the null check
    // on FindObject further down depends on it not being loaded.
    const InstanceID id =
        GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(core::string(m_Path.c_str()), 11);
    ASSERT_NE(0, id);
    // Field data whose "target" (the last field: file id, then path id)
    // names the stored transform.
    SceneFieldScript* source = ro2ded::New<SceneFieldScript>();
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    {
        Root root{source, ro2ded::ClassOf<SceneFieldScript>()};
        MemoryCacheWriter cache(bytes);
        BinaryWriteTransfer write(0);
        write.GetWriter().Init(cache);
        write.TransferRoot(root);
        write.GetWriter().CompleteWriting();
    }
    // The reference takes 4 bytes of file id and 8 of path id, hence 12 from the end. The instance
    // id replaces the file id; the path id stays as it was written for a null target.
    std::memcpy(bytes.data() + bytes.size() - 12, &id, sizeof(id));

    SceneFieldScript* copy = ro2ded::New<SceneFieldScript>();
    {
        Root root{copy, ro2ded::ClassOf<SceneFieldScript>()};
        MemoryCacheReader cache(bytes);
        // The flag is the point of this test; the other transfers here are built with 0 or without
        // flags.
        BinaryReadTransfer read(kThreadedSerialization);
        read.GetReader().Init(cache, 0, bytes.size());
        read.TransferRoot(root);
        read.GetReader().End();
    }
    ASSERT_NE(nullptr, copy->target);
    // Takes the native pointer that the wrapper already holds, so the check itself doesn't cause a
    // load.
    Object* preallocated = GetCachedNativePtr(copy->target);
    ASSERT_NE(nullptr, preallocated);
    EXPECT_EQ(id, preallocated->GetInstanceID());
    // Made, not loaded: the object is not known until the queue is worked off.
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(id));
    // Works off the queue. The object must then be known under its id at the same address, so that
    // the reference read earlier stays valid.
    GetPersistentManager().IntegrateAllQueuedObjects();
    EXPECT_EQ(preallocated, GetInstanceIDMap()->FindObject(id));
    // Clean-up finds objects by id, which works for this one only after the integration above.
    KeepLoaded(preallocated);
}
} // namespace scene_load_tests

namespace scene_load_tests
{
// A script whose fields print in a known JSON text.
struct JsonSceneScript : DazazEngine::MonoBehaviour
{
    // The fields print in the order in which they are registered below, so changing that order
    // changes both expected texts.
    int32_t number = 0;
    System::String* text = nullptr;
    System::Collections::Generic::List<float>* values = nullptr;
    Settings* settings = nullptr;
    Weather weather = Weather::Sunny;
    static void DefineClass(ro2ded::ClassBuilder<JsonSceneScript>& c)
    {
        c.Name(kGameAssembly, "", "JsonSceneScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("number", &JsonSceneScript::number)
            .Field("text", &JsonSceneScript::text)
            .Field("values", &JsonSceneScript::values)
            .Field("settings", &JsonSceneScript::settings)
            .Field("weather", &JsonSceneScript::weather);
    }
};

// The JSON module is started before the world and cleaned up after it, so it is available for as
// long as objects exist.
class JsonSceneTest : public SceneLoadTest
{
protected:
    void SetUp() override
    {
        JsonModuleInit();
        SceneLoadTest::SetUp();
        ro2ded::DefineClasses<Weather, Settings, JsonSceneScript>();
    }
    void TearDown() override
    {
        SceneLoadTest::TearDown();
        JsonModuleCleanup();
    }
};

// Builds the same kind of scene as MakeHolder, then uses the loaded instance three times: printed
// compact, printed indented, and overwritten from edited text.
TEST_F(JsonSceneTest, ScriptLoadedFromAWriterMadeScenePrintsAndReadsJson)
{
    {
        MonoScript* script = CreateObject<MonoScript>();
        script->Init("JsonSceneScript", "", kGameAssembly, false);
        script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        GameObject* go = CreateObject<GameObject>();
        go->SetName("holder");
        Transform* transform = CreateObject<Transform>();
        go->AddComponentNoAwake(transform);
        MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
        go->AddComponentNoAwake(behaviour);
        behaviour->SetScript(PPtr<MonoScript>(script));
        go->SetActive(true);
        auto* instance = static_cast<JsonSceneScript*>(behaviour->GetInstance());
        ASSERT_NE(nullptr, instance);
        instance->number = 17;
        // The quotes inside the text make the printer escape it; they must come out as \" in the
        // JSON.
        instance->text = System::String::New("scene \"text\"");
        instance->values = ro2ded::New<System::Collections::Generic::List<float>>();
        instance->values->Add(0.5f);
        instance->values->Add(-2.0f);
        instance->settings = ro2ded::New<Settings>();
        instance->settings->low = 3;
        instance->settings->high = 30;
        instance->weather = Weather::Stormy;
        ASSERT_TRUE(WriteObjectsToFile(core::string(m_Path.c_str()),
                                       {{1, script}, {10, go}, {11, transform}, {12, behaviour}}));
        // Same order as in WriteHolder: components, then their game object, then the script.
        Object* made[] = {behaviour, transform, go, script};
        for (Object* object : made)
            Object::Delete(object);
    }
    const SInt64 locals[] = {1, 10, 11, 12};
    for (Object* object : ScriptWorld::LoadAndWake(m_Path.c_str(), locals, 4))
        if (object != nullptr)
            KeepLoaded(object);
    ASSERT_EQ(4u, m_Loaded.size());
    auto* behaviour = dynamic_cast<MonoBehaviour*>(m_Loaded[3]);
    ASSERT_NE(nullptr, behaviour);
    auto* loaded = static_cast<JsonSceneScript*>(behaviour->GetInstance());
    ASSERT_NE(nullptr, loaded);

    core::string compact;
    // With the flag off the text has no spaces or line breaks. The float -2 still prints as -2.0,
    // and the enum prints as its number.
    JsonUtility::ToJson(loaded, compact, false, 0);
    EXPECT_STREQ(R"({"number":17,"text":"scene \"text\"","values":[0.5,-2.0],"settings":{"low":3,"high":30},)"
                 R"("weather":3})",
                 compact.c_str());
    core::string pretty;
    // With the flag on, each level is indented by four spaces, each list element has its own line,
    // and a space follows each colon.
    JsonUtility::ToJson(loaded, pretty, true, 0);
    EXPECT_STREQ("{\n    \"number\": 17,\n    \"text\": \"scene \\\"text\\\"\",\n    \"values\": [\n        0.5,\n"
                 "        -2.0\n    ],\n    \"settings\": {\n        \"low\": 3,\n        \"high\": 30\n    },\n"
                 "    \"weather\": 3\n}",
                 pretty.c_str());

    // Edited text overwrites the named fields and leaves the others.
    std::string edited = R"({"number":-4,"values":[1.25],"settings":{"high":99},"weather":0})";
    core::string error;
    // Returns 1 on success. On failure the error text is shown with the failed assertion.
    ASSERT_EQ(1, JsonUtility::FromJsonOverwrite(edited.data(), loaded, error, 0)) << error.c_str();
    EXPECT_EQ(-4, loaded->number);
    EXPECT_EQ("scene \"text\"", loaded->text->ToUtf8());
    // The list is replaced and not extended: it held two values, and the text names one.
    ASSERT_EQ(1, loaded->values->get_Count());
    EXPECT_EQ(1.25f, loaded->values->get_Item(0));
    // A nested object is merged: the text names only "high", so "low" keeps the 3 that came from
    // the scene.
    EXPECT_EQ(3, loaded->settings->low);
    EXPECT_EQ(99, loaded->settings->high);
    EXPECT_EQ(Weather::Sunny, loaded->weather);
    // The behaviour is still the one the scene loaded.
    EXPECT_EQ(loaded, behaviour->GetInstance());
}
} // namespace scene_load_tests

namespace scene_load_tests
{
typedef System::Collections::Generic::List<LifeCycleScript*> ScriptList;

// Typed lookups over a scene read from a file the project's writer made: a
// list long enough keeps its array and the slots past the count, a short one
// gets a new array and a new version; a refused add gives null; a destroyed
// receiver raises.
TEST_F(SceneLoadTest, TypedLookupsOnAWriterMadeScene)
{
    MonoScript* script = CreateObject<MonoScript>();
    script->Init("LifeCycleScript", "", "Assembly-CSharp.dll", false);
    script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    std::vector<std::pair<SInt64, Object*>> objects{{1, script}};
    std::vector<Object*> made{script};
    std::vector<SInt64> locals{1};
    // Three scripts fit into a list with room for eight; five don't fit into one with room for
    // two. These are the two cases compared below.
    const int scriptCounts[] = {3, 5};
    for (int i = 0; i < 2; ++i)
    {
        GameObject* go = CreateObject<GameObject>();
        go->SetName(i == 0 ? "three" : "five");
        Transform* transform = CreateObject<Transform>();
        go->AddComponentNoAwake(transform);
        // Gives 10 and 20. The scripts follow the transform, so the first object uses 12 to 14 and
        // the second 22 to 26. More than eight scripts on the first object would run into the ids
        // of the second.
        const SInt64 base = 10 + i * 10;
        objects.push_back({base, go});
        objects.push_back({base + 1, transform});
        made.insert(made.end(), {transform, go});
        for (int s = 0; s < scriptCounts[i]; ++s)
        {
            MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
            go->AddComponentNoAwake(behaviour);
            behaviour->SetScript(PPtr<MonoScript>(script));
            objects.push_back({base + 2 + s, behaviour});
            made.insert(made.begin() + 1, behaviour);
        }
        go->SetActive(true);
    }
    ASSERT_TRUE(WriteObjectsToFile(core::string(m_Path.c_str()), objects));
    for (size_t i = made.size(); i-- > 0;)
        Object::Delete(made[i]);
    // The list of locals already starts with the script's 1, so its entry is skipped here to avoid
    // loading it twice.
    for (const auto& entry : objects)
        if (entry.first != 1)
            locals.push_back(entry.first);
    for (Object* object : ScriptWorld::LoadAndWake(m_Path.c_str(), locals.data(), static_cast<int>(locals.size())))
        if (object != nullptr)
            KeepLoaded(object);
    ASSERT_EQ(locals.size(), m_Loaded.size());
    // The indices follow the locals 1, 10, 11, 12, 13, 14, 20: index 1 is the first game object
    // and index 6 the second. They depend on scriptCounts; the name checks below catch a mismatch.
    auto* three = static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(m_Loaded[1]));
    auto* five = static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(m_Loaded[6]));
    ASSERT_EQ(std::string("three"), ro2ded::ToUtf8(three->get_name()));
    ASSERT_EQ(std::string("five"), ro2ded::ToUtf8(five->get_name()));

    ScriptList* longList = ro2ded::New<ScriptList>(8);
    // Belongs to no game object, so no lookup can return it. A slot that still holds it was
    // therefore not written to.
    LifeCycleScript* marker = ro2ded::New<LifeCycleScript>();
    for (int i = 0; i < 8; ++i)
        longList->Add(marker);
    // The array is remembered to tell reuse from replacement, which the contents alone would not
    // show.
    System::ArrayOf<LifeCycleScript*>* longArray = longList->_items;
    three->GetComponents<LifeCycleScript>(longList);
    EXPECT_EQ(longArray, longList->_items);
    EXPECT_EQ(3, longList->_size);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(marker, longArray->Data()[i]) << i;
    // The lookup sets the count to 3 but leaves slots 3 to 7 alone, so the old references in them
    // are still there.
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(marker, longArray->Data()[i]) << i;

    ScriptList* shortList = ro2ded::New<ScriptList>(2);
    System::ArrayOf<LifeCycleScript*>* shortArray = shortList->_items;
    // Read just before the call, so that the difference shows the effect of this one lookup: the
    // version goes up by exactly one although five elements are stored.
    const int32_t version = shortList->_version;
    five->GetComponents<LifeCycleScript>(shortList);
    EXPECT_EQ(5, shortList->_size);
    EXPECT_NE(shortArray, shortList->_items);
    EXPECT_EQ(version + 1, shortList->_version);
    // The first entry of the list must be the component that the single lookup returns.
    EXPECT_EQ(five->GetComponent<LifeCycleScript>(), shortList->get_Item(0));

    // A second transform is refused: null, not an exception.
    EXPECT_EQ(nullptr, five->AddComponent<DazazEngine::Transform>());

    // Destroys the native side only; the managed wrapper "three" is still referenced and can be
    // called. Some pointers in m_Loaded now dangle, which TearDown copes with because it searches
    // by id.
    DestroyGameObjectHierarchy(*static_cast<GameObject*>(m_Loaded[1]));
    EXPECT_EQ("NullReferenceException", RaisedBy([&] { three->GetComponent<LifeCycleScript>(); }).className);
}
} // namespace scene_load_tests
