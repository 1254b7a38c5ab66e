#pragma once

#include "managed/engine/Component.h"

// Sails its object out of the harbour along a curved course of waypoints
// placed from where it starts: a path tween easing in and out over the
// voyage's seconds. When it arrives it says where, once.
struct BoatVoyage : DazazEngine::MonoBehaviour
{
    float seconds = 6.0f;
    bool sailing = false;

    void Start();

    static void DefineClass(ro2ded::ClassBuilder<BoatVoyage>& c);
};
