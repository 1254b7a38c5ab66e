#pragma once

#include "managed/engine/Component.h"

namespace DazazEngine
{
struct GameObject;
struct Transform;
} // namespace DazazEngine

// Shows whether a heat shooter is overheated.
struct OverheatIndicator : DazazEngine::MonoBehaviour
{
    bool overheated = false;

    static void DefineClass(ro2ded::ClassBuilder<OverheatIndicator>& c);
};

// Fires physics projectiles from a muzzle with a heat budget that cools by
// one unit a second; a muzzle flash shows briefly per shot.
struct HeatShooter : DazazEngine::MonoBehaviour
{
    static constexpr float kFlashSeconds = 0.05f;
    static constexpr const char* kHideFlashName = "HideFlash";

    DazazEngine::Transform* muzzle = nullptr;
    float launchSpeed = 0.0f;
    DazazEngine::Component* projectile = nullptr;
    DazazEngine::Transform* effectPoint = nullptr;
    DazazEngine::Object* effectPrefab = nullptr;
    float overheatAt = 0.0f;
    float heatCap = 0.0f;
    float heatPerShot = 0.0f;
    OverheatIndicator* indicator = nullptr;
    DazazEngine::GameObject* flash = nullptr;
    float heat = 0.0f;

    void Update();
    void UpdateWith(float deltaTime);
    void Fire();
    void HideFlash();

    static void DefineClass(ro2ded::ClassBuilder<HeatShooter>& c);
};
