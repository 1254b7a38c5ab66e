#pragma once

#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Networking/InvokeRpcMethod.h"
#include "Runtime/Networking/NetworkViewID.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "platform/net/BitStream.h"
#include "platform/net/NetAddress.h"

class NetworkManager;
class StateDeltaPacker;

// Ties one observed component of its game object to the network: its owner
// sends the component's state at the manager's send rate, a full initial
// state once per player, then updates (delta-compressed against the last
// sent state in reliable delta mode). Each player is in or out of its scope.
// While enabled and active it is listed by the network manager in its slot.
class NetworkView : public Behaviour
{
    REGISTER_CLASS(NetworkView, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    enum StateSynchronization
    {
        kNoStateSynch = 0,
        kReliableDeltaCompressed = 1,
        kUnreliable = 2,
    };

    NetworkView(MemoryLabel label, ObjectCreationMode mode);
    ~NetworkView() override;

    void AddToManager() override;
    void RemoveFromManager() override;

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    // Takes the owner from the id's batch (the manager's allocator).
    void SetViewID(const NetworkViewID& viewID);
    Dazaz::Component* GetObserved() const;
    void SetObserved(Dazaz::Component* observed);
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int mode);
    int GetGroup() const { return m_Group; }
    const net::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    bool GetInitialStateReceived() const { return m_InitialStateReceived; }
    // The base of what this peer sends, and of what it receives: a server
    // relays a client's view, so the two differ there.
    const dynamic_array<UInt8>& GetDeltaBase() const { return m_LastPackState; }
    const dynamic_array<UInt8>& GetReceivedDeltaBase() const { return m_LastUnpackState; }

    // Sends to the target (without broadcast) or to everyone but the target.
    void SendState(const net::SystemAddress& target, bool broadcast);
    // Clears the stream and packs the observed component's state; whether a
    // value changed beyond its tolerance.
    bool PackState(net::BitStream& stream, const dynamic_array<UInt8>* base, dynamic_array<UInt8>* output,
                   UInt8 messageId);
    void ExecuteStateUpdate(net::BitStream& stream, const NetworkMessageInfoData& info, UInt8 messageId);

    void SetScope(int scopeIndex, bool inScope);
    void SetInitialStateSent(int scopeIndex, bool sent);
    bool IsInScope(int scopeIndex);
    bool HasInitialStateBeenSent(int scopeIndex) const;
    // Grows the scope set to count bits, new bits in scope.
    void ResizeScope(size_t count);
    // What a disconnect leaves: no scope sets, no owner.
    void ResetNetworkState();
    // The manager goes away before the view.
    void ForgetManager() { m_Manager = nullptr; }

private:
    enum SerializeOutcome
    {
        kSerialized,
        // A type that cannot be synchronised.
        kUnsupported,
        // Read values that are not finite: logged, nothing applied.
        kRefused,
    };
    // Writes or reads the observed component's values; a script's own
    // state is told the message info.
    SerializeOutcome SerializeObserved(Dazaz::Component& observed, StateDeltaPacker& packer,
                                       const NetworkMessageInfoData& info);
    // Logs the first value that is not finite, naming the member.
    bool KeepsFiniteState(const char* member, const float* values, int count);
    void LogWithContext(bool error, const char* format, ...) __attribute__((format(printf, 3, 4)));

    NetworkViewID m_ViewID;
    PPtr<Dazaz::Component> m_Observed;
    net::SystemAddress m_OwnerAddress;
    int m_Group;
    int m_StateSynchronization;
    bool m_InitialStateReceived;
    dynamic_array<UInt8> m_LastPackState;
    dynamic_array<UInt8> m_LastUnpackState;
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_Scope;
    // The manager the view is listed with, while it is.
    NetworkManager* m_Manager;
};
