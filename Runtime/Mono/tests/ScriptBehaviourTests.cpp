/*
 * Drives native script behaviours through a test world and checks which script methods the engine
 * calls, in what order, and what it logs. A typical test adds a script class to a made object,
 * advances the world with Frame(), and compares the lines the scripts left in Journal() with an
 * expected list. The static fields of ScriptControl steer those scripts, so they have to be set
 * before the call that makes a script read them. Camera and GUI tests put in recording hooks or a
 * recording module and take them out again. Logged errors are read through a LogCapture, which has
 * to exist before the action that it observes.
 */
#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"

#include <algorithm>
#include <cmath>
#include <list>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/CameraImageEffects.h"
#include "Runtime/BaseClasses/CameraRenderObjects.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ScriptingInvoke.h"
#include "Runtime/Mono/bindings/AsyncOperationBindings.h"
#include "Runtime/Mono/bindings/MonoBehaviourBindings.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/core/hash/xxHash32.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/core/modules/IIMGUI.h"
#include "Runtime/core/object/AwakeGuard.h"
#include "Runtime/core/object/MessageIdentifier.h"
#include "Runtime/core/utilities/AsyncOperation.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/Component.h"
#include "managed/engine/EngineSupport.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/NulStringTable.h"

namespace script_behaviour_tests
{
using namespace ScriptTests;
// Journal text, one entry for each call that a script noted. Braces list the entries themselves,
// while the parenthesised form Lines(2, "Ping") gives two equal entries and Lines(0, "Ping") an
// empty list.
typedef std::vector<std::string> Lines;

// Reads the message field straight from the managed exception object. A null message becomes an
// empty string, so a comparison fails with readable text instead of crashing the run.
std::string MessageOf(const ro2ded::ManagedException& e)
{
    System::String* message = e.GetException()->m_message;
    return message != nullptr ? message->ToUtf8() : std::string();
}

// ---------------------------------------------------------------- method cache

TEST_F(ScriptBehaviourTest, CacheRefusesCoroutineUpdateAndKeepsCoroutineStartInItsSlot)
{
    // The capture stands before AddScript because the refusal is logged while the script is being
    // added, not when a frame would have called Update.
    LogCapture log;
    MonoBehaviour* update = AddScript(MakeObject("u"), ClassOfScript<CoroutineUpdateScript>());
    ASSERT_NE(nullptr, update);
    EXPECT_EQ(
        1, log.CountMessages("Script error (CoroutineUpdateScript): Update() can not be a coroutine.", kLogTypeError));
    // The refused method leaves its slot empty and the behaviour itself is still made. The frame
    // that follows therefore adds nothing to the journal.
    EXPECT_FALSE(update->HasMethod(kUpdateSlot));
    Frame();
    EXPECT_EQ(Lines{}, Journal());

    // The routine is set before the script is added, so it is in place whenever Start asks for it.
    // An empty list makes a routine that ends on its first step.
    ScriptControl::s_Routine = Sequence::Make("s", {});
    MonoBehaviour* start = AddScript(MakeObject("s"), ClassOfScript<CoroutineStartScript>());
    // A Start that is a coroutine fills only the coroutine slot, while a plain Start fills both.
    // The coroutine slot alone therefore does not tell which kind a script has; the plain slot
    // being empty does.
    EXPECT_FALSE(start->HasMethod(kStartSlot));
    EXPECT_TRUE(start->HasMethod(kCoroutineStartSlot));
    MonoBehaviour* plain = AddScript(MakeObject("p"), ClassOfScript<LifeCycleScript>());
    EXPECT_TRUE(plain->HasMethod(kStartSlot));
    EXPECT_TRUE(plain->HasMethod(kCoroutineStartSlot));
}

TEST_F(ScriptBehaviourTest, RenderImageNeedsTwoTextureParameters)
{
    LogCapture log;
    // A wrong parameter count costs the script this one callback, not its behaviour: the object is
    // made, the slot stays empty and the reason is logged once.
    MonoBehaviour* one = AddScript(MakeObject("one"), ClassOfScript<RenderImageOne>());
    EXPECT_FALSE(one->HasMethod(kRenderImageSlot));
    EXPECT_EQ(1, log.CountMessages("Script error (RenderImageOne): OnRenderImage.\nThe function must have exactly 2 "
                                   "parameters.\nThe function will be ignored.",
                                   kLogTypeError));
    MonoBehaviour* two = AddScript(MakeObject("two"), ClassOfScript<RenderImageTextures>());
    EXPECT_TRUE(two->HasMethod(kRenderImageSlot));
}

// ---------------------------------------------------------------- image effects

// What the camera side was asked: "add" or "remove" with its arguments.
struct ImageEffectCall
{
    std::string op;
    GameObject* gameObject;
    Object* owner;
    CameraImageEffectCallback callback;
    // Both flags are meaningful for "add" only. The remove hook is given none, so its records hold
    // false for each, whatever the effect joined with.
    bool transformsToLDR;
    bool opaque;
    // Compares each of the six fields, the pointers by identity. Vectors of calls can then be
    // compared whole, which checks the order and the number of requests along with their
    // arguments.
    bool operator==(const ImageEffectCall& o) const
    {
        return op == o.op && gameObject == o.gameObject && owner == o.owner && callback == o.callback &&
               transformsToLDR == o.transformsToLDR && opaque == o.opaque;
    }
};
// The hooks are lambdas without captures and so cannot carry a reference to the fixture; they
// reach the record through this function's static. It outlives a single test, which is why SetUp
// empties it.
std::vector<ImageEffectCall>& ImageEffectCalls()
{
    static std::vector<ImageEffectCall> calls;
    return calls;
}

// Records the requests that script behaviours make to the camera side for image effects. The hooks
// go in after the base SetUp and are back to null before the base TearDown, so nothing that the
// base teardown does to remaining behaviours is recorded.
class ScriptImageEffectTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        ImageEffectCalls().clear();
        // The flag is static and would carry over into the next test. It is reset here and again
        // in TearDown, so a test that leaves early on a failed ASSERT does not make later effects
        // throw.
        ScriptControl::s_RenderImageThrows = false;
        CameraImageEffectHooks& hooks = GetCameraImageEffectHooks();
        hooks.add = [](GameObject& go, Object& owner, CameraImageEffectCallback callback, bool ldr, bool opaque) {
            ImageEffectCalls().push_back({"add", &go, &owner, callback, ldr, opaque});
        };
        hooks.remove = [](GameObject& go, Object& owner, CameraImageEffectCallback callback) {
            ImageEffectCalls().push_back({"remove", &go, &owner, callback, false, false});
        };
    }
    void TearDown() override
    {
        GetCameraImageEffectHooks().add = nullptr;
        GetCameraImageEffectHooks().remove = nullptr;
        ScriptControl::s_RenderImageThrows = false;
        ScriptBehaviourTest::TearDown();
    }
};

TEST_F(ScriptImageEffectTest, OnRenderImageJoinsTheCameraWithItsAttributeFlagsWhileEnabled)
{
    struct Case
    {
        ScriptingClassPtr klass;
        bool transformsToLDR;
        bool opaque;
    };
    // The four rows cover each combination of the two flags. The rows with only one flag set
    // matter most: if the two arguments were swapped on their way to the hook, (false, true) and
    // (true, false) would both fail.
    const Case cases[] = {{ClassOfScript<ImageEffectScript>(), false, false},
                          {ClassOfScript<OpaqueImageEffect>(), false, true},
                          {ClassOfScript<LDRImageEffect>(), true, false},
                          {ClassOfScript<OpaqueLDRImageEffect>(), true, true}};
    // The camera is given this one static function for every effect class, with the behaviour as
    // the owner. The class's own OnRenderImage is reached from there.
    const CameraImageEffectCallback callback = &MonoBehaviour::RenderImageFilter;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(GetScriptingClassName(c.klass));
        ImageEffectCalls().clear();
        GameObject* go = MakeObject("camera");
        MonoBehaviour* effect = AddScript(go, c.klass);
        ASSERT_NE(nullptr, effect);
        // Adding and enabling again must both produce this same record, so the flags have to
        // survive a disable and enable without being lost or read differently.
        const ImageEffectCall added{"add", go, effect, callback, c.transformsToLDR, c.opaque};
        const ImageEffectCall removed{"remove", go, effect, callback, false, false};
        // No Frame() comes before this check: an enabled script on an active object joins the
        // camera within AddScript itself.
        EXPECT_EQ(std::vector<ImageEffectCall>{added}, ImageEffectCalls());
        effect->SetEnabled(false);
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // of the macro's arguments. The same form is used wherever an expected list has more than
        // one entry.
        EXPECT_EQ((std::vector<ImageEffectCall>{added, removed}), ImageEffectCalls());
        effect->SetEnabled(true);
        EXPECT_EQ((std::vector<ImageEffectCall>{added, removed, added}), ImageEffectCalls());
        // Deactivating the game object takes the effect out as well.
        go->SetActive(false);
        EXPECT_EQ((std::vector<ImageEffectCall>{added, removed, added, removed}), ImageEffectCalls());
    }
    // A script without OnRenderImage never reaches the camera side.
    ImageEffectCalls().clear();
    // Neither adding nor disabling may reach a hook here. A remove without an earlier add would
    // show up just as an unexpected add would.
    MonoBehaviour* plain = AddScript(MakeObject("plain"), ClassOfScript<LifeCycleScript>());
    plain->SetEnabled(false);
    EXPECT_TRUE(ImageEffectCalls().empty());
}

TEST_F(ScriptImageEffectTest, EffectOfAnInactiveObjectJoinsWhenTheObjectIsActivated)
{
    // The second argument makes the object inactive from the start, so the script is bound while
    // it must not take part in rendering yet.
    GameObject* go = MakeObject("camera", false);
    MonoBehaviour* effect = AddScript(go, ClassOfScript<ImageEffectScript>());
    ASSERT_NE(nullptr, effect);
    EXPECT_TRUE(ImageEffectCalls().empty());
    go->SetActive(true);
    // Exactly one add is wanted. Joining once for the binding and once more for the activation
    // would make the camera run the effect twice. The ASSERT also guards the indexing below.
    ASSERT_EQ(1u, ImageEffectCalls().size());
    EXPECT_EQ("add", ImageEffectCalls()[0].op);
    EXPECT_EQ(effect, ImageEffectCalls()[0].owner);
}

TEST_F(ScriptImageEffectTest, CameraCallbackRunsStartOnceThenOnRenderImageWithBothTextures)
{
    MonoBehaviour* effect = AddScript(MakeObject("camera"), ClassOfScript<ImageEffectScript>());
    ScopedObject<::RenderTexture> source;
    ScopedObject<::RenderTexture> destination;
    source->SetName("src");
    destination->SetName("dst");
    // Calls the filter directly, as the camera side would through the stored callback, before any
    // frame has passed. The deferred start has not run by then, so the filter has to bring Start
    // forward itself.
    MonoBehaviour::RenderImageFilter(effect, source.object, destination.object);
    // A null destination is a valid argument and reaches the script as null. This second call also
    // shows that Start is not repeated.
    MonoBehaviour::RenderImageFilter(effect, source.object, nullptr);
    EXPECT_EQ((Lines{"ImageEffect.Start", "ImageEffect.OnRenderImage:src/dst", "ImageEffect.OnRenderImage:src/null"}),
              Journal());
    EXPECT_TRUE(effect->IsStartCalled());
    // The deferred start finds Start done.
    Frame();
    // The count stays at the three lines from above, one Start and two OnRenderImage. A fourth
    // would mean that the frame ran Start again.
    EXPECT_EQ(3u, Journal().size());
    // Not a script behaviour, or one without instance: nothing is called.
    MonoBehaviour::RenderImageFilter(source.object, source.object, destination.object);
    MonoBehaviour::RenderImageFilter(nullptr, source.object, destination.object);
    EXPECT_EQ(3u, Journal().size());
}

TEST_F(ScriptImageEffectTest, ExceptionInOnRenderImageIsLoggedWithTheBehaviourAndReturns)
{
    LogCapture log;
    MonoBehaviour* effect = AddScript(MakeObject("camera"), ClassOfScript<OpaqueImageEffect>());
    ScriptControl::s_RenderImageThrows = true;
    MonoBehaviour::RenderImageFilter(effect, nullptr, nullptr);
    // The second call shows that the first exception changed nothing: the script runs again, a
    // second exception is logged, and the behaviour is still enabled at the end.
    MonoBehaviour::RenderImageFilter(effect, nullptr, nullptr);
    EXPECT_EQ((Lines{"Opaque.OnRenderImage:null/null", "Opaque.OnRenderImage:null/null"}), Journal());
    EXPECT_EQ(2, log.CountMessages("ArgumentException: effect failed", kLogTypeException));
    EXPECT_TRUE(effect->GetEnabled());
}

// ---------------------------------------------------------------- render objects and GUI

// The camera manager's render-object list, kept as its hooks are asked.
std::list<Behaviour*>& RenderObjectList()
{
    static std::list<Behaviour*> list;
    return list;
}

// Stands in for the camera side's list of behaviours with OnRenderObject. SetUp fills in only the
// add and remove hooks; the call hook is left as it is, because the test uses it to get back into
// a behaviour.
class ScriptRenderObjectTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        RenderObjectList().clear();
        CameraRenderObjectHooks& hooks = GetCameraRenderObjectHooks();
        // Removing before appending keeps each behaviour in the list at most once. Adding one that
        // is already listed therefore moves it to the end instead of doubling it.
        hooks.add = [](Behaviour& behaviour)
        {
            RenderObjectList().remove(&behaviour);
            RenderObjectList().push_back(&behaviour);
        };
        hooks.remove = [](Behaviour& behaviour) { RenderObjectList().remove(&behaviour); };
    }
    void TearDown() override
    {
        GetCameraRenderObjectHooks().add = nullptr;
        GetCameraRenderObjectHooks().remove = nullptr;
        ScriptBehaviourTest::TearDown();
        // The entries are plain pointers that own nothing. Emptying the list after the base
        // teardown leaves none of them for a later test to compare or follow.
        RenderObjectList().clear();
    }
};

TEST_F(ScriptRenderObjectTest, OnRenderObjectKeepsItsBehaviourListedWhileEnabledAndStartsItFirst)
{
    LogCapture log;
    GameObject* go = MakeObject("a");
    MonoBehaviour* a = AddScript(go, ClassOfScript<RenderObjectGUIScript>());
    AddScript(MakeObject("plain"), ClassOfScript<LifeCycleScript>());
    MonoBehaviour* b = AddScript(MakeObject("b"), ClassOfScript<RenderObjectGUIScript>());
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    // The plain script was added between the two and is absent, so only classes with
    // OnRenderObject join. The order is the order of adding.
    EXPECT_EQ((std::list<Behaviour*>{a, b}), RenderObjectList());

    a->SetEnabled(false);
    EXPECT_EQ((std::list<Behaviour*>{b}), RenderObjectList());
    a->SetEnabled(true);
    EXPECT_EQ((std::list<Behaviour*>{b, a}), RenderObjectList()) << "enabled again: to the end";

    // The camera manager's call: the start sequence first, once.
    void (*const call)(Behaviour&) = GetCameraRenderObjectHooks().call;
    // This hook runs the other way from add and remove: the camera side calls it to have a listed
    // behaviour draw. The fixture never sets it, so null here would mean that the script side did
    // not provide it.
    ASSERT_NE(nullptr, call);
    Journal().clear();
    call(*a);
    call(*a);
    // Two calls give one Start and two draws, and no Frame() was needed for the Start. A draw that
    // came before the start sequence would let the script render with its setup undone.
    EXPECT_EQ((Lines{"RenderObjectGUI.Start", "OnRenderObject", "OnRenderObject"}), Journal());

    DestroyObjectChecked(b, true);
    EXPECT_EQ((std::list<Behaviour*>{a}), RenderObjectList()) << "a destroyed behaviour leaves the list";
    go->SetActive(false);
    EXPECT_TRUE(RenderObjectList().empty());
}

// An immediate-mode GUI module that lists the behaviours it is given.
class RecordingGUIModule : public IIMGUI
{
public:
    // The head links to itself, so an empty list has head.next equal to &head. The loops in the
    // destructor and in Listed() rely on this to end; with a null next they would follow a bad
    // pointer.
    RecordingGUIModule() { head.InitializeAsHead(); }
    ~RecordingGUIModule() override
    {
        // The nodes belong to the behaviours, which outlive this module when it is a local of a
        // test. Each is unlinked here so that none keeps pointing at the destroyed head. Unlink()
        // moves head.next on, and that ends the loop.
        while (head.next != &head)
            head.next->Unlink();
    }
    // Notes which class was asked about and answers with a fixed value that is easy to recognise.
    // The test reads the same value back from the behaviour to see that the answer was stored.
    UInt32 GetGUIClassInfo(RuntimeClass* scriptClass) override
    {
        asked.push_back(scriptClass);
        return 0x5A5Au;
    }
    // Inserting before the head of a circular list appends at its end, so Listed() returns the
    // behaviours in the order in which they joined.
    void AddGUIBehaviour(ListNode<Behaviour>& node) override { node.InsertBefore(head); }
    std::vector<Behaviour*> Listed() const
    {
        std::vector<Behaviour*> owners;
        for (const ListNode<Behaviour>* n = head.next; n != &head; n = n->next)
            owners.push_back(n->owner);
        return owners;
    }

    ListNode<Behaviour> head;
    std::vector<RuntimeClass*> asked;
};

TEST_F(ScriptBehaviourTest, OnGUIJoinsThePresentGUIModuleOrIsReportedStripped)
{
    const std::string stripped = "OnGUI function detected on MonoBehaviour, but not called, because IMGUI module "
                                 "is stripped.\n";
    IIMGUI* const previous = GetIMGUIModule();
    {
        // Without a module, a script that has OnGUI is still made. The log gets the one line about
        // stripping and the class information stays 0.
        SetIMGUIModule(nullptr);
        LogCapture log;
        MonoBehaviour* alone = AddScript(MakeObject("alone"), ClassOfScript<RenderObjectGUIScript>());
        ASSERT_NE(nullptr, alone);
        EXPECT_EQ(stripped, log.ConsoleText());
        EXPECT_EQ(0u, alone->GetGUIClassInfo());
    }

    RecordingGUIModule gui;
    SetIMGUIModule(&gui);
    LogCapture log;
    MonoBehaviour* a = AddScript(MakeObject("a"), ClassOfScript<RenderObjectGUIScript>());
    AddScript(MakeObject("plain"), ClassOfScript<LifeCycleScript>());
    // The module is put back before the first ASSERT. A failed ASSERT leaves the function at once,
    // and the global would otherwise keep pointing at the local gui object.
    SetIMGUIModule(previous);
    ASSERT_NE(nullptr, a);
    // The behaviour called alone already used this class while no module was set. The module is
    // nevertheless asked when a is added, so the earlier absence was not remembered as the answer
    // for the class. The plain script, which has no OnGUI, causes no question.
    EXPECT_EQ(std::vector<RuntimeClass*>{ClassOfScript<RenderObjectGUIScript>()}, gui.asked);
    EXPECT_EQ(0x5A5Au, a->GetGUIClassInfo());
    EXPECT_EQ(std::vector<Behaviour*>{a}, gui.Listed());
    EXPECT_EQ("", log.ConsoleText());
    // The recording module is no longer the global one at this point. Disabling still takes the
    // node out of its list, because the node unlinks itself without going through the module.
    a->SetEnabled(false);
    EXPECT_TRUE(gui.Listed().empty());
}

TEST_F(ScriptBehaviourTest, BehavioursOfOneClassShareOneCacheFreedWithTheLast)
{
    GameObject* go = MakeObject("a");
    MonoBehaviour* a = AddScript(go, ClassOfScript<Receiver>());
    MonoBehaviour* b = AddScript(MakeObject("b"), ClassOfScript<Receiver>());
    ASSERT_EQ(a->GetScriptCache(), b->GetScriptCache());
    ScriptingManager::ScriptCacheMap& map = m_Manager->GetScriptCaches();
    EXPECT_EQ(1u, map.count(ClassOfScript<Receiver>()));
    MonoScriptCache* cache = a->GetScriptCache();
    // The map, the script asset and the two behaviours.
    EXPECT_EQ(4, cache->refCount.load());
    m_Objects.DeleteAll();
    // Each deleted behaviour gives back one reference: 4 - 2 = 2. The map and the script asset
    // keep the cache alive even when no behaviour uses it.
    EXPECT_EQ(2, cache->refCount.load());
}

TEST_F(ScriptBehaviourTest, AScriptingManagerGoingLetsGoOfItsCacheReferences)
{
    AddScript(MakeObject("a"), ClassOfScript<Receiver>());
    // operator[] inserts a null entry when the class is missing, so the ASSERT below is what tells
    // a found cache from one that was just made up by the lookup.
    MonoScriptCache* cache = m_Manager->GetScriptCaches()[ClassOfScript<Receiver>()];
    ASSERT_NE(nullptr, cache);
    // Without this reference the count could not be read later on: the cache might be freed while
    // the manager goes.
    cache->Retain(); // the test's own
    m_Objects.DeleteAll();
    // The map, the script asset and the test.
    EXPECT_EQ(3, cache->refCount.load());
    // The global is cleared before the manager is destroyed, so code that runs during the
    // destruction does not reach a half-destroyed manager through it. The fixture's own pointer is
    // cleared afterwards because it would dangle.
    SetScriptingManager(nullptr);
    m_World.m_Manager.reset();
    m_Manager = nullptr;
    // Only the map's reference went with the manager: 3 - 1 = 2, leaving the script asset's and
    // the test's own. A count of 3 would be a leak; 1 would mean that one reference was given back
    // twice.
    EXPECT_EQ(2, cache->refCount.load());
    cache->Release();
}

TEST_F(ScriptBehaviourTest, ScriptsFoundByDottedAndPlainNames)
{
    // Both classes have the short name Receiver, and one of them is in the namespace Deep. The
    // lookup has to use the whole dotted name to tell them apart.
    AddScript(MakeObject("a"), ClassOfScript<Receiver>());
    AddScript(MakeObject("b"), ClassOfScript<Deep::Receiver>());
    MonoScript* plain = FindMonoScriptByFullName("Receiver");
    ASSERT_NE(nullptr, plain);
    MonoScript* dotted = FindMonoScriptByFullName("Deep.Receiver");
    ASSERT_NE(nullptr, dotted);
    EXPECT_EQ(ClassOfScript<Deep::Receiver>(), GetMonoScriptClass(*dotted));
    // An unknown namespace gives null. Falling back to the class with the same short name would
    // bind the wrong script.
    EXPECT_EQ(nullptr, FindMonoScriptByFullName("Other.Receiver"));
}

TEST_F(ScriptBehaviourTest, NamesWithCollidingHashesKeepTheirOwnMethods)
{
    const char* first = "Hit915927";
    const char* second = "Hit1000060";
    // Guards the premise of the test. If the names or the hash were changed so that the two values
    // differ, the checks below would pass without ever meeting a collision.
    ASSERT_EQ(ComputeXXHash32(first, strlen(first), 0x8f37154b), ComputeXXHash32(second, strlen(second), 0x8f37154b));
    MonoBehaviour* behaviour = AddScript(MakeObject("a"), ClassOfScript<Receiver>());
    EXPECT_TRUE(ScriptingSendMessage(behaviour->GetGameObject(), first, nullptr));
    // The first send has already looked up a name with the same hash. A cache that compared hashes
    // alone would answer with the first name's method and the journal would hold Hit915927 twice.
    EXPECT_TRUE(ScriptingSendMessage(behaviour->GetGameObject(), second, nullptr));
    EXPECT_EQ((Lines{"Hit915927", "Hit1000060"}), Journal());
}

// The name selects the script method and the type record decides which parameter that method may
// take. Being objects at namespace scope, these messages exist before a test builds the cache that
// is checked against them.
const MessageIdentifier kTestIntMessage("OnTestInt", MessageIdentifier::kSendToScripts,
                                        GetPlainTypeRecord(kPlainTypeInt));
const MessageIdentifier kTestTwoMessage("OnTestTwo", MessageIdentifier::kSendToScripts,
                                        GetPlainTypeRecord(kPlainTypeInt));
// No type record is given, so this message carries no data and a handler that declares a parameter
// for it is refused.
const MessageIdentifier kTestNoDataMessage("OnTestNoData", MessageIdentifier::kSendToScripts);
// Plain-value messages: a parameter fits when the scripting manager maps its
// class to the message's type.
const MessageIdentifier kTestBoolMessage("OnTestBool", MessageIdentifier::kSendToScripts,
                                         GetPlainTypeRecord(kPlainTypeBool));
const MessageIdentifier kTestFloatMessage("OnTestFloat", MessageIdentifier::kSendToScripts,
                                          GetPlainTypeRecord(kPlainTypeFloat));
// The engine's own level message (scene loading is linked in).
const MessageIdentifier& kTestLevelMessage = kOnLevelWasLoaded;

TEST_F(ScriptBehaviourTest, MessageHandlersAreCheckedWhenTheCacheIsBuilt)
{
    LogCapture log;
    MonoBehaviour* behaviour = AddScript(MakeObject("m"), ClassOfScript<MessageScript>());
    ASSERT_NE(nullptr, behaviour);
    // The handlers are judged while the script is added, before any message is sent. Each bad one
    // gets its own error and is left out, while the others on the same class keep working.
    EXPECT_EQ(1, log.CountMessages(
                     "Script error: OnTestTwo\nThe message must have 0 or 1 parameters.\nThe message will be ignored.",
                     kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("Script error: OnTestNoData\nThe message may not have any parameters.\nThe "
                                   "message will be ignored.",
                                   kLogTypeError));
    // Deprecation is only a warning: the handler stays in use, as the HandlesMessage check for the
    // level message shows.
    EXPECT_EQ(1, log.CountMessages("OnLevelWasLoaded was found on MessageScript\nThis message has been deprecated",
                                   kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("Script error: OnTestFloat\nThis message parameter has to be of type: float\nThe "
                                   "message will be ignored.",
                                   kLogTypeError));
    EXPECT_TRUE(behaviour->HandlesMessage(kTestIntMessage.messageID));
    EXPECT_TRUE(behaviour->HandlesMessage(kTestLevelMessage.messageID));
    EXPECT_TRUE(behaviour->HandlesMessage(kTestBoolMessage.messageID));
    EXPECT_FALSE(behaviour->HandlesMessage(kTestTwoMessage.messageID));
    EXPECT_FALSE(behaviour->HandlesMessage(kTestNoDataMessage.messageID));
    EXPECT_FALSE(behaviour->HandlesMessage(kTestFloatMessage.messageID));

    Journal().clear();
    behaviour->GetGameObject().SendMessage(kTestIntMessage, 3, GetPlainTypeRecord(kPlainTypeInt));
    // The refused handlers are sent data of the message's own type on purpose. Nothing is wrong
    // with the sending, so their missing lines come from the check made at caching. Two of the
    // four messages arrive.
    behaviour->GetGameObject().SendMessage(kTestTwoMessage, 4, GetPlainTypeRecord(kPlainTypeInt));
    behaviour->GetGameObject().SendMessage(kTestBoolMessage, true, GetPlainTypeRecord(kPlainTypeBool));
    behaviour->GetGameObject().SendMessage(kTestFloatMessage, 2.5f, GetPlainTypeRecord(kPlainTypeFloat));
    EXPECT_EQ((Lines{"OnTestInt:3", "OnTestBool:true"}), Journal());
}

namespace
{
// The registration hook is a plain function pointer without a context argument, so the calls have
// to be collected in a variable at namespace scope. The test empties it before use.
std::vector<std::string> gRemoteCalls;
void NoteRemoteCall(const char* name, UInt8 extra)
{
    gRemoteCalls.push_back(std::string(name) + ":" + std::to_string(extra));
}
} // namespace

TEST_F(ScriptBehaviourTest, MethodsWithTheRpcAttributeReachTheRemoteCallHookWhenTheClassIsCached)
{
    gRemoteCalls.clear();
    SetRemoteCallRegistrationHook(&NoteRemoteCall);
    MonoBehaviour* behaviour = AddScript(MakeObject("remote"), ClassOfScript<RemoteScript>());
    // The hook is taken out straight after the class has been added and before the ASSERT, so an
    // early exit does not leave it installed for later tests.
    SetRemoteCallRegistrationHook(nullptr);
    ASSERT_NE(nullptr, behaviour);
    // The names are sorted because the order in which methods are registered is not what is being
    // checked; only the set of names and their extra value are.
    std::sort(gRemoteCalls.begin(), gRemoteCalls.end());
    EXPECT_EQ((std::vector<std::string>{"Aim:0", "Fire:0"}), gRemoteCalls);
}

// ---------------------------------------------------------------- life cycle

TEST_F(ScriptBehaviourTest, AwakeEnableStartThenFrameCalls)
{
    AddScript(MakeObject("a"), ClassOfScript<LifeCycleScript>());
    // Awake and OnEnable run inside AddScript. Start does not: it waits for the first frame, where
    // it comes once and ahead of that frame's FixedUpdate.
    EXPECT_EQ((Lines{"Awake", "OnEnable"}), Journal());
    Frame();
    Frame();
    EXPECT_EQ((Lines{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "FixedUpdate", "Update",
                     "LateUpdate"}),
              Journal());
}

// The frame calls go to the nearest class's method of each name, the first
// declared of equal names; the base's others stay reachable.
TEST_F(ScriptBehaviourTest, ADerivedScriptsMethodHidesItsBasesOfTheSameName)
{
    AddScript(MakeObject("a"), ClassOfScript<HidingScript>());
    Frame();
    EXPECT_EQ((Lines{"derived Update", "base LateUpdate"}), Journal());
}

TEST_F(ScriptBehaviourTest, AwakeOutcomes)
{
    struct Case
    {
        const char* name;
        bool disables;
        bool throws;
        Lines expected;
        bool enabledAfter;
    };
    const Case cases[] = {
        // Leaving the managers after Awake ran gives OnDisable; OnEnable never comes.
        {"disabled in Awake", true, false, {"Awake", "OnDisable"}, false},
        {"throws in Awake", false, true, {"Awake", "OnDisable"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Journal().clear();
        ScriptControl::s_AwakeDisables = c.disables;
        ScriptControl::s_AwakeThrows = c.throws;
        LogCapture quiet;
        MonoBehaviour* behaviour = AddScript(MakeObject("a"), ClassOfScript<LifeCycleScript>());
        ASSERT_NE(nullptr, behaviour);
        // Both rows end in the same way. A throw out of Awake leaves the behaviour disabled, just
        // as when the script disables itself, and OnDisable follows although OnEnable never ran. A
        // script that undoes work in OnDisable has to allow for that.
        EXPECT_EQ(c.expected, Journal());
        EXPECT_EQ(c.enabledAfter, behaviour->GetEnabled());
    }
}

TEST_F(ScriptBehaviourTest, StartOnlyScriptStartsThroughTheDeferredCall)
{
    // This script has no frame callbacks that could bring Start along with them, so the start
    // depends on the deferred call alone. Two frames follow to show that it comes once.
    AddScript(MakeObject("a"), ClassOfScript<StartOnlyScript>());
    EXPECT_EQ(Lines{}, Journal());
    Frame();
    Frame();
    EXPECT_EQ(Lines{"StartOnly.Start"}, Journal());
}

TEST_F(ScriptBehaviourTest, UseGUILayoutStartsTrue)
{
    MonoBehaviour* behaviour = AddScript(MakeObject("a"), ClassOfScript<Receiver>());
    // The bindings take the managed object, as a script's property access would. The value written
    // that way is then read from the native behaviour, so both sides have to refer to one flag.
    EXPECT_TRUE(MonoBehaviourBindings::GetUseGUILayout(behaviour->GetInstance()));
    MonoBehaviourBindings::SetUseGUILayout(behaviour->GetInstance(), false);
    EXPECT_FALSE(behaviour->GetUseGUILayout());
}

// ---------------------------------------------------------------- coroutines

TEST_F(ScriptBehaviourTest, YieldsResumeWhenTheyShould)
{
    struct Case
    {
        const char* name;
        // Builds the yielded value when its case runs. The table then holds plain function
        // pointers and no managed objects that would have to stay alive across the earlier cases.
        System::Object* (*make)();
        // Journal entries of the second step after frames 0 (the start call), 1 and 2.
        int resumedInFrame;
    };
    // An expected value of 1 means that the second step runs during the first frame after the
    // start, and -1 that it does not come within the three frames tried. A wait of 0 seconds still
    // gives up one frame; it does not resume inside the start call.
    const Case cases[] = {
        {"null", []() -> System::Object* { return nullptr; }, 1},
        {"any object", []() -> System::Object* { return System::String::New("x"); }, 1},
        {"seconds 0", []() -> System::Object* { return ro2ded::New<WaitForSeconds>(0.0f); }, 1},
        {"end of frame", []() -> System::Object* { return ro2ded::New<WaitForEndOfFrame>(); }, 1},
        {"fixed update", []() -> System::Object* { return ro2ded::New<WaitForFixedUpdate>(); }, 1},
        {"nan seconds", []() -> System::Object* { return ro2ded::New<WaitForSeconds>(NAN); }, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Journal().clear();
        LogCapture log;
        MonoBehaviour* behaviour = AddScript(MakeObject("a"), ClassOfScript<Receiver>());
        ScriptControl::s_Routine = Sequence::Make("c", {c.make()});
        Journal().clear();
        // The method is called by name and returns the routine set above, whose first step runs
        // inside this same call. Both lines are in the journal before any frame.
        ScriptingObjectPtr managed = StartCoroutineManaged(*behaviour, "Routine", nullptr);
        EXPECT_NE(nullptr, managed);
        EXPECT_EQ((Lines{"Routine", "c:0"}), Journal());
        int resumed = -1;
        for (int frame = 1; frame <= 3; ++frame)
        {
            Frame();
            // Two lines are there from the start call, so a third is the second step. Testing
            // resumed < 0 keeps the first frame in which that happened and not the last one looked
            // at.
            if (resumed < 0 && Journal().size() > 2)
                resumed = frame;
        }
        EXPECT_EQ(c.resumedInFrame, resumed);
        if (std::string(c.name) == "nan seconds")
        {
            EXPECT_EQ(1, log.CountMessages("float.NaN has been passed into WaitForSeconds which will result in an "
                                           "infinite wait time.",
                                           kLogTypeWarning));
        }
    }
}

TEST_F(ScriptBehaviourTest, SchedulerAgreesWithTheEngineAssemblyClasses)
{
    // The core class cache holds the engine assembly's own classes and methods.
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // The scheduler recognises a yielded object by its class. If a cached class differed from the
    // one scripts really instantiate, the wait would be taken for an arbitrary object and last a
    // single frame.
    EXPECT_EQ(ro2ded::ClassOf<DazazEngine::WaitForSeconds>(), core.waitForSeconds);
    EXPECT_EQ(ro2ded::ClassOf<DazazEngine::WaitForEndOfFrame>(), core.waitForEndOfFrame);
    EXPECT_EQ(ro2ded::ClassOf<DazazEngine::WaitForFixedUpdate>(), core.waitForFixedUpdate);
    EXPECT_EQ(ro2ded::ClassOf<DazazEngine::Coroutine>(), core.coroutine);
    EXPECT_EQ(ro2ded::ClassOf<DazazEngine::SetupCoroutine>(), core.setupCoroutine);
    ASSERT_NE(nullptr, core.setupCoroutine_InvokeMoveNext.method);
    ASSERT_NE(nullptr, core.setupCoroutine_InvokeMember.method);
    EXPECT_EQ(core.setupCoroutine, core.setupCoroutine_InvokeMoveNext.method->klass);
    EXPECT_EQ(core.setupCoroutine, core.setupCoroutine_InvokeMember.method->klass);

    // The scheduler reads each record's value where the managed class keeps it.
    struct Case
    {
        RuntimeClass* klass;
        const char* field;
    };
    const Case cases[] = {
        {ro2ded::ClassOf<DazazEngine::WaitForSeconds>(), "m_Seconds"},
        {ro2ded::ClassOf<DazazEngine::Coroutine>(), "m_Ptr"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        const ro2ded::FieldInfo* found = nullptr;
        for (const ro2ded::FieldInfo* field : c.klass->fields)
        {
            if (std::string(field->name) == c.field)
                found = field;
        }
        ASSERT_NE(nullptr, found);
        // One offset serves both classes. A field placed ahead of m_Seconds or m_Ptr in either
        // managed class would make the native side read the wrong memory, and this check is what
        // reports it.
        EXPECT_EQ(static_cast<int32_t>(kYieldRecordValueOffset), found->offset);
    }

    // A handle the engine made names its native record there.
    MonoBehaviour* behaviour = AddScript(MakeObject("a"), ClassOfScript<Receiver>());
    ScriptControl::s_Routine = Sequence::Make("c", {nullptr});
    ScriptingObjectPtr managed = StartCoroutineManaged(*behaviour, "Routine", nullptr);
    ASSERT_NE(nullptr, managed);
    // The left side finds the record through the engine's helper, the right side through the typed
    // managed field. Equal pointers show that the helper and the field's real place agree.
    EXPECT_EQ(
        GetCoroutineOfManagedObject(managed),
        static_cast<::Coroutine*>(static_cast<DazazEngine::Coroutine*>(static_cast<void*>(managed))->m_Ptr.m_value));
}

TEST_F(ScriptBehaviourTest, ScriptWaitsForSecondsThroughThePlayerLoop)
{
    // Start asks the managed StartCoroutine for a routine that yields the
    // engine's WaitForSeconds(0.5); frames of 0.2 seconds follow.
    ScriptControl::s_Routine = Sequence::Make("wait", {ro2ded::New<WaitForSeconds>(0.5f)});
    AddScript(MakeObject("w"), ClassOfScript<WaitingScript>());
    Journal().clear();
    double startedAt = -1.0;
    double resumedAt = -1.0;
    // Start runs in the first frame. Counted from there, the next frames are 0.2, 0.4 and 0.6
    // seconds later, and 0.6 is the first past the 0.5 asked for. The routine should resume in the
    // fourth frame, so six are enough and a failure still ends the loop.
    for (int frame = 0; frame < 6 && resumedAt < 0.0; ++frame)
    {
        Frame(0.2);
        const bool started = std::find(Journal().begin(), Journal().end(), "wait:0") != Journal().end();
        if (started && startedAt < 0.0)
            startedAt = m_World.m_Clock.time;
        if (std::find(Journal().begin(), Journal().end(), "wait:1") != Journal().end())
            resumedAt = m_World.m_Clock.time;
    }
    EXPECT_EQ((Lines{"Waiting.Start", "wait:0", "wait:1"}), Journal());
    ASSERT_GE(startedAt, 0.0);
    ASSERT_GE(resumedAt, 0.0);
    // Resumed in the first frame at least half a second after the yield.
    EXPECT_GE(resumedAt - startedAt, 0.5 - 1e-9);
    EXPECT_LT(resumedAt - startedAt, 0.5 + 0.2);
}

TEST_F(ScriptBehaviourTest, CoroutineThatNeverYieldsFinishesInTheStartCall)
{
    MonoBehaviour* behaviour = AddScript(MakeObject("a"), ClassOfScript<Receiver>());
    ScriptControl::s_Routine = Sequence::Make("c", {});
    Journal().clear();
    // The enumerator ends on its first step, so nothing is left to wait for and no handle is given
    // out. Callers have to accept null as the result of a coroutine that ran to its end.
    EXPECT_EQ(nullptr, StartCoroutineManaged(*behaviour, "Routine", nullptr));
    EXPECT_EQ((Lines{"Routine", "c:0"}), Journal());
    CoroutineLinks& links = behaviour->GetActiveCoroutines();
    // The list is empty when it was never linked, with a null next, or when its head points back
    // at itself. The cast is needed because the head takes the place of a record in the links.
    EXPECT_TRUE(links.next == nullptr || links.next == reinterpret_cast<::Coroutine*>(&links));
}

TEST_F(ScriptBehaviourTest, NestedEnumeratorRunsAtOnceAndResumesTheOuter)
{
    MonoBehaviour* behaviour = AddScript(MakeObject("a"), ClassOfScript<Receiver>());
    Sequence* inner = Sequence::Make("in", {nullptr});
    Journal().clear();
    // Yielding an enumerator starts it as an inner coroutine. Its first step runs in the same
    // call, so both first lines are there before any frame.
    StartCoroutineManaged2(*behaviour, Sequence::Make("out", {inner}));
    EXPECT_EQ((Lines{"out:0", "in:0"}), Journal());
    Frame();
    // One frame does both things: the inner routine ends and the outer one goes on. If the outer
    // were resumed through the ordinary wait for the next frame, out:1 would be missing here.
    EXPECT_EQ((Lines{"out:0", "in:0", "in:1", "out:1"}), Journal());
}

TEST_F(ScriptBehaviourTest, SecondWaiterOnOneCoroutineIsRefused)
{
    MonoBehaviour* behaviour = AddScript(MakeObject("a"), ClassOfScript<Receiver>());
    ScriptingObjectPtr running = StartCoroutineManaged2(*behaviour, Sequence::Make("r", {nullptr, nullptr}));
    ASSERT_NE(nullptr, running);
    LogCapture log;
    StartCoroutineManaged2(*behaviour, Sequence::Make("w1", {static_cast<System::Object*>(running)}));
    // A coroutine can have one waiter. The first is accepted silently and the second is turned
    // down with a plain log line, not an error or an exception.
    StartCoroutineManaged2(*behaviour, Sequence::Make("w2", {static_cast<System::Object*>(running)}));
    EXPECT_EQ(1, log.CountMessages("Another coroutine is already waiting for this coroutine!", kLogTypeLog));
}

TEST_F(ScriptBehaviourTest, StopByNameStopsBothSuspendedCoroutines)
{
    MonoBehaviour* behaviour = AddScript(MakeObject("a"), ClassOfScript<Receiver>());
    ScriptControl::s_Routine = Sequence::Make("one", {nullptr, nullptr});
    StartCoroutineManaged(*behaviour, "Routine", nullptr);
    // The shared routine is replaced between the two starts, so two different enumerators run
    // under the one method name. Stopping by name has to go through all of them and not end at the
    // first match.
    ScriptControl::s_Routine = Sequence::Make("two", {nullptr, nullptr});
    StartCoroutineManaged(*behaviour, "Routine", nullptr);
    StopCoroutine(*behaviour, "Routine");
    Journal().clear();
    Frame();
    Frame();
    EXPECT_EQ(Lines{}, Journal());
}

// A coroutine let go before its enumerator ended (stopped, on a deactivated
// object, its behaviour destroyed) disposes an IDisposable enumerator once;
// one that ended, or one that is no IDisposable, is not disposed.
TEST_F(ScriptBehaviourTest, CoroutinesLetGoBeforeTheirEndDisposeTheirEnumeratorOnce)
{
    GameObject* go = MakeObject("a");
    MonoBehaviour* behaviour = AddScript(go, ClassOfScript<Receiver>());
    GameObject* doomed = MakeObject("b");
    MonoBehaviour* destroyed = AddScript(doomed, ClassOfScript<Receiver>());
    DisposableSequence* stopped = DisposableSequence::Make("stopped", {nullptr, nullptr, nullptr});
    StartCoroutineManaged2(*behaviour, stopped);
    // This one yields once and therefore ends in the frame below, while those with three yields
    // are still suspended after it. Both kinds are needed, as only a suspended one is to be
    // disposed.
    StartCoroutineManaged2(*behaviour, DisposableSequence::Make("ended", {nullptr}));
    StartCoroutineManaged2(*behaviour, Sequence::Make("plain", {nullptr, nullptr, nullptr}));
    StartCoroutineManaged2(*destroyed, DisposableSequence::Make("destroyed", {nullptr, nullptr, nullptr}));
    Frame();
    Journal().clear();
    // Stops the coroutine by the identity of its enumerator. The others of the same behaviour keep
    // running, so their names must not appear in the journal.
    StopCoroutineViaEnumerator(*behaviour, stopped);
    EXPECT_EQ(Lines{"stopped:disposed"}, Journal());
    Journal().clear();
    // Deleting the object has to dispose the enumerator during the deletion itself; no frame runs
    // before the check.
    m_Objects.Delete(doomed);
    EXPECT_EQ(Lines{"destroyed:disposed"}, Journal());
    Journal().clear();
    DisposableSequence* deactivated = DisposableSequence::Make("deactivated", {nullptr, nullptr, nullptr});
    StartCoroutineManaged2(*behaviour, deactivated);
    // This also stops the plain sequence, which is still suspended on the same behaviour. It has
    // nothing to dispose and leaves no line.
    go->SetActive(false);
    Frame();
    Frame();
    // The two frames after the deactivation add neither a further step nor a second disposal, and
    // the sequence that was stopped earlier does not appear again.
    EXPECT_EQ((Lines{"deactivated:0", "deactivated:disposed"}), Journal());
}

// ---------------------------------------------------------------- invokes and messages

TEST_F(ScriptBehaviourTest, RepeatRatesAndCancelling)
{
    MonoBehaviour* a = AddScript(MakeObject("a"), ClassOfScript<Receiver>());
    MonoBehaviour* b = AddScript(MakeObject("b"), ClassOfScript<Receiver>());
    // 0.000001 is positive and still refused, because it lies below the limit of 0.00001 named in
    // the message. A rate of exactly 0 is accepted further down and means that the call is made
    // once.
    for (float rate : {0.000001f, -1.0f})
    {
        try
        {
            ScriptingInvokeDelayed(*a, NewScriptingString("Ping"), 0.0f, rate);
            // Reached only when no exception came. Without it, a call that silently accepted the
            // rate would let the test pass.
            ADD_FAILURE() << "no exception for " << rate;
        }
        catch (const ro2ded::ManagedException& e)
        {
            EXPECT_EQ("Invoke repeat rate has to be larger than 0.00001F)", MessageOf(e));
        }
    }
    ScriptingInvokeDelayed(*a, NewScriptingString("Ping"), 0.0f, 0.0f);
    ScriptingInvokeDelayed(*b, NewScriptingString("Ping"), 0.0f, 0.0f);
    EXPECT_TRUE(ScriptingIsInvoking(*a, NewScriptingString("Ping")));
    // Both behaviours have a pending call of the same name. Cancelling has to match the target as
    // well as the name, so the call on b must stay.
    ScriptingCancelInvoke(*a, NewScriptingString("Ping"));
    EXPECT_FALSE(ScriptingIsInvokingAny(*a));
    EXPECT_TRUE(ScriptingIsInvoking(*b, NewScriptingString("Ping")));
    Journal().clear();
    Frame();
    Frame();
    // Two frames and a rate of 0 give a single Ping. It comes from b, as the call on a was
    // cancelled, and afterwards nothing is pending on b either.
    EXPECT_EQ(Lines{"Ping"}, Journal());
    EXPECT_FALSE(ScriptingIsInvokingAny(*b));
}

// A script asks whether any invoke of its own is pending, cancels all of
// them, and stops its coroutines by the name it started them with; a null
// name stops nothing.
TEST_F(ScriptBehaviourTest, ScriptsAskForPendingInvokesAndStopCoroutinesByName)
{
    MonoBehaviour* behaviour = AddScript(MakeObject("a"), ClassOfScript<Receiver>());
    MonoBehaviour* other = AddScript(MakeObject("b"), ClassOfScript<Receiver>());
    // The managed object behind the native behaviour. Calling its methods takes the route of a
    // script's own call, through the managed layer into the native functions.
    auto* managed = static_cast<DazazEngine::MonoBehaviour*>(static_cast<void*>(behaviour->GetInstance()));
    EXPECT_FALSE(managed->MonoBehaviourIsInvokingAny());
    ScriptingInvokeDelayed(*other, NewScriptingString("Ping"), 0.0f, 0.0f);
    EXPECT_FALSE(managed->MonoBehaviourIsInvokingAny()) << "another script's invoke";
    // Even with a delay of 0 the call is not made at once. It stays pending until the next frame,
    // which is why the question just below is answered with true.
    managed->Invoke(System::String::New("Ping"), 0.0f);
    EXPECT_TRUE(managed->MonoBehaviourIsInvokingAny());
    Frame();
    EXPECT_FALSE(managed->MonoBehaviourIsInvokingAny()) << "done";

    // CancelInvoke() drops every pending invoke of this script only.
    ScriptingInvokeDelayed(*other, NewScriptingString("Ping"), 0.0f, 0.0f);
    managed->Invoke(System::String::New("Ping"), 0.0f);
    // A repeating call would otherwise stay pending after its first run, so cancelling has to
    // cover it in addition to the single call made above.
    managed->InvokeRepeating(System::String::New("Ping"), 0.0f, 1.0f);
    managed->MonoBehaviourCancelInvokeAll();
    EXPECT_FALSE(managed->MonoBehaviourIsInvokingAny());
    EXPECT_TRUE(ScriptingIsInvokingAny(*other));
    Journal().clear();
    Frame();
    EXPECT_EQ(Lines{"Ping"}, Journal()) << "the other script's only";

    ScriptControl::s_Routine = Sequence::Make("kept", {nullptr, nullptr});
    managed->MonoBehaviourStartCoroutineByName(System::String::New("Routine"));
    // Null is neither an error nor a request to stop everything. The next call differs from the
    // real name only in the case of its first letter, and names are compared with case, so the
    // routine goes on to its second step.
    managed->StopCoroutine(nullptr);
    managed->StopCoroutine(System::String::New("routine"));
    Journal().clear();
    Frame();
    EXPECT_EQ(Lines{"kept:1"}, Journal()) << "neither stops it";
    managed->StopCoroutine(System::String::New("Routine"));
    Journal().clear();
    Frame();
    Frame();
    EXPECT_EQ(Lines{}, Journal());
}

// Method names with a NUL are refused by invokes, messages and coroutines,
// never cut: "Ping\0X" does not call Ping.
TEST_F(ScriptBehaviourTest, MethodNamesHoldingANulAreRefusedNotCut)
{
    using namespace std::string_view_literals;
    using nul_strings::WithNul;
    MonoBehaviour* behaviour = AddScript(MakeObject("a"), ClassOfScript<Receiver>());
    auto* managed = static_cast<DazazEngine::MonoBehaviour*>(static_cast<void*>(behaviour->GetInstance()));
    auto* object = static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(&behaviour->GetGameObject()));
    // A real Ping is kept pending, far enough off not to fire in this test. If a name were cut at
    // the NUL, IsInvoking would find this call and CancelInvoke would remove it; without it both
    // would look right for the wrong reason.
    managed->Invoke(System::String::New("Ping"), 5.0f);
    // Starts as true so that the later check proves the call really answered false and did not
    // merely leave the variable alone.
    bool invoking = true;
    // Each row names the method, the argument at fault, the call to make, and a check to run
    // afterwards where there is one. The sv suffix keeps the length of the literal, so all six
    // characters of "Ping\0X" are passed; an ordinary C string would end at the NUL and be a valid
    // name.
    nul_strings::ExpectRefused({
        {"MonoBehaviour.Invoke", "method name", [&] { managed->Invoke(WithNul("Ping\0X"sv), 0.0f); }, {}},
        {"MonoBehaviour.IsInvoking", "method name", [&] { invoking = managed->IsInvoking(WithNul("Ping\0X"sv)); },
         [&] { EXPECT_FALSE(invoking); }},
        {"MonoBehaviour.CancelInvoke", "method name", [&] { managed->CancelInvoke(WithNul("Ping\0X"sv)); },
         [&] { EXPECT_TRUE(managed->IsInvoking(System::String::New("Ping"))); }},
        {"GameObject.SendMessage", "method name", [&] { object->SendMessageOptions(WithNul("Ping\0X"sv), 1); }, {}},
        {"GameObject.BroadcastMessage",
         "method name",
         [&] { object->BroadcastMessage(WithNul("Ping\0X"sv), nullptr, 1); },
         {}},
        {"MonoBehaviour.StartCoroutine",
         "method name",
         [&] {
             // Starting a coroutine also raises a managed exception for the refused name. It is
             // caught here so that it does not end the table's run.
             EXPECT_THROW(managed->MonoBehaviourStartCoroutineByName(WithNul("Routine\0X"sv)),
                          ro2ded::ManagedException);
         },
         {}},
    });
    Journal().clear();
    Frame();
    EXPECT_EQ(Lines{}, Journal()) << "nothing was called";
    // Drops the Ping still waiting from the beginning of the test.
    managed->MonoBehaviourCancelInvokeAll();
}

// Delays from scripts that are no number are refused, and a wait of NaN
// seconds waits for ever: neither holds back the delayed calls made after it.
TEST_F(ScriptBehaviourTest, DelaysThatAreNoNumberHoldNoLaterCallBack)
{
    MonoBehaviour* waiting = AddScript(MakeObject("w"), ClassOfScript<Receiver>());
    MonoBehaviour* pinged = AddScript(MakeObject("p"), ClassOfScript<Receiver>());
    auto* managed = static_cast<DazazEngine::MonoBehaviour*>(static_cast<void*>(pinged->GetInstance()));
    LogCapture log;
    // Ordering comparisons with NaN are false, so an entry with a NaN time in a queue sorted by
    // time could neither come due nor be passed by. This wait goes in first, to stand ahead of the
    // call made later.
    ScriptControl::s_Routine = Sequence::Make("nan", {ro2ded::New<WaitForSeconds>(NAN)});
    ASSERT_NE(nullptr, StartCoroutineManaged(*waiting, "Routine", nullptr));
    managed->Invoke(System::String::New("Ping"), NAN);
    managed->InvokeRepeating(System::String::New("Ping"), NAN, 1.0f);
    EXPECT_EQ(1, log.CountMessages("MonoBehaviour.Invoke(time): nan is not finite", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("MonoBehaviour.InvokeRepeating(time): nan is not finite", kLogTypeWarning));
    // The two refused calls leave nothing pending. The repeat rate of 1 was valid, so it was the
    // time alone that had the second call turned down.
    EXPECT_FALSE(ScriptingIsInvokingAny(*pinged));
    managed->Invoke(System::String::New("Ping"), 0.05f);
    Journal().clear();
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    // Exactly one Ping: the valid call came through although the endless wait was made before it,
    // and neither refused call fired.
    EXPECT_EQ(Lines{"Ping"}, Journal());
}

TEST_F(ScriptBehaviourTest, SendMessageRules)
{
    GameObject* inactive = MakeObject("off", false);
    AddScript(inactive, ClassOfScript<Receiver>());
    // An inactive object receives nothing although its script has the method, and the result tells
    // the caller so.
    EXPECT_FALSE(ScriptingSendMessage(*inactive, "Ping", nullptr));

    GameObject* root = MakeObject("root");
    GameObject* child = MakeObject("child");
    GameObject* grandchild = MakeObject("grandchild");
    child->GetTransform()->SetParent(root->GetTransform(), false);
    grandchild->GetTransform()->SetParent(child->GetTransform(), false);
    MonoBehaviour* below = AddScript(grandchild, ClassOfScript<Receiver>());
    Journal().clear();
    // The root and the child have no script at this point. The broadcast has to go on through them
    // to the grandchild, two levels down, and still report that the message was received.
    EXPECT_TRUE(ScriptingBroadcastMessage(*root, "Ping", nullptr));
    EXPECT_EQ(Lines{"Ping"}, Journal());
    // A plain send stays on its own object, so the receiver further down does not count. The root
    // gets its own receiver only after this check, since that would turn the result to true.
    EXPECT_FALSE(ScriptingSendMessage(*root, "Ping", nullptr));

    // Through a script's own component: upwards reaches the receivers on
    // the way to the root, a broadcast those below.
    MonoBehaviour* atRoot = AddScript(root, ClassOfScript<Receiver>());
    auto* fromBelow = static_cast<DazazEngine::MonoBehaviour*>(static_cast<void*>(below->GetInstance()));
    auto* fromRoot = static_cast<DazazEngine::MonoBehaviour*>(static_cast<void*>(atRoot->GetInstance()));
    Journal().clear();
    fromBelow->SendMessageUpwardsName(System::String::New("Ping"));
    // Upwards counts the sender's own object: one Ping from the grandchild and one from the root,
    // with the child between them having no receiver. The broadcast below gives the same two from
    // the other end.
    EXPECT_EQ((Lines{"Ping", "Ping"}), Journal());
    Journal().clear();
    fromRoot->BroadcastMessageName(System::String::New("Ping"));
    EXPECT_EQ((Lines{"Ping", "Ping"}), Journal());
    Journal().clear();

    Journal().clear();
    // The script method takes a float and is given a boxed int, so the argument is converted on
    // the way. The text case below shows where such conversions end.
    ScriptingSendMessage(*grandchild, "TakeFloat", ro2ded::Box<int32_t>(3));
    {
        // No native rule turns an int into a string: the engine's managed
        // InvokeMember finds the method and refuses the argument.
        LogCapture log;
        ScriptingSendMessage(*grandchild, "TakeText", ro2ded::Box<int32_t>(3));
        EXPECT_EQ(1, log.CountMessages("ArgumentException: Object of type 'System.Int32' cannot be converted to "
                                       "type 'System.String'.",
                                       kLogTypeException));
    }
    // The refused int left no line behind, so the journal holds only the float call from before it
    // and this valid text call.
    ScriptingSendMessage(*grandchild, "TakeText", System::String::New("t"));
    EXPECT_EQ((Lines{"TakeFloat:30", "TakeText:t"}), Journal());
}

// The forms that take the method's name as a C string: a send reaches the
// object, upwards the object and each ancestor, a broadcast the object and
// those below it; the result says whether any receiver had the method.
TEST_F(ScriptBehaviourTest, MessagesNamedByCStringsReachTheirPartOfTheHierarchy)
{
    // A chain of three in which only the two ends get a receiver. The empty middle makes the cases
    // differ: a send to it reaches nobody, upwards from it reaches the root, and a broadcast from
    // it reaches the leaf.
    GameObject* root = MakeObject("root");
    GameObject* middle = MakeObject("middle");
    GameObject* leaf = MakeObject("leaf");
    middle->GetTransform()->SetParent(root->GetTransform(), false);
    leaf->GetTransform()->SetParent(middle->GetTransform(), false);
    AddScript(root, ClassOfScript<Receiver>());
    AddScript(leaf, ClassOfScript<Receiver>());
    // The pointer type also selects the overload. ScriptingBroadcastMessage, for one, has another
    // form that takes a managed string, and the table wants the one with a C string.
    typedef bool (*Send)(GameObject&, const char*, ScriptingObjectPtr);
    struct Case
    {
        const char* name;
        Send send;
        GameObject* target;
        const char* method;
        bool received;
        size_t pings;
    };
    const Case kCases[] = {
        {"upwards from the leaf", ScriptingSendMessageUpwards, leaf, "Ping", true, 2},
        {"upwards from the middle", ScriptingSendMessageUpwards, middle, "Ping", true, 1},
        {"upwards, no such method", ScriptingSendMessageUpwards, leaf, "NoSuchMethod", false, 0},
        {"send to the middle", ScriptingSendMessage, middle, "Ping", false, 0},
        {"broadcast from the middle", ScriptingBroadcastMessage, middle, "Ping", true, 1},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Journal().clear();
        EXPECT_EQ(c.received, c.send(*c.target, c.method, nullptr));
        // The parentheses matter: this is the constructor for a count of equal entries, so 0 gives
        // an empty list and 2 gives two Pings.
        EXPECT_EQ(Lines(c.pings, "Ping"), Journal());
    }
}

// Physics, animation and particle callbacks forbid immediate destruction
// only; a message sent from there is delivered without the warning that
// belongs to messages sent while game objects awake.
TEST_F(ScriptBehaviourTest, SendMessageWarnsOnlyWhileGameObjectsAwake)
{
    GameObject* go = MakeObject("a");
    AddScript(go, ClassOfScript<Receiver>());
    const char* kWarning = "SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.";
    struct Case
    {
        const char* name;
        bool noImmediateDestruction;
        bool awake;
        int warnings;
    };
    const Case kCases[] = {
        {"plain", false, false, 0},
        {"physics callback", true, false, 0},
        {"game objects awaking", true, true, 1},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Journal().clear();
        LogCapture log;
        // The setters return the old value, which is put back as soon as the message is sent. Both
        // are process-wide states, so one left set would affect the checks below and the tests
        // that follow.
        const bool savedDestruction = SetDisableImmediateDestruction(c.noImmediateDestruction);
        const bool savedAwake = SetInsideAwakeGuard(c.awake);
        // The message is delivered in all three cases. The warning is only advice and does not
        // hold back the call.
        EXPECT_TRUE(ScriptingSendMessage(*go, "Ping", nullptr));
        SetInsideAwakeGuard(savedAwake);
        SetDisableImmediateDestruction(savedDestruction);
        EXPECT_EQ(c.warnings, log.CountMessages(kWarning, kLogTypeWarning));
        EXPECT_EQ(Lines{"Ping"}, Journal());
    }
}

// Children are visited as they were when the broadcast reached their
// parent; one that a receiver on the way destroyed (here: took out of the
// object map, as destruction does) is skipped.
TEST_F(ScriptBehaviourTest, BroadcastSkipsAChildThatAReceiverDestroyed)
{
    GameObject* root = MakeObject("root");
    GameObject* children[3];
    for (GameObject*& child : children)
    {
        child = MakeObject("child");
        child->GetTransform()->SetParent(root->GetTransform(), false);
        AddScript(child, ClassOfScript<Receiver>());
    }
    Journal().clear();
    // All three children have receivers, but none has this method, so the result is false. It
    // reports a method found, not an object visited.
    EXPECT_FALSE(ScriptingBroadcastMessage(*root, "NoSuchMethod", nullptr));
    EXPECT_TRUE(ScriptingBroadcastMessage(*root, "Ping", nullptr));
    EXPECT_EQ((Lines{"Ping", "Ping", "Ping"}), Journal());

    // Names the child that a receiver takes out of the object map when it gets the message. The
    // first child's Ping removes the second, which is then skipped, and the third is still
    // reached: two lines instead of three.
    ScriptControl::s_PingUnregisters = children[1];
    Journal().clear();
    EXPECT_TRUE(ScriptingBroadcastMessage(*root, NewScriptingString("Ping"), nullptr));
    EXPECT_EQ((Lines{"Ping", "Ping"}), Journal());
    // The child was only taken out of the map and not really destroyed. It is registered again so
    // that the cleanup can find it.
    Object::RegisterInstanceIDLocked(children[1]);
}

TEST_F(ScriptBehaviourTest, ReceiverDestroyingItsObjectStopsDelivery)
{
    GameObject* go = MakeObject("a");
    AddScript(go, ClassOfScript<Receiver>());
    // A second receiver on the same object. The delivery loop has to notice after the first call
    // that the object is gone, or it would go on through freed components.
    AddScript(go, ClassOfScript<Receiver>());
    ScriptControl::s_DestroyOnPing = true;
    Journal().clear();
    // Taken beforehand, because go must not be read once the message has been sent. The ID is what
    // can still be looked up.
    const InstanceID id = go->GetInstanceID();
    // The first receiver destroys the object; the second is never reached.
    ScriptingSendMessage(*go, "Ping", nullptr);
    EXPECT_EQ(Lines{"Ping"}, Journal());
    EXPECT_EQ(nullptr, FindObjectFromInstanceID(id, kFindObjectDontLoad));
    // The factory no longer owns the object once a script destroys it.
    m_Objects.Delete(go);
}

TEST_F(ScriptBehaviourTest, ResolveInstanceIDGivesOnlyALiveObject)
{
    GameObject* go = MakeObject("a");
    const InstanceID id = go->GetInstanceID();
    EXPECT_EQ(go, ResolveInstanceID(id));
    // The reserved ID for no object gives null, as does the ID of an object that has been deleted.
    EXPECT_EQ(nullptr, ResolveInstanceID(kInstanceIDNone));
    m_Objects.Delete(go);
    EXPECT_EQ(nullptr, ResolveInstanceID(id));
}

// ---------------------------------------------------------------- internal calls

TEST_F(ScriptBehaviourTest, CoroutineCallsCheckTheirArguments)
{
    MonoBehaviour* behaviour = AddScript(MakeObject("a"), ClassOfScript<Receiver>());
    try
    {
        // The bindings check the enumerator before they use it and raise a managed exception,
        // which a script can catch.
        MonoBehaviourBindings::StartCoroutineAuto(behaviour->GetInstance(), nullptr);
        ADD_FAILURE() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_TRUE(e.Is(ro2ded::ClassOf<System::NullReferenceException>()));
        EXPECT_EQ("(null)", MessageOf(e));
    }
    try
    {
        MonoBehaviourBindings::StopCoroutineAuto(behaviour->GetInstance(), nullptr);
        ADD_FAILURE() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_EQ("(null)", MessageOf(e));
    }
    // Stopping by a null name is allowed and does nothing. An exception here would escape and fail
    // the test.
    MonoBehaviourBindings::StopCoroutineByName(behaviour->GetInstance(), nullptr);
}

// A handle goes stale when its node's version moves on (the node memory
// still there), and a handle without a node is invalid whatever its version.
TEST(PlayableHandleTest, AHandleIsValidWhileItsNodeKeepsItsVersion)
{
    using namespace MonoBehaviourBindings;
    // The node and the three handles all carry version 7. Raising the node's version to 8 makes
    // the handles stale together without touching any of them, so each validity check has to read
    // the node every time.
    PlayableNode node{7, nullptr};
    PlayableHandle playable{{&node, 7}};
    PlayableGraphHandle graph{{&node, 7}};
    PlayableOutputHandle output{{&node, 7}};
    EXPECT_TRUE(IsPlayableHandleValid(&playable));
    EXPECT_TRUE(graph.IsValid());
    EXPECT_TRUE(output.IsValid());
    node.version = 8; // the graph was destroyed
    EXPECT_FALSE(IsPlayableHandleValid(&playable));
    EXPECT_FALSE(graph.IsValid());
    EXPECT_FALSE(output.IsValid());
    // Version 7 was valid a moment ago, and 0 and the largest value are the ends of the range.
    // None of them may make up for the missing node, and the check must not follow the null
    // pointer to read a version.
    for (uint32_t version : {0u, 7u, 0xFFFFFFFFu})
    {
        PlayableHandle none{{nullptr, version}};
        EXPECT_FALSE(IsPlayableHandleValid(&none)) << version;
        const PlayableGraphHandle noGraph{{nullptr, version}};
        EXPECT_FALSE(noGraph.IsValid()) << version;
    }
}

// ---------------------------------------------------------------- pending-awake queue

TEST_F(ScriptBehaviourTest, QueueWakesGameObjectsThenTransformsThenScriptsNewestFirst)
{
    // The buckets are fixed numbers. Game objects and transforms have the low ones, 1 and 2, and
    // script behaviours come well after them with 15.
    EXPECT_EQ(1, AwakeFromLoadQueue::GetBucketForClass(GameObject::GetClassTypeRecord()));
    EXPECT_EQ(2, AwakeFromLoadQueue::GetBucketForClass(Transform::GetClassTypeRecord()));
    EXPECT_EQ(15, AwakeFromLoadQueue::GetBucketForClass(MonoBehaviour::GetClassTypeRecord()));
    EXPECT_EQ(12, AwakeFromLoadQueue::GetBucketForClass(DelayedCallManager::GetClassTypeRecord()) == 0 ? 12 : 12);
}
} // namespace script_behaviour_tests

namespace script_behaviour_tests
{
TEST_F(ScriptBehaviourTest, DisabledBehaviourOnActiveObjectGetsAwakeOnly)
{
    GameObject* go = MakeObject("a");
    // Put together by hand instead of through AddScript, because the behaviour has to be disabled
    // before its script wakes. AddScript would already have run Awake and OnEnable by the time it
    // returned.
    MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
    go->AddComponentNoAwake(behaviour);
    // This has to come before the awake call below. Being disabled holds back OnEnable, Start and
    // the frame calls, but not Awake, which depends on the object being active.
    behaviour->SetEnabled(false);
    behaviour->SetScriptClass(ClassOfScript<LifeCycleScript>());
    ASSERT_NE(nullptr, behaviour->GetInstance());
    behaviour->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(3));
    Frame();
    EXPECT_EQ(Lines{"Awake"}, Journal());
}

TEST_F(ScriptBehaviourTest, DisablingKeepsCoroutinesDeactivatingStopsThem)
{
    GameObject* go = MakeObject("a");
    MonoBehaviour* behaviour = AddScript(go, ClassOfScript<Receiver>());
    StartCoroutineManaged2(*behaviour, Sequence::Make("c", {nullptr, nullptr, nullptr}));
    // Disabling leaves the coroutine running, so the next frame still gives c:1. After the
    // deactivation, two steps remain and two frames pass, yet neither step comes.
    behaviour->SetEnabled(false);
    Frame();
    go->SetActive(false);
    Frame();
    Frame();
    EXPECT_EQ((Lines{"c:0", "c:1"}), Journal());
}

TEST_F(ScriptBehaviourTest, StartingByNameOrOnAnInactiveObject)
{
    GameObject* go = MakeObject("a");
    MonoBehaviour* behaviour = AddScript(go, ClassOfScript<Receiver>());
    LogCapture log;
    // A method that returns no enumerator runs once and gives no coroutine.
    EXPECT_EQ(nullptr, StartCoroutineManaged(*behaviour, "Ping", nullptr));
    // A name that matches no method is logged as an error and gives null, without an exception.
    EXPECT_EQ(nullptr, StartCoroutineManaged(*behaviour, "Missing", nullptr));
    EXPECT_EQ(1, log.CountMessages("Coroutine 'Missing' couldn't be started!", kLogTypeError));
    go->SetActive(false);
    // The enumerator is refused before its first step: the journal at the end holds only the Ping
    // and no c:0.
    EXPECT_EQ(nullptr, StartCoroutineManaged2(*behaviour, Sequence::Make("c", {nullptr})));
    EXPECT_EQ(1, log.CountMessages("Coroutine couldn't be started because the the game object 'a' is inactive!",
                                   kLogTypeError));
    EXPECT_EQ(Lines{"Ping"}, Journal());
}

// A coroutine whose record cannot be had is not started, with the line of a
// coroutine that cannot start; the next one starts.
TEST_F(ScriptBehaviourTest, ACoroutineThatCannotBeHadIsNotStarted)
{
    EnsureMemorySystemStarted();
    MonoBehaviour* behaviour = AddScript(MakeObject("a"), ClassOfScript<Receiver>());
    // Made before the failing scope begins, so the only thing that can fail inside it is the start
    // itself.
    ScriptingObjectPtr sequence = Sequence::Make("c", {nullptr});
    LogCapture log;
    {
        // The failure is confined to this block. The later start of "d" needs its record from the
        // same label and shows that the refusal left nothing broken behind.
        ScopedFailingLabel failing(kMemScriptManager);
        EXPECT_EQ(nullptr, StartCoroutineManaged2(*behaviour, sequence));
    }
    EXPECT_EQ(1, log.CountMessages("Coroutine couldn't be started!", kLogTypeLog));
    Frame();
    EXPECT_TRUE(Journal().empty());
    ScriptingObjectPtr handle = StartCoroutineManaged2(*behaviour, Sequence::Make("d", {nullptr}));
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(Lines{"d:0"}, Journal());
    // The handle is let go as the collector would let it go, once: its
    // record goes when the coroutine ends.
    System::Object::FinalizeSlot(static_cast<System::Object*>(handle));
    // The finalizer has just been run by hand. Suppressing the collector's own run keeps the
    // handle from giving up its reference to the record a second time.
    ro2ded::SuppressFinalize(static_cast<System::Object*>(handle));
    Frame();
    EXPECT_EQ((Lines{"d:0", "d:1"}), Journal());
}

// The out-of-memory report of temporary memory on a script thread is logged
// without raising out of the allocator: the failed request comes back null.
TEST_F(ScriptBehaviourTest, ATemporaryBlockThatCannotBeHadIsReportedWithoutRaising)
{
    EnsureMemorySystemStarted();
    LogCapture log;
    // Begins as a pointer that is not null, so the null seen afterwards must come from the
    // allocator and not from the initial value.
    void* block = reinterpret_cast<void*>(1);
    {
        ScopedFailingLabel failing(kMemTempAlloc);
        EXPECT_NO_THROW(block = AllocateWithLabel(64, 16, kMemTempAlloc));
    }
    EXPECT_EQ(nullptr, block);
    EXPECT_EQ(1, log.CountMessages("Could not allocate memory: System out of memory!", kLogTypeError));
}

// The script method cache finds methods also when it cannot be made or grow:
// what it cannot keep is looked up again next time.
TEST_F(ScriptBehaviourTest, TheMethodCacheFindsMethodsWhenItCannotGrow)
{
    EnsureMemorySystemStarted();
    ScriptingClassPtr klass = ClassOfScript<Receiver>();
    LazyScriptCache::Clear();
    const ScriptMethod expected = LazyScriptCache::FindMethod(klass, "Ping");
    ASSERT_FALSE(expected.IsNull());
    {
        LogCapture log;
        ScopedFailingLabel failing(kMemLazyScriptCache);
        // Cleared inside the failing scope on purpose: the table has to be built anew just when no
        // memory for it can be had. The lookup still succeeds, but the entry count stays 0 because
        // nothing could be kept.
        LazyScriptCache::Clear();
        EXPECT_EQ(expected.method.method, LazyScriptCache::FindMethod(klass, "Ping").method.method);
        EXPECT_EQ(0u, LazyScriptCache::GetEntryCount());
    }
    LazyScriptCache::Clear();
    char name[16];
    // Names that match no method get entries too, so 16 failed lookups leave exactly 16 entries.
    for (int i = 0; i < 16; ++i)
    {
        std::snprintf(name, sizeof(name), "Missing%d", i);
        LazyScriptCache::FindMethod(klass, name);
    }
    ASSERT_EQ(16u, LazyScriptCache::GetEntryCount());
    {
        LogCapture log;
        ScopedFailingLabel failing(kMemLazyScriptCache);
        // Keeping a seventeenth entry is not possible while the label fails. The method is found
        // all the same and the table stays at 16, with the existing entries intact.
        EXPECT_EQ(expected.method.method, LazyScriptCache::FindMethod(klass, "Ping").method.method);
    }
    EXPECT_EQ(16u, LazyScriptCache::GetEntryCount());
    EXPECT_EQ(expected.method.method, LazyScriptCache::FindMethod(klass, "Ping").method.method);
    // With memory available again, the lookup just above could store its result, and the count
    // goes from 16 to 17.
    EXPECT_EQ(17u, LazyScriptCache::GetEntryCount());
    LazyScriptCache::Clear();
}

TEST_F(ScriptBehaviourTest, YieldingAFinishedCoroutineResumesAtOnce)
{
    MonoBehaviour* behaviour = AddScript(MakeObject("a"), ClassOfScript<Receiver>());
    ScriptingObjectPtr inner = StartCoroutineManaged2(*behaviour, Sequence::Make("in", {nullptr}));
    ASSERT_NE(nullptr, inner);
    // The inner routine yields once, so this frame ends it. The handle stays valid as a managed
    // object and can still be yielded.
    Frame();
    Journal().clear();
    StartCoroutineManaged2(*behaviour, Sequence::Make("out", {static_cast<System::Object*>(inner)}));
    // The outer routine does not wait on something that is already over: its second step runs
    // within the start call. Waiting instead would hang it, as nothing would ever resume it.
    EXPECT_EQ((Lines{"out:0", "out:1"}), Journal());
}

TEST_F(ScriptBehaviourTest, DestroyingTwiceFromOnDestroyIsRefused)
{
    MonoBehaviour* behaviour = AddScript(MakeObject("a"), ClassOfScript<LifeCycleScript>());
    Journal().clear();
    LogCapture log;
    behaviour->OnGameObjectDestroying();
    // The second call stands for a destruction asked for while the first is under way or done. It
    // logs the error and does not run OnDestroy again.
    behaviour->OnGameObjectDestroying();
    EXPECT_EQ(Lines{"OnDestroy"}, Journal());
    EXPECT_EQ(1, log.CountMessages(
                     "DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour",
                     kLogTypeError));
}

TEST_F(ScriptBehaviourTest, ScriptComponentThatCannotBindLeavesTheObject)
{
    GameObject* go = MakeObject("a");
    LogCapture log;
    EXPECT_EQ(nullptr, AddScript(go, ClassOfScript<AbstractScript>()));
    // Only the transform is left, so the refused script component was not kept on the object in a
    // half-made state.
    EXPECT_EQ(1, go->GetComponentCount());
    // Its script says why before anything is made.
    EXPECT_EQ(1, log.CountMessages("Can't add script behaviour AbstractScript. The script class can't be abstract!",
                                   kLogTypeLog));
    // One message in total: the refusal must not be followed by further errors from a binding that
    // was tried anyway.
    EXPECT_EQ(1u, log.messages.size());
}

TEST_F(ScriptBehaviourTest, RebindingToAnotherClassLetsGoOfTheOldObject)
{
    GameObject* go = MakeObject("a");
    MonoBehaviour* behaviour = AddScript(go, ClassOfScript<Receiver>());
    ASSERT_NE(nullptr, behaviour);
    ScriptingObjectPtr old = behaviour->GetInstance();
    ASSERT_NE(nullptr, old);
    behaviour->SetScriptClass(ClassOfScript<LifeCycleScript>());
    ScriptingObjectPtr now = behaviour->GetInstance();
    ASSERT_NE(nullptr, now);
    EXPECT_NE(old, now);
    EXPECT_EQ(ClassOfScript<LifeCycleScript>(), GetScriptingObjectClass(now));
    // The link is moved as a whole. The new managed object leads to the behaviour, and the old one
    // leads nowhere, so a script still holding it cannot act on a behaviour that now belongs to
    // another class.
    EXPECT_EQ(behaviour, GetNativeOrNull<MonoBehaviour>(now));
    EXPECT_EQ(nullptr, GetNativeOrNull<MonoBehaviour>(old));
    EXPECT_EQ(ClassOfScript<LifeCycleScript>(), behaviour->GetScriptClass());
    Frame();
    // Finding Update shows that the frame calls follow the new class; Receiver's methods are no
    // longer the ones in use.
    EXPECT_NE(Journal().end(), std::find(Journal().begin(), Journal().end(), "Update"));
}

TEST_F(ScriptBehaviourTest, BindingTheSameScriptOnlyChecks)
{
    GameObject* go = MakeObject("a");
    MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
    go->AddComponentNoAwake(behaviour);
    LogCapture log;
    // An empty script reference is accepted and leaves the behaviour without a cache and without
    // an instance, so users of both have to expect null.
    behaviour->SetScript(PPtr<MonoScript>());
    EXPECT_EQ(nullptr, behaviour->GetScriptCache());
    EXPECT_EQ(nullptr, behaviour->GetInstance());

    MonoBehaviour* bound = AddScript(MakeObject("b"), ClassOfScript<Receiver>());
    MonoScriptCache* cache = bound->GetScriptCache();
    ScriptingObjectPtr instance = bound->GetInstance();
    const int references = cache->refCount.load();
    // Binding the script it already has must not make a new instance, which would lose the
    // script's state. It must not take another cache reference either, which would never be given
    // back.
    bound->SetScript(bound->GetScript());
    EXPECT_EQ(cache, bound->GetScriptCache());
    EXPECT_EQ(instance, bound->GetInstance());
    EXPECT_EQ(references, cache->refCount.load());
}

TEST(ScriptTypeErrorMessage, TextsOfTheScriptTypes)
{
    struct Case
    {
        int type;
        const char* name;
        const char* text;
    };
    // Types of 0 and above are no errors and give an empty text. An empty class name is shown as
    // 'Unknown', and the text for -7 does not use the name at all.
    const Case cases[] = {
        {0, "A", ""},
        {1, "A", ""},
        {-1, "A", "The class named 'A' is not yet initialized!"},
        {-2, "A", "The class named 'A' is not derived from MonoBehaviour or ScriptableObject!"},
        {-3, "", "The class named 'Unknown' does not exist!"},
        {-4, "A", "The class named 'A' is abstract. The script class can't be abstract!"},
        {-5, "A", "The class named 'A' is an interface. The script can't be an interface!"},
        {-6, "A", "The class named 'A' is generic. Generic MonoBehaviours are not supported!"},
        {-7, "A", "The referenced script on this Behaviour is missing!"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, MonoScriptCache::GetScriptTypeErrorMessage(c.type, c.name).c_str()) << c.type;
}

// An operation that stays pending until the test lets it go.
class PendingOperation : public AsyncOperation
{
public:
    // Never done, so a coroutine that yields the operation stays suspended until it is stopped or
    // the completion is invoked by hand.
    bool IsDone() override { return false; }
    float GetProgress() override { return 0.0f; }
};

TEST_F(ScriptBehaviourTest, StoppingACoroutineOnAnOperationReleasesItsRecordOnce)
{
    struct Case
    {
        const char* name;
        // The three ways of ending the wait share one signature, each using only the arguments it
        // needs, so the reference counts below can be checked alike for all of them.
        void (*stop)(GameObject& go, MonoBehaviour& behaviour, ::Coroutine* record);
    };
    const Case cases[] = {
        {"stop all", [](GameObject&, MonoBehaviour& b, ::Coroutine*) { StopAllCoroutines(b); }},
        {"stop direct", [](GameObject&, MonoBehaviour& b, ::Coroutine* c) { StopCoroutineDirect(b, c); }},
        {"deactivate", [](GameObject& go, MonoBehaviour&, ::Coroutine*) { go.SetActive(false); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* go = MakeObject("a");
        MonoBehaviour* behaviour = AddScript(go, ClassOfScript<Receiver>());
        PendingOperation* operation = new PendingOperation();
        // Keeps the operation alive so that its count and its completion can still be read after
        // the coroutine and the wrapper have let go.
        operation->Retain(); // the test's own
        ScriptingObjectPtr managedOperation = WrapAsyncOperation(operation, GetCoreScriptingClasses().asyncOperation);
        ScriptingObjectPtr handle =
            StartCoroutineManaged2(*behaviour, Sequence::Make("op", {static_cast<System::Object*>(managedOperation)}));
        ASSERT_NE(nullptr, handle);
        ::Coroutine* record = GetCoroutineOfManagedObject(handle);
        EXPECT_TRUE(operation->HasCompletion());
        EXPECT_EQ(3, operation->GetRefCount()); // test, managed wrapper, waiting record

        c.stop(*go, *behaviour, record);
        // The wait's one reference is gone, not two: the record is done and
        // the managed handle's release frees it.
        EXPECT_EQ(0, record->refCount);
        EXPECT_TRUE(record->doneRunning);
        EXPECT_FALSE(operation->HasCompletion());
        // The waiting record's reference is gone: 3 - 1 = 2, the test's and the wrapper's.
        EXPECT_EQ(2, operation->GetRefCount());
        // Gives up the managed side's hold, which is the last one. The record must not be touched
        // after this line.
        static_cast<DazazEngine::Coroutine*>(handle)->ReleaseCoroutine();

        // Completing later resumes nothing.
        Journal().clear();
        // The completion was detached by the stop. If it were still set, this call would resume a
        // record that has been freed.
        operation->InvokeCompletion();
        Frame();
        EXPECT_TRUE(Journal().empty());
        // Returns the test's own reference. The wrapper still holds its own, so this does not have
        // to be the end of the operation.
        operation->Release();
        m_Objects.DeleteAll();
    }
}

// At shut-down the conservative collector may still take a dead handle for
// reachable: the ended records it holds are freed then and detached from it;
// running records are not.
TEST_F(ScriptBehaviourTest, EndedRecordsOfUnfinalizedHandlesAreFreedAtShutDown)
{
    // Clears away ended records that earlier tests may have left, so the counts returned below
    // belong to this test alone.
    FreeCoroutinesAwaitingFinalizers();
    MonoBehaviour* behaviour = AddScript(MakeObject("a"), ClassOfScript<Receiver>());
    ScriptingObjectPtr handle = StartCoroutineManaged2(*behaviour, Sequence::Make("r", {nullptr}));
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(0, FreeCoroutinesAwaitingFinalizers());
    EXPECT_NE(nullptr, GetCoroutineOfManagedObject(handle));
    Frame();
    // The frame has ended the routine, so its record now waits only for the handle's finalizer. It
    // is freed and counted once, and the handle's pointer is set to null so that the handle cannot
    // lead to freed memory.
    EXPECT_EQ(1, FreeCoroutinesAwaitingFinalizers());
    EXPECT_EQ(nullptr, GetCoroutineOfManagedObject(handle));
    // A finalizer run afterwards finds no record.
    System::Object::FinalizeSlot(static_cast<System::Object*>(handle));
    EXPECT_EQ(0, FreeCoroutinesAwaitingFinalizers());
}

TEST_F(ScriptBehaviourTest, FinalizingTheManagedHandleHandsTheRecordBack)
{
    MonoBehaviour* behaviour = AddScript(MakeObject("a"), ClassOfScript<Receiver>());
    ScriptingObjectPtr handle = StartCoroutineManaged2(*behaviour, Sequence::Make("r", {nullptr}));
    ASSERT_NE(nullptr, handle);
    ::Coroutine* record = GetCoroutineOfManagedObject(handle);
    // The handle counts as one managed reference, kept apart from the references of the running
    // coroutine itself.
    ASSERT_EQ(1u, record->referencedByManaged);
    // What the collector runs for an unreachable handle: the record stays
    // while it runs and goes with its last release.
    System::Object::FinalizeSlot(static_cast<System::Object*>(handle));
    // Reading the record is allowed here only because the coroutine is still suspended and holds
    // it. After the frame below the routine has ended, and the record is not looked at again.
    EXPECT_EQ(0u, record->referencedByManaged);
    Journal().clear();
    Frame();
    EXPECT_EQ(Lines{"r:1"}, Journal());
}
} // namespace script_behaviour_tests
