/*
 * Sends and receives the state of one observed component for a network view. SendState sorts
 * players into those that still need the full initial state and those that get updates, PackState
 * writes the header and the values, and ExecuteStateUpdate reads them on the other side. Both
 * directions run through SerializeObserved, so one sequence of packer calls defines the wire
 * layout. In reliable delta mode the last packed and last unpacked bytes are kept as bases, and
 * they are replaced by swapping in the new output once it is complete. Scope and initial-state
 * flags are bit sets indexed by a player's scope index.
 */
#include "Runtime/Networking/NetworkView.h"

#include <cmath>
#include <cstdarg>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/StateDeltaPacker.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/IAnimationStateNetworkProvider.h"
#include "Runtime/core/modules/IPhysics.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/net/Peer.h"
#include "platform/ro2ded/RuntimeClass.h"

IMPLEMENT_REGISTER_CLASS(NetworkView, 148, 0);

namespace
{
// How far a value may move before the packer counts it as changed. The same constants are passed
// when writing and when reading, so the two directions make identical packer calls.
constexpr float kPositionTolerance = 0.00001f;
constexpr float kRotationTolerance = 0.0001f;
constexpr float kAnimationTolerance = 0.01f;
// Animation states packed from the stack; more take a temporary buffer.
constexpr int kStackAnimationStates = 32;

// The packer takes its value by reference for both directions: when writing it takes the floats
// from the array, when reading it fills them. The copy back at the end is what delivers a received
// value to the caller.
void SerializeVector(StateDeltaPacker& packer, float (&v)[3], float tolerance)
{
    Vector3f value(v[0], v[1], v[2]);
    packer.Serialize(value, tolerance);
    v[0] = value.x, v[1] = value.y, v[2] = value.z;
}

// The array order is x, y, z, w, so a refused rotation logged as component 3 means w.
void SerializeRotation(StateDeltaPacker& packer, float (&q)[4], float tolerance)
{
    Quaternionf value(q[0], q[1], q[2], q[3]);
    packer.Serialize(value, tolerance);
    q[0] = value.x, q[1] = value.y, q[2] = value.z, q[3] = value.w;
}
} // namespace

// A new view has no owner (the zero address) and an all-zero view ID, and it knows no manager
// until AddToManager or a caller supplies one.
NetworkView::NetworkView(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Group(0), m_StateSynchronization(kReliableDeltaCompressed),
      m_InitialStateReceived(false), m_LastPackState(kMemNetwork), m_LastUnpackState(kMemNetwork), m_Manager(nullptr)
{
    m_OwnerAddress = net::SystemAddress{0, 0};
}

NetworkView::~NetworkView()
{
    // The pointer must be valid or null here. A manager that goes away first has to call
    // ForgetManager, or this would call into freed memory.
    if (m_Manager != nullptr)
        m_Manager->RemoveView(*this, true);
}

template <class TransferFunction> void NetworkView::Transfer(TransferFunction& transfer)
{
    // Only the configuration is transferred. Owner, scope, sent flags and delta bases belong to a
    // running session and start out empty after loading.
    Super::Transfer(transfer);
    TRANSFER(m_StateSynchronization);
    TRANSFER(m_Observed);
    // The ID is stored as three flat fields under names of their own. These strings are the keys
    // in stored data, so they have to stay as they are even if the members are renamed.
    transfer.Transfer(m_ViewID.m_LevelPrefix, "m_ViewIDLevelPrefix");
    transfer.Transfer(m_ViewID.m_ID, "m_ViewIDNumber");
    transfer.Transfer(m_ViewID.m_Type, "m_ViewIDType");
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

void NetworkView::AddToManager()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // Adding the view again to the manager it already points to does nothing, so it is not listed
    // twice.
    if (manager == nullptr || manager == m_Manager)
        return;
    // The old manager must drop the view before the pointer is overwritten, because afterwards
    // nothing here could reach that manager to remove it.
    if (m_Manager != nullptr)
        m_Manager->RemoveView(*this, true);
    m_Manager = manager;
    manager->AddView(*this);
}

void NetworkView::RemoveFromManager()
{
    if (m_Manager != nullptr)
        m_Manager->RemoveView(*this, false);
}

Dazaz::Component* NetworkView::GetObserved() const
{
    return m_Observed;
}

void NetworkView::SetObserved(Dazaz::Component* observed)
{
    m_Observed = PPtr<Dazaz::Component>(observed);
}

void NetworkView::SetStateSynchronization(int mode)
{
    // The mode is stored before the view is taken out and listed again, so AddView already sees
    // the new mode. A view that is not listed just keeps the value.
    m_StateSynchronization = mode;
    if (m_Manager != nullptr && IsAddedToManager())
    {
        m_Manager->RemoveView(*this, false);
        m_Manager->AddView(*this);
    }
}

void NetworkView::SetViewID(const NetworkViewID& viewID)
{
    NetworkManager* manager = m_Manager != nullptr ? m_Manager : GetNetworkManagerPtr();
    // With no manager there is no allocator to ask for an owner, so only the ID is stored; owner
    // address and scope stay as they were.
    if (manager == nullptr)
    {
        m_ViewID = viewID;
        return;
    }
    manager->NetworkFull("Assigning a view ID: old view ID '%s', new view ID '%s'\n", m_ViewID.ToString().c_str(),
                         viewID.ToString().c_str());
    // The owner is a player index. If it is this peer's own index, the peer's own address is used.
    // A server can look up other players, and an unknown one gives a default address. A client
    // does not resolve other owners and stores the zero address.
    const int owner = manager->GetViewIdAllocator().FindOwner(viewID);
    if (owner == manager->GetPlayerIndex())
        m_OwnerAddress = manager->GetPeer()->GetInternalId();
    else if (manager->GetPeerType() == NetworkManager::kServer)
    {
        const PlayerEntry* player = manager->FindPlayerByIndex(owner);
        m_OwnerAddress = player != nullptr ? player->address : net::SystemAddress();
    }
    else
        m_OwnerAddress = net::SystemAddress{0, 0};
    // Gives the scope indices already in use a slot that is in scope, so players who joined before
    // the ID was assigned receive this view unless SetScope takes them out.
    ResizeScope(manager->GetUsedScopeIndices().size());
    m_ViewID = viewID;
}

void NetworkView::ResizeScope(size_t count)
{
    // Only grows: with 5 slots a count of 3 changes nothing, and a count of 8 adds slots 5 to 7 in
    // scope. Choices made earlier through SetScope survive.
    if (m_Scope.size() < count)
        m_Scope.resize(count, true);
}

void NetworkView::ResetNetworkState()
{
    // With both sets empty, IsInScope puts a player back in scope on first query and
    // HasInitialStateBeenSent answers false, so after a reconnect players start again with a full
    // initial state.
    m_Scope.clear();
    m_InitialStateSent.clear();
    m_OwnerAddress = net::SystemAddress{0, 0};
}

void NetworkView::LogWithContext(bool error, const char* format, ...)
{
    // Errors are dropped below debug level 0 and plain messages below level 1, so at level 0 only
    // errors appear. Without a manager there is no level to ask and the text is logged.
    if (m_Manager != nullptr && (error ? m_Manager->GetDebugLevel() < 0 : m_Manager->GetDebugLevel() < 1))
        return;
    va_list args;
    va_start(args, format);
    const core::string text = FormatStringVA(format, args);
    va_end(args);
    LogMessage(text.c_str(), 0, "", 0, error ? kLogModeError : kLogModeLog, GetInstanceID());
}

void NetworkView::SetScope(int scopeIndex, bool inScope)
{
    // A negative player index names no scope slot (it would index far past
    // the table); here and below it changes nothing.
    if (scopeIndex < 0)
        return;
    const size_t i = size_t(scopeIndex);
    if (i < m_Scope.size())
    {
        m_Scope[i] = inScope;
        LogWithContext(false, "Scope index %d is now %s scope for %s", scopeIndex, inScope ? "in" : "out of",
                       m_ViewID.ToString().c_str());
        return;
    }
    // Unlike ResizeScope, the slots passed over are created out of scope. With 2 slots, setting
    // index 5 creates 2 to 4 as out of scope and gives only slot 5 the requested value.
    m_Scope.resize(i + 1, false);
    m_Scope[i] = inScope;
    LogWithContext(false, "New scope index %d is now %s scope for %s", scopeIndex, inScope ? "in" : "out of",
                   m_ViewID.ToString().c_str());
}

void NetworkView::SetInitialStateSent(int scopeIndex, bool sent)
{
    if (scopeIndex < 0)
        return;
    const size_t i = size_t(scopeIndex);
    if (i >= m_InitialStateSent.size())
    {
        // A missing slot already reads as not sent, so clearing one needs no growth.
        if (!sent)
            return;
        m_InitialStateSent.resize(i + 1, false);
    }
    m_InitialStateSent[i] = sent;
    if (sent)
        LogWithContext(false, "Initial state being sent to index %d", scopeIndex);
}

bool NetworkView::HasInitialStateBeenSent(int scopeIndex) const
{
    // An index past the end is a player that nothing was sent to yet, not an error.
    return scopeIndex >= 0 && size_t(scopeIndex) < m_InitialStateSent.size() && m_InitialStateSent[size_t(scopeIndex)];
}

bool NetworkView::IsInScope(int scopeIndex)
{
    if (scopeIndex < 0)
        return false;
    if (size_t(scopeIndex) < m_Scope.size())
        return m_Scope[size_t(scopeIndex)];
    // Asking about an unknown index records it as in scope, so this query changes the view. The
    // stored slot makes later answers stable and lets SetScope switch it off.
    SetScope(scopeIndex, true);
    return true;
}

bool NetworkView::KeepsFiniteState(const char* member, const float* values, int count)
{
    // Stops at the first NaN or infinity. Callers run this on received values before they touch
    // the component, so a refusal leaves the component as it was.
    for (int i = 0; i < count; ++i)
    {
        if (std::isfinite(values[i]))
            continue;
        LogWithContext(true, "State update for view '%s' refused: %s component %d (%g) is not finite",
                       m_ViewID.ToString().c_str(), member, i, double(values[i]));
        return false;
    }
    return true;
}

namespace
{
// "OnSerializeNetworkView" of a script: the script's stream names the packer
// only while the method runs; an exception is logged by the call.
void SerializeScriptState(MonoBehaviour& behaviour, StateDeltaPacker& packer, const NetworkMessageInfoData& info)
{
    // An inactive object or a behaviour without a script instance neither writes nor reads
    // anything, and the caller still counts this as serialized.
    if (!behaviour.GetGameObject().IsActive() || behaviour.GetInstance() == nullptr ||
        behaviour.GetScriptCache() == nullptr)
        return;
    const ScriptMethod& method = behaviour.GetMethod(kSerializeNetViewSlot);
    ScriptingClassPtr streamClass = GetCoreScriptingClasses().bitStream;
    // The managed stream object holds the native packer in its m_Ptr field. Without that field the
    // script's calls could not reach the packer, so the method is not run at all.
    const ro2ded::FieldInfo* native = streamClass != nullptr ? ro2ded::FindField(streamClass, "m_Ptr") : nullptr;
    if (method.IsNull() || native == nullptr)
        return;
    ScriptingObjectPtr stream = NewScriptingObject(streamClass);
    if (stream == nullptr)
        return;
    void*& pointer = *reinterpret_cast<void**>(reinterpret_cast<UInt8*>(stream) + native->offset);
    pointer = &packer;
    // The invocation takes the address of a struct it may write to, so it gets a local copy that
    // lives until the call is over and the caller's info stays unchanged.
    NetworkMessageInfoData data = info;
    ManagedInvocation invocation(behaviour.GetInstance(), method.method);
    invocation.contextInstanceID = behaviour.GetInstanceID();
    invocation.AddObject(stream);
    // The message info parameter is optional in scripts: a method with one parameter gets just the
    // stream, one with two also gets the info.
    if (GetScriptingMethodParamCount(method.method) == 2)
        invocation.AddStruct(&data);
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
    pointer = nullptr;
}
} // namespace

NetworkView::SerializeOutcome NetworkView::SerializeObserved(Dazaz::Component& observed, StateDeltaPacker& packer,
                                                             const NetworkMessageInfoData& info)
{
    const bool reading = packer.IsReading();
    if (observed.Is<MonoBehaviour>())
    {
        SerializeScriptState(static_cast<MonoBehaviour&>(observed), packer, info);
        return kSerialized;
    }
    if (observed.IsDerivedFrom(ENGINE_CLASS_RECORD(Rigidbody)))
    {
        Rigidbody& body = reinterpret_cast<Rigidbody&>(observed);
        IPhysics* physics = GetPhysicsModule();
        RigidbodyState state;
        // Only the writing side asks physics for the current state. When reading, the packer fills
        // the record, and this happens even without a physics module, so the same values are taken
        // from the stream.
        if (!reading && physics != nullptr)
            physics->GetRigidbodyState(body, state);
        // The order position, rotation, velocity, angular velocity is the wire layout and the
        // layout of the delta base. Changing it breaks exchange with peers that use the old order.
        SerializeVector(packer, state.position, kPositionTolerance);
        SerializeRotation(packer, state.rotation, kRotationTolerance);
        SerializeVector(packer, state.velocity, kPositionTolerance);
        SerializeVector(packer, state.angularVelocity, kPositionTolerance);
        if (reading)
        {
            // What a peer sends is placed only when every number is finite.
            if (!KeepsFiniteState("position", state.position, 3) || !KeepsFiniteState("rotation", state.rotation, 4) ||
                !KeepsFiniteState("velocity", state.velocity, 3) ||
                !KeepsFiniteState("angular velocity", state.angularVelocity, 3))
                return kRefused;
            if (physics != nullptr)
                physics->SetRigidbodyState(body, state);
        }
        return kSerialized;
    }
    if (observed.Is<Transform>())
    {
        Transform& transform = static_cast<Transform&>(observed);
        Vector3f position = transform.GetLocalPosition();
        Quaternionf rotation = transform.GetLocalRotation();
        Vector3f scale = transform.GetLocalScale();
        packer.Serialize(position, kPositionTolerance);
        packer.Serialize(rotation, kRotationTolerance);
        packer.Serialize(scale, kPositionTolerance);
        if (reading)
        {
            const float q[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
            // Passing the address of x with a count of 3 relies on x, y and z lying next to each
            // other in Vector3f. The rotation goes through an array instead, in x, y, z, w order.
            if (!KeepsFiniteState("local position", &position.x, 3) || !KeepsFiniteState("local rotation", q, 4) ||
                !KeepsFiniteState("local scale", &scale.x, 3))
                return kRefused;
            // Applied in one call after all three checks, so a bad scale cannot leave the object
            // with a new position and an old rotation.
            transform.SetLocalTRS(position, rotation, scale);
        }
        return kSerialized;
    }
    if (observed.IsDerivedFrom(ENGINE_CLASS_RECORD(Animation)))
    {
        Animation& animation = reinterpret_cast<Animation&>(observed);
        IAnimationStateNetworkProvider* provider = GetAnimationStateNetworkProvider();
        // The count comes from the local animation and is not written to the stream. Sender and
        // receiver must therefore have the same number of states in the same order: with 3 on one
        // side and 2 on the other, the reader would leave the third record unread.
        const int count = provider != nullptr ? provider->GetNetworkStateCount(animation) : 0;
        if (count <= 0)
            return kSerialized;
        AnimationStateNetworkRecord stackRecords[kStackAnimationStates];
        dynamic_array<AnimationStateNetworkRecord> heapRecords(kMemTempAlloc);
        AnimationStateNetworkRecord* records = stackRecords;
        // Up to 32 states use the stack array; 33 or more move to the temporary buffer, whose
        // records start out initialized because the reading path does not fetch them from the
        // provider.
        if (count > kStackAnimationStates)
        {
            heapRecords.resize_initialized(size_t(count), AnimationStateNetworkRecord());
            records = heapRecords.data();
        }
        if (!reading)
            provider->GetNetworkStates(animation, records, count);
        for (int i = 0; i < count; ++i)
        {
            // The record's flag is not a bool, so it goes through a local one that the packer can
            // write to; afterwards it is exactly 0 or 1.
            bool enabled = records[i].enabled != 0;
            packer.Serialize(enabled);
            records[i].enabled = enabled ? 1 : 0;
            packer.Serialize(records[i].weight, kAnimationTolerance);
            packer.Serialize(records[i].time, kAnimationTolerance);
        }
        if (reading)
        {
            // All states are checked before any is set. One bad weight or time in state 7 also
            // refuses states 0 to 6, so the animation is not left half updated.
            for (int i = 0; i < count; ++i)
            {
                const float values[2] = {records[i].weight, records[i].time};
                const core::string member = FormatString("animation state %d weight and time", i);
                if (!KeepsFiniteState(member.c_str(), values, 2))
                    return kRefused;
            }
            provider->SetNetworkStates(animation, records, count);
        }
        return kSerialized;
    }
    return kUnsupported;
}

bool NetworkView::PackState(net::BitStream& stream, const dynamic_array<UInt8>* base, dynamic_array<UInt8>* output,
                            UInt8 messageId)
{
    // The stream is reused between packets, so what was packed before is lost here; a caller has
    // to finish sending it first.
    stream.Reset();
    // Only a client that uses the proxy asks for the proxied form of the header; a server does
    // not, even with the proxy switched on.
    const bool throughProxy =
        m_Manager != nullptr && m_Manager->GetUseProxy() && m_Manager->GetPeerType() == NetworkManager::kClient;
    WriteTimestampedId(stream, net::Peer::GetTimeMs(), messageId, throughProxy);
    m_ViewID.Write(stream);
    StateDeltaPacker packer(stream, output, base != nullptr ? base->data() : nullptr,
                            base != nullptr ? int(base->size()) : 0, false);
    // The header and view ID are written straight to the stream and stay outside the delta base.
    // Only what goes through the packer is compared with the base and collected in output.
    Dazaz::Component* observed = GetObserved();
    if (observed == nullptr)
        return false;
    const NetworkMessageInfoData info{-1.0, -1, m_ViewID};
    if (SerializeObserved(*observed, packer, info) == kUnsupported)
    {
        LogWithContext(true,
                       "Network View synchronization of  %s is not supported. Pack the state manually from a script.",
                       observed->GetTypeRecord()->className);
        return false;
    }
    return packer.HasChanged();
}

void NetworkView::SendState(const net::SystemAddress& target, bool broadcast)
{
    if (m_Manager == nullptr)
        return;
    NetworkManager& manager = *m_Manager;
    const bool client = manager.GetPeerType() == NetworkManager::kClient;
    // The two lists below hold pointers into this local array, so it must outlive both send loops
    // and must not be resized.
    const dynamic_array<PlayerEntry> players(manager.GetPlayers());
    dynamic_array<const PlayerEntry*> updates(kMemTempAlloc), initials(kMemTempAlloc);
    for (const PlayerEntry& player : players)
    {
        // With players A, B and C and target A, broadcast selects B and C, no broadcast selects A.
        // Group membership then narrows this. A client skips both tests and considers its whole
        // player list.
        const bool qualifies = broadcast ? player.address != target : player.address == target;
        if (!((qualifies && manager.IsPlayerReceivingGroup(player.address, m_Group)) || client))
            continue;
        // Scope is tested before the initial-state flag is set. A player out of scope stays
        // unmarked and gets the full state when it comes into scope later.
        if (!IsInScope(player.scopeIndex))
            continue;
        if (HasInitialStateBeenSent(player.scopeIndex))
            updates.push_back(&player);
        else
            initials.push_back(&player);
        // The player was sorted into a list above from the old flag, so marking it now affects the
        // next call, which will send it updates instead of another initial state.
        SetInitialStateSent(player.scopeIndex, true);
    }

    net::BitStream stream;
    const bool reliable = m_StateSynchronization == kReliableDeltaCompressed;
    auto sendTo = [&](const PlayerEntry& player, net::PacketReliability reliability, bool initial)
    {
        bool sent;
        // A relayed player cannot be addressed directly: the finished packet is wrapped with its
        // destination address and sent to the proxy.
        if (player.relayed)
        {
            net::BitStream wrapped;
            WriteRelayToPeer(wrapped, player.address, stream.GetData(), stream.GetNumberOfBytesUsed());
            sent =
                manager.GetPeer()->Send(wrapped, net::kHighPriority, reliability, 0, manager.GetProxyAddress(), false);
            manager.NetworkFull(initial ? "Sending initial state relay message through proxy, destination is %s"
                                        : "Sending state update relay message through proxy, destination is %s",
                                player.address.ToString().c_str());
        }
        else
            sent = manager.GetPeer()->Send(stream, net::kHighPriority, reliability, 0, player.address, false);
        if (!sent)
        {
            if (initial)
                LogWithContext(true, player.relayed ? "Failed to send relayed initial update"
                                                    : "Failed to send initial update");
            else
                LogWithContext(true,
                               player.relayed ? "Failed to send relayed state update" : "Failed to send state update");
        }
    };

    if (!updates.empty())
    {
        dynamic_array<UInt8> output(kMemNetwork);
        // Updates are packed once and the same bytes go to all players in the list, which works
        // because the view keeps one shared base. Unreliable mode passes no base, since a lost
        // packet would leave a receiver without the state the delta refers to.
        if (PackState(stream, reliable ? &m_LastPackState : nullptr, reliable ? &output : nullptr, kStateUpdate))
        {
            for (const PlayerEntry* player : updates)
                sendTo(*player, reliable ? net::kReliableOrdered : net::kUnreliableSequenced, false);
            // The base advances only when a packet went out, so small moves add up. If a position
            // drifts 0.000006 per call, the first call is within the 0.00001 tolerance and sends
            // nothing; the second is 0.000012 away from the base and is sent.
            if (reliable)
                m_LastPackState.swap(output);
        }
        manager.NetworkFull("Sending generic state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                            m_ViewID.ToString().c_str());
    }
    if (!initials.empty())
    {
        dynamic_array<UInt8> output(kMemNetwork);
        // Reuses the stream, so this has to come after the updates are sent. No base is given
        // because a new player has none, and the result is ignored because the initial state is
        // sent regardless of whether the packer saw a change.
        PackState(stream, nullptr, reliable ? &output : nullptr, kStateInitial);
        // Reliable even in unreliable mode: the player is already marked as served, so a lost
        // initial state would not be repeated.
        for (const PlayerEntry* player : initials)
            sendTo(*player, net::kReliableOrdered, true);
        if (reliable)
            m_LastPackState.swap(output);
        manager.NetworkFull("Sending generic initial state update, broadcast %s, view ID '%s'\n",
                            broadcast ? "on" : "off", m_ViewID.ToString().c_str());
    }
}

void NetworkView::ExecuteStateUpdate(net::BitStream& stream, const NetworkMessageInfoData& info, UInt8 messageId)
{
    const bool reliable = m_StateSynchronization == kReliableDeltaCompressed;
    if (messageId == kStateInitial)
    {
        // An initial state is packed without a base, so what was received before is dropped and
        // decoding starts afresh.
        m_InitialStateReceived = true;
        m_LastUnpackState.clear();
    }
    else if (reliable && !m_InitialStateReceived)
    {
        // Without an initial state there is no base, and a delta could not be decoded. Unreliable
        // updates carry no delta and are accepted without one.
        LogWithContext(true,
                       "Received state update for view ID %s but no initial state has ever been sent. Ignoring "
                       "message.\n",
                       m_ViewID.ToString().c_str());
        return;
    }
    dynamic_array<UInt8> output(kMemNetwork);
    // Must mirror the sender: a base is used for a reliable update but not for an initial state,
    // otherwise the bits would be read with the wrong meaning.
    const bool withBase = reliable && messageId == kStateUpdate;
    output.reserve(m_LastUnpackState.size());
    StateDeltaPacker packer(stream, reliable ? &output : nullptr, withBase ? m_LastUnpackState.data() : nullptr,
                            withBase ? int(m_LastUnpackState.size()) : 0, true);
    Dazaz::Component* observed = GetObserved();
    if (observed == nullptr)
    {
        LogMessage("Receiving state for an object whose network view exists but the observed object no longer exists",
                   0, "", 0, kLogModeScriptingWarning, GetInstanceID());
        return;
    }
    const SerializeOutcome outcome = SerializeObserved(*observed, packer, info);
    // A refused state is not applied and does not become the base.
    if (outcome == kRefused)
        return;
    if (outcome == kUnsupported)
    {
        LogWithContext(true, "Network View synchronization error. Received packet but the observed class is not "
                             "supported as a synchronization type");
        return;
    }
    if (m_Manager != nullptr)
        m_Manager->NetworkFull("Received state update for view ID %s\n", m_ViewID.ToString().c_str());
    // Reached only after the state was accepted, so the next delta is decoded against the bytes of
    // the last accepted state. The sender does the matching swap in SendState.
    if (reliable)
        m_LastUnpackState.swap(output);
}
