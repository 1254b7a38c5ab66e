#pragma once

#include "Runtime/BaseClasses/GameManager.h"

namespace net
{
class Peer;
}

// The master-server client's manager: its own kit peer for host list
// queries. No serialized fields.
class MasterServerInterface : public GlobalGameManager
{
    REGISTER_CLASS(MasterServerInterface, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    MasterServerInterface(MemoryLabel label, ObjectCreationMode mode);
    ~MasterServerInterface() override;

    void CleanupBeforeDestroy() override;

    net::Peer* GetPeer() { return m_Peer; }

private:
    net::Peer* m_Peer;
};

MasterServerInterface* GetMasterServerInterfacePtr();
