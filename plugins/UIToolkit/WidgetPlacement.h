#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassBuilder.h"

// Puts the widget on its object in one of two fixed screen places, chosen by
// one process-wide mode that scripts set.
struct WidgetPlacement : DazazEngine::MonoBehaviour
{
    static constexpr int32_t kCentred = 0;
    static constexpr int32_t kTopLeft = 1;

    // Any value other than the two above leaves widgets alone.
    static inline int32_t placementMode = kCentred;

    void Start() { Apply(); }
    void Apply();
    // Kept for the scripts that still call it.
    void Refresh() {}

    static void DefineClass(ro2ded::ClassBuilder<WidgetPlacement>& c);
};
