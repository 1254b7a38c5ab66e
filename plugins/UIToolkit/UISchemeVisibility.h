#pragma once

#include <cstdint>

#include "managed/engine/Component.h"

// Shows its target only under the control schemes it is ticked for.
struct UISchemeVisibility : DazazEngine::MonoBehaviour
{
    DazazEngine::GameObject* target = nullptr;
    bool showForMouse = false;
    bool showForTouch = false;
    bool showForController = true;

    void OnEnable();
    void OnDisable();
    void OnSchemeChanged();

    static void DefineClass(ro2ded::ClassBuilder<UISchemeVisibility>& c);
};

// Ties the slider on its object to the toolkit's sound volume.
struct UISoundVolume : DazazEngine::MonoBehaviour
{
    void Awake();
    void OnVolumeChanged();

    static void DefineClass(ro2ded::ClassBuilder<UISoundVolume>& c);
};

// A marker of camera-like settings; at run time it only fixes its tag.
struct UISnapshotPoint : DazazEngine::MonoBehaviour
{
    bool orthographic = true;
    float nearClip = -100.0f;
    float farClip = 100.0f;
    int32_t fieldOfView = 35;
    float orthoSize = 30.0f;

    void Start();

    static void DefineClass(ro2ded::ClassBuilder<UISnapshotPoint>& c);
};
