/*
 * Fills the shared default vertex values and describes the record's fields to the class system.
 * Until EnsureClassConstructed has run the static initialiser, simpleVert and both defaults are
 * all zero.
 */
#include "managed/engine/UIVertex.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
// Defined outside the struct because UIVertex is still an incomplete type where the member is
// declared.
UIVertex UIVertex::simpleVert{};

// The simple vertex copies the colour and tangent just written.
void UIVertex::UIVertexStaticInit()
{
    s_DefaultColor = Color32{255, 255, 255, 255};
    s_DefaultTangent = Vector4{1.0f, 0.0f, 0.0f, -1.0f};
    // The values follow the declaration order: position, normal, color, uv0 to uv3, tangent.
    // Swapping two members of the same type would still compile and put values in the wrong one.
    simpleVert =
        UIVertex{Vector3{0.0f, 0.0f, 0.0f}, Vector3{0.0f, 0.0f, -1.0f}, s_DefaultColor,      Vector2{0.0f, 0.0f},
                 Vector2{0.0f, 0.0f},       Vector2{0.0f, 0.0f},        Vector2{0.0f, 0.0f}, s_DefaultTangent};
}

void UIVertex::DefineClass(ro2ded::ClassBuilder<UIVertex>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "UIVertex")
        .Field("position", &UIVertex::position, ro2ded::kFieldPublic)
        .Field("normal", &UIVertex::normal, ro2ded::kFieldPublic)
        .Field("color", &UIVertex::color, ro2ded::kFieldPublic)
        .Field("uv0", &UIVertex::uv0, ro2ded::kFieldPublic)
        .Field("uv1", &UIVertex::uv1, ro2ded::kFieldPublic)
        .Field("uv2", &UIVertex::uv2, ro2ded::kFieldPublic)
        .Field("uv3", &UIVertex::uv3, ro2ded::kFieldPublic)
        .Field("tangent", &UIVertex::tangent, ro2ded::kFieldPublic)
        .StaticField("s_DefaultColor", &UIVertex::s_DefaultColor, ro2ded::kFieldPrivate)
        .StaticField("s_DefaultTangent", &UIVertex::s_DefaultTangent, ro2ded::kFieldPrivate)
        .StaticField("simpleVert", &UIVertex::simpleVert, ro2ded::kFieldPublic);
}
} // namespace DazazEngine
