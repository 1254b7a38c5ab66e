#pragma once

#include "managed/engine/Component.h"

namespace DazazEngine
{
struct Material;
}

// Covers the whole view, after the camera it sits on has rendered, with one
// screen-aligned quad drawn once per pass of its material. The material is
// made on first use from the component's own shader source.
struct FullScreenQuadOverlay : DazazEngine::MonoBehaviour
{
    // Hidden, never saved and never unloaded as unused.
    static constexpr int32_t kHideAndDontSave = 61;
    static const char* const kShaderSource;

    DazazEngine::Material* overlayMaterial = nullptr;

    void OnPostRender() { DrawOverlay(); }
    void DrawOverlay();

    static void DefineClass(ro2ded::ClassBuilder<FullScreenQuadOverlay>& c);
};
