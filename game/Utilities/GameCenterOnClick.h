#pragma once

#include "managed/engine/Component.h"

// On the items of a game list: a click centres the item, through the
// centring list above it when there is one, else with a spring of the
// clipping panel's toolkit scroll view.
struct GameCenterOnClick : DazazEngine::MonoBehaviour
{
    void OnClick();

    static void DefineClass(ro2ded::ClassBuilder<GameCenterOnClick>& c);
};
