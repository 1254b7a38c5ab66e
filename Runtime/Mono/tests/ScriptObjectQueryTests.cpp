// Game objects and components as scripts reach them: the internal calls of
// GameObject, Component, Behaviour, ScriptableObject, Coroutine and Object,
// called by their registered names.

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/Component.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Object.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/NulStringTable.h"

namespace script_object_query_tests
{
using namespace ScriptTests;
// Tests drive the engine's script-facing calls in two ways: as internal calls resolved by name
// through Call, and through the managed classes that wrap them. Native objects are turned into
// managed ones with Wrap, the call runs, and its answer is compared with wrappers, native state,
// captured log messages or raised managed exceptions. Script callbacks leave notes in the shared
// Journal, so tests clear it before a step whose notes they compare exactly. The fixture publishes
// a tag manager and remembers created objects by instance ID, so TearDown can remove what a test
// left behind. Destruction is split: a request disables at once, and a later delayed pass frees
// the object.
constexpr const char* kGameAssembly = "Assembly-CSharp.dll";

// Test scripts: an interface, a script implementing it, a script derived
// from that one, and a scriptable object.
struct IProbe : System::Object
{
    // Marked as an interface and given no parent; a script becomes findable by this type through
    // Implements in its own class definition.
    static void DefineClass(ro2ded::ClassBuilder<IProbe>& c) { c.Name(kGameAssembly, "", "IProbe").Interface(); }
};
// Carries no callbacks, so adding it leaves no notes in the Journal. That makes it the script to
// use where only presence, count or identity matters.
struct ProbeScript : DazazEngine::MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<ProbeScript>& c)
    {
        // The Implements entry is what lets a component query for IProbe answer with this script,
        // and with scripts derived from it.
        c.Name(kGameAssembly, "", "ProbeScript").Parent<DazazEngine::MonoBehaviour>().Implements<IProbe>();
    }
};
// Names just its parent, so its link to IProbe runs through ProbeScript. A query for ProbeScript
// counts it as well, while a query for DerivedProbeScript does not return a plain ProbeScript.
struct DerivedProbeScript : ProbeScript
{
    static void DefineClass(ro2ded::ClassBuilder<DerivedProbeScript>& c)
    {
        c.Name(kGameAssembly, "", "DerivedProbeScript").Parent<ProbeScript>();
    }
};
struct SettingsAsset : DazazEngine::ScriptableObject
{
    static void DefineClass(ro2ded::ClassBuilder<SettingsAsset>& c)
    {
        // The class sits in the Game namespace, so look-up by name needs the full
        // "Game.SettingsAsset".
        c.Name(kGameAssembly, "Game", "SettingsAsset").Parent<DazazEngine::ScriptableObject>();
    }
};

// A behaviour with a stored field, bound by its class alone.
struct TideGauge : DazazEngine::MonoBehaviour
{
    // Starts at 0 so that the 7 set by the copying test can reach the copy only from its source; a
    // copy that missed the field would still show 0.
    int32_t level = 0;
    static void DefineClass(ro2ded::ClassBuilder<TideGauge>& c)
    {
        // Field ties the managed name to the C++ member. The test writes and reads the member
        // directly, while the copy has to go through the class definition to carry it.
        c.Name(kGameAssembly, "Game", "TideGauge")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("level", &TideGauge::level, ro2ded::kFieldPublic);
    }
};

// A scriptable object with a stored field, whose class no script asset names.
struct TideTable : DazazEngine::ScriptableObject
{
    // Zero by default for the same reason as in TideGauge: a 7 found in the copy proves that the
    // value was carried over.
    int32_t level = 0;
    static void DefineClass(ro2ded::ClassBuilder<TideTable>& c)
    {
        c.Name(kGameAssembly, "Game", "TideTable")
            .Parent<DazazEngine::ScriptableObject>()
            .Field("level", &TideTable::level, ro2ded::kFieldPublic);
    }
};

// A scriptable object that notes its OnDisable.
struct UnloadedSettings : DazazEngine::ScriptableObject
{
    // The text noted here is compared letter for letter by the unload test, so both places must
    // change together.
    void OnDisable() { Note("UnloadedSettings.OnDisable"); }
    static void DefineClass(ro2ded::ClassBuilder<UnloadedSettings>& c)
    {
        // The callback is bound under its engine name; the C++ method alone would not be known to
        // the class that the engine looks at.
        c.Name(kGameAssembly, "Game", "UnloadedSettings")
            .Parent<DazazEngine::ScriptableObject>()
            .Method("OnDisable", &UnloadedSettings::OnDisable);
    }
};

// Tests read _items, _size and _version of this list directly, because reuse of the backing array
// and the version change are part of what they check.
typedef System::Collections::Generic::List<DazazEngine::Component*> ComponentList;

// A missing message becomes an empty string, so a comparison with the expected text fails cleanly
// instead of reading through null.
std::string MessageOf(const ro2ded::ManagedException& e)
{
    System::String* message = e.GetException()->m_message;
    return message != nullptr ? message->ToUtf8() : std::string();
}

// Gives the bare class name without its namespace, which is why the tests compare with
// "ArgumentException" and not with "System.ArgumentException".
std::string ExceptionClassOf(const ro2ded::ManagedException& e)
{
    return GetScriptingClassName(GetScriptingObjectClass(reinterpret_cast<ScriptingObjectPtr>(e.GetException())));
}

// A registered internal call as a typed function.
template <typename Sig> Sig* Call(const char* name)
{
    // Sig is written out by the caller and has to be the signature the call was registered with,
    // since arguments are passed straight through the returned pointer.
    Sig* function = ro2ded::ResolveTypedInternalCall<Sig>(name);
    // EXPECT is used because a function with a result cannot use ASSERT, which returns without a
    // value. The failure names the call that did not resolve, and null is still returned to the
    // caller.
    EXPECT_NE(nullptr, function) << name;
    return function;
}

ScriptingStringPtr Text(const char* text)
{
    return NewScriptingString(text);
}

// Owns the tag manager and the clean-up list. Tests create game objects through New, which
// registers them, and hand other lasting objects to Track; both lists of work end in TearDown.
class ScriptObjectQueryTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        // The base world comes up first and goes down last, so the tag manager is created and
        // deleted while that world exists.
        ScriptBehaviourTest::SetUp();
        m_Tags = CreateObject<TagManager>();
        // Filled with its defaults before it is published, so look-ups through the context meet a
        // ready manager. Tests use tags such as "Player" and "Finish" without registering them.
        m_Tags->Reset();
        SetManagerPtrInContext(kTagManager, m_Tags);
    }

    void TearDown() override
    {
        // IDs are kept instead of pointers because tests destroy objects themselves, and a stored
        // pointer would dangle. Destroying a parent also takes its children, so a child listed
        // later simply no longer resolves and is skipped.
        for (InstanceID id : m_Created)
        {
            // kFindObjectDontLoad asks about objects in memory alone; clean-up must not bring one
            // back in order to delete it.
            if (Object* object = FindObjectFromInstanceID(id, kFindObjectDontLoad))
            {
                // A game object has to go together with its components and children. Script
                // assets, scriptable objects and the detached transforms have no hierarchy here
                // and are deleted singly.
                if (object->Is<GameObject>())
                    DestroyGameObjectHierarchy(*static_cast<GameObject*>(object));
                else
                    Object::Delete(object);
            }
        }
        // The context lets go of the manager before it is deleted, so no look-up in between can
        // reach a freed object.
        SetManagerPtrInContext(kTagManager, nullptr);
        Object::Delete(m_Tags);
        ScriptBehaviourTest::TearDown();
    }

    // A game object made the way a script's constructor makes it.
    GameObject* New(const char* name)
    {
        // Creation takes two steps: the managed object is made first, then the internal call gives
        // it a native game object. Until that call returns, GetNativeOrNull has nothing to answer.
        DazazEngine::GameObject* managed = ro2ded::New<DazazEngine::GameObject>();
        // A null name is passed on as a null managed string and not as empty text; the engine then
        // picks "New Game Object", as the first test checks.
        Call<void(ScriptingObjectPtr, ScriptingStringPtr)>("DazazEngine.GameObject::Internal_CreateGameObject")(
            managed, name != nullptr ? Text(name) : nullptr);
        // The native object is read back through the managed one, which also proves that the call
        // linked the two.
        GameObject* native = GetNativeOrNull<GameObject>(managed);
        if (native != nullptr)
            m_Created.push_back(native->GetInstanceID());
        return native;
    }
    // For objects that do not come from New, such as clones, script assets, primitives and
    // scriptable objects. Null is ignored, so the result of a native look-up can be passed in
    // unchecked.
    void Track(Object* object)
    {
        if (object != nullptr)
            m_Created.push_back(object->GetInstanceID());
    }

    // Comparisons with Wrap rely on a native object having one managed wrapper for as long as it
    // lives: asking again gives the same pointer. It needs a live native object, so tests that use
    // a wrapper after destruction fetch it beforehand.
    static ScriptingObjectPtr Wrap(Object* object) { return GetScriptingWrapper(object); }
    // For classes declared in managed form, such as the test scripts; the class is known at
    // compile time and turned into the type object that a script would pass.
    template <typename T> static ScriptingObjectPtr TypeOfClass()
    {
        return GetScriptingTypeObject(ro2ded::ClassOf<T>());
    }
    // For engine types known by their native record. The record is first mapped to its scripting
    // class, so both helpers end in the same kind of type object.
    static ScriptingObjectPtr TypeOfNative(const TypeRecord* type)
    {
        return GetScriptingTypeObject(GetScriptingClassForNativeType(type));
    }

    // Used for the hierarchy alone; no test checks a pose that results from this call.
    static void Parent(GameObject* child, GameObject* parent)
    {
        child->GetTransform()->SetParent(parent->GetTransform(), false);
    }

    // The helper's order differs from that of the internal call, which has a further flag between
    // type and recursive, fixed to false here. Without a list the answer comes back as an array;
    // with one, the list is filled and the result is null.
    ScriptingObjectPtr GetComponents(GameObject* go, ScriptingObjectPtr type, bool recursive, bool includeInactive,
                                     bool upward, ScriptingObjectPtr list = nullptr)
    {
        return Call<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr, bool, bool, bool, bool,
                                       ScriptingObjectPtr)>("DazazEngine.GameObject::GetComponentsInternal")(
            Wrap(go), type, false, recursive, includeInactive, upward, list);
    }

    // Created in SetUp and deleted in TearDown. The context holds a second pointer to it in
    // between, which one test clears for a while and then sets again.
    TagManager* m_Tags = nullptr;
    // Instance IDs in order of creation. Stale entries are harmless, since TearDown resolves an ID
    // before acting on it.
    std::vector<InstanceID> m_Created;
};

typedef ScriptingObjectPtr (*QueryCall)(ScriptingObjectPtr, ScriptingObjectPtr);

// ---------------------------------------------------------------- creation and queries

TEST_F(ScriptObjectQueryTest, NewGameObjectHasOneTransformAndAddedScriptWakes)
{
    // Covers the plain life of a new object: its components, waking of an added script, and the
    // look-ups by type, direction and name. The script stays on the parent, so the child can tell
    // upward from downward searches.
    GameObject* a = New("A");
    ASSERT_NE(nullptr, a);
    EXPECT_STREQ("A", a->GetName());
    // The transform takes index 0 from the start. Other tests depend on this when they reach the
    // first added script at index 1.
    ASSERT_EQ(1, a->GetComponentCount());
    EXPECT_TRUE(a->GetComponentAtIndex(0).Is<Transform>());
    GameObject* unnamed = New(nullptr);
    EXPECT_STREQ("New Game Object", unnamed->GetName());

    ScriptingObjectPtr script = Call<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr)>(
        "DazazEngine.GameObject::Internal_AddComponentWithType")(Wrap(a), TypeOfClass<LifeCycleScript>());
    ASSERT_NE(nullptr, script);
    // No frame has run yet, so the two notes come from the add call itself.
    EXPECT_EQ((std::vector<std::string>{"Awake", "OnEnable"}), Journal());

    GameObject* child = New("Child");
    Parent(child, a);
    const ScriptingObjectPtr type = TypeOfClass<LifeCycleScript>();
    EXPECT_EQ(script, Call<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr)>(
                          "DazazEngine.GameObject::GetComponent")(Wrap(a), type));
    EXPECT_EQ(script, Call<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr)>(
                          "DazazEngine.GameObject::GetComponentInParent")(Wrap(child), type));
    EXPECT_EQ(script, Call<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr, bool)>(
                          "DazazEngine.GameObject::GetComponentInChildren")(Wrap(a), type, false));
    // The same search from the child finds nothing: it covers the child and what is below, and the
    // script is on the parent above.
    EXPECT_EQ(nullptr, Call<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr, bool)>(
                           "DazazEngine.GameObject::GetComponentInChildren")(Wrap(child), type, false));
    // Here recursive and upward are both true, so the walk goes from the child to its parent and
    // meets the single script there.
    ScriptingArrayPtr all = reinterpret_cast<ScriptingArrayPtr>(GetComponents(child, type, true, false, true));
    ASSERT_EQ(1, GetScriptingArrayLength(all));
    EXPECT_EQ(script, GetScriptingArrayObjectElement(all, 0));
    // The array's elements are typed as Component although LifeCycleScript was asked for. The
    // typed managed forms, tested further down, return arrays of the script class instead.
    EXPECT_STREQ("Component", GetScriptingClassName(
                                  GetScriptingObjectClass(reinterpret_cast<ScriptingObjectPtr>(all))->elementClass));

    // By name: the engine class, then the script class.
    auto byName =
        Call<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingStringPtr)>("DazazEngine.GameObject::GetComponentByName");
    EXPECT_EQ(Wrap(a->GetTransform()), byName(Wrap(a), Text("Transform")));
    // A script is found by its class name through the same call that finds engine components.
    EXPECT_EQ(script, byName(Wrap(a), Text("LifeCycleScript")));
    EXPECT_EQ(nullptr, byName(Wrap(a), Text("")));
}

// The root has the base script and the child the derived one. A query for the derived class can
// therefore be answered by the child alone, which separates the treatment of the starting object
// from that of its descendants.
TEST_F(ScriptObjectQueryTest, InChildrenSkipsInactiveChildButNotInactiveRoot)
{
    GameObject* root = New("Root");
    GameObject* child = New("Child");
    Parent(child, root);
    ASSERT_NE(nullptr, AddScript(root, ro2ded::ClassOf<ProbeScript>()));
    ASSERT_NE(nullptr, AddScript(child, ro2ded::ClassOf<DerivedProbeScript>()));
    auto inChildren = Call<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr, bool)>(
        "DazazEngine.GameObject::GetComponentInChildren");

    root->SetActive(false);
    // The starting object is searched even when inactive and with the inactive flag off.
    EXPECT_NE(nullptr, inChildren(Wrap(root), TypeOfClass<ProbeScript>(), false));

    root->SetActive(true);
    // The root is active again by now, so the missing answer below is due to the child's own
    // state.
    child->SetActive(false);
    EXPECT_EQ(nullptr, inChildren(Wrap(root), TypeOfClass<DerivedProbeScript>(), false));
    EXPECT_NE(nullptr, inChildren(Wrap(root), TypeOfClass<DerivedProbeScript>(), true));
    // A derived script class counts as the base class.
    ScriptingArrayPtr found =
        reinterpret_cast<ScriptingArrayPtr>(GetComponents(root, TypeOfClass<ProbeScript>(), true, true, false));
    // With inactive objects included, the root's ProbeScript and the child's DerivedProbeScript
    // make 2.
    EXPECT_EQ(2, GetScriptingArrayLength(found));
}

// Checks the list contract of the component queries: a backing array with enough room stays, a
// short one is replaced, and the version moves even when nothing is found.
TEST_F(ScriptObjectQueryTest, FillingAListReusesLongArraysAndAlwaysChangesTheVersion)
{
    GameObject* go = New("Go");
    AddScript(go, ro2ded::ClassOf<ProbeScript>());
    AddScript(go, ro2ded::ClassOf<DerivedProbeScript>());
    // Room for 8 against an answer of 2, so there is no need for a new array.
    ComponentList* list = ro2ded::New<ComponentList>(8);
    // Kept for a comparison by identity: equal contents would not show whether the array was
    // replaced.
    System::ArrayOf<DazazEngine::Component*>* longArray = list->_items;

    EXPECT_EQ(nullptr, GetComponents(go, TypeOfClass<ProbeScript>(), false, true, false,
                                     reinterpret_cast<ScriptingObjectPtr>(list)));
    EXPECT_EQ(longArray, list->_items);
    EXPECT_EQ(2, list->_size);
    const int32_t version = list->_version;
    // No component can be a scriptable object, so this answer is empty. Enumerators compare
    // versions to notice a changed list, and an empty fill has to count as a change too.
    GetComponents(go, TypeOfClass<SettingsAsset>(), false, true, false, reinterpret_cast<ScriptingObjectPtr>(list));
    EXPECT_EQ(0, list->_size);
    EXPECT_NE(version, list->_version);

    // Room for 1 against an answer of 3, the transform and two scripts. The replacement array is
    // exactly 3 long, not grown by doubling.
    ComponentList* shortList = ro2ded::New<ComponentList>(1);
    GetComponents(go, TypeOfNative(TypeOf<Dazaz::Component>()), false, true, false,
                  reinterpret_cast<ScriptingObjectPtr>(shortList));
    EXPECT_EQ(3, shortList->_size);
    EXPECT_EQ(3, shortList->_items->get_Length());

    // The component form collects this object's components only.
    ComponentList* viaComponent = ro2ded::New<ComponentList>();
    Call<void(ScriptingObjectPtr, ScriptingObjectPtr, ScriptingObjectPtr)>(
        "DazazEngine.Component::GetComponentsForListInternal")(Wrap(go->GetTransform()), TypeOfClass<ProbeScript>(),
                                                               reinterpret_cast<ScriptingObjectPtr>(viaComponent));
    // Both scripts match, the derived one through its base class; the transform that serves as
    // receiver does not.
    EXPECT_EQ(2, viaComponent->_size);
    // It clears the list first: a shorter answer leaves no component in the
    // slots past it (the UI's pooled lists would keep it alive for good).
    System::ArrayOf<DazazEngine::Component*>* held = viaComponent->_items;
    // The list goes in holding 2 entries and the narrower type matches 1, so slot 1 is the one
    // that must have been emptied.
    Call<void(ScriptingObjectPtr, ScriptingObjectPtr, ScriptingObjectPtr)>(
        "DazazEngine.Component::GetComponentsForListInternal")(Wrap(go->GetTransform()),
                                                               TypeOfClass<DerivedProbeScript>(),
                                                               reinterpret_cast<ScriptingObjectPtr>(viaComponent));
    EXPECT_EQ(1, viaComponent->_size);
    // ASSERT, because the two checks below read slots of the old array and mean nothing if the
    // list has moved to another one.
    ASSERT_EQ(held, viaComponent->_items);
    EXPECT_NE(nullptr, held->Data()[0]);
    EXPECT_EQ(nullptr, held->Data()[1]);
}

// The script added is the derived one, so the interface has to be found through its parent class.
TEST_F(ScriptObjectQueryTest, InterfaceTypeFindsImplementingScriptsAndNullTypeRaises)
{
    GameObject* go = New("Go");
    MonoBehaviour* probe = AddScript(go, ro2ded::ClassOf<DerivedProbeScript>());
    auto get = Call<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingObjectPtr)>("DazazEngine.GameObject::GetComponent");
    // Identity with the wrapper shows that an interface query returns the script itself.
    EXPECT_EQ(Wrap(probe), get(Wrap(go), TypeOfClass<IProbe>()));
    try
    {
        get(Wrap(go), nullptr);
        // Reached when the call returns normally, so a missing exception fails the test instead of
        // passing unseen. The same pattern is used in the other try blocks.
        ADD_FAILURE() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_EQ("ArgumentException", ExceptionClassOf(e));
        EXPECT_EQ("Type cannot be null.", MessageOf(e));
    }
}

// The fast path has no return value; it writes into memory the caller describes by an address. The
// test checks both entry points, first with live receivers and then with destroyed ones.
TEST_F(ScriptObjectQueryTest, FastPathWritesTheSlotAndClearsItBeforeRaising)
{
    GameObject* go = New("Go");
    MonoBehaviour* probe = AddScript(go, ro2ded::ClassOf<ProbeScript>());
    // The slot starts out holding its own address, a value that is neither null nor a possible
    // answer, so a call that wrote nothing would be noticed.
    struct Slot
    {
        ScriptingObjectPtr result;
    } slot{reinterpret_cast<ScriptingObjectPtr>(&slot)};
    struct FastPathCase
    {
        const char* call;
        ScriptingObjectPtr receiver;
    };
    // Both entry points are given the same game object, one directly and one through its
    // transform, and so must give the same answers.
    const FastPathCase cases[] = {{"DazazEngine.GameObject::GetComponentFastPath", Wrap(go)},
                                  {"DazazEngine.Component::GetComponentFastPath", Wrap(go->GetTransform())}};
    for (const FastPathCase& c : cases)
    {
        auto fastPath = Call<void(ScriptingObjectPtr, ScriptingObjectPtr, void*)>(c.call);
        // The call receives the address just past the slot and writes its result into the
        // pointer-sized place before it. With one pointer in Slot, &slot + 1 is exactly that
        // address.
        fastPath(c.receiver, TypeOfNative(TypeOf<Transform>()), &slot + 1);
        EXPECT_EQ(Wrap(go->GetTransform()), slot.result) << c.call;
        fastPath(c.receiver, TypeOfClass<ProbeScript>(), &slot + 1);
        EXPECT_EQ(Wrap(probe), slot.result) << c.call;
    }
    // Both wrappers are fetched before the destruction, since afterwards there is no native object
    // left to wrap.
    ScriptingObjectPtr managed = Wrap(go);
    ScriptingObjectPtr transform = Wrap(go->GetTransform());
    DestroyGameObjectHierarchy(*go);
    for (ScriptingObjectPtr receiver : {managed, transform})
    {
        // Filled with a stale non-null value again, so that null after the exception shows the
        // slot was cleared before the raise.
        slot.result = receiver;
        // The receiver decides the entry point: the game object's wrapper goes to the GameObject
        // call, the transform's to the Component call.
        const char* call = receiver == managed ? cases[0].call : cases[1].call;
        EXPECT_THROW(Call<void(ScriptingObjectPtr, ScriptingObjectPtr, void*)>(call)(
                         receiver, TypeOfClass<ProbeScript>(), &slot + 1),
                     ro2ded::ManagedException);
        EXPECT_EQ(nullptr, slot.result) << call;
    }
}

// ---------------------------------------------------------------- object search

TEST_F(ScriptObjectQueryTest, FindObjectsOfTypeSkipsAssetsAndInactiveObjectsUnlessAllAreWanted)
{
    // Three objects with the same script differ in one property each: active in the scene,
    // inactive in the scene, and marked as stored. A search that mixed up the rules would show in
    // the count.
    GameObject* active = New("Active");
    GameObject* inactive = New("Inactive");
    GameObject* asset = New("Asset");
    AddScript(active, ro2ded::ClassOf<ProbeScript>());
    AddScript(inactive, ro2ded::ClassOf<ProbeScript>());
    AddScript(asset, ro2ded::ClassOf<ProbeScript>());
    Call<void(ScriptingObjectPtr, bool)>("DazazEngine.GameObject::SetActive")(Wrap(inactive), false);
    asset->SetIsPersistent(true);
    // Index 1 is the script, after the transform. Game object and script are searched for
    // separately below, so both need the persistent mark.
    asset->GetComponentAtIndex(1).SetIsPersistent(true);

    auto find = Call<ScriptingArrayPtr(ScriptingObjectPtr)>("DazazEngine.Object::FindObjectsOfType");
    ScriptingArrayPtr scene = find(TypeOfClass<ProbeScript>());
    ASSERT_EQ(1, GetScriptingArrayLength(scene));
    // The one hit is compared with the active object's script, since a count of 1 alone could come
    // from the wrong object.
    EXPECT_EQ(Wrap(active->QueryComponent<MonoBehaviour>()), GetScriptingArrayObjectElement(scene, 0));
    EXPECT_EQ(3, GetScriptingArrayLength(ScriptingFindObjectsOfType(TypeOfClass<ProbeScript>(), kFindAnything)));
    // The call that includes assets returns the inactive scene object as well, hence 3 and not 2.
    EXPECT_EQ(3, GetScriptingArrayLength(Call<ScriptingArrayPtr(ScriptingObjectPtr)>(
                     "DazazEngine.Object::FindObjectsOfTypeIncludingAssets")(TypeOfClass<ProbeScript>())));
    // Of the three game objects, one is inactive and one persistent, so the same rules leave one
    // here too.
    ScriptingArrayPtr gameObjects = find(TypeOfNative(TypeOf<GameObject>()));
    EXPECT_EQ(1, GetScriptingArrayLength(gameObjects));
    // The marks are taken back so that TearDown meets ordinary scene objects.
    asset->SetIsPersistent(false);
    asset->GetComponentAtIndex(1).SetIsPersistent(false);

    LogCapture log;
    // A type that cannot be searched for gives a null array and one error, unlike a valid type
    // without matches, which gives an empty array.
    EXPECT_EQ(nullptr, find(nullptr));
    EXPECT_EQ(1, log.CountMessages("FindAllObjectsOfType: Invalid Type", kLogTypeError));
    // A real type, but outside the engine's object classes; the error names it so that a script
    // author can see what was passed.
    EXPECT_EQ(nullptr, find(GetScriptingTypeObject(GetCommonScriptingClasses().string)));
    EXPECT_EQ(1, log.CountMessages("FindAllObjectsOfType: The type has to be derived from DazazEngine.Object. Type is "
                                   "String.",
                                   kLogTypeError));
}

// ---------------------------------------------------------------- scriptable objects

TEST_F(ScriptObjectQueryTest, ScriptableObjectsByNameByTypeAndByConstructor)
{
    LogCapture log;
    auto createInstance = Call<ScriptingObjectPtr(ScriptingStringPtr)>("DazazEngine.ScriptableObject::CreateInstance");
    EXPECT_EQ(nullptr, createInstance(Text("NoSuchScript")));
    EXPECT_EQ(1, log.CountMessages("Instance of NoSuchScript couldn't be created because there is no script with that "
                                   "name.",
                                   kLogTypeError));

    // Look-up by name goes through script assets, so the class needs one before CreateInstance can
    // find it.
    MonoScript* script = CreateMonoScriptForClass(ro2ded::ClassOf<SettingsAsset>());
    ASSERT_NE(nullptr, script);
    Track(script);
    // The namespace is part of the name used for the look-up.
    ScriptingObjectPtr byName = createInstance(Text("Game.SettingsAsset"));
    ASSERT_NE(nullptr, byName);
    Track(GetCachedNativePtr(byName));
    // Scriptable objects are native MonoBehaviour objects as well; this flag tells them apart from
    // scripts on game objects.
    EXPECT_TRUE(GetNativeOrNull<MonoBehaviour>(byName)->IsScriptableObject());

    ScriptingObjectPtr byType = Call<ScriptingObjectPtr(ScriptingObjectPtr)>(
        "DazazEngine.ScriptableObject::CreateInstanceFromType")(TypeOfClass<SettingsAsset>());
    ASSERT_NE(nullptr, byType);
    Track(GetCachedNativePtr(byType));

    SettingsAsset* constructed = ro2ded::New<SettingsAsset>();
    auto construct = Call<void(ScriptingObjectPtr)>("DazazEngine.ScriptableObject::Internal_CreateScriptableObject");
    construct(constructed);
    // The second call on the same object must leave the first native object in place. The warning
    // count of 1 and the total of 3 found objects below would both be higher if it made another.
    construct(constructed);
    MonoBehaviour* native = GetNativeOrNull<MonoBehaviour>(constructed);
    ASSERT_NE(nullptr, native);
    Track(native);
    // Checks the link from native to managed; the look-up above checked the other direction.
    EXPECT_EQ(constructed, native->GetInstance());
    EXPECT_EQ(1, log.CountMessages("Game.SettingsAsset must be instantiated using the ScriptableObject.CreateInstance "
                                   "method instead of new SettingsAsset.",
                                   kLogTypeWarning));

    // Scriptable objects are found by scene searches though they have no game object.
    EXPECT_EQ(3, GetScriptingArrayLength(Call<ScriptingArrayPtr(ScriptingObjectPtr)>(
                     "DazazEngine.Object::FindObjectsOfType")(TypeOfClass<SettingsAsset>())));
}

// A script's Resources.UnloadAsset takes single assets out of memory (a
// scriptable object is disabled first) and refuses scene objects, game
// objects and components with their errors.
TEST_F(ScriptObjectQueryTest, UnloadAssetTakesOnlyIndividualAssetsOutOfMemory)
{
    // The name carries its parameter list here, which picks out this overload.
    auto unload = Call<void(ScriptingObjectPtr)>("DazazEngine.Resources::UnloadAsset(DazazEngine.Object)");
    ASSERT_NE(nullptr, unload);
    GameObject* scene = New("scene object");
    GameObject* stored = New("stored prefab");
    // The persistent mark makes the object and its transform count as stored, so they pass the
    // first check and are refused by the second.
    stored->SetIsPersistent(true);
    stored->GetTransform()->SetIsPersistent(true);
    const char* const kNotAnAsset = "UnloadAsset can only be used on assets;";
    const char* const kNotIndividual =
        "UnloadAsset may only be used on individual assets and can not be used on GameObject's / Components or "
        "AssetBundles";
    // The scene object is a game object too, yet its expected error is the one about assets. That
    // fixes the order: being stored is checked before the kind of object.
    const struct
    {
        Object* object;
        const char* error;
    } refused[] = {{scene, kNotAnAsset}, {stored, kNotIndividual}, {stored->GetTransform(), kNotIndividual}};
    for (const auto& c : refused)
    {
        // A fresh capture per case, so a count of 1 belongs to this object alone.
        LogCapture log;
        // Read before the call, so the look-up afterwards would not touch freed memory if the
        // object had been unloaded.
        const InstanceID id = c.object->GetInstanceID();
        unload(Wrap(c.object));
        EXPECT_EQ(1, log.CountMessages(c.error, kLogTypeError)) << c.error;
        EXPECT_NE(nullptr, FindObjectFromInstanceID(id, kFindObjectDontLoad));
    }
    {
        LogCapture log;
        // Null is accepted without a message.
        unload(nullptr);
        EXPECT_EQ(0u, log.messages.size());
    }

    MonoScript* script = CreateMonoScriptForClass(ro2ded::ClassOf<UnloadedSettings>());
    ASSERT_NE(nullptr, script);
    Track(script);
    ScriptingObjectPtr settings = Call<ScriptingObjectPtr(ScriptingStringPtr)>(
        "DazazEngine.ScriptableObject::CreateInstance")(Text("Game.UnloadedSettings"));
    ASSERT_NE(nullptr, settings);
    MonoBehaviour* asset = GetNativeOrNull<MonoBehaviour>(settings);
    ASSERT_NE(nullptr, asset);
    // The pointer is not valid after a successful unload; the ID is what can still be asked about.
    const InstanceID assetID = asset->GetInstanceID();
    asset->SetIsPersistent(true);
    // Drops earlier notes, so the comparison below shows OnDisable as the one callback of the
    // unload itself.
    Journal().clear();
    unload(settings);
    EXPECT_EQ(std::vector<std::string>{"UnloadedSettings.OnDisable"}, Journal());
    // The object is gone as soon as the call returns; no frame is needed, unlike with Destroy.
    EXPECT_EQ(nullptr, FindObjectFromInstanceID(assetID, kFindObjectDontLoad));

    stored->GetTransform()->SetIsPersistent(false);
    stored->SetIsPersistent(false);
}

// A type that gives no scriptable object (no script class, an abstract one)
// answers null and leaves no engine object behind.
TEST_F(ScriptObjectQueryTest, CreatingFromATypeWithoutInstanceLeavesNoObject)
{
    auto createFromType =
        Call<ScriptingObjectPtr(ScriptingObjectPtr)>("DazazEngine.ScriptableObject::CreateInstanceFromType");
    // Three reasons for failure: a class that is no script, an abstract script, and a script that
    // belongs on a game object. The last one must stay at index 2, because the message check below
    // picks it by position.
    const ScriptingObjectPtr kTypes[] = {TypeOfClass<System::String>(), TypeOfClass<AbstractScript>(),
                                         TypeOfClass<ProbeScript>()};
    for (ScriptingObjectPtr type : kTypes)
    {
        LogCapture log;
        // Native behaviours are counted before and after the call. Equal counts show that a
        // refused creation did not leave a half-made native object, which the null result alone
        // would not reveal.
        dynamic_array<Object*> before(kMemTempAlloc), after(kMemTempAlloc);
        Object::FindAllDerivedObjects(TypeOf<MonoBehaviour>(), before, false);
        EXPECT_EQ(nullptr, createFromType(type));
        Object::FindAllDerivedObjects(TypeOf<MonoBehaviour>(), after, false);
        EXPECT_EQ(before.size(), after.size());
        // A behaviour's class says why: it would have no game object.
        if (type == kTypes[2])
        {
            // The expected text starts in mid-sentence, so the class name in front of it is not
            // part of this check.
            EXPECT_EQ(1, log.CountMessages("couldn't be created. The the script class needs to derive from "
                                           "ScriptableObject.",
                                           kLogTypeError));
        }
    }
}

// ---------------------------------------------------------------- layers and tags

TEST_F(ScriptObjectQueryTest, LayersOutsideTheRangeAreRefused)
{
    GameObject* go = New("Go");
    auto setLayer = Call<void(ScriptingObjectPtr, int32_t)>("DazazEngine.GameObject::set_layer");
    auto getLayer = Call<int32_t(ScriptingObjectPtr)>("DazazEngine.GameObject::get_layer");
    // A valid layer other than the default gives the refused calls something to leave unchanged.
    setLayer(Wrap(go), 5);
    LogCapture log;
    // 32 is the first value above the range and -1 the first below it.
    for (int32_t layer : {32, -1})
    {
        setLayer(Wrap(go), layer);
        EXPECT_EQ(5, getLayer(Wrap(go))) << layer;
    }
    // One error for each refused value; the capture started after the valid call with layer 5.
    EXPECT_EQ(2,
              log.CountMessages("A game object can only be in one layer. The layer needs to be in the range [0...31]",
                                kLogTypeError));
    setLayer(Wrap(go), 31);
    EXPECT_EQ(31, getLayer(Wrap(go)));
}

// Runs the managed LayerMask calls against the fixture's tag manager, in both directions between
// name and index.
TEST_F(ScriptObjectQueryTest, LayerNamesAndTheirBounds)
{
    using DazazEngine::LayerMask;
    m_Tags->RegisterDefaultLayer(9, "Lava");
    EXPECT_EQ("Lava", LayerMask::LayerToName(9)->ToUtf8());
    EXPECT_EQ(9, LayerMask::NameToLayer(System::String::New("Lava")));
    // Names are compared with case, and an unknown name answers -1, which is outside the valid
    // layers.
    EXPECT_EQ(-1, LayerMask::NameToLayer(System::String::New("lava")));
    EXPECT_EQ("", LayerMask::LayerToName(10)->ToUtf8());
    for (int32_t layer : {32, -1})
    {
        // Captured per index, so both ends must report their own error.
        LogCapture log;
        EXPECT_EQ("", LayerMask::LayerToName(layer)->ToUtf8()) << layer;
        EXPECT_EQ(1, log.CountMessages("Layer index out of bounds", kLogTypeError)) << layer;
    }
    // Without a tag manager the bounds are still checked.
    SetManagerPtrInContext(kTagManager, nullptr);
    LogCapture log;
    // With no manager in the context the call must still answer with a string; 40 is out of range,
    // so the bounds error shows that the check does not depend on the manager.
    EXPECT_EQ("", LayerMask::LayerToName(40)->ToUtf8());
    EXPECT_EQ(1, log.CountMessages("Layer index out of bounds", kLogTypeError));
    // Gives the context back the manager that the fixture set up.
    SetManagerPtrInContext(kTagManager, m_Tags);
}

// Setting an unusable tag and comparing with one fail differently: the setter logs and keeps the
// old tag, while CompareTag raises. The same two texts are expected from both.
TEST_F(ScriptObjectQueryTest, TagsByNameWithTheirErrors)
{
    GameObject* first = New("First");
    GameObject* second = New("Second");
    // Left without a tag, so the searches for "Untagged" further down have an untagged object in
    // the scene and must still come back with nothing.
    New("Untagged");
    auto setTag = Call<void(ScriptingObjectPtr, ScriptingStringPtr)>("DazazEngine.GameObject::set_tag");
    auto getTag = Call<ScriptingStringPtr(ScriptingObjectPtr)>("DazazEngine.GameObject::get_tag");
    auto compareTag = Call<bool(ScriptingObjectPtr, ScriptingStringPtr)>("DazazEngine.GameObject::CompareTag");
    auto findOne = Call<ScriptingObjectPtr(ScriptingStringPtr)>("DazazEngine.GameObject::FindGameObjectWithTag");
    auto findAll = Call<ScriptingArrayPtr(ScriptingStringPtr)>("DazazEngine.GameObject::FindGameObjectsWithTag");

    setTag(Wrap(first), Text("Player"));
    setTag(Wrap(second), Text("Player"));
    EXPECT_EQ("Player", ScriptingStringToCoreString(getTag(Wrap(first))));
    EXPECT_TRUE(compareTag(Wrap(first), Text("Player")));
    // Asked through a component, which answers for its game object. "Finish" is a known tag, so
    // the answer is false and not an exception.
    EXPECT_FALSE(Call<bool(ScriptingObjectPtr, ScriptingStringPtr)>("DazazEngine.Component::CompareTag")(
        Wrap(first->GetTransform()), Text("Finish")));
    // The object that got the tag first is found first.
    EXPECT_EQ(Wrap(first), findOne(Text("Player")));
    ScriptingArrayPtr players = findAll(Text("Player"));
    ASSERT_EQ(2, GetScriptingArrayLength(players));
    // The array keeps the order in which the objects were tagged.
    EXPECT_EQ(Wrap(second), GetScriptingArrayObjectElement(players, 1));
    EXPECT_EQ(nullptr, findOne(Text("Untagged")));
    EXPECT_EQ(0, GetScriptingArrayLength(findAll(Text("Untagged"))));

    LogCapture log;
    // Neither null nor an unknown name may replace the tag; the read further down still expects
    // "Player".
    setTag(Wrap(first), nullptr);
    setTag(Wrap(first), Text("Nope"));
    EXPECT_EQ(1, log.CountMessages("Tag: tag name is null.", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("Tag: Nope is not defined.", kLogTypeError));
    EXPECT_EQ("Player", ScriptingStringToCoreString(getTag(Wrap(first))));

    // The exception class depends on the cause: null gives a NullReferenceException, an undefined
    // tag a DazazException.
    struct RaiseCase
    {
        ScriptingStringPtr name;
        const char* exceptionClass;
        const char* message;
    };
    const RaiseCase raises[] = {{nullptr, "NullReferenceException", "Tag: tag name is null."},
                                {Text("Nope"), "DazazException", "Tag: Nope is not defined."}};
    for (const RaiseCase& c : raises)
    {
        try
        {
            compareTag(Wrap(first), c.name);
            ADD_FAILURE() << c.message;
        }
        catch (const ro2ded::ManagedException& e)
        {
            // The right side is a std::string, so this compares the characters and not two
            // pointers.
            EXPECT_EQ(c.exceptionClass, ExceptionClassOf(e));
            EXPECT_EQ(c.message, MessageOf(e));
        }
    }
}

// Two parts: look-up by plain name and by path, then creation of primitives with the drawing
// set-up they are passed to.
TEST_F(ScriptObjectQueryTest, FindByNameOrPathAndPrimitives)
{
    GameObject* root = New("Root");
    GameObject* child = New("Child");
    Parent(child, root);
    auto find = Call<ScriptingObjectPtr(ScriptingStringPtr)>("DazazEngine.GameObject::Find");
    EXPECT_EQ(Wrap(root), find(Text("Root")));
    // A leading slash anchors the path at the top level, where Root is.
    EXPECT_EQ(Wrap(root), find(Text("/Root")));
    EXPECT_EQ(Wrap(child), find(Text("Root/Child")));
    // A plain name matches at any depth.
    EXPECT_EQ(Wrap(child), find(Text("Child")));
    // Child has a parent, so an anchored path that starts with it leads nowhere.
    EXPECT_EQ(nullptr, find(Text("/Child")));
    EXPECT_EQ(nullptr, find(Text("/")));
    EXPECT_EQ(nullptr, find(Text("")));
    child->SetActive(false);
    // An inactive object is not found, even by its full path.
    EXPECT_EQ(nullptr, find(Text("Root/Child")));

    auto primitive = Call<ScriptingObjectPtr(int32_t)>("DazazEngine.GameObject::CreatePrimitive");
    // Values on both sides of the accepted range give null instead of an object.
    EXPECT_EQ(nullptr, primitive(6));
    EXPECT_EQ(nullptr, primitive(-1));
    // The drawing set-up of the module that owns the drawing components
    // gets the new primitive and its type.
    static GameObject* setUp;
    // Static, because a lambda without captures cannot write to local variables of the test.
    static int setUpType;
    // Statics keep their values when the test is repeated in one process, so both are set anew
    // before use.
    setUp = nullptr;
    setUpType = -1;
    // The installed set-up is global; it is remembered here to be put back.
    const PrimitiveDrawingSetup installed = GetPrimitiveDrawingSetup();
    SetPrimitiveDrawingSetup(
        [](GameObject& go, int type)
        {
            setUp = &go;
            setUpType = type;
        });
    ScriptingObjectPtr cube = primitive(3);
    // Restored before the first ASSERT, which could leave the test and would otherwise keep the
    // lambda installed for later tests.
    SetPrimitiveDrawingSetup(installed);
    ASSERT_NE(nullptr, cube);
    Track(GetCachedNativePtr(cube));
    EXPECT_STREQ("Cube", GetCachedNativePtr(cube)->GetName());
    // The set-up received the same native object that the call returned to the script.
    EXPECT_EQ(GetCachedNativePtr(cube), setUp);
    EXPECT_EQ(3, setUpType);
}

// A null name handed to a look-up by name is refused where the managed
// call enters: one warning naming the call, and the look-up answers null.
TEST_F(ScriptObjectQueryTest, NullNamesAreRefusedBeforeTheLookUp)
{
    GameObject* go = New("Go");
    auto* managed = static_cast<DazazEngine::GameObject*>(Wrap(go));
    auto* transform = static_cast<DazazEngine::Component*>(Wrap(go->GetTransform()));
    // A std::function, because the three calls differ in receiver and in what they capture. The
    // warning doubles as the label for a failed case.
    struct Case
    {
        std::function<ScriptingObjectPtr()> call;
        const char* warning;
    };
    const Case kCases[] = {
        {[] { return DazazEngine::GameObject::Find(nullptr); }, "GameObject.Find(name): null is not a string"},
        {[&] { return managed->GameObjectGetComponentNamed(nullptr); },
         "GameObject.GetComponent(type): null is not a string"},
        {[&] { return transform->GetComponentNamed(nullptr); }, "Component.GetComponent(type): null is not a string"},
    };
    for (const Case& c : kCases)
    {
        LogCapture log;
        EXPECT_EQ(nullptr, c.call()) << c.warning;
        // ASSERT on the count guards the access to messages[0] below.
        ASSERT_EQ(1u, log.messages.size()) << c.warning;
        EXPECT_EQ(c.warning, log.messages[0].text);
        EXPECT_EQ(kLogTypeWarning, log.messages[0].type);
    }
    // A real name still gets through the same managed entry, so the refusals above are due to the
    // null.
    EXPECT_EQ(Wrap(go), DazazEngine::GameObject::Find(System::String::New("Go")));
}

// The static flag can be set without an error but reads back as false, both in general and for
// batching.
TEST_F(ScriptObjectQueryTest, StaticFlagsAndActivity)
{
    GameObject* go = New("Go");
    Call<void(ScriptingObjectPtr, bool)>("DazazEngine.GameObject::set_isStatic")(Wrap(go), true);
    EXPECT_FALSE(Call<bool(ScriptingObjectPtr)>("DazazEngine.GameObject::get_isStatic")(Wrap(go)));
    EXPECT_FALSE(Call<bool(ScriptingObjectPtr)>("DazazEngine.GameObject::get_isStaticBatchable")(Wrap(go)));
    EXPECT_EQ(Wrap(go->GetTransform()),
              Call<ScriptingObjectPtr(ScriptingObjectPtr)>("DazazEngine.GameObject::get_transform")(Wrap(go)));
    // Starts at 7 so that the 0 expected below must have been written by the call.
    int32_t scene = 7;
    Call<void(ScriptingObjectPtr, int32_t*)>("DazazEngine.GameObject::INTERNAL_get_scene")(Wrap(go), &scene);
    EXPECT_EQ(0, scene);
}

// Sends one message with a receiver and one without, then broadcasts the first again from the
// transform.
TEST_F(ScriptObjectQueryTest, MessagesWithoutReceiverAreNoError)
{
    GameObject* go = New("Go");
    AddScript(go, ro2ded::ClassOf<Receiver>());
    LogCapture log;
    auto send = Call<void(ScriptingObjectPtr, ScriptingStringPtr, ScriptingObjectPtr, int32_t)>(
        "DazazEngine.GameObject::SendMessage");
    send(Wrap(go), Text("Ping"), nullptr, 0);
    send(Wrap(go), Text("Nobody"), nullptr, 0);
    Call<void(ScriptingObjectPtr, ScriptingStringPtr, ScriptingObjectPtr, int32_t)>(
        "DazazEngine.Component::BroadcastMessage")(Wrap(go->GetTransform()), Text("Ping"), nullptr, 0);
    // Ping arrives once per call that sent it; "Nobody" leaves neither a note nor a log message.
    EXPECT_EQ((std::vector<std::string>{"Ping", "Ping"}), Journal());
    EXPECT_TRUE(log.messages.empty());
}

// A script's SendMessageUpwards reaches the object and then each ancestor,
// nearest first; siblings and children are not asked.
TEST_F(ScriptObjectQueryTest, SendMessageUpwardsWalksTheParentChain)
{
    GameObject* root = New("root");
    GameObject* child = New("child");
    GameObject* grandchild = New("grandchild");
    GameObject* sibling = New("sibling");
    Parent(child, root);
    Parent(grandchild, child);
    Parent(sibling, child);
    // The child in the middle gets no receiver, so the walk has to continue past an object that
    // does not handle the message.
    for (GameObject* go : {root, grandchild, sibling})
        AddScript(go, ro2ded::ClassOf<Receiver>());
    auto upwards = Call<void(ScriptingObjectPtr, ScriptingStringPtr, ScriptingObjectPtr, int32_t)>(
        "DazazEngine.GameObject::SendMessageUpwards");
    auto componentUpwards = Call<void(ScriptingObjectPtr, ScriptingStringPtr, ScriptingObjectPtr, int32_t)>(
        "DazazEngine.Component::SendMessageUpwards");
    LogCapture log;
    Journal().clear();
    upwards(Wrap(grandchild), Text("TakeText"), Text("up"), 0);
    // Two notes: one from the grandchild and one from the root. A third would mean that the
    // sibling had been asked.
    EXPECT_EQ((std::vector<std::string>{"TakeText:up", "TakeText:up"}), Journal());
    Journal().clear();
    componentUpwards(Wrap(child->GetTransform()), Text("TakeText"), Text("from child"), 1);
    // Starting at the child, the root is the one receiver above; the grandchild and sibling below
    // have receivers as well and stay silent.
    EXPECT_EQ((std::vector<std::string>{"TakeText:from child"}), Journal());
    Journal().clear();
    upwards(Wrap(child), Text("Nobody"), nullptr, 1);
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(log.messages.empty());
}

// ---------------------------------------------------------------- components and behaviours

TEST_F(ScriptObjectQueryTest, DetachedComponentsAndEnabledFlags)
{
    // A transform made on its own, with no game object. It is tracked because no hierarchy would
    // take it along at the end.
    Transform* detached = CreateObject<Transform>();
    Track(detached);
    try
    {
        Call<ScriptingObjectPtr(ScriptingObjectPtr)>("DazazEngine.Component::get_transform")(Wrap(detached));
        ADD_FAILURE() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_EQ("DazazException", ExceptionClassOf(e));
        EXPECT_EQ("The component is not attached to any game object!", MessageOf(e));
    }
    // Asking for the game object gives null, while asking for the transform raises; scripts can
    // test for the first.
    EXPECT_EQ(nullptr,
              Call<ScriptingObjectPtr(ScriptingObjectPtr)>("DazazEngine.Component::get_gameObject")(Wrap(detached)));

    GameObject* go = New("Go");
    MonoBehaviour* behaviour = AddScript(go, ro2ded::ClassOf<ProbeScript>());
    EXPECT_EQ(Wrap(go->GetTransform()),
              Call<ScriptingObjectPtr(ScriptingObjectPtr)>("DazazEngine.Component::get_transform")(Wrap(behaviour)));
    auto setEnabled = Call<void(ScriptingObjectPtr, bool)>("DazazEngine.Behaviour::set_enabled");
    auto getEnabled = Call<bool(ScriptingObjectPtr)>("DazazEngine.Behaviour::get_enabled");
    setEnabled(Wrap(behaviour), false);
    EXPECT_FALSE(getEnabled(Wrap(behaviour)));
    // Once disabled, the behaviour fails this check although its game object is still active;
    // after enabling, both getters answer true.
    EXPECT_FALSE(Call<bool(ScriptingObjectPtr)>("DazazEngine.Behaviour::get_isActiveAndEnabled")(Wrap(behaviour)));
    setEnabled(Wrap(behaviour), true);
    EXPECT_TRUE(getEnabled(Wrap(behaviour)));
    EXPECT_TRUE(Call<bool(ScriptingObjectPtr)>("DazazEngine.Behaviour::get_isActiveAndEnabled")(Wrap(behaviour)));
}

// Separates the managed handle from the native record: letting go of the handle must not stop the
// work in progress.
TEST_F(ScriptObjectQueryTest, ReleasingARunningCoroutineLeavesItRunning)
{
    MonoBehaviour* behaviour = AddScript(New("Go"), ro2ded::ClassOf<Receiver>());
    // The two null entries are two waits, which the two frames below finish one after the other.
    ScriptingObjectPtr running = StartCoroutineManaged2(*behaviour, Sequence::Make("r", {nullptr, nullptr}));
    ASSERT_NE(nullptr, running);
    auto release = Call<void(ScriptingObjectPtr)>("DazazEngine.Coroutine::ReleaseCoroutine");
    release(running);
    // The handle lets go of the record: its finalizer, run later, finds
    // none (the record may be freed by then).
    EXPECT_EQ(nullptr, GetCoroutineOfManagedObject(running));
    // A second release of the same handle, and one of null, must do nothing; a finalizer may come
    // after an explicit release.
    release(running);
    release(nullptr);
    // Removes what the coroutine noted when it started, leaving the steps that run after the
    // release.
    Journal().clear();
    Frame();
    Frame();
    EXPECT_EQ((std::vector<std::string>{"r:1", "r:2"}), Journal());
}

// The undefined number is set on the native object, because the script setter refuses names that
// are not defined and could not produce this state.
TEST_F(ScriptObjectQueryTest, TagWithoutANameRaisesOnRead)
{
    GameObject* go = New("Go");
    go->SetTag(12345);
    try
    {
        Call<ScriptingStringPtr(ScriptingObjectPtr)>("DazazEngine.GameObject::get_tag")(Wrap(go));
        ADD_FAILURE() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_EQ("DazazException", ExceptionClassOf(e));
        EXPECT_EQ("GameObject has undefined tag!", MessageOf(e));
    }
}

// ---------------------------------------------------------------- lifetime

TEST_F(ScriptObjectQueryTest, DestroyWaitsForTheDelayedPassAndDisablesAtOnce)
{
    GameObject* go = New("Go");
    MonoBehaviour* behaviour = AddScript(go, ro2ded::ClassOf<LifeCycleScript>());
    const InstanceID behaviourID = behaviour->GetInstanceID();
    auto destroy = Call<void(ScriptingObjectPtr, float)>("DazazEngine.Object::Destroy");
    // A negative delay does not mean destruction on the spot; the behaviour is still in memory
    // below, until the next delayed pass.
    destroy(Wrap(behaviour), -3.0f);
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_NE(nullptr, FindObjectFromInstanceID(behaviourID, kFindObjectDontLoad));
    // Runs the delayed pass alone, without the rest of a frame, to show that it is what frees the
    // object.
    m_Delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(nullptr, FindObjectFromInstanceID(behaviourID, kFindObjectDontLoad));

    // A game object's behaviours and those of its direct children go off at once.
    GameObject* parent = New("Parent");
    GameObject* child = New("Child");
    Parent(child, parent);
    // The script is on the child while the destruction is asked for on the parent, so its
    // disabling must come from the walk to the children.
    MonoBehaviour* onChild = AddScript(child, ro2ded::ClassOf<ProbeScript>());
    const InstanceID parentID = parent->GetInstanceID();
    Call<void(ScriptingObjectPtr, float)>("DazazEngine.Object::DestroyObject")(Wrap(parent), 0.0f);
    EXPECT_FALSE(onChild->GetEnabled());
    Frame();
    EXPECT_EQ(nullptr, FindObjectFromInstanceID(parentID, kFindObjectDontLoad));

    // Destroying null, and again what is already gone (through the wrapper
    // kept from before: the native object is freed), is quiet.
    LogCapture log;
    // ID and wrapper are taken while the object lives; the later calls use these and not go.
    const InstanceID goID = go->GetInstanceID();
    const ScriptingObjectPtr goWrapper = Wrap(go);
    destroy(nullptr, 0.0f);
    destroy(goWrapper, 0.0f);
    Frame();
    ASSERT_EQ(nullptr, FindObjectFromInstanceID(goID, kFindObjectDontLoad));
    // The wrapper now has no native object behind it, and the call accepts it without a message.
    destroy(goWrapper, 0.0f);
    EXPECT_TRUE(log.messages.empty());
}

// A destruction delay that is no number is refused; it holds back no later
// destruction.
TEST_F(ScriptObjectQueryTest, DestroyRefusesADelayThatIsNoNumber)
{
    GameObject* kept = New("Kept");
    GameObject* gone = New("Gone");
    const InstanceID keptID = kept->GetInstanceID();
    const InstanceID goneID = gone->GetInstanceID();
    // The cast passes through void* because ScriptingObjectPtr is converted to the managed Object
    // type without a direct cast between them.
    auto managed = [&](GameObject* go) { return static_cast<DazazEngine::Object*>(static_cast<void*>(Wrap(go))); };
    LogCapture log;
    // Both managed forms are tried, since the warning names the one that was called. NaN compares
    // false with every time, so a queued entry with such a delay could never be recognised as due.
    DazazEngine::Object::Destroy(managed(kept), NAN);
    DazazEngine::Object::DestroyObject(managed(kept), NAN);
    EXPECT_EQ(1, log.CountMessages("Object.Destroy(t): nan is not finite", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("Object.DestroyObject(t): nan is not finite", kLogTypeWarning));
    DazazEngine::Object::Destroy(managed(gone), 0.05f);
    // Six frames are enough here for the delay of 0.05 to run out, which the missing object
    // confirms below.
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    EXPECT_NE(nullptr, FindObjectFromInstanceID(keptID, kFindObjectDontLoad));
    EXPECT_EQ(nullptr, FindObjectFromInstanceID(goneID, kFindObjectDontLoad));
}

// Two kinds of refusal: a transform cannot be removed from its game object, and an object can be
// protected by its hide flags.
TEST_F(ScriptObjectQueryTest, RefusedDestructionsLogAndKeepTheObject)
{
    GameObject* go = New("Go");
    LogCapture log;
    Call<void(ScriptingObjectPtr, bool)>("DazazEngine.Object::DestroyImmediate")(Wrap(go->GetTransform()), true);
    EXPECT_EQ(1, log.CountMessages("Can't destroy Transform component of 'Go'. If you want to destroy the game object, "
                                   "please call 'Destroy' on the game object instead.",
                                   kLogTypeError));
    // The transform is still the component at index 0, so the refused call left the object whole.
    EXPECT_EQ(go->GetTransform(), &go->GetComponentAtIndex(0));

    // With 64 set, both the delayed and the immediate destruction are refused.
    Call<void(ScriptingObjectPtr, int32_t)>("DazazEngine.Object::set_hideFlags")(Wrap(go), 64);
    EXPECT_EQ(64, Call<int32_t(ScriptingObjectPtr)>("DazazEngine.Object::get_hideFlags")(Wrap(go)));
    Call<void(ScriptingObjectPtr, float)>("DazazEngine.Object::Destroy")(Wrap(go), 0.0f);
    Call<void(ScriptingObjectPtr, bool)>("DazazEngine.Object::DestroyImmediate")(Wrap(go), false);
    // Destroy acts in the delayed pass, so a frame has to run before its result can be judged.
    Frame();
    // One message from Destroy and one from DestroyImmediate.
    EXPECT_EQ(2, log.CountMessages("Destroying object \"Go\" is not allowed at this time.", kLogTypeError));
    EXPECT_NE(nullptr, FindObjectFromInstanceID(go->GetInstanceID(), kFindObjectDontLoad));
    // The flags are cleared before TearDown destroys the object.
    go->SetHideFlags(0);
}

// Checks names and texts on live objects, then the same calls on a destroyed one, where they part
// ways.
TEST_F(ScriptObjectQueryTest, NamesTextsAndIds)
{
    GameObject* go = New("Go");
    MonoBehaviour* probe = AddScript(go, ro2ded::ClassOf<ProbeScript>());
    Call<void(ScriptingObjectPtr, ScriptingStringPtr)>("DazazEngine.Object::set_name")(Wrap(go), Text("Renamed"));
    EXPECT_EQ("Renamed", ScriptingStringToCoreString(
                             Call<ScriptingStringPtr(ScriptingObjectPtr)>("DazazEngine.Object::get_name")(Wrap(go))));
    auto toString = Call<ScriptingStringPtr(ScriptingObjectPtr)>("DazazEngine.Object::ToString");
    EXPECT_EQ("Renamed (DazazEngine.GameObject)", ScriptingStringToCoreString(toString(Wrap(go))));
    // The name in front is that of the game object, also for a script; the class name follows in
    // brackets, with its namespace if it has one.
    EXPECT_EQ("Renamed (ProbeScript)", ScriptingStringToCoreString(toString(Wrap(probe))));
    // A script's own ToString reaches the same text through the managed object.
    EXPECT_EQ(u"Renamed (ProbeScript)", static_cast<System::Object*>(Wrap(probe))->ToString()->View());
    EXPECT_EQ(u"Renamed (DazazEngine.Transform)",
              static_cast<System::Object*>(Wrap(go->GetTransform()))->ToString()->View());
    auto exists = Call<bool(int32_t)>("DazazEngine.Object::DoesObjectWithInstanceIDExist");
    // 0 is not the ID of an object.
    EXPECT_FALSE(exists(0));
    EXPECT_TRUE(exists(go->GetInstanceID()));

    // Wrapper and ID are saved first, as go cannot be used after the destruction.
    ScriptingObjectPtr managed = Wrap(go);
    const InstanceID id = go->GetInstanceID();
    DestroyGameObjectHierarchy(*go);
    // ToString still answers for a destroyed object, with the word "null", while get_name below
    // raises. Printing a stale reference is allowed; reading its properties is not.
    EXPECT_EQ("null", ScriptingStringToCoreString(toString(managed)));
    EXPECT_FALSE(exists(id));
    EXPECT_THROW(Call<ScriptingStringPtr(ScriptingObjectPtr)>("DazazEngine.Object::get_name")(managed),
                 ro2ded::ManagedException);
}

TEST_F(ScriptObjectQueryTest, ClonesAreNamedAndCopyTheWholeSubtree)
{
    GameObject* a = New("A");
    GameObject* child = New("Child");
    Parent(child, a);
    // The script is on the child, so cloning it later starts at the child and does not bring A
    // along.
    MonoBehaviour* probe = AddScript(child, ro2ded::ClassOf<ProbeScript>());
    auto clone = Call<ScriptingObjectPtr(ScriptingObjectPtr)>("DazazEngine.Object::Internal_CloneSingle");
    GameObject* copy = GetNativeOrNull<GameObject>(clone(Wrap(a)));
    ASSERT_NE(nullptr, copy);
    Track(copy);
    EXPECT_STREQ("A(Clone)", copy->GetName());
    GameObject* copyOfCopy = GetNativeOrNull<GameObject>(clone(Wrap(copy)));
    ASSERT_NE(nullptr, copyOfCopy);
    Track(copyOfCopy);
    // The suffix is added to whatever name the source has, so it builds up from one copy to the
    // next.
    EXPECT_STREQ("A(Clone)(Clone)", copyOfCopy->GetName());

    // A component brings its whole game object subtree along.
    Vector3f position(1.0f, 2.0f, 3.0f);
    Quaternionf rotation = Quaternionf::identity;
    // The position and rotation go in as pointers to structs. The answer is of the same kind as
    // the source: a component in, its copied component out.
    MonoBehaviour* copiedProbe =
        GetNativeOrNull<MonoBehaviour>(Call<ScriptingObjectPtr(ScriptingObjectPtr, Vector3f*, Quaternionf*)>(
            "DazazEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle")(Wrap(probe), &position, &rotation));
    ASSERT_NE(nullptr, copiedProbe);
    // The game object is tracked, because it holds the copied component and has to be cleaned up
    // as a whole.
    Track(&copiedProbe->GetGameObject());
    EXPECT_NE(probe, copiedProbe);
    // The copied subtree begins at the script's own game object, hence the name of Child and not
    // of A.
    EXPECT_STREQ("Child(Clone)", copiedProbe->GetGameObject().GetName());
    EXPECT_EQ(ro2ded::ClassOf<ProbeScript>(), copiedProbe->GetScriptClass());
    EXPECT_TRUE(CompareApproximately(position, copiedProbe->GetGameObject().GetTransform()->GetPosition()));

    // A null source raises, unlike Destroy, which accepts null quietly.
    EXPECT_THROW(clone(nullptr), ro2ded::ManagedException);
}

// A copy of a behaviour takes its source's script, or its class when no
// script asset names it, before its fields are read: so it reads them and
// they arrive.
TEST_F(ScriptObjectQueryTest, ACopiedBehaviourTakesItsSourcesScriptAndFields)
{
    auto clone = Call<ScriptingObjectPtr(ScriptingObjectPtr)>("DazazEngine.Object::Internal_CloneSingle");
    // Both ways of binding run through the same checks, so a copy that worked through the script
    // asset alone would fail in the first round.
    for (const bool byClassAlone : {true, false})
    {
        SCOPED_TRACE(byClassAlone ? "bound by class alone" : "bound through its script");
        GameObject* a = New("Gauge");
        MonoBehaviour* gauge = nullptr;
        if (byClassAlone)
        {
            // Built by hand, because AddScript binds through a script asset. The behaviour is put
            // on its game object before it gets its class.
            gauge = CreateObject<MonoBehaviour>();
            a->AddComponentNoAwake(gauge);
            gauge->SetScriptClass(ro2ded::ClassOf<TideGauge>());
        }
        else
            gauge = AddScript(a, ro2ded::ClassOf<TideGauge>());
        ASSERT_NE(nullptr, gauge);
        // Checks the set-up itself: without this, the first round might test the ordinary case by
        // mistake.
        ASSERT_EQ(byClassAlone, gauge->GetScript().Get() == nullptr);
        ASSERT_NE(nullptr, gauge->GetInstance());
        static_cast<TideGauge*>(gauge->GetInstance())->level = 7;
        GameObject* copy = GetNativeOrNull<GameObject>(clone(Wrap(a)));
        ASSERT_NE(nullptr, copy);
        Track(copy);
        MonoBehaviour* copied = copy->QueryComponent<MonoBehaviour>();
        ASSERT_NE(nullptr, copied);
        ASSERT_NE(gauge, copied);
        // In the round bound by class alone both sides are null; in the other both name the same
        // script asset.
        EXPECT_EQ(gauge->GetScript().Get(), copied->GetScript().Get());
        EXPECT_EQ(ro2ded::ClassOf<TideGauge>(), copied->GetScriptClass());
        ASSERT_NE(nullptr, copied->GetInstance());
        // The 7 was written to the managed instance of the source, so it has to pass through the
        // copied fields to show up here.
        EXPECT_EQ(7, static_cast<TideGauge*>(copied->GetInstance())->level);
    }
}

// ---------------------------------------------------------------- managed API

System::String* ManagedText(const char* text)
{
    // The same string as Text gives, under the type that the managed API takes; the internal calls
    // use the ScriptingStringPtr form.
    return reinterpret_cast<System::String*>(NewScriptingString(text));
}

// The managed counterpart of TypeOfClass, for methods that take a System::Type pointer.
template <typename T> System::Type* TypeFor()
{
    return System::Type::Of<T>();
}

// A script's clone under a parent: with world-position-stays the clone keeps
// its world pose, without it the local pose; at a position and rotation it
// takes them as world values. Each tells the parent its children changed.
TEST_F(ScriptObjectQueryTest, ScriptClonesUnderAParentKeepTheirPoseAsAskedAndTellTheParent)
{
    DazazEngine::GameObject* source = ro2ded::New<DazazEngine::GameObject>(ManagedText("Crate"));
    DazazEngine::GameObject* holder = ro2ded::New<DazazEngine::GameObject>(ManagedText("Holder"));
    GameObject* sourceNative = GetNativeOrNull<GameObject>(source);
    GameObject* holderNative = GetNativeOrNull<GameObject>(holder);
    Track(sourceNative);
    Track(holderNative);
    sourceNative->GetTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    holderNative->GetTransform()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    // The watcher sits on the parent and notes each change among its children.
    AddScript(holderNative, ro2ded::ClassOf<ChildrenWatcher>());
    DazazEngine::Transform* parent = holder->get_transform();

    // The holder stands at (10, 0, 0) without rotation. Keeping the world pose leaves (1, 2, 3);
    // keeping the local pose puts (1, 2, 3) under the holder, which gives 10 + 1 = 11 for x.
    const struct
    {
        bool worldPositionStays;
        Vector3f world;
    } cases[] = {{true, Vector3f(1.0f, 2.0f, 3.0f)}, {false, Vector3f(11.0f, 2.0f, 3.0f)}};
    for (const auto& c : cases)
    {
        // Cleared per clone, so the single expected note also shows that the parent is told once
        // and not twice.
        Journal().clear();
        GameObject* copy = GetNativeOrNull<GameObject>(
            DazazEngine::Object::ObjectInstantiateWithParentSpace(source, parent, c.worldPositionStays));
        ASSERT_NE(nullptr, copy);
        Track(copy);
        EXPECT_STREQ("Crate(Clone)", copy->GetName());
        EXPECT_EQ(holderNative->GetTransform(), copy->GetTransform()->GetParent());
        EXPECT_TRUE(CompareApproximately(c.world, copy->GetTransform()->GetPosition())) << c.worldPositionStays;
        EXPECT_EQ(std::vector<std::string>{"OnTransformChildrenChanged"}, Journal()) << c.worldPositionStays;
    }

    Journal().clear();
    const DazazEngine::Vector3 at{5.0f, 6.0f, 7.0f};
    // A quarter turn about the y axis: sine and cosine of the half angle of 45 degrees are both
    // 0.70710677.
    const DazazEngine::Quaternion turn{0.0f, 0.70710677f, 0.0f, 0.70710677f};
    GameObject* placed =
        GetNativeOrNull<GameObject>(DazazEngine::Object::ObjectInstantiateAtWithParent(source, at, turn, parent));
    ASSERT_NE(nullptr, placed);
    Track(placed);
    EXPECT_EQ(holderNative->GetTransform(), placed->GetTransform()->GetParent());
    // The values hold in world space; read as local ones they would give 15 for x under this
    // holder.
    EXPECT_TRUE(CompareApproximately(Vector3f(5.0f, 6.0f, 7.0f), placed->GetTransform()->GetPosition()));
    EXPECT_TRUE(
        CompareApproximately(Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f), placed->GetTransform()->GetRotation()));
    EXPECT_EQ(std::vector<std::string>{"OnTransformChildrenChanged"}, Journal());
}

// Walks one object through its life by the managed API, with a child for the searches up and down,
// and ends with the managed object outliving its native one.
TEST_F(ScriptObjectQueryTest, ManagedGameObjectFromCreationToDestruction)
{
    DazazEngine::GameObject* a = ro2ded::New<DazazEngine::GameObject>(ManagedText("A"));
    GameObject* native = GetNativeOrNull<GameObject>(a);
    ASSERT_NE(nullptr, native);
    Track(native);
    EXPECT_EQ(1, native->GetComponentCount());
    DazazEngine::Component* script = a->GameObjectAddComponent(TypeFor<LifeCycleScript>());
    ASSERT_NE(nullptr, script);
    EXPECT_EQ((std::vector<std::string>{"Awake", "OnEnable"}), Journal());

    DazazEngine::GameObject* child = ro2ded::New<DazazEngine::GameObject>(ManagedText("Child"));
    Track(GetCachedNativePtr(child));
    child->get_transform()->SetParent(a->get_transform(), false);
    EXPECT_EQ(script, a->GetComponent(TypeFor<LifeCycleScript>()));
    EXPECT_EQ(script, a->GameObjectGetComponentInChildrenDefault(TypeFor<LifeCycleScript>()));
    EXPECT_EQ(script, child->GetComponentInParent(TypeFor<LifeCycleScript>()));
    EXPECT_EQ(script, child->get_transform()->ComponentGetComponentInParent(TypeFor<LifeCycleScript>()));
    EXPECT_EQ(a->GetComponent(TypeFor<LifeCycleScript>()),
              a->get_transform()->ComponentGetComponent(TypeFor<LifeCycleScript>()));
    System::ArrayOf<DazazEngine::Component*>* inChildren =
        a->GameObjectGetComponentsInChildrenDefault(TypeFor<DazazEngine::Transform>());
    ASSERT_NE(nullptr, inChildren);
    // The object's own transform and that of the child.
    EXPECT_EQ(2, inChildren->get_Length());
    ComponentList* list = ro2ded::New<ComponentList>();
    a->GameObjectGetComponentsIntoList(TypeFor<LifeCycleScript>(), list);
    EXPECT_EQ(1, list->_size);

    // Inactive objects are hidden from scene searches.
    auto find = Call<ScriptingArrayPtr(ScriptingObjectPtr)>("DazazEngine.Object::FindObjectsOfType");
    EXPECT_EQ(1, GetScriptingArrayLength(find(TypeOfClass<LifeCycleScript>())));
    a->SetActive(false);
    EXPECT_FALSE(a->get_activeSelf());
    EXPECT_EQ(0, GetScriptingArrayLength(find(TypeOfClass<LifeCycleScript>())));
    // GetComponents looks at this object whatever its state, never below it.
    System::ArrayOf<DazazEngine::Component*>* own = a->GameObjectGetComponents(TypeFor<DazazEngine::Transform>());
    ASSERT_NE(nullptr, own);
    // One transform, though the child has another: the plain form stays on this object and still
    // works while it is inactive.
    EXPECT_EQ(1, own->get_Length());
    a->SetActive(true);

    auto clone = Call<ScriptingObjectPtr(ScriptingObjectPtr)>("DazazEngine.Object::Internal_CloneSingle");
    DazazEngine::GameObject* copy = reinterpret_cast<DazazEngine::GameObject*>(clone(a));
    Track(GetCachedNativePtr(copy));
    EXPECT_EQ("A(Clone)", ScriptingStringToCoreString(
                              Call<ScriptingStringPtr(ScriptingObjectPtr)>("DazazEngine.Object::get_name")(copy)));
    // The copy brings the script along as a component of its own.
    EXPECT_NE(nullptr, copy->GameObjectGetComponentInChildrenDefault(TypeFor<LifeCycleScript>()));
    DazazEngine::GameObject* copyOfCopy = reinterpret_cast<DazazEngine::GameObject*>(clone(copy));
    Track(GetCachedNativePtr(copyOfCopy));
    EXPECT_STREQ("A(Clone)(Clone)", GetCachedNativePtr(copyOfCopy)->GetName());

    // Read before the destruction, as native is not valid after the frame below.
    const InstanceID id = native->GetInstanceID();
    Call<void(ScriptingObjectPtr, float)>("DazazEngine.Object::Destroy")(a, 0.0f);
    EXPECT_NE(nullptr, FindObjectFromInstanceID(id, kFindObjectDontLoad));
    Frame();
    EXPECT_EQ(nullptr, FindObjectFromInstanceID(id, kFindObjectDontLoad));
    // The managed object is still there but has lost its native side, so using it raises.
    EXPECT_THROW(a->get_layer(), ro2ded::ManagedException);
}

// Covers upward searches past inactive parents, the cast to a component array, and the constructor
// that takes component types.
TEST_F(ScriptObjectQueryTest, ManagedQueriesParentsArraysAndConstructors)
{
    DazazEngine::GameObject* parent = ro2ded::New<DazazEngine::GameObject>(ManagedText("Parent"));
    DazazEngine::GameObject* child = ro2ded::New<DazazEngine::GameObject>(ManagedText("Child"));
    Track(GetCachedNativePtr(parent));
    Track(GetCachedNativePtr(child));
    child->get_transform()->SetParent(parent->get_transform(), false);
    parent->GameObjectAddComponent(TypeFor<ProbeScript>());
    DazazEngine::Transform* childTransform = child->get_transform();
    EXPECT_EQ(1, child->GameObjectGetComponentsInParentDefault(TypeFor<ProbeScript>())->get_Length());
    GetNativeOrNull<GameObject>(parent)->SetActive(false);
    // Without the flag inactive parents are skipped (the child is inactive too now).
    EXPECT_EQ(0, childTransform->ComponentGetComponentsInParentDefault(TypeFor<ProbeScript>())->get_Length());
    EXPECT_EQ(1, childTransform->ComponentGetComponentsInParent(TypeFor<ProbeScript>(), true)->get_Length());

    // Null passes through the cast unchanged, as with other managed casts.
    EXPECT_EQ(nullptr, DazazEngine::GameObject::AsComponentArray(nullptr));
    // An array of game objects: a real array, but not one whose elements are components, which is
    // what the cast must refuse.
    System::Object* gameObjects = reinterpret_cast<System::Object*>(Call<ScriptingArrayPtr(ScriptingObjectPtr)>(
        "DazazEngine.Object::FindObjectsOfTypeIncludingAssets")(TypeOfNative(TypeOf<GameObject>())));
    try
    {
        DazazEngine::GameObject::AsComponentArray(gameObjects);
        ADD_FAILURE() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_EQ("InvalidCastException", ExceptionClassOf(e));
    }

    DazazEngine::GameObject* empty =
        ro2ded::New<DazazEngine::GameObject>(ManagedText("Empty"), System::ArrayOf<System::Type*>::New(0));
    Track(GetCachedNativePtr(empty));
    // An empty type array adds nothing, so the transform stands alone.
    EXPECT_EQ(1, GetNativeOrNull<GameObject>(empty)->GetComponentCount());
    System::ArrayOf<System::Type*>* types = System::ArrayOf<System::Type*>::New(1);
    types->Data()[0] = TypeFor<ProbeScript>();
    DazazEngine::GameObject* withScript = ro2ded::New<DazazEngine::GameObject>(ManagedText("WithScript"), types);
    Track(GetCachedNativePtr(withScript));
    EXPECT_NE(nullptr, withScript->GetComponent(TypeFor<ProbeScript>()));
    EXPECT_THROW(ro2ded::New<DazazEngine::GameObject>(ManagedText("NullTypes"), nullptr), ro2ded::ManagedException);
    // The object exists before the null array is noticed.
    ScriptingObjectPtr made =
        Call<ScriptingObjectPtr(ScriptingStringPtr)>("DazazEngine.GameObject::Find")(Text("NullTypes"));
    ASSERT_NE(nullptr, made);
    Track(GetCachedNativePtr(made));
}

// The short and the full message forms must reach the same receiver. Tags are then set through a
// component and read through the game object.
TEST_F(ScriptObjectQueryTest, ManagedMessageFormsTagsAndDetachedComponents)
{
    DazazEngine::GameObject* go = ro2ded::New<DazazEngine::GameObject>(ManagedText("Go"));
    Track(GetCachedNativePtr(go));
    go->GameObjectAddComponent(TypeFor<Receiver>());
    go->SendMessageName(ManagedText("Ping"));
    go->SendMessage(ManagedText("Ping"), nullptr, 0);
    go->get_transform()->BroadcastMessageOptions(ManagedText("Ping"), 1);
    EXPECT_EQ((std::vector<std::string>{"Ping", "Ping", "Ping"}), Journal());

    DazazEngine::Transform* transform = go->get_transform();
    transform->ComponentSetTag(ManagedText("Player"));
    // The tag belongs to the game object; setting it on the transform is another way to the same
    // value.
    EXPECT_EQ("Player", go->get_tag()->ToUtf8());
    EXPECT_TRUE(transform->CompareTag(ManagedText("Player")));
    EXPECT_EQ(go, DazazEngine::GameObject::GameObjectFindWithTag(ManagedText("Player")));
    EXPECT_EQ(0, go->GameObjectGetScene().m_Handle);

    Transform* detached = CreateObject<Transform>();
    Track(detached);
    DazazEngine::Component* managedDetached = reinterpret_cast<DazazEngine::Component*>(Wrap(detached));
    EXPECT_EQ(nullptr, managedDetached->get_gameObject());
    try
    {
        // The component has no game object to search, so the query raises a
        // NullReferenceException. get_transform on a detached component raises a DazazException
        // instead.
        managedDetached->ComponentGetComponent(TypeFor<ProbeScript>());
        ADD_FAILURE() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_EQ("NullReferenceException", ExceptionClassOf(e));
    }
}

// ---------------------------------------------------------------- end to end from a script

// A script that builds, queries, clones and destroys objects in its Start,
// through the managed API alone.
// The script's internal calls, declared as a script's are: at namespace
// scope, before the runtime starts.
ro2ded::InternalCall<System::Object*(DazazEngine::Object*)>
    clone("DazazEngine.Object::Internal_CloneSingle(DazazEngine.Object)");
// The result is declared as a plain object; Start casts it to an array before reading its length.
ro2ded::InternalCall<System::Object*(System::Type*)>
    findObjectsOfType("DazazEngine.Object::FindObjectsOfType(System.Type)");
ro2ded::InternalCall<void(DazazEngine::Object*, float)>
    destroy("DazazEngine.Object::Destroy(DazazEngine.Object,System.Single)");

// Start's results are kept in statics, because the test looks at them from outside after the frame
// has run.
struct SceneBuilderScript : DazazEngine::MonoBehaviour
{
    static inline DazazEngine::GameObject* s_Built = nullptr;
    static inline DazazEngine::GameObject* s_Clone = nullptr;
    static inline DazazEngine::Component* s_Found = nullptr;
    // -1 cannot be an array length, so it shows when the count was not taken.
    static inline int32_t s_VisibleAfterHiding = -1;

    void Start()
    {
        DazazEngine::GameObject* built = ro2ded::New<DazazEngine::GameObject>(System::String::New("Built"));
        DazazEngine::GameObject* child = ro2ded::New<DazazEngine::GameObject>(System::String::New("Part"));
        child->get_transform()->SetParent(built->get_transform(), false);
        child->GameObjectAddComponent(System::Type::Of<ProbeScript>());
        // Searches by interface from the parent, so the hit must be the ProbeScript on the child.
        s_Found = built->GameObjectGetComponentInChildrenDefault(System::Type::Of<IProbe>());
        // Cloned before the original is hidden, which keeps the copy active and visible to the
        // search below.
        s_Clone = static_cast<DazazEngine::GameObject*>(clone(built));
        built->SetActive(false);
        auto* visible =
            reinterpret_cast<System::ArrayOf<System::Object*>*>(findObjectsOfType(System::Type::Of<ProbeScript>()));
        s_VisibleAfterHiding = visible->get_Length();
        destroy(built, 0.0f);
        // Stored last: the test sees a non-null value here when Start got through the steps above
        // without an exception.
        s_Built = built;
    }
    static void DefineClass(ro2ded::ClassBuilder<SceneBuilderScript>& c)
    {
        c.Name(kGameAssembly, "", "SceneBuilderScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("Start", &SceneBuilderScript::Start);
    }
};

TEST_F(ScriptObjectQueryTest, ScriptBuildsQueriesClonesAndDestroysObjects)
{
    // Reset because the static would otherwise keep the value of an earlier run.
    SceneBuilderScript::s_Built = nullptr;
    ASSERT_NE(nullptr, AddScript(MakeObject("Host"), ro2ded::ClassOf<SceneBuilderScript>()));
    // One frame covers both Start and the delayed pass that carries out its destruction.
    Frame();
    DazazEngine::GameObject* built = SceneBuilderScript::s_Built;
    ASSERT_NE(nullptr, built);
    ASSERT_NE(nullptr, SceneBuilderScript::s_Clone);
    Track(GetCachedNativePtr(SceneBuilderScript::s_Clone));
    EXPECT_NE(nullptr, SceneBuilderScript::s_Found);
    EXPECT_STREQ("Built(Clone)", GetCachedNativePtr(SceneBuilderScript::s_Clone)->GetName());
    // Only the clone's script is left visible once the original is hidden.
    EXPECT_EQ(1, SceneBuilderScript::s_VisibleAfterHiding);
    // Destroyed at the delayed pass of the frame that asked for it.
    EXPECT_EQ(nullptr, GetCachedNativePtr(built));
}
} // namespace script_object_query_tests

namespace script_object_query_tests
{
// Typed by the script class, for the generic query forms that fill a list without a type argument.
typedef System::Collections::Generic::List<ProbeScript*> ProbeList;

// The typed forms over the queries: a list long enough keeps its array and
// the slots past the count, a short one gets a new array; arrays come typed;
// a destroyed receiver raises; a refused add gives null.
TEST_F(ScriptObjectQueryTest, TypedFormsFillListsInPlaceAndCastTheirAnswers)
{
    GameObject* go = New("Typed");
    for (int i = 0; i < 3; ++i)
        AddScript(go, ro2ded::ClassOf<ProbeScript>());
    auto* managed = static_cast<DazazEngine::GameObject*>(Wrap(go));

    // Filled to its full 8 slots with one marker, so that slots the query wrote can be told from
    // those it left.
    ProbeList* longList = ro2ded::New<ProbeList>(8);
    // Built directly and on no game object, so no query can return it.
    ProbeScript* marker = ro2ded::New<ProbeScript>();
    for (int i = 0; i < 8; ++i)
        longList->Add(marker);
    System::ArrayOf<ProbeScript*>* longArray = longList->_items;
    managed->GetComponents<ProbeScript>(longList);
    EXPECT_EQ(longArray, longList->_items);
    EXPECT_EQ(3, longList->_size);
    // Slots 3 to 7 keep their old content. GetComponentsForListInternal, tested earlier, empties
    // the slots past its answer instead.
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(marker, longArray->Data()[i]) << i;
    EXPECT_NE(marker, longArray->Data()[0]);

    // Brings the number of scripts to 5, more than the 2 places of the next list.
    for (int i = 0; i < 2; ++i)
        AddScript(go, ro2ded::ClassOf<ProbeScript>());
    ProbeList* shortList = ro2ded::New<ProbeList>(2);
    const int32_t version = shortList->_version;
    managed->GetComponents<ProbeScript>(shortList);
    EXPECT_EQ(5, shortList->_size);
    EXPECT_EQ(5, shortList->_items->get_Length());
    // One step for the whole fill, not one for each component added.
    EXPECT_EQ(version + 1, shortList->_version);

    System::ArrayOf<ProbeScript*>* typed = managed->GetComponents<ProbeScript>();
    ASSERT_NE(nullptr, typed);
    EXPECT_EQ(5, typed->get_Length());
    // Read from the object itself, so the element is a real ProbeScript and not just cast to one.
    EXPECT_EQ(ro2ded::ClassOf<ProbeScript>(), ro2ded::GetObjectClass(typed->Data()[0]));
    // No match gives an empty array, so the length can be read without a null check; the single
    // form below gives null.
    EXPECT_EQ(0, managed->GetComponents<DerivedProbeScript>()->get_Length());
    EXPECT_NE(nullptr, managed->GetComponent<ProbeScript>());
    EXPECT_EQ(nullptr, managed->GetComponent<DerivedProbeScript>());
    auto* transform = static_cast<DazazEngine::Component*>(Wrap(go->GetTransform()));
    EXPECT_EQ(managed->GetComponent<ProbeScript>(), transform->GetComponent<ProbeScript>());
    EXPECT_EQ(5, transform->GetComponentsInChildren<ProbeScript>()->get_Length());

    // The engine refuses a second Transform: null, not an exception.
    EXPECT_EQ(nullptr, managed->AddComponent<DazazEngine::Transform>());
    // Added on the same object after the refusal, which shows that the null above came from the
    // type asked for.
    DerivedProbeScript* added = managed->AddComponent<DerivedProbeScript>();
    EXPECT_NE(nullptr, added);

    DestroyGameObjectHierarchy(*go);
    try
    {
        // managed is a wrapper whose native object was just destroyed; the typed form raises for
        // it and does not answer null, which would look like a missing component.
        managed->GetComponent<ProbeScript>();
        ADD_FAILURE() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_EQ("NullReferenceException", ExceptionClassOf(e));
    }
}
} // namespace script_object_query_tests

namespace script_object_query_tests
{
// Typed creation and lookup: clones keep their class, a null source is an
// argument error, an empty search gives an empty array, scriptable objects
// come typed.
TEST_F(ScriptObjectQueryTest, TypedCreationAndLookup)
{
    // Asked before any such script exists: the array form gives an empty array and the single form
    // null.
    EXPECT_EQ(0, DazazEngine::Object::FindObjectsOfType<DerivedProbeScript>()->get_Length());
    EXPECT_EQ(nullptr, DazazEngine::Object::FindObjectOfType<DerivedProbeScript>());

    GameObject* go = New("Source");
    AddScript(go, ro2ded::ClassOf<DerivedProbeScript>());
    auto* source = static_cast<DazazEngine::GameObject*>(Wrap(go))->GetComponent<DerivedProbeScript>();
    ASSERT_NE(nullptr, source);
    EXPECT_EQ(source, DazazEngine::Object::FindObjectOfType<DerivedProbeScript>());
    // The base type is searched for, and the derived script counts as a hit.
    EXPECT_EQ(1, DazazEngine::Object::FindObjectsOfType<ProbeScript>()->get_Length());

    // Instantiating a component copies its game object too; what comes back is the component on
    // that copy.
    DerivedProbeScript* clone = DazazEngine::Object::Instantiate(source);
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(source, clone);
    EXPECT_EQ(ro2ded::ClassOf<DerivedProbeScript>(), ro2ded::GetObjectClass(clone));
    // The copy's game object is tracked, so the copied script goes with it.
    Track(GetCachedNativePtr(clone->get_gameObject()));
    EXPECT_EQ(2, DazazEngine::Object::FindObjectsOfType<DerivedProbeScript>()->get_Length());
    try
    {
        DazazEngine::Object::Instantiate<ProbeScript>(nullptr);
        ADD_FAILURE() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_EQ("ArgumentException", ExceptionClassOf(e));
    }

    // Made from the class given as template argument; this test creates no script asset for it.
    SettingsAsset* settings = DazazEngine::ScriptableObject::CreateInstance<SettingsAsset>();
    ASSERT_NE(nullptr, settings);
    Track(GetCachedNativePtr(settings));
    EXPECT_EQ(ro2ded::ClassOf<SettingsAsset>(), ro2ded::GetObjectClass(settings));
}

// A script's copy of a scriptable object it made from a class that no script
// asset names has the class and the stored fields of the original: the copy
// binds to the class before it reads them.
TEST_F(ScriptObjectQueryTest, ACopyOfAnObjectMadeFromItsClassHasItsClassAndFields)
{
    TideTable* table = DazazEngine::ScriptableObject::CreateInstance<TideTable>();
    ASSERT_NE(nullptr, table);
    MonoBehaviour* native = GetNativeOrNull<MonoBehaviour>(table);
    ASSERT_NE(nullptr, native);
    Track(native);
    // Makes sure that the object is bound by its class alone, the case this test is about.
    ASSERT_TRUE(native->GetScript().IsNull());
    // Differs from the default of 0, so the copy cannot show it by chance.
    table->level = 7;
    System::Object* copy = DazazEngine::Object::ObjectInstantiate(table);
    ASSERT_NE(nullptr, copy);
    MonoBehaviour* copied = GetNativeOrNull<MonoBehaviour>(copy);
    ASSERT_NE(nullptr, copied);
    Track(copied);
    EXPECT_NE(native, copied);
    EXPECT_EQ(ro2ded::ClassOf<TideTable>(), copied->GetScriptClass());
    // ASSERT, because the cast below is valid for this class alone.
    ASSERT_EQ(ro2ded::ClassOf<TideTable>(), ro2ded::GetObjectClass(copy));
    EXPECT_EQ(7, static_cast<TideTable*>(copy)->level);
}

// Names with a NUL are refused by the game object, object, transform and
// layer calls, never cut: "First\0X" is not the object "First".
TEST_F(ScriptObjectQueryTest, NamesHoldingANulAreRefusedNotCut)
{
    using namespace std::string_view_literals;
    using nul_strings::WithNul;
    GameObject* first = New("First");
    GameObject* child = New("Child");
    Parent(child, first);
    m_Tags->RegisterDefaultLayer(9, "Lava");
    auto setTag = Call<void(ScriptingObjectPtr, ScriptingStringPtr)>("DazazEngine.GameObject::set_tag");
    auto compareTag = Call<bool(ScriptingObjectPtr, ScriptingStringPtr)>("DazazEngine.GameObject::CompareTag");
    auto byName =
        Call<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingStringPtr)>("DazazEngine.GameObject::GetComponentByName");
    // A known tag to begin with, so a refused change can be recognised by the old value.
    setTag(Wrap(first), Text("Player"));
    auto* managedFirst = static_cast<DazazEngine::GameObject*>(Wrap(first));
    // Starts as a real object, so the first look-up in the table has to overwrite it with null.
    ScriptingObjectPtr found = Wrap(first);
    // 0 differs from the -1 that a refused layer name must give.
    int32_t layer = 0;
    GameObject* made = nullptr;
    // A row names the call and the parameter expected in the report, then gives the action and a
    // check of the state after it. The sv literals keep the NUL: "Hero\0X"sv has 6 characters,
    // while a plain C string would end after 4.
    nul_strings::ExpectRefused({
        {"Object.name", "name", [&] { managedFirst->set_name(WithNul("Hero\0X"sv)); },
         [&] { EXPECT_STREQ("First", first->GetName()); }},
        {"GameObject.Find", "path", [&] { found = DazazEngine::GameObject::Find(WithNul("First\0X"sv)); },
         [&] { EXPECT_EQ(nullptr, found); }},
        {"Transform.Find", "name", [&] { found = managedFirst->get_transform()->Find(WithNul("Child\0X"sv)); },
         [&] { EXPECT_EQ(nullptr, found); }},
        {"GameObject.GetComponent", "type name", [&] { found = byName(Wrap(first), WithNul("Transform\0X"sv)); },
         [&] { EXPECT_EQ(nullptr, found); }},
        {"LayerMask.NameToLayer", "name", [&] { layer = DazazEngine::LayerMask::NameToLayer(WithNul("Lava\0X"sv)); },
         [&] { EXPECT_EQ(-1, layer); }},
        {"GameObject.tag", "tag name", [&] { setTag(Wrap(first), WithNul("Untagged\0X"sv)); },
         [&] { EXPECT_EQ("Player", ScriptingStringToCoreString(managedFirst->get_tag())); }},
        {"GameObject.CompareTag",
         "tag name",
         [&] {
             // CompareTag raises where the other rows answer, so the exception is caught inside
             // the action. With nothing left to inspect, the check stays empty.
             ExpectManagedRaise<System::NullReferenceException>([&]
                                                                { compareTag(Wrap(first), WithNul("Player\0X"sv)); });
         },
         {}},
        {"GameObject", "name",
         [&]
         {
             // Creation is done by hand, because New takes a C string, which would end at the NUL.
             DazazEngine::GameObject* managed = ro2ded::New<DazazEngine::GameObject>();
             Call<void(ScriptingObjectPtr, ScriptingStringPtr)>("DazazEngine.GameObject::Internal_CreateGameObject")(
                 managed, WithNul("Named\0X"sv));
             made = GetNativeOrNull<GameObject>(managed);
             // The object exists although its name was refused, so it has to be cleaned up like
             // the others.
             Track(made);
         },
         [&]
         {
             // Guards the read of the name below; inside a lambda, ASSERT leaves the lambda and
             // not the whole test.
             ASSERT_NE(nullptr, made);
             EXPECT_STREQ("New Game Object", made->GetName());
         }},
    });
}
} // namespace script_object_query_tests
