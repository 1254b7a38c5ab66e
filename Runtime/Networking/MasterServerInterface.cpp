#include "Runtime/Networking/MasterServerInterface.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "platform/net/Peer.h"

IMPLEMENT_REGISTER_CLASS(MasterServerInterface, 155, 0);

MasterServerInterface::MasterServerInterface(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Peer(net::Peer::Create())
{
}

MasterServerInterface::~MasterServerInterface()
{
    if (m_Peer != nullptr)
        net::Peer::Destroy(m_Peer);
}

void MasterServerInterface::CleanupBeforeDestroy()
{
    if (m_Peer != nullptr)
    {
        net::Peer::Destroy(m_Peer);
        m_Peer = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

template <class TransferFunction> void MasterServerInterface::Transfer(TransferFunction& transfer)
{
    // The manager bases store nothing of their own.
    (void)transfer;
}

IMPLEMENT_OBJECT_SERIALIZE(MasterServerInterface)

MasterServerInterface* GetMasterServerInterfacePtr()
{
    GameManager* manager = GetManagerFromTable(kMasterServerInterface);
    if (manager == nullptr || !manager->Is<MasterServerInterface>())
        return nullptr;
    return static_cast<MasterServerInterface*>(manager);
}
