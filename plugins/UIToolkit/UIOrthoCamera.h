#pragma once

#include <cstdint>

#include "managed/engine/Camera.h"
#include "managed/engine/Component.h"
#include "managed/engine/Transform.h"

// Keeps its camera's orthographic size at half the viewport's pixel height
// times the object's world y scale: one unit is one screen pixel.
struct UIOrthoCamera : DazazEngine::MonoBehaviour
{
    DazazEngine::Camera* mCamera = nullptr;
    DazazEngine::Transform* mTransform = nullptr;

    void Start();
    void Update();

    static void DefineClass(ro2ded::ClassBuilder<UIOrthoCamera>& c);
};

// One number that scripts read and write.
struct UIIntTag : DazazEngine::MonoBehaviour
{
    int32_t intValue = 0;

    static void DefineClass(ro2ded::ClassBuilder<UIIntTag>& c);
};
