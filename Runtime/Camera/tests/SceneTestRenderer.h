#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RendererScene.h"

namespace scene_test
{
// A renderer that enters a scene the way renderer components do and counts
// its visibility notifications.
class SceneTestRenderer : public BaseRenderer
{
public:
    explicit SceneTestRenderer(int type = 1, RendererScene* inScene = nullptr) : BaseRenderer(type), scene(inScene) {}
    int GetLayer() const override { return layer; }
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return 0; }
    InstanceID GetRendererInstanceID() const override { return id; }
    void RendererBecameVisible() override { ++becameVisible; }
    void RendererBecameInvisible() override { ++becameInvisible; }
    void CopyTransformInfo() override { ++transformCopies; }
    void RefreshSceneState() override
    {
        if (GetSceneHandle() == -1)
            SetSceneHandle(scene->AddRenderer(this));
    }
    // Leaves the scene like a disabled renderer component.
    void LeaveScene()
    {
        if (GetSceneHandle() != -1)
            scene->RemoveRenderer(GetSceneHandle());
        else
            scene->ForgetPendingRenderer(this);
        SetSceneHandle(-1);
    }

    RendererScene* scene;
    int layer = 0;
    InstanceID id = 0;
    int becameVisible = 0;
    int becameInvisible = 0;
    int transformCopies = 0;
};
} // namespace scene_test
