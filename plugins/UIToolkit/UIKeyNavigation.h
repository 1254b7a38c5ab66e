#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "plugins/UIToolkit/GrowableList.h"

// Moves the selection between interactive objects with the arrow keys and
// Tab: an explicit target per direction, else the nearest enabled navigable
// object in that direction on screen.
struct UIKeyNavigation : DazazEngine::MonoBehaviour
{
    enum Restriction : int32_t
    {
        None = 0,
        VerticalOnly = 1,
        HorizontalOnly = 2,
        ExplicitOnly = 3,
    };

    int32_t restriction = None;
    DazazEngine::GameObject* onUp = nullptr;
    DazazEngine::GameObject* onDown = nullptr;
    DazazEngine::GameObject* onLeft = nullptr;
    DazazEngine::GameObject* onRight = nullptr;
    DazazEngine::GameObject* onClick = nullptr;
    DazazEngine::GameObject* onTab = nullptr;
    bool startsSelected = false;
    bool mStarted = false;

    static inline GrowableList<UIKeyNavigation*>* sAll = nullptr;
    static inline int32_t sLastFrame = 0;

    static GrowableList<UIKeyNavigation*>* All();
    static void ForgetStatics();
    static UIKeyNavigation* get_current();
    bool get_isUsable();
    static bool IsSelectable(DazazEngine::GameObject* go);
    DazazEngine::GameObject* GetUp();
    DazazEngine::GameObject* GetDown();
    DazazEngine::GameObject* GetLeft();
    DazazEngine::GameObject* GetRight();
    DazazEngine::GameObject* FindNearest(DazazEngine::Vector3 direction, float xWeight, float yWeight);
    static DazazEngine::Vector3 GetScreenCenter(DazazEngine::GameObject* go);
    void HandleNavigationKey(int32_t key);
    void OnKey(int32_t key);
    void OnClick();
    void OnEnable();
    void Start();
    void OnDisable();

    static void DefineClass(ro2ded::ClassBuilder<UIKeyNavigation>& c);

private:
    // Whether a key message may act in this frame; it consumes the frame when it may.
    static bool TakeFrame();
};

// The restriction's managed enumeration (the field itself stays int32).
void DefineClass(ro2ded::ClassBuilder<UIKeyNavigation::Restriction>& c);

// The older key component: its target fields move into the navigation's.
struct UIButtonKeys : UIKeyNavigation
{
    UIButtonKeys* legacyClickTarget = nullptr;
    UIButtonKeys* legacyUpTarget = nullptr;
    UIButtonKeys* legacyDownTarget = nullptr;
    UIButtonKeys* legacyLeftTarget = nullptr;
    UIButtonKeys* legacyRightTarget = nullptr;

    void OnEnable();
    void MoveLegacyTargets();
    static void DefineClass(ro2ded::ClassBuilder<UIButtonKeys>& c);
};
