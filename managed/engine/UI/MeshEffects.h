#pragma once

#include <cstdint>

#include "managed/engine/UI/Graphic.h"

namespace DazazEngine::UI
{
// The base of effects that rewrite the geometry of the graphic beside them.
struct BaseMeshEffect : EventSystems::UIBehaviour
{
    Graphic* m_Graphic = nullptr;

    Graphic* get_graphic();
    void ModifyMeshImpl(Mesh* mesh);
    void DirtyGraphic();
    void OnEnableImpl() { DirtyGraphic(); }
    void OnDisableImpl() { DirtyGraphic(); }
    void OnDidApplyAnimationPropertiesImpl() { DirtyGraphic(); }

    static void DefineClass(ro2ded::ClassBuilder<BaseMeshEffect>& c);
};

// Draws each triangle twice: an offset copy in one colour under the original.
struct Shadow : BaseMeshEffect
{
    // Distances stay within this many local units either way.
    static constexpr float kMaxEffectDistance = 600.0f;

    Color m_EffectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 m_EffectDistance{1.0f, -1.0f};
    bool m_UseGraphicAlpha = true;

    Color get_effectColor() { return m_EffectColor; }
    void set_effectColor(Color value);
    Vector2 get_effectDistance() { return m_EffectDistance; }
    void set_effectDistance(Vector2 value);
    bool get_useGraphicAlpha() { return m_UseGraphicAlpha; }
    void set_useGraphicAlpha(bool value);

    void ApplyShadowZeroAlloc(System::Collections::Generic::List<UIVertex>* verts, Color32 color, int32_t start,
                              int32_t end, float x, float y);
    void ApplyShadow(System::Collections::Generic::List<UIVertex>* verts, Color32 color, int32_t start, int32_t end,
                     float x, float y)
    {
        ApplyShadowZeroAlloc(verts, color, start, end, x, y);
    }
    void ModifyMeshHelperImpl(VertexHelper* vh);
    void OnBeforeSerializeImpl() {}
    void OnAfterDeserializeImpl();

    static void DefineClass(ro2ded::ClassBuilder<Shadow>& c);
};

// Four diagonal copies in the effect colour under the original.
struct Outline : Shadow
{
    void ModifyMeshHelperImpl(VertexHelper* vh);
    static void DefineClass(ro2ded::ClassBuilder<Outline>& c);
};

// Copies each vertex's position into its second texture coordinate.
struct PositionAsUV1 : BaseMeshEffect
{
    void ModifyMeshHelperImpl(VertexHelper* vh);
    static void DefineClass(ro2ded::ClassBuilder<PositionAsUV1>& c);
};
} // namespace DazazEngine::UI
