#pragma once

#include "managed/engine/Camera.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassBuilder.h"

// Confines the camera on its object to the screen rectangle between two
// markers of the UI, as a source camera sees them, and sizes its orthographic
// view by the rectangle's height; off while the top-left marker is inactive.
struct UIViewportCamera : DazazEngine::MonoBehaviour
{
    DazazEngine::Camera* sourceCamera = nullptr;
    DazazEngine::Transform* topLeft = nullptr;
    DazazEngine::Transform* bottomRight = nullptr;
    float fullSize = 1.0f;
    DazazEngine::Camera* ownCamera = nullptr;

    void Start();
    void LateUpdate();

    static void DefineClass(ro2ded::ClassBuilder<UIViewportCamera>& c);
};
