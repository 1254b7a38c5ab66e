#pragma once

#include <atomic>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/object/InstanceID.h"
#include "platform/audio/AudioKit.h"

class AudioSource;
class Behaviour;
namespace ro2ded
{
struct Domain;
}

// The audio filter of a script behaviour whose script reads audio: one custom
// kit unit whose read callback hands every block to the script as a managed
// float array and copies it back. The unit joins the chain of the source or
// the listener on the behaviour's game object, or plays as a source's voice.
class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(Behaviour& owner);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    void Init();
    FMOD::DSP* GetOrCreateDSP();
    FMOD::DSP* GetDSP() const { return m_DSP; }
    // Stops the source playing the unit and releases the unit.
    void Cleanup();

    // The listener that took the unit, by id: a listener that is gone no
    // longer holds it.
    void SetListener(InstanceID listener) { m_Listener = listener; }
    bool HasLiveListener() const;

    static FMOD_RESULT ReadCallback(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels,
                                    int outChannels);

    // A kit shut-down releases every unit (also of filters nothing chains)
    // after saving its bypass; the restart makes it again with that bypass.
    void ReleaseForKitShutdown();
    void RestoreAfterKitRestart();

    // In the audio manager's list of script filters.
    ListNode<AudioCustomFilter> m_Node{this};
    bool m_SavedBypassState = false;
    // The source that plays the unit as its main voice.
    AudioSource* m_PlayingSource = nullptr;

private:
    Behaviour& m_Owner;
    FMOD::DSP* m_DSP = nullptr;
    std::atomic<bool> m_InCallback{false};
    // The managed domain the mixer thread attaches to.
    ro2ded::Domain* m_Domain = nullptr;
    InstanceID m_Listener = kInstanceIDNone;
    bool m_RestoreAfterRestart = false;
};
