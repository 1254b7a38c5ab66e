#pragma once

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector3f.h"

class GameObject;

// The ear of the scene: while enabled it is in the audio manager's listener
// list and pushes its game object's position, velocity and orientation into
// the kit's listener 0.
class AudioListener : public AudioBehaviour
{
    REGISTER_CLASS(AudioListener, AudioBehaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    enum VelocityUpdateMode
    {
        kVelocityUpdateAuto = 0,
        kVelocityUpdateFixed = 1,
        kVelocityUpdateDynamic = 2,
    };

    AudioListener(MemoryLabel label, ObjectCreationMode mode);
    ~AudioListener() override;

    // Adding a component to the game object attaches its filters again.
    static void InitializeClass();
    void OnDidAddComponent(Dazaz::Component* component);

    void AddToManager() override;
    void RemoveFromManager() override;
    // Called by the audio manager for every listed listener.
    void Update() override;
    void FixedUpdate() override;

    void DoUpdate();
    // Moves the filter units of the game object onto the listener's group.
    void ApplyFilters();
    // Releases the filter units of the game object (kit shut-down).
    void Cleanup();
    // Fixed step when the game object or an ancestor has a Rigidbody.
    static int ResolveVelocityUpdateMode(GameObject& go);

    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    // The position last pushed to the kit.
    const Vector3f& GetPosition() const { return m_LastPosition; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }

    ListNode<AudioListener> m_Node{this};

private:
    Vector3f m_LastPosition;
    Vector3f m_Velocity;
    int m_VelocityUpdateMode;
    Matrix4x4f m_WorldToLocal;
};
