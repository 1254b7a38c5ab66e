/*
 * Holds one colour table shared by its users; valid indices run from 0 to kCount - 1.
 */
#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"

// Nine fixed opaque colours that drawing components pick by index.
struct ColourPalette : System::Object
{
    static constexpr int32_t kCount = 9;
    // Position is the index, so reordering rows recolours users; the registration binds the
    // elements one by one.
    static inline DazazEngine::Color colours[kCount] = {
        {0.6f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.5f, 0.0f, 1.0f}, {0.0f, 0.2f, 0.0f, 1.0f},
        {0.0f, 0.0f, 0.6f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, {0.2f, 0.2f, 0.2f, 1.0f},
        {0.0f, 0.3f, 0.8f, 1.0f}, {0.5f, 0.1f, 0.5f, 1.0f}, {0.8f, 0.1f, 0.8f, 1.0f},
    };

    static void DefineClass(ro2ded::ClassBuilder<ColourPalette>& c);
};
