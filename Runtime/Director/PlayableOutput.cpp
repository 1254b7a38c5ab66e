/*
 * Ties a graph output to its source playable through a handle instead of a pointer, so a deleted
 * source reads as null.
 */
#include "Runtime/Director/PlayableOutput.h"

#include "Runtime/Director/Playable.h"

PlayableOutput::PlayableOutput(UInt32 nameHash, PlayableGraph* graph)
    : m_TopologyChanged(0), m_HandleRecord(nullptr), m_Graph(graph), m_Source(NullPlayableHandle()), m_Weight(1.0f),
      m_NameHash(nameHash), m_SourcePort(0)
{
}

// Releasing the record makes handles to this output stale. If GetHandle was never called the
// record is null and the release does nothing.
void PlayableOutput::BeforeDestroy()
{
    ReleasePlayableHandleRecord(kOutputHandlePool, m_HandleRecord);
    m_HandleRecord = nullptr;
    m_UserObject.Release();
}

// Accepts a generic playable or one of the accepted type; a refusal keeps the old source. Clearing
// with null always succeeds and does not raise the topology flag.
bool PlayableOutput::SetSourcePlayable(Playable* playable)
{
    if (playable == nullptr)
    {
        m_Source = NullPlayableHandle();
        return true;
    }
    if (playable->GetPlayableType() != kPlayableTypeGeneric && playable->GetPlayableType() != GetAcceptedPlayableType())
        return false;
    m_TopologyChanged = 1;
    m_Source = playable->GetHandle();
    return true;
}

PlayableHandle PlayableOutput::GetHandle()
{
    if (m_HandleRecord == nullptr)
        m_HandleRecord = AcquirePlayableHandleRecord(kOutputHandlePool, this);
    return PlayableHandle{m_HandleRecord, m_HandleRecord->version};
}

Playable* PlayableOutput::GetSourcePlayable() const
{
    Playable* source = GetSourcePlayableEvenIfDestroyed();
    return source != nullptr && !source->IsDestroyed() ? source : nullptr;
}

Playable* PlayableOutput::GetSourcePlayableEvenIfDestroyed() const
{
    return static_cast<Playable*>(GetHandleObject(m_Source));
}
