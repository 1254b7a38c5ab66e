#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class Camera;

// Lets the camera of its game object show lens flares while enabled.
class FlareLayer : public Behaviour
{
    REGISTER_CLASS(FlareLayer, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    FlareLayer(MemoryLabel label, ObjectCreationMode mode);
    ~FlareLayer() override;

    // Cameras draw lens flares while the class is registered.
    static void InitializeClass();
    static void CleanupClass();

    void AddToManager() override;
    void RemoveFromManager() override;

private:
    const Camera* m_Camera = nullptr;
};
