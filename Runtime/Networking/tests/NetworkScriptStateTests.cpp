// A network view that observes a script: the script's
// "OnSerializeNetworkView" runs when the owner packs the state and when a
// peer applies it, with a stream that names the packer only during the call.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/scripting/MonoManager.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/BitStream.h"
#include "managed/engine/Component.h"
#include "managed/engine/NetworkView.h"
#include "managed/engine/ValueTypes.h"
#include "platform/net/Peer.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/SettableTimeManager.h"

namespace network_script_state_tests
{
// One name ties three steps together: the script classes are defined under it, SetUpTestSuite
// registers the definitions for it, and SetUp lists it among the assemblies to load. The three
// have to agree for the script types to be found.
constexpr const char* kAssembly = "NetworkingTests.dll";

// Keeps what each call was given.
struct SerializingScript : DazazEngine::MonoBehaviour
{
    // The stream pointer is kept for a look after the call, and packerNamed is what the stream's
    // inner pointer showed during it. Both are needed because that inner pointer is null again by
    // the time a test reads the list.
    struct Call
    {
        DazazEngine::BitStream* stream;
        bool packerNamed;
        DazazEngine::NetworkMessageInfo info;
    };
    // The list is static because the instances are made by the engine, one per view, and the tests
    // want the calls of both sides in a single sequence. It outlives a test, so SetUp empties it.
    static inline std::vector<Call> calls;

    void OnSerializeNetworkView(DazazEngine::BitStream* stream, DazazEngine::NetworkMessageInfo info)
    {
        // The inner pointer has to be sampled here, while the call is still running; the null test
        // on the stream comes first so that a missing stream is recorded as false and not
        // followed.
        calls.push_back({stream, stream != nullptr && stream->m_Ptr.m_value != nullptr, info});
    }

    static void DefineClass(ro2ded::ClassBuilder<SerializingScript>& c)
    {
        c.Name(kAssembly, "", "SerializingScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnSerializeNetworkView", &SerializingScript::OnSerializeNetworkView);
    }
};

// Keeps each "OnNetworkInstantiate" call: which instance, with what info.
struct InstantiatedScript : DazazEngine::MonoBehaviour
{
    struct Call
    {
        // The prefab carries an instance of this script too, so the pointer is what lets a test
        // tell the clone's call from one made on the prefab.
        InstantiatedScript* self;
        DazazEngine::NetworkMessageInfo info;
    };
    static inline std::vector<Call> calls;

    void OnNetworkInstantiate(DazazEngine::NetworkMessageInfo info) { calls.push_back({this, info}); }

    static void DefineClass(ro2ded::ClassBuilder<InstantiatedScript>& c)
    {
        c.Name(kAssembly, "", "InstantiatedScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnNetworkInstantiate", &InstantiatedScript::OnNetworkInstantiate);
    }
};

// One value of each form a script can give the stream. The owner writes its
// fields; the other side's fields take what arrived.
struct StateScript : DazazEngine::MonoBehaviour
{
    bool flag = false;
    uint8_t small = 0;
    int32_t count = 0;
    float speed = 0.0f;
    DazazEngine::Vector3 position{};
    DazazEngine::Quaternion rotation{};
    DazazEngine::NetworkPlayer player;
    DazazEngine::NetworkViewID target;
    int reads = 0;
    int writes = 0;

    void OnSerializeNetworkView(DazazEngine::BitStream* stream, DazazEngine::NetworkMessageInfo)
    {
        // The conditional yields the counter itself, not a copy, so the increment lands on reads
        // or writes. The owner's instance should end with reads at 0 and the other side's with
        // writes at 0, which shows that each side ran in one direction.
        ++(stream->get_isReading() ? reads : writes);
        EXPECT_NE(stream->get_isReading(), stream->get_isWriting());
        // One sequence of calls serves both directions: when writing, the field's value goes out,
        // and when reading, the field is overwritten. A field added here is therefore sent and
        // taken at the same position without separate code for the reader.
        stream->Serialize(flag);
        stream->Serialize(small);
        stream->Serialize(count);
        // With 0.0f as the second argument the tests expect the float, the vector and the rotation
        // back exactly, and compare them with EXPECT_EQ.
        stream->Serialize(speed, 0.0f);
        stream->Serialize(position, 0.0f);
        stream->Serialize(rotation, 0.0f);
        stream->Serialize(player);
        stream->Serialize(target);
    }

    static void DefineClass(ro2ded::ClassBuilder<StateScript>& c)
    {
        c.Name(kAssembly, "", "StateScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnSerializeNetworkView", &StateScript::OnSerializeNetworkView);
    }
};

// The one-parameter form; it keeps the stream it was given and, when told
// to, first uses the one kept from the call before.
struct KeepingScript : DazazEngine::MonoBehaviour
{
    int32_t value = 0;
    int calls = 0;
    bool useKept = false;
    DazazEngine::BitStream* kept = nullptr;

    void OnSerializeNetworkView(DazazEngine::BitStream* stream)
    {
        ++calls;
        // The earlier stream is put aside before kept is replaced; without this order the script
        // would use the running call's stream twice and never touch the old one. On the first call
        // previous is null and the old-stream step is passed over.
        DazazEngine::BitStream* previous = kept;
        kept = stream;
        if (useKept && previous != nullptr)
            previous->Serialize(value);
        // When the kept stream raises above, this line is not reached, so the running call writes
        // nothing. That is why a source value of 42 never arrives while useKept is set.
        stream->Serialize(value);
    }

    static void DefineClass(ro2ded::ClassBuilder<KeepingScript>& c)
    {
        c.Name(kAssembly, "", "KeepingScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnSerializeNetworkView", &KeepingScript::OnSerializeNetworkView);
    }
};

// RegisterAssembly receives this function as its callback. A script class added to these tests has
// to be named here as well, or the assembly will not define it.
void DefineTestAssembly()
{
    ro2ded::DefineClasses<SerializingScript, InstantiatedScript, StateScript, KeepingScript>();
}

class NetworkScriptStateTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("networking_tests"));
        // Both the plain fixture and the parameterized one run this function, since the second
        // inherits it. The static flag keeps the registration to once per process while
        // StartRuntime is called for each suite.
        static bool registered = false;
        if (!registered)
            ro2ded::RegisterAssembly(kAssembly, &DefineTestAssembly);
        registered = true;
    }
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
        m_Scripting = std::make_unique<MonoManager>();
        SetScriptingManager(m_Scripting.get());
        dynamic_array<core::string> names(kMemScriptManager);
        names.push_back(core::string("DazazEngine.dll"));
        names.push_back(core::string(kAssembly));
        m_Scripting->SetAssemblyNames(names);
        {
            LogCapture quiet;
            m_Scripting->AwakeAfterLoad();
        }
        m_Scripting->RebuildNativeTypeTables();
        time = std::make_unique<SettableTimeManager>();
        // The two call lists are static and still hold what the test before recorded; a test that
        // reads calls[0] depends on starting from empty lists.
        SerializingScript::calls.clear();
        InstantiatedScript::calls.clear();
    }
    void TearDown() override
    {
        // The order here is the reverse of use: no manager is current while objects are deleted,
        // views go while the managers they joined still exist, and the scripting manager is taken
        // out of its slot before it is destroyed. The object world that holds them all stops last.
        SetManagerPtrInContext(kNetworkManager, nullptr);
        objects.DeleteAll();
        for (NetworkManager* manager : managers)
            Object::Delete(manager);
        managers.clear();
        time.reset();
        SetScriptingManager(nullptr);
        m_Scripting.reset();
        StopObjectWorld();
    }

    NetworkManager* NewManager()
    {
        NetworkManager* manager = CreateObject<NetworkManager>();
        manager->Reset();
        // The list decides two things: Pump updates managers in this order, so the one made first
        // acts first in a frame, and TearDown deletes what is listed.
        managers.push_back(manager);
        return manager;
    }
    void Pump(int frames = 4)
    {
        // Within one frame the managers take turns in creation order. What the server sends in its
        // turn can be taken by the client in the same frame, while the client's answer waits for
        // the server's next turn; the default of four frames leaves room for a join.
        for (int i = 0; i < frames; ++i)
            for (NetworkManager* manager : managers)
            {
                SetManagerPtrInContext(kNetworkManager, manager);
                manager->NetworkUpdate();
            }
        SetManagerPtrInContext(kNetworkManager, nullptr);
    }
    // A view observing a script of its game object.
    template <class Script = SerializingScript>
    NetworkView* ScriptView(NetworkManager* manager, const char* name, const NetworkViewID& id,
                            int mode = NetworkView::kUnreliable)
    {
        // Several managers share one process, so the slot says which of them the new view belongs
        // to. It has to be set before the object is activated and is cleared again at the end, so
        // that later code does not join this manager by accident.
        SetManagerPtrInContext(kNetworkManager, manager);
        GameObject* go = objects.Make(name, false);
        NetworkView* view = CreateObject<NetworkView>();
        go->AddComponentInternal(view);
        ScriptingObjectPtr wrapper =
            AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<Script>()));
        // Adding a script component gives back its managed wrapper, but SetObserved on the native
        // view wants the native behaviour behind it. The expectation catches a script type that
        // was not found before the view is used.
        MonoBehaviour* behaviour = GetNativeOrNull<MonoBehaviour>(wrapper);
        EXPECT_NE(nullptr, behaviour);
        view->SetObserved(behaviour);
        view->SetStateSynchronization(mode);
        go->Activate();
        view->SetViewID(id);
        SetManagerPtrInContext(kNetworkManager, nullptr);
        return view;
    }

    // The same, set up the way a script does: through the view's managed
    // members.
    template <class Script>
    NetworkView* ScriptViewThroughMembers(NetworkManager* manager, const char* name, const NetworkViewID& id,
                                          DazazEngine::NetworkStateSynchronization mode)
    {
        SetManagerPtrInContext(kNetworkManager, manager);
        GameObject* go = objects.Make(name, false);
        NetworkView* view = CreateObject<NetworkView>();
        go->AddComponentInternal(view);
        ScriptingObjectPtr script = AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<Script>()));
        // Unlike in ScriptView, the object is activated first and the observed script, the mode
        // and the id are set afterwards on a live view, as running script code would do it.
        go->Activate();
        auto* managed = static_cast<DazazEngine::NetworkView*>(static_cast<void*>(GetScriptingWrapper(view)));
        managed->set_observed(static_cast<DazazEngine::Component*>(static_cast<void*>(script)));
        managed->set_stateSynchronization(mode);
        // The three native parts go into the managed id in the order prefix, number, type. For
        // Allocated(11) the number ends up in the second field, which is the b that the test later
        // compares with 11.
        DazazEngine::NetworkViewID managedID{int32_t(id.m_LevelPrefix), int32_t(id.m_ID), id.m_Type};
        managed->set_viewID(managedID);
        SetManagerPtrInContext(kNetworkManager, nullptr);
        return view;
    }
    template <class Script> static Script& ScriptOf(NetworkView* view)
    {
        // The cast is unchecked: Script has to be the class the view was built with. The result
        // refers to the live instance, so a reference taken once shows values that later frames
        // apply.
        MonoBehaviour* behaviour = view->GetGameObject().QueryComponent<MonoBehaviour>();
        return *static_cast<Script*>(static_cast<void*>(behaviour->GetInstance()));
    }
    // A server and one client joined to it, with the server's id batch.
    void Connect(NetworkManager*& server, NetworkManager*& client)
    {
        // Results go out through references because ASSERT macros need a function returning void.
        // A failed assertion leaves this helper only, and the calling test goes on.
        server = NewManager();
        ASSERT_TRUE(server->GetPeer()->Startup(4, 0));
        server->SetPeerType(NetworkManager::kServer);
        server->SetPlayerIndex(0);
        server->SetSendGroupMask(0xFFFFFFFFu);
        // Taking the first batch before the client joins makes low ids, such as the 10 and 11 used
        // below, the server's own. Without this the joining client would be given that batch and
        // would count as their owner.
        server->GetViewIdAllocator().AllocateBatch(0);
        client = NewManager();
        ASSERT_TRUE(client->GetPeer()->Startup(1, 0));
        ASSERT_EQ(0, client->Connect("127.0.0.1", server->GetPeer()->GetInternalId().port, ""));
        Pump();
        ASSERT_EQ(1, client->GetPlayerIndex());
    }

    std::unique_ptr<MonoManager> m_Scripting;
    std::unique_ptr<SettableTimeManager> time;
    GameObjectFactory objects;
    std::vector<NetworkManager*> managers;
};

TEST_F(NetworkScriptStateTest, TheObservedScriptPacksAndAppliesTheStateWithTheMessageInfo)
{
    NetworkManager* server = NewManager();
    ASSERT_TRUE(server->GetPeer()->Startup(4, 0));
    server->SetPeerType(NetworkManager::kServer);
    server->SetPlayerIndex(0);
    server->SetSendGroupMask(0xFFFFFFFFu);
    server->GetViewIdAllocator().AllocateBatch(0);
    NetworkManager* client = NewManager();
    ASSERT_TRUE(client->GetPeer()->Startup(1, 0));
    ASSERT_EQ(0, client->Connect("127.0.0.1", server->GetPeer()->GetInternalId().port, ""));
    Pump();
    ASSERT_EQ(1, client->GetPlayerIndex());

    ScriptView(server, "source", NetworkViewID::Allocated(10));
    // The equal id on both sides is what links the two views. The object names differ and play no
    // part in it.
    ScriptView(client, "copy", NetworkViewID::Allocated(10));
    time->Frame(0.1);
    LogCapture log;
    Pump(1);
    Pump(1);
    EXPECT_EQ(0, log.CountMessages("is not supported", kLogTypeError)) << log.ConsoleText();
    // Packed by the server (no sender, no time), applied by the client (the
    // server's player index and the send time).
    ASSERT_GE(SerializingScript::calls.size(), 2u);
    // The server was created first and so updates first, which makes entry 0 its packing call and
    // entry 1 the client's applying call. Creating the client first would change this order.
    const SerializingScript::Call& packed = SerializingScript::calls[0];
    EXPECT_TRUE(packed.packerNamed);
    EXPECT_EQ(-1.0, packed.info.m_TimeStamp);
    EXPECT_EQ(-1, packed.info.m_Sender.index);
    EXPECT_EQ(10, packed.info.m_ViewID.b);
    const SerializingScript::Call& applied = SerializingScript::calls[1];
    EXPECT_TRUE(applied.packerNamed);
    EXPECT_GE(applied.info.m_TimeStamp, 0.0);
    EXPECT_EQ(0, applied.info.m_Sender.index);
    EXPECT_EQ(10, applied.info.m_ViewID.b);
    // After the call the stream names nothing.
    for (const SerializingScript::Call& call : SerializingScript::calls)
        EXPECT_EQ(nullptr, call.stream->m_Ptr.m_value);
}

// What the owner's script writes through its stream reaches the other
// side's script, every form, in both sending modes.
class NetworkScriptStateModeTest : public NetworkScriptStateTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(NetworkScriptStateModeTest, TheOwnersScriptStateReachesThePeersScriptThroughTheStream)
{
    const int mode = GetParam();
    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    Connect(server, client);
    const NetworkViewID id = NetworkViewID::Allocated(10);
    NetworkView* source = ScriptView<StateScript>(server, "source", id, mode);
    NetworkView* copy = ScriptView<StateScript>(client, "copy", id, mode);
    StateScript& owner = ScriptOf<StateScript>(source);
    owner.flag = true;
    // The values are chosen to show a wrong width or sign: 200 does not fit a signed byte and
    // -123456 does not fit 16 bits. The rotation below has unit length, since 0.36 + 0.64 = 1.
    owner.small = 200;
    owner.count = -123456;
    owner.speed = 2.5f;
    owner.position = {1.0f, -2.0f, 3.5f};
    owner.rotation = {0.0f, 0.6f, 0.0f, 0.8f};
    owner.player.index = 7;
    owner.target = {0, 99, 1};
    time->Frame(0.1);
    LogCapture log;
    Pump(2);
    // An exception inside a script callback is logged by the engine and does not reach the test,
    // so the log is where a failing Serialize would show.
    EXPECT_EQ(0, log.CountMessages("Exception", kLogTypeException)) << log.ConsoleText();

    const StateScript& got = ScriptOf<StateScript>(copy);
    EXPECT_GT(got.reads, 0);
    EXPECT_EQ(0, got.writes);
    EXPECT_GT(owner.writes, 0);
    EXPECT_EQ(0, owner.reads);
    EXPECT_TRUE(got.flag);
    EXPECT_EQ(200, got.small);
    EXPECT_EQ(-123456, got.count);
    EXPECT_EQ(2.5f, got.speed);
    EXPECT_EQ(1.0f, got.position.x);
    EXPECT_EQ(-2.0f, got.position.y);
    EXPECT_EQ(3.5f, got.position.z);
    EXPECT_EQ(0.6f, got.rotation.y);
    EXPECT_EQ(0.8f, got.rotation.w);
    EXPECT_EQ(7, got.player.index);
    EXPECT_EQ(99, got.target.b);
    EXPECT_EQ(1, got.target.c);

    // A later change goes out as an update.
    owner.count = 5;
    time->Frame(0.2);
    Pump(2);
    // got is a reference into the client's script, so it shows the new count without another
    // lookup. The player index is read again to show that a value which did not change survives
    // the update.
    EXPECT_EQ(5, got.count);
    EXPECT_EQ(7, got.player.index);
}
INSTANTIATE_TEST_SUITE_P(BothSendingModes, NetworkScriptStateModeTest,
                         ::testing::Values(int(NetworkView::kUnreliable), int(NetworkView::kReliableDeltaCompressed)));

// A stream kept past its call raises a managed exception when used, which
// the engine logs; the call itself still reaches its script, and the stream
// of the running call still carries the state.
TEST_F(NetworkScriptStateTest, AStreamKeptPastItsCallRaisesAndTheExceptionIsLogged)
{
    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    Connect(server, client);
    const NetworkViewID id = NetworkViewID::Allocated(10);
    NetworkView* source = ScriptView<KeepingScript>(server, "source", id);
    NetworkView* copy = ScriptView<KeepingScript>(client, "copy", id);
    ScriptOf<KeepingScript>(source).value = 41;
    time->Frame(0.1);
    Pump(2);
    EXPECT_EQ(41, ScriptOf<KeepingScript>(copy).value);

    // The client's script still holds the pointer from its last call. The stream object can be
    // looked at, but its inner pointer is null, and using it from here raises directly into the
    // test because no engine call stands between.
    DazazEngine::BitStream* kept = ScriptOf<KeepingScript>(copy).kept;
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(nullptr, kept->m_Ptr.m_value);
    int32_t value = 3;
    try
    {
        kept->Serialize(value);
        ADD_FAILURE() << "a kept stream wrote";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_NE(nullptr, std::strstr(e.what(), "InvalidOperationException")) << e.what();
        EXPECT_NE(nullptr, std::strstr(e.what(), "OnSerializeNetworkView")) << e.what();
    }
    // The exception comes before the argument is touched, so 3 is still there.
    EXPECT_EQ(3, value);

    ScriptOf<KeepingScript>(source).value = 42;
    ScriptOf<KeepingScript>(source).useKept = true;
    // The script counts a call before it uses the kept stream, so the counter rises even though
    // the call ends in an exception. This separates a script that failed from one that was not
    // called.
    const int callsBefore = ScriptOf<KeepingScript>(source).calls;
    LogCapture log;
    time->Frame(0.2);
    Pump(2);
    EXPECT_GT(ScriptOf<KeepingScript>(source).calls, callsBefore);
    EXPECT_TRUE(log.Contains("InvalidOperationException")) << log.ConsoleText();
    // The exception left the new call's state unsent.
    EXPECT_EQ(41, ScriptOf<KeepingScript>(copy).value);
}

// A script that sets its view up through the view's members (observed,
// mode, id) has its state sent; the members answer what was set, and a mode
// that is none of the three is refused with the old one kept.
TEST_F(NetworkScriptStateTest, AViewSetUpThroughItsScriptMembersSendsTheScriptsState)
{
    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    Connect(server, client);
    const NetworkViewID id = NetworkViewID::Allocated(11);
    const auto mode = DazazEngine::NetworkStateSynchronization::ReliableDeltaCompressed;
    NetworkView* source = ScriptViewThroughMembers<KeepingScript>(server, "source", id, mode);
    NetworkView* copy = ScriptViewThroughMembers<KeepingScript>(client, "copy", id, mode);
    EXPECT_EQ(NetworkView::kReliableDeltaCompressed, source->GetStateSynchronization());
    EXPECT_EQ(id, source->GetViewID());
    // The server made the id: the view is its own.
    EXPECT_EQ(server->GetPeer()->GetInternalId(), source->GetOwnerAddress());

    auto* managed = static_cast<DazazEngine::NetworkView*>(static_cast<void*>(GetScriptingWrapper(source)));
    EXPECT_EQ(static_cast<void*>(source->GetGameObject().QueryComponent<MonoBehaviour>()->GetInstance()),
              static_cast<void*>(managed->get_observed()));
    EXPECT_EQ(mode, managed->get_stateSynchronization());
    EXPECT_EQ(11, managed->get_viewID().b);
    {
        LogCapture log;
        // The cast makes a value that is none of the enumerators. The setter has to log and leave
        // the mode alone, which the check after this block reads back through the getter.
        managed->set_stateSynchronization(DazazEngine::NetworkStateSynchronization(7));
        EXPECT_TRUE(log.Contains("NetworkView.stateSynchronization: 7 is not")) << log.ConsoleText();
    }
    EXPECT_EQ(mode, managed->get_stateSynchronization());

    ScriptOf<KeepingScript>(source).value = 64;
    time->Frame(0.1);
    Pump(2);
    EXPECT_EQ(64, ScriptOf<KeepingScript>(copy).value);

    // Clearing the managed property has to clear the native field as well, so both the getter and
    // GetObserved are asked.
    managed->set_observed(nullptr);
    EXPECT_EQ(nullptr, managed->get_observed());
    EXPECT_EQ(nullptr, source->GetObserved());
}

// A client's instantiation reaches the server, which clones the prefab and
// calls the clone's "OnNetworkInstantiate" with the sender's player index,
// the send time in seconds and an empty view ID.
TEST_F(NetworkScriptStateTest, TheClonesScriptHearsOnNetworkInstantiateWithTheSendersInfo)
{
    NetworkManager* server = NewManager();
    ASSERT_TRUE(server->GetPeer()->Startup(4, 0));
    server->SetPeerType(NetworkManager::kServer);
    server->SetPlayerIndex(0);
    // No batch is taken for the server in this test, so the client's batches start at the first
    // one and id 12 is the client's to give out.
    server->SetSendGroupMask(0xFFFFFFFFu);
    NetworkManager* client = NewManager();
    ASSERT_TRUE(client->GetPeer()->Startup(1, 0));
    ASSERT_EQ(0, client->Connect("127.0.0.1", server->GetPeer()->GetInternalId().port, ""));
    Pump();
    ASSERT_EQ(1, client->GetPlayerIndex());

    GameObject* prefab = objects.Make("Probe", false);
    NetworkView* view = CreateObject<NetworkView>();
    prefab->AddComponentInternal(view);
    view->SetObserved(prefab->QueryComponent<Transform>());
    ASSERT_NE(nullptr,
              AddComponentByScriptingType(*prefab, GetScriptingTypeObject(ro2ded::ClassOf<InstantiatedScript>())));
    prefab->Activate();
    constexpr GUID kProbe = GUID(5, 5, 5, 5);
    // Only the server needs the table entry, since it is the side that clones here. AwakeAfterLoad
    // follows the change to the table.
    server->GetAssetToPrefab()[kProbe] = PPtr<GameObject>(prefab);
    server->AwakeAfterLoad(kDefaultAwakeFromLoad);

    NetworkInstantiatePayload payload;
    payload.prefab = kProbe;
    payload.viewIDs = {NetworkViewID::Allocated(12)};
    net::BitStream stream;
    payload.Write(stream);
    time->Frame(2.5);
    ASSERT_TRUE(client->GetPeer()->Rpc(kRPCNetworkInstantiate, &stream, net::kHighPriority, net::kReliableOrdered, 0,
                                       server->GetPeer()->GetInternalId(), false, true));
    Pump();

    // Exactly one call is expected: the prefab carries the same script and is active, but must not
    // be told of the instantiation.
    ASSERT_EQ(1u, InstantiatedScript::calls.size());
    const InstantiatedScript::Call& call = InstantiatedScript::calls[0];
    SetManagerPtrInContext(kNetworkManager, server);
    NetworkView* clone = server->FindView(NetworkViewID::Allocated(12));
    SetManagerPtrInContext(kNetworkManager, nullptr);
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(prefab, &clone->GetGameObject());
    MonoBehaviour* cloneScript = clone->GetGameObject().QueryComponent<MonoBehaviour>();
    ASSERT_NE(nullptr, cloneScript);
    EXPECT_EQ(static_cast<void*>(cloneScript->GetInstance()), static_cast<void*>(call.self));
    EXPECT_EQ(1, call.info.m_Sender.index);
    // The sender's stamp: milliseconds on the networking kit's clock, which
    // may still read 0 in a fast run; an unstamped message would give -1.
    EXPECT_GE(call.info.m_TimeStamp, 0.0);
    EXPECT_EQ(0, call.info.m_ViewID.a);
    EXPECT_EQ(0, call.info.m_ViewID.b);
    EXPECT_EQ(0, call.info.m_ViewID.c);
}
} // namespace network_script_state_tests
