/*
 * Feeds FMOD's listener 0 from a game object's transform and hangs that object's filter units on a
 * channel group. AddToManager seeds the last position, joins the manager's list, attaches the
 * filters and pushes once; after that the manager calls Update and FixedUpdate, and the one that
 * matches the velocity mode runs DoUpdate. DoUpdate derives the velocity from the position stored
 * by the previous push, so only one of the two steps may drive it.
 */
#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "platform/audio/AudioKit.h"

IMPLEMENT_REGISTER_CLASS(AudioListener, 81, kClassFlagNone);

AudioListener::AudioListener(MemoryLabel label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_LastPosition(0.0f, 0.0f, 0.0f), m_Velocity(0.0f, 0.0f, 0.0f),
      m_VelocityUpdateMode(kVelocityUpdateAuto)
{
    m_WorldToLocal.SetIdentity();
}

AudioListener::~AudioListener()
{
    // The node has to leave the manager's ring before this memory goes, or its neighbours would
    // keep pointing at it.
    m_Node.Unlink();
}

template <class TransferFunction> void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

void AudioListener::InitializeClass()
{
    RegisterMessageHandler<&AudioListener::OnDidAddComponent>(kOnDidAddComponent);
}

void AudioListener::OnDidAddComponent(Dazaz::Component* component)
{
    (void)component;
    ApplyFilters();
}

// Takes each unit from wherever it hangs and adds it at index 0 of the group. A failing kit call
// is logged and the loop goes on, so one bad unit does not hold back the others.
void AudioListener::ApplyFilters()
{
    GameObject* go = GetGameObjectPtr();
    AudioManager* manager = GetAudioManagerPtr();
    if (go == nullptr || manager == nullptr)
        return;
    dynamic_array<FMOD::DSP*> dsps(kMemTempAlloc);
    CollectAudioFilterDSPs(*go, dsps, true);
    for (FMOD::DSP* dsp : dsps)
    {
        void* userData = nullptr;
        if (dsp->getUserData(&userData) != FMOD_OK)
            userData = nullptr;
        // Non-null user data is cast without a check, so only script filters may set it on these
        // units. A unit without user data, or whose user data can't be read, is moved with no
        // ownership test.
        if (AudioCustomFilter* custom = static_cast<AudioCustomFilter*>(userData))
        {
            if (custom->m_PlayingSource != nullptr)
            {
                WarningString("The script audio filter on this game object is played by its AudioSource, which took "
                              "it first; it stays with that AudioSource and is not moved to the AudioListener.",
                              GetInstanceID());
                continue;
            }
            custom->SetListener(GetInstanceID());
        }
        FMOD_RESULT result = dsp->remove();
        if (result != FMOD_OK)
            AudioManager::LogKitCallFailure(result, "Runtime/Audio/AudioListener", __LINE__, "dsp->remove()");
        // The manager makes FX_UseVolume a child of this group, so units placed here process the
        // sound of both.
        FMOD::ChannelGroup* group = manager->GetChannelGroup_FX_IgnoreVolume();
        result = group != nullptr ? group->addDSP(dsp, 0) : FMOD_ERR_INVALID_HANDLE;
        if (result != FMOD_OK)
            AudioManager::LogKitCallFailure(result, "Runtime/Audio/AudioListener", __LINE__,
                                            "GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0)");
    }
}

void AudioListener::Cleanup()
{
    if (GameObject* go = GetGameObjectPtr())
        CleanupAudioFilters(*go);
}

void AudioListener::AddToManager()
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    // The first velocity is zero.
    if (transform != nullptr)
        m_LastPosition = transform->GetPosition();
    m_Node.Unlink();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddListener(*this);
    ApplyFilters();
    // Fills listener 0 without waiting for the next frame. It has to follow the seeding of
    // m_LastPosition above, which makes the position difference zero.
    DoUpdate();
}

void AudioListener::RemoveFromManager()
{
    m_Node.Unlink();
}

void AudioListener::Update()
{
    // Auto is resolved once and the answer overwrites the mode, so a Rigidbody added later has no
    // effect until the mode is set back to auto.
    if (m_VelocityUpdateMode == kVelocityUpdateAuto && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = ResolveVelocityUpdateMode(*GetGameObjectPtr());
    if (m_VelocityUpdateMode == kVelocityUpdateDynamic)
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    if (m_VelocityUpdateMode == kVelocityUpdateAuto && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = ResolveVelocityUpdateMode(*GetGameObjectPtr());
    if (m_VelocityUpdateMode == kVelocityUpdateFixed)
        DoUpdate();
}

int AudioListener::ResolveVelocityUpdateMode(GameObject& go)
{
    // The type is looked up by name, so this code needs no physics header; when no such type is
    // registered, the frame step is used.
    const TypeRecord* rigidbody = GetTypeRegistry()->FindTypeByName("Rigidbody");
    if (rigidbody == nullptr)
        return kVelocityUpdateDynamic;
    if (go.QueryComponentByType(rigidbody) != nullptr)
        return kVelocityUpdateFixed;
    for (Transform* t = go.GetTransform() != nullptr ? go.GetTransform()->GetParent() : nullptr; t != nullptr;
         t = t->GetParent())
    {
        GameObject* ancestor = t->GetGameObjectPtr();
        if (ancestor != nullptr && ancestor->QueryComponentByType(rigidbody) != nullptr)
            return kVelocityUpdateFixed;
    }
    return kVelocityUpdateDynamic;
}

// Normalises an axis, but gives the zero vector for a length of 1e-5 or less instead of dividing
// by almost nothing: (0, 3, 0) becomes (0, 1, 0).
static Vector3f ListenerAxis(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

void AudioListener::DoUpdate()
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    m_WorldToLocal = transform->GetWorldToLocalMatrix();
    const TimeManager* time = GetTimeManager();
    const float invDeltaTime = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    // Units per second: a move of 0.5 with an inverse step of 50 gives 25. Without a time manager
    // the factor, and so the velocity, is 0.
    m_Velocity = (position - m_LastPosition) * invDeltaTime;
    const Vector3f up = ListenerAxis(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    const Vector3f forward = ListenerAxis(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    AudioManager* manager = GetAudioManagerPtr();
    if (manager != nullptr && manager->GetFMODSystem() != nullptr)
    {
        const FMOD_VECTOR pos{position.x, position.y, position.z};
        const FMOD_VECTOR vel{m_Velocity.x, m_Velocity.y, m_Velocity.z};
        const FMOD_VECTOR fwd{forward.x, forward.y, forward.z};
        const FMOD_VECTOR upv{up.x, up.y, up.z};
        manager->GetFMODSystem()->set3DListenerAttributes(0, &pos, &vel, &fwd, &upv);
    }
    // Stored even when no kit took the values, so the first push after a kit start does not see
    // one large jump.
    m_LastPosition = position;

    // A low-pass filter here takes its cutoff from its curve's first key.
    AudioLowPassFilter* lowPass = go->QueryComponent<AudioLowPassFilter>();
    if (lowPass != nullptr && lowPass->GetDSP() != nullptr)
        lowPass->SetCutoffFrequencyParameter(lowPass->GetCutoffFrequency());
}
