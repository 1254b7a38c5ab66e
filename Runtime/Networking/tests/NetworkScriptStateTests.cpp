// A network view that observes a script: the script's
// "OnSerializeNetworkView" runs when the owner packs the state and when a
// peer applies it, with a stream that names the packer only during the call.

#include <gtest/gtest.h>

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
#include "platform/net/Peer.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/SettableTimeManager.h"

namespace network_script_state_tests
{
constexpr const char* kAssembly = "NetworkingTests.dll";

// Keeps what each call was given.
struct SerializingScript : DazazEngine::MonoBehaviour
{
    struct Call
    {
        DazazEngine::BitStream* stream;
        bool packerNamed;
        DazazEngine::NetworkMessageInfo info;
    };
    static inline std::vector<Call> calls;

    void OnSerializeNetworkView(DazazEngine::BitStream* stream, DazazEngine::NetworkMessageInfo info)
    {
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

void DefineTestAssembly()
{
    ro2ded::DefineClasses<SerializingScript, InstantiatedScript>();
}

class NetworkScriptStateTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("networking_tests"));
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
        SerializingScript::calls.clear();
        InstantiatedScript::calls.clear();
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kNetworkManager, nullptr);
        objects.DeleteAll();
        for (NetworkManager* manager : managers)
            Object::Delete(manager);
        time.reset();
        SetScriptingManager(nullptr);
        m_Scripting.reset();
        StopObjectWorld();
    }

    NetworkManager* NewManager()
    {
        NetworkManager* manager = CreateObject<NetworkManager>();
        manager->Reset();
        managers.push_back(manager);
        return manager;
    }
    void Pump(int frames = 4)
    {
        for (int i = 0; i < frames; ++i)
            for (NetworkManager* manager : managers)
            {
                SetManagerPtrInContext(kNetworkManager, manager);
                manager->NetworkUpdate();
            }
        SetManagerPtrInContext(kNetworkManager, nullptr);
    }
    // A view observing a script of its game object.
    NetworkView* ScriptView(NetworkManager* manager, const char* name, const NetworkViewID& id)
    {
        SetManagerPtrInContext(kNetworkManager, manager);
        GameObject* go = objects.Make(name, false);
        NetworkView* view = CreateObject<NetworkView>();
        go->AddComponentInternal(view);
        ScriptingObjectPtr wrapper =
            AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<SerializingScript>()));
        MonoBehaviour* behaviour = GetNativeOrNull<MonoBehaviour>(wrapper);
        EXPECT_NE(nullptr, behaviour);
        view->SetObserved(behaviour);
        view->SetStateSynchronization(NetworkView::kUnreliable);
        go->Activate();
        view->SetViewID(id);
        SetManagerPtrInContext(kNetworkManager, nullptr);
        return view;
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
    ScriptView(client, "copy", NetworkViewID::Allocated(10));
    time->Frame(0.1);
    LogCapture log;
    Pump(1);
    Pump(1);
    EXPECT_EQ(0, log.CountMessages("is not supported", kLogTypeError)) << log.ConsoleText();
    // Packed by the server (no sender, no time), applied by the client (the
    // server's player index and the send time).
    ASSERT_GE(SerializingScript::calls.size(), 2u);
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

// A client's instantiation reaches the server, which clones the prefab and
// calls the clone's "OnNetworkInstantiate" with the sender's player index,
// the send time in seconds and an empty view ID.
TEST_F(NetworkScriptStateTest, TheClonesScriptHearsOnNetworkInstantiateWithTheSendersInfo)
{
    NetworkManager* server = NewManager();
    ASSERT_TRUE(server->GetPeer()->Startup(4, 0));
    server->SetPeerType(NetworkManager::kServer);
    server->SetPlayerIndex(0);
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
