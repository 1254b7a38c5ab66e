#pragma once

// The service of the cloth module for code that must not depend on it (physics
// and skinned meshes). The module installs its ClothModule at start-up and
// clears the slot at shutdown; users ask the getter every time and skip the
// call when it answers null (module absent).
class SkinnedMeshRenderer;
class Vector3f;
namespace Dazaz
{
class Cloth;
}
namespace physx
{
class PxScene;
}

class ICloth
{
public:
    virtual ~ICloth() {}

    // The kit scene of every cloth, created when missing.
    virtual physx::PxScene* GetClothScene() = 0;
    // Followed at once by an existing cloth scene.
    virtual void SetGravity(const Vector3f& gravity) = 0;
    // The skinned vertices (and normals, or null) of this frame, stride bytes
    // apart; read back at once when asked (the main-thread case).
    virtual void SetSkinnedInput(Dazaz::Cloth& cloth, void* vertices, void* normals, void* tangents, int stride,
                                 bool readBackNow) = 0;
    // True when the cloth had to be built again for the renderer's mesh.
    virtual bool CheckMeshChanged(Dazaz::Cloth& cloth, SkinnedMeshRenderer& renderer) = 0;
    // Waits for the cloth job and uploads its results; callers that must not
    // run while the job writes into a renderer's buffers call it first.
    virtual void FinishSimulation() = 0;
    virtual void UpdateCollisionSpheres(Dazaz::Cloth& cloth) = 0;
    // Cloth support in the kit and the two player-loop hooks.
    virtual void Initialize() = 0;
    // Drops the cloth scene pointer without releasing the scene.
    virtual void ForgetClothScene() = 0;
    virtual void ReleaseClothScene() = 0;
};

// Null while the module is absent.
ICloth* GetClothModule();
void SetClothModule(ICloth* module);
