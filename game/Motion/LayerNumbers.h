#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

// Two layer numbers the game's scripts read and write, looked up by name
// once (-1 for a layer that is not defined).
struct LayerNumbers : System::Object
{
    static constexpr const char* kLayerAName = "Player";
    static constexpr const char* kLayerBName = "Enemy";
    static inline int32_t layerA = -1;
    static inline int32_t layerB = -1;

    static inline bool initialised = false;

    // Looks the layers up the first time the class is used.
    static void Initialise();
    LayerNumbers() { Initialise(); }

    static void DefineClass(ro2ded::ClassBuilder<LayerNumbers>& c);
};
