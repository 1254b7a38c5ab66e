#pragma once

#include <cstdint>

#include "managed/engine/Component.h"

// The event camera. The control scheme says how the player is steering the
// interface: 0 mouse, 1 touch, 2 controller.
struct UICamera : DazazEngine::MonoBehaviour
{
    static inline int32_t storedScheme = 0;

    static int32_t GetControlScheme() { return storedScheme; }
    static void SetControlScheme(int32_t scheme) { storedScheme = scheme; }

    static void DefineClass(ro2ded::ClassBuilder<UICamera>& c);
};
