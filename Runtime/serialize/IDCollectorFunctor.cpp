/*
 * Walks references depth first: the functor passes itself to a remap transfer, which calls
 * GenerateInstanceID again for the references it visits.
 */
#include "Runtime/serialize/IDCollectorFunctor.h"

#include "Runtime/core/object/PPtr.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"

InstanceID IDCollectorFunctor::GenerateInstanceID(InstanceID id, SInt32 metaFlags)
{
    if ((metaFlags & kFollowReferenceMetaFlag) == 0)
        return id;
    Object* object = PPtr<Object>::Dereference(id);
    if (object == nullptr)
        return id;
    // Only ids that resolved to an object get here, so dangling references are never collected.
    if (!m_Collected->insert(id).second)
        return id;

    PPtrRemapTransfer transfer(0, false);
    transfer.SetGenerateIDFunctor(this);
    object->TransferRemapPPtrs(transfer);
    return id;
}

void CollectPPtrs(Object& object, InstanceIDSet& collected)
{
    IDCollectorFunctor collector(collected);
    // Passing the flag makes the start object count as a followed reference.
    collector.GenerateInstanceID(object.GetInstanceID(), kFollowReferenceMetaFlag);
}
