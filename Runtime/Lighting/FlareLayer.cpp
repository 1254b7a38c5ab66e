/*
 * Ties cameras to the flare manager in two ways: a class-wide hook that draws flares when the
 * camera's game object has an enabled layer, and a per-layer registration of that camera while the
 * layer is managed. RemoveFromManager hands back the pointer AddToManager stored, so the two calls
 * belong in pairs.
 */
#include "Runtime/Lighting/FlareLayer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Lighting/HaloFlareManagers.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(FlareLayer, 124, 0);

FlareLayer::FlareLayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

FlareLayer::~FlareLayer() = default;

namespace FlareLayer_cpp
{
void RenderCameraFlares(Camera& camera, ShaderPassContext& context, const Matrix4x4f& view)
{
    const GameObject* go = camera.GetGameObjectPtr();
    FlareLayer* layer = go != nullptr ? go->QueryComponent<FlareLayer>() : nullptr;
    if (layer != nullptr && layer->GetEnabled())
        GetFlareManager().RenderFlares(context, view);
}
} // namespace FlareLayer_cpp

void FlareLayer::InitializeClass()
{
    GetCameraRenderSeams().renderFlares = &FlareLayer_cpp::RenderCameraFlares;
}

void FlareLayer::CleanupClass()
{
    // Clears the hook only while it still points here, so a function installed by other code since
    // InitializeClass stays in place.
    if (GetCameraRenderSeams().renderFlares == &FlareLayer_cpp::RenderCameraFlares)
        GetCameraRenderSeams().renderFlares = nullptr;
}

template <class TransferFunction> void FlareLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)

void FlareLayer::AddToManager()
{
    m_Camera = GetGameObject().QueryComponent<Camera>();
    if (m_Camera != nullptr)
        GetFlareManager().AddCamera(m_Camera);
}

// The camera found when added: a layer is taken off its game object before
// it is deleted, and then has no object to look the camera up on.
void FlareLayer::RemoveFromManager()
{
    if (m_Camera != nullptr)
        GetFlareManager().RemoveCamera(m_Camera);
    // Forgetting the camera makes a second removal do nothing until the layer is added again.
    m_Camera = nullptr;
}
