/*
 * Declares a graphic that turns a sprite and its drawing settings into mesh quads, with one
 * generator for each draw type. Plain getters return the stored fields, while the setters and the
 * methods ending in Impl that have real work are defined out of line. The scratch arrays are
 * static, so every instance shares them and their contents mean nothing once a generation has
 * ended.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Sprite.h"
#include "managed/engine/UI/LayoutInterfaces.h"
#include "managed/engine/UI/MaskableGraphic.h"

namespace DazazEngine::UI
{
// The maskable graphic that draws a sprite: whole, nine-sliced, tiled or
// partly filled.
struct Image : MaskableGraphic
{
    // The values are written out and the width is pinned to 32 bits, so reordering the names does
    // not change a number. FillMethod follows the same rule.
    enum class Type : int32_t
    {
        Simple = 0,
        Sliced = 1,
        Tiled = 2,
        Filled = 3,
    };
    enum class FillMethod : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4,
    };

    // Both sprite pointers start as null, so code that draws must be ready for an image without a
    // sprite.
    Sprite* m_Sprite = nullptr;
    Sprite* m_OverrideSprite = nullptr;
    Type m_Type = Type::Simple;
    bool m_PreserveAspect = false;
    bool m_FillCenter = true;
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1.0f;
    bool m_FillClockwise = true;
    int32_t m_FillOrigin = 0;
    float m_AlphaHitTestMinimumThreshold = 0.0f;

    static Material* s_ETC1DefaultMaterial;
    static System::ArrayOf<Vector2>* s_VertScratch;
    static System::ArrayOf<Vector2>* s_UVScratch;
    static System::ArrayOf<Vector3>* s_Xy;
    static System::ArrayOf<Vector3>* s_Uv;

    Image();

    Sprite* get_sprite() { return m_Sprite; }
    void set_sprite(Sprite* value);
    // Reads through get_activeSprite rather than m_OverrideSprite, so the result need not be the
    // value last given to set_overrideSprite.
    Sprite* get_overrideSprite() { return get_activeSprite(); }
    void set_overrideSprite(Sprite* value);
    Sprite* get_activeSprite();
    Type get_type() { return m_Type; }
    void set_type(Type value);
    bool get_preserveAspect() { return m_PreserveAspect; }
    void set_preserveAspect(bool value);
    bool get_fillCenter() { return m_FillCenter; }
    void set_fillCenter(bool value);
    FillMethod get_fillMethod() { return m_FillMethod; }
    void set_fillMethod(FillMethod value);
    float get_fillAmount() { return m_FillAmount; }
    void set_fillAmount(float value);
    bool get_fillClockwise() { return m_FillClockwise; }
    void set_fillClockwise(bool value);
    int32_t get_fillOrigin() { return m_FillOrigin; }
    void set_fillOrigin(int32_t value);
    float get_alphaHitTestMinimumThreshold() { return m_AlphaHitTestMinimumThreshold; }
    void set_alphaHitTestMinimumThreshold(float value);
    [[deprecated("eventAlphaThreshold has been deprecated. Use eventMinimumAlphaThreshold instead (DazazUpgradable) -> "
                 "alphaHitTestMinimumThreshold")]] float
    get_eventAlphaThreshold()
    {
        // The old property is the complement of the new one: a stored threshold of 0.25 reads as
        // 0.75 here, and the default of 0 reads as 1.
        return 1.0f - m_AlphaHitTestMinimumThreshold;
    }
    [[deprecated("eventAlphaThreshold has been deprecated. Use eventMinimumAlphaThreshold instead (DazazUpgradable) -> "
                 "alphaHitTestMinimumThreshold")]] void
    set_eventAlphaThreshold(float value);
    bool get_hasBorder();
    float get_pixelsPerUnit();
    static Material* get_defaultETC1GraphicMaterial();

    Texture* get_mainTextureImpl();
    Material* get_materialImpl();
    void SetNativeSizeImpl();
    void OnPopulateMeshHelperImpl(VertexHelper* toFill);
    void UpdateMaterialImpl();
    void OnBeforeSerializeImpl() {}
    void OnAfterDeserializeImpl();
    void NoLayoutInput() {}
    float ZeroSize() { return 0.0f; }
    // Returns -1, where ZeroSize returns 0, so the answer cannot be mistaken for a real size of
    // zero.
    float NoFlexibleSize() { return -1.0f; }
    int32_t ZeroPriority() { return 0; }
    float get_preferredWidthImpl();
    float get_preferredHeightImpl();
    bool IsRaycastLocationValidImpl(Vector2 screenPoint, Camera* eventCamera);

    // The mesh of each draw type (the shared scratch arrays hold the break
    // points; one generation runs at a time).
    Vector4 GetDrawingDimensions(bool shouldPreserveAspect);
    Vector4 GetAdjustedBorders(Vector4 border, Rect adjustedRect);
    void GenerateSimpleSprite(VertexHelper* vh, bool preserveAspect);
    void GenerateSlicedSprite(VertexHelper* toFill);
    void GenerateTiledSprite(VertexHelper* toFill);
    void GenerateFilledSprite(VertexHelper* toFill, bool preserveAspect);
    // This overload takes ready corner arrays, so a quad may have any shape. The next one takes a
    // minimum and a maximum corner, which can only describe an upright rectangle.
    static void AddQuad(VertexHelper* vertexHelper, System::ArrayOf<Vector3>* quadPositions, Color32 color,
                        System::ArrayOf<Vector3>* quadUVs);
    static void AddQuad(VertexHelper* vertexHelper, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin,
                        Vector2 uvMax);
    // Takes the cut as a fill amount, works on positions and texture coordinates together and
    // reports a bool. The overload below takes the cut as a cosine and a sine, and changes one
    // array.
    static bool RadialCut(System::ArrayOf<Vector3>* xy, System::ArrayOf<Vector3>* uv, float fill, bool invert,
                          int32_t corner);
    static void RadialCut(System::ArrayOf<Vector3>* xy, float cos, float sin, bool invert, int32_t corner);

    static void DefineClass(ro2ded::ClassBuilder<Image>& c);

private:
    float PreferredSize(int32_t axis);
    Vector2 MapCoordinate(Vector2 local, Rect rect);
    bool HasDrawableSprite();
};
// An enum cannot hold a static member function, so its class record is built by a free overload,
// where Image has a member.
void DefineClass(ro2ded::ClassBuilder<Image::Type>& c);
void DefineClass(ro2ded::ClassBuilder<Image::FillMethod>& c);
} // namespace DazazEngine::UI
