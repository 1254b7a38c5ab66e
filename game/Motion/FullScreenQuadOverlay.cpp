/*
 * Dims or tints the finished camera image with immediate-mode GL calls. OnPostRender leads to
 * DrawOverlay, which builds a material from kShaderSource if none is assigned and otherwise uses
 * the assigned one as it is.
 */
#include "game/Motion/FullScreenQuadOverlay.h"

#include "managed/engine/GL.h"
#include "managed/engine/Material.h"
#include "managed/engine/Object.h"
#include "managed/engine/Shader.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

// The quad ignores depth and winding and writes no depth, so it covers whatever was drawn before.
// The default colour is black at alpha 0.5, which turns a scene channel of 0.8 into 0.4.
const char* const FullScreenQuadOverlay::kShaderSource = R"(Shader "Hidden/FullScreenQuadOverlay" {
    Properties { _Color ("Colour", Color) = (0, 0, 0, 0.5) }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off Fog { Mode Off }
            Blend SrcAlpha OneMinusSrcAlpha
            Color [_Color]
        }
    }
})";

void FullScreenQuadOverlay::DrawOverlay()
{
    using DazazEngine::GL;
    if (!DazazEngine::Object::ObjectToBool(overlayMaterial))
    {
        overlayMaterial = ro2ded::New<DazazEngine::Material>(System::String::New(kShaderSource));
        if (DazazEngine::Shader* shader = overlayMaterial->get_shader())
            shader->set_hideFlags(kHideAndDontSave);
        overlayMaterial->set_hideFlags(kHideAndDontSave);
    }
    GL::PushMatrix();
    // Maps the view to 0..1 in x and y, which makes the corners below the screen's own. This
    // replaces the current matrices, hence the push before it and the pop after the loop.
    GL::LoadOrtho();
    for (int32_t pass = 0; pass < overlayMaterial->get_passCount(); ++pass)
    {
        // Selects the render state for the vertices, so it has to precede Begin.
        overlayMaterial->SetPass(pass);
        GL::Begin(GL::QUADS);
        GL::Vertex3(0.0f, 0.0f, 0.1f);
        GL::Vertex3(1.0f, 0.0f, 0.1f);
        GL::Vertex3(1.0f, 1.0f, 0.1f);
        GL::Vertex3(0.0f, 1.0f, 0.1f);
        GL::End();
    }
    GL::PopMatrix();
}

void FullScreenQuadOverlay::DefineClass(ro2ded::ClassBuilder<FullScreenQuadOverlay>& c)
{
    c.Name("Assembly-CSharp.dll", "", "FullScreenQuadOverlay")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("overlayMaterial", &FullScreenQuadOverlay::overlayMaterial)
        .Method("OnPostRender", &FullScreenQuadOverlay::OnPostRender)
        .Method("DrawOverlay", &FullScreenQuadOverlay::DrawOverlay);
}
