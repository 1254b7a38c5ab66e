/*
 * Lays out one mesh vertex and its shared defaults, which UIVertexGetSimpleVert has constructed
 * before it returns a copy of the simple vertex.
 */
#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/InternalCalls.h"

// One vertex of a UI mesh, and the defaults UI meshes start from.
namespace DazazEngine
{
struct UIVertex
{
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector2 uv2;
    Vector2 uv3;
    Vector4 tangent;

    static inline Color32 s_DefaultColor{};
    static inline Vector4 s_DefaultTangent{};
    static UIVertex simpleVert;
    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void UIVertexStaticInit();
    static void EnsureClassConstructed() { ro2ded::EnsureClassConstructed(s_ClassConstructor, &UIVertexStaticInit); }
    static UIVertex UIVertexGetSimpleVert()
    {
        EnsureClassConstructed();
        return simpleVert;
    }

    static void DefineClass(ro2ded::ClassBuilder<UIVertex>& c);
};
// Two Vector3 take 24 bytes, the Color32 4, four Vector2 32 and the Vector4 16: 24 + 4 + 32 + 16 =
// 76, with no padding.
static_assert(sizeof(UIVertex) == 76, "the UI vertex is 76 bytes");
} // namespace DazazEngine
