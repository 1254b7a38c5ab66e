/*
 * Runs the managed Resources calls, and the text assets, operations and requests around them,
 * against native objects built in memory. The fixture puts its own ResourceManager in the manager
 * slot, tests fill it by path, and results are compared through names or managed wrappers. The
 * unloading tests follow objects by instance id, because the native object may be gone by the time
 * it is checked. Several tests change global state such as the collect function, static script
 * fields, the file loader or the preload manager, and put it back before they end.
 */
#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"

#include <cstring>
#include <functional>

#include "Runtime/BaseClasses/GarbageCollectSharedAssets.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/UnloadUnusedAssetsOperation.h"
#include "managed/engine/AsyncOperation.h"
#include "managed/engine/Resources.h"
#include "managed/engine/TextAsset.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/System/Type.h"

namespace resources_bindings_tests
{
using namespace ScriptTests;
using DazazEngine::Resources;

// A resource table of game objects in the manager table's slot.
class ResourcesBindingsTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        m_Table = CreateObject<ResourceManager>();
        SetManagerPtrInContext(kResourceManager, m_Table);
    }
    void TearDown() override
    {
        // The slot is emptied before the table is deleted, so the context never holds a pointer to
        // a dead manager.
        SetManagerPtrInContext(kResourceManager, nullptr);
        Object::Delete(m_Table);
        ScriptBehaviourTest::TearDown();
    }

    // The path is the lookup key and the name only identifies the result, so a test can tell which
    // entry was found even when the path was spelled differently.
    GameObject* Store(const char* path, const char* name)
    {
        GameObject* go = MakeObject(name);
        m_Table->AddResource(core::string(path), PPtr<Object>(go));
        return go;
    }

    static System::Type* GameObjectType() { return System::Type::Of<DazazEngine::GameObject>(); }
    // Names come back in array order, so comparing them with a list checks the order of the
    // results as well as their content.
    static std::vector<std::string> Names(System::ArrayOf<DazazEngine::Object*>* objects)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < objects->get_Length(); ++i)
            names.push_back(objects->At(i)->get_name()->ToUtf8());
        return names;
    }

    ResourceManager* m_Table = nullptr;
};

System::String* Text(const char* text)
{
    return System::String::New(text);
}

TEST_F(ResourcesBindingsTest, LoadFindsThePathWhateverItsSeparatorsAndCase)
{
    Store("textures/logo", "Logo");
    DazazEngine::Object* found = Resources::Load(Text("Textures\\Logo"), GameObjectType());
    ASSERT_NE(nullptr, found);
    EXPECT_EQ("Logo", found->get_name()->ToUtf8());
    // A path that is merely the beginning of a stored one must not match: "textures/log" is one
    // letter short of "textures/logo".
    EXPECT_EQ(nullptr, Resources::Load(Text("textures/log"), GameObjectType()));
    EXPECT_EQ(found, Resources::ResourcesLoadAny(Text("TEXTURES/LOGO")));
}

// A stored game object answers a component type with its component of that
// type, and null for a type neither it nor its components have.
TEST_F(ResourcesBindingsTest, LoadOfAComponentTypeAnswersTheStoredObjectsComponent)
{
    GameObject* hero = Store("prefabs/hero", "Hero");
    MonoBehaviour* receiver = AddScript(hero, ClassOfScript<Receiver>());
    ASSERT_NE(nullptr, receiver);
    DazazEngine::Object* found =
        Resources::Load(Text("prefabs/hero"), System::Type::GetTypeObject(ClassOfScript<Receiver>()));
    EXPECT_EQ(GetScriptingWrapper(receiver), found);
    EXPECT_EQ(nullptr,
              Resources::Load(Text("prefabs/hero"), System::Type::GetTypeObject(ClassOfScript<LifeCycleScript>())));
}

// "Sound" matches the entry "sound" itself and whatever lies below "sound/", at any depth.
// "sounds/c" and "soundscape" share the first five letters but have no separator after them, so
// they stay out. With the trailing slash in "sound/" the entry "sound" drops out too, leaving A
// and B.
TEST_F(ResourcesBindingsTest, LoadAllTakesWholeFolderNamesOnly)
{
    Store("sound", "Folder");
    Store("sound/a", "A");
    Store("sound/x/b", "B");
    Store("sounds/c", "C");
    Store("soundscape", "D");
    EXPECT_EQ((std::vector<std::string>{"Folder", "A", "B"}),
              Names(Resources::LoadAll(Text("Sound"), GameObjectType())));
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), Names(Resources::LoadAll(Text("sound/"), GameObjectType())));
    EXPECT_EQ(5u, Names(Resources::ResourcesLoadAllAny(Text(""))).size());
    EXPECT_TRUE(Names(Resources::LoadAll(Text("nothing"), GameObjectType())).empty());
}

// Each case spoils one argument and keeps the other usable, so the raised class tells which
// argument was refused: a bad path gives ArgumentException, a missing type NullReferenceException.
TEST_F(ResourcesBindingsTest, NullAndEmptyArgumentsRaise)
{
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* className;
        const char* message;
    };
    const Case cases[] = {
        {"LoadAll of null", [] { Resources::LoadAll(nullptr, GameObjectType()); }, "ArgumentException",
         "Input path is null."},
        {"LoadAll of no type", [] { Resources::LoadAll(Text("a"), nullptr); }, "NullReferenceException", "(null)"},
        {"Load of no type", [] { Resources::Load(Text("a"), nullptr); }, "NullReferenceException", "(null)"},
        {"built-in of no path", [] { Resources::GetBuiltinResource(GameObjectType(), Text("")); }, "ArgumentException",
         "Invalid path"},
        {"built-in of no type", [] { Resources::GetBuiltinResource(nullptr, Text("x")); }, "NullReferenceException",
         "(null)"},
    };
    for (const Case& c : cases)
    {
        const RaisedException raised = RaisedBy(c.call);
        // The label is printed on failure, since all cases share these two checks.
        EXPECT_EQ(c.className, raised.className) << c.what;
        EXPECT_EQ(c.message, raised.message) << c.what;
    }
}
} // namespace resources_bindings_tests

namespace resources_bindings_tests
{
// The text stops at the first NUL byte; the bytes do not.
TEST_F(ResourcesBindingsTest, TextAssetTextEndsAtNulWhileItsBytesKeepEverything)
{
    TextAsset* asset = CreateObject<TextAsset>();
    // The length is passed explicitly because a plain C string would end at the NUL: a, b, NUL, c
    // and d make 5 bytes.
    asset->SetScriptText(core::string("ab\0cd", 5));
    auto* managed = static_cast<DazazEngine::TextAsset*>(GetScriptingWrapper(asset));
    ASSERT_NE(nullptr, managed);
    EXPECT_EQ("ab", managed->get_text()->ToUtf8());
    System::ArrayOf<uint8_t>* bytes = managed->get_bytes();
    ASSERT_EQ(5, bytes->get_Length());
    EXPECT_EQ(0, memcmp("ab\0cd", &bytes->At(0), 5));
    Object::Delete(asset);
    // The managed wrapper outlives the native asset, and using it after the deletion must raise
    // instead of reading freed memory.
    EXPECT_EQ("NullReferenceException", RaisedBy([&] { managed->get_text(); }).className);
}

// A negative priority is logged once and stored as 0; a request without its
// operation raises "GetRef".
TEST_F(ResourcesBindingsTest, OperationPriorityRefusesNegativeValues)
{
    DazazEngine::AsyncOperation* operation = Resources::UnloadUnusedAssets();
    ASSERT_NE(nullptr, operation);
    LogCapture log;
    operation->set_priority(-5);
    EXPECT_EQ(1, log.CountMessages("Priority can't be set to negative value", kLogTypeError));
    EXPECT_EQ(0, operation->get_priority());
    // The operation is only done once the preload manager has worked through its queue, so isDone
    // is checked after this wait.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->get_isDone());
    // Destroying twice covers a repeated release; after it the managed object remains but has no
    // operation behind it.
    operation->InternalDestroy();
    operation->InternalDestroy();
    const RaisedException raised = RaisedBy([&] { operation->get_progress(); });
    EXPECT_EQ("NullReferenceException", raised.className);
    EXPECT_EQ("GetRef", raised.message);
    DestroyPreloadManager();
}
} // namespace resources_bindings_tests

namespace resources_bindings_tests
{
// Adapts the int mode of the registered callback to the bool that GarbageCollectSharedAssets
// takes: 0 ignores managed references, any other value follows them.
void CollectWithMode(int mode)
{
    GarbageCollectSharedAssets(mode != 0);
}

// Unloading through the script call keeps what a script holds in a field, in
// an array or in a static field, frees it once the script lets go, and frees
// what nothing holds.
TEST_F(ResourcesBindingsTest, UnloadUnusedAssetsKeepsWhatManagedFieldsHold)
{
    // Must be registered before the first unload, which reaches the collector through this
    // pointer. It is global, so the end of the test sets it back to null.
    SetGarbageCollectSharedAssetsFunction(&CollectWithMode);
    auto makeAsset = [](const char* name)
    {
        TextAsset* asset = CreateObject<TextAsset>();
        asset->SetName(name);
        return asset;
    };
    auto wrapper = [](Object* object) { return static_cast<DazazEngine::Object*>(GetScriptingWrapper(object)); };
    // Looks the object up by id, so asking about an unloaded asset never touches its old pointer.
    auto alive = [](InstanceID id) { return GetInstanceIDMap()->FindObject(id) != nullptr; };
    auto unload = []
    {
        DazazEngine::AsyncOperation* operation = Resources::UnloadUnusedAssets();
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        // A failed assertion here leaves only the lambda, not the test that called it.
        ASSERT_TRUE(operation->get_isDone());
    };

    GameObject* go = MakeObject("Holder");
    auto* script = static_cast<HolderScript*>(GetScriptingWrapper(AddScript(go, ClassOfScript<HolderScript>())));
    ASSERT_NE(nullptr, script);
    // Only ids are kept from here on; the native pointers would dangle after an unload.
    const InstanceID inField = makeAsset("InField")->GetInstanceID();
    const InstanceID inArray = makeAsset("InArray")->GetInstanceID();
    const InstanceID inStatic = makeAsset("InStatic")->GetInstanceID();
    const InstanceID unheld = makeAsset("Unheld")->GetInstanceID();
    script->m_Held = wrapper(GetInstanceIDMap()->FindObject(inField));
    // Slot 0 stays null and the asset sits in slot 1, so the collector has to pass an empty
    // element and go on to the next.
    script->m_Array = System::ArrayOf<DazazEngine::Object*>::New(2);
    script->m_Array->At(1) = wrapper(GetInstanceIDMap()->FindObject(inArray));
    HolderScript::s_Held = wrapper(GetInstanceIDMap()->FindObject(inStatic));
    // Unheld has a managed wrapper too: a wrapper alone keeps nothing.
    ASSERT_NE(nullptr, wrapper(GetInstanceIDMap()->FindObject(unheld)));

    unload();
    EXPECT_TRUE(alive(inField));
    EXPECT_TRUE(alive(inArray));
    EXPECT_TRUE(alive(inStatic));
    EXPECT_FALSE(alive(unheld));

    script->m_Held = nullptr;
    // Dropping the array drops its element as well; nothing else refers to the asset in slot 1.
    script->m_Array = nullptr;
    HolderScript::s_Held = nullptr;
    unload();
    EXPECT_FALSE(alive(inField));
    EXPECT_FALSE(alive(inArray));
    EXPECT_FALSE(alive(inStatic));
    // The game object survives both passes, which shows that the second one removed the released
    // assets and not simply everything.
    EXPECT_TRUE(alive(go->GetInstanceID()));
    SetGarbageCollectSharedAssetsFunction(nullptr);
    DestroyPreloadManager();
}

// A running coroutine's enumerator keeps what it holds for as long as the
// coroutine runs.
TEST_F(ResourcesBindingsTest, RunningCoroutinesKeepWhatTheirEnumeratorsHold)
{
    GameObject* go = MakeObject("Runner");
    MonoBehaviour* behaviour = AddScript(go, ClassOfScript<HolderScript>());
    ASSERT_NE(nullptr, behaviour);
    TextAsset* asset = CreateObject<TextAsset>();
    const InstanceID id = asset->GetInstanceID();
    // Waits a frame on the first step; the asset is its next value.
    StartCoroutineManaged2(
        *behaviour, Sequence::Make("holding", {nullptr, static_cast<System::Object*>(GetScriptingWrapper(asset))}));
    // If the coroutine had already finished, the asset's survival below would say nothing about
    // enumerators.
    ASSERT_TRUE(behaviour->HasActiveCoroutines());

    GarbageCollectSharedAssets(true);
    EXPECT_NE(nullptr, GetInstanceIDMap()->FindObject(id));

    // Stopping the coroutine releases its enumerator, and with it the last reference to the asset.
    StopAllCoroutines(*behaviour);
    GarbageCollectSharedAssets(true);
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(id));
}

// Without managed references only engine references count: an object held
// by a static field alone is unloaded.
TEST_F(ResourcesBindingsTest, CollectingWithoutManagedReferencesIgnoresStaticFields)
{
    TextAsset* asset = CreateObject<TextAsset>();
    const InstanceID id = asset->GetInstanceID();
    HolderScript::s_Held = static_cast<DazazEngine::Object*>(GetScriptingWrapper(asset));
    // The first pass follows managed references and keeps the asset, proving that the static field
    // is enough to hold it. The second pass, with the same field still set, then differs only in
    // the flag.
    GarbageCollectSharedAssets(true);
    EXPECT_NE(nullptr, GetInstanceIDMap()->FindObject(id));
    GarbageCollectSharedAssets(false);
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(id));
    // The wrapper is still held by the static field after its native object is gone; its cached
    // pointer must have been cleared.
    EXPECT_EQ(nullptr, HolderScript::s_Held->GetCachedPtr());
    // Static fields outlast the test, so a leftover value would be seen by later collections.
    HolderScript::s_Held = nullptr;
}
} // namespace resources_bindings_tests

namespace resources_bindings_tests
{
// Hands out id 900000 + local id for the built-in file.
class BuiltinIdLoader : public ManagerFileLoader
{
public:
    // Local id 10411 in the built-in file becomes 910411; any other path gets kInstanceIDNone.
    InstanceID GetInstanceIDFromPathAndLocalID(const char* path, SInt64 localID) override
    {
        return strcmp(path, "Library/dazaz default resources") == 0 ? static_cast<InstanceID>(900000 + localID)
                                                                    : kInstanceIDNone;
    }
    void GetPreloadAssets(Object&, dynamic_array<InstanceID>&) override {}
    // Loads nothing, so an object has to exist under its id before it is looked up.
    void LoadObjects(const InstanceID*, size_t) override {}
    int LoadFileCompletely(const char*) override { return 1; }
};

// Scripts find the engine's built-in assets by type and name.
TEST_F(ResourcesBindingsTest, BuiltinResourcesAreFoundByTypeAndName)
{
    BuiltinIdLoader loader;
    // The loader lives on this test's stack, so the previous one must be back in place before the
    // function returns.
    ManagerFileLoader* previous = GetManagerFileLoader();
    SetManagerFileLoader(&loader);
    InitializeBuiltinResources();
    // Created under 910411, the id the loader gives for local id 10411, so the lookup by name ends
    // at this texture without reading a file.
    Object* warning = Object::CreateByType(TypeOf<Texture2D>(), static_cast<InstanceID>(900000 + 10411), kMemTexture);
    ASSERT_NE(nullptr, warning);

    DazazEngine::Object* found =
        Resources::GetBuiltinResource(System::Type::Of<DazazEngine::Texture2D>(), Text("WarningSign.psd"));
    EXPECT_EQ(GetScriptingWrapper(warning), found);
    // The name alone is not enough: the same name asked for with another type gives null.
    EXPECT_EQ(nullptr, Resources::GetBuiltinResource(GameObjectType(), Text("WarningSign.psd")));

    DestroyBuiltinResources();
    SetManagerFileLoader(previous);
}

// The request keeps references, so it never crosses to native code as a record.
TEST_F(ResourcesBindingsTest, RequestsLoadSynchronouslyAndRefuseToMarshal)
{
    Store("levels/one", "One");
    DazazEngine::ResourceRequest* request = Resources::ResourcesLoadAsyncAny(Text("levels/one"));
    ASSERT_NE(nullptr, request);
    // Asked for before the preload manager has been waited on, so the request has to load the
    // asset itself. Asking again returns the same wrapper, as does a plain Load of the path.
    DazazEngine::Object* asset = request->get_asset();
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(asset, request->get_asset());
    EXPECT_EQ(asset, Resources::Load(Text("levels/one"), System::Type::Of<DazazEngine::Object>()));
    // Both directions must refuse with the same message. The record pointer is null in each case,
    // as the exception is expected before anything is copied.
    for (bool toNative : {true, false})
    {
        const RaisedException raised = RaisedBy(
            [&]
            {
                if (toNative)
                    DazazEngine::ResourceRequest::ResourceRequestToNative(request, nullptr);
                else
                    DazazEngine::ResourceRequest::ResourceRequestFromNative(nullptr, request);
            });
        EXPECT_EQ("MarshalDirectiveException", raised.className);
        EXPECT_EQ("Cannot marshal field 'm_Type' of type 'ResourceRequest': Reference type field marshaling is not "
                  "supported.",
                  raised.message);
    }
    // Finishes whatever the request queued before the manager is destroyed.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    DestroyPreloadManager();
}

// A null path is refused with a line: it must not become the empty path,
// which queues every resource of the build.
TEST_F(ResourcesBindingsTest, AsynchronousLoadOfANullPathIsRefused)
{
    // Gives the table an entry, so that there is something to find if the null were taken for a
    // path.
    Store("levels/one", "One");
    LogCapture log;
    EXPECT_EQ(nullptr, Resources::ResourcesLoadAsyncAny(nullptr));
    EXPECT_EQ(1, log.CountMessages("Resources.LoadAsync(path): null is not a string", kLogTypeWarning));
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    DestroyPreloadManager();
}
} // namespace resources_bindings_tests
