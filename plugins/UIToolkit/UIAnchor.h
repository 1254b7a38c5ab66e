#pragma once

#include "managed/engine/Component.h"

// Keeps its object at a point of the screen or of a widget: it owns its
// object's position.
struct UIAnchor : DazazEngine::MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<UIAnchor>& c);
};
