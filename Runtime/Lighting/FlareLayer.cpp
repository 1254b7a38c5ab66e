#include "Runtime/Lighting/FlareLayer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Lighting/HaloFlareManagers.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(FlareLayer, 124, 0);

FlareLayer::FlareLayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

FlareLayer::~FlareLayer() = default;

template <class TransferFunction> void FlareLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)

void FlareLayer::AddToManager()
{
    if (const Camera* camera = GetGameObject().QueryComponent<Camera>())
        GetFlareManager().AddCamera(camera);
}

void FlareLayer::RemoveFromManager()
{
    if (const Camera* camera = GetGameObject().QueryComponent<Camera>())
        GetFlareManager().RemoveCamera(camera);
}
