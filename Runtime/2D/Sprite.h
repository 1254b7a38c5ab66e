#pragma once

#include "Runtime/2D/SpriteRenderData.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/containers/dynamic_array.h"

class SpriteRenderer;
class Texture2D;

typedef dynamic_array<dynamic_array<Vector2f>> SpriteOutlineList;

// A rectangle of a texture drawn as a 2D picture: its place in the texture,
// pivot, pixels per world unit, nine-slice border and render data.
class Sprite : public NamedObject
{
    REGISTER_CLASS(Sprite, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    enum MeshType
    {
        kSpriteMeshFullRect = 0,
        kSpriteMeshTight = 1
    };

    Sprite(MemoryLabel label, ObjectCreationMode mode);
    ~Sprite() override;

    void CleanupBeforeDestroy() override;

    void Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, UInt32 extrude, int meshType,
                    const Vector4f& border, bool isPolygon, float pixelsPerUnit, float detail,
                    const SpriteOutlineList* outlines);
    AABB GetBounds(const Vector2f& extraOffset = Vector2f(0, 0), bool flipX = false, bool flipY = false) const;
    // Physics outlines in world units; extrude -1 takes the sprite's own.
    void GenerateOutline(int alphaThreshold, bool detectHoles, SpriteOutlineList& outlines, int extrude,
                         float detail) const;
    bool OverrideGeometry(const Vector2f* vertices, size_t vertexCount, const UInt16* indices, size_t indexCount);

    Vector4f GetOuterUV() const;
    Vector4f GetInnerUV() const;
    Vector4f GetPadding() const;

    void PrepareRenderData();
    bool IsRenderDataReady() const { return !m_RD.uvsNeedRegenerating && !m_RD.meshNeedsUpload; }

    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    UInt32 GetExtrude() const { return m_Extrude; }
    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }

    // Renderers drawing this sprite join at the front; all are told when
    // the sprite goes.
    void AddRenderer(ListNode<SpriteRenderer>& user) { user.InsertAfter(m_Renderers); }
    bool HasRenderers() const { return m_Renderers.next != &m_Renderers; }

private:
    Rectf m_Rect;
    Vector2f m_Offset = Vector2f(0, 0);
    Vector4f m_Border = Vector4f(0, 0, 0, 0);
    Vector2f m_Pivot = Vector2f(0, 0);
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    UInt32 m_Extrude = 0;
    bool m_IsPolygon = false;
    ListNode<SpriteRenderer> m_Renderers;
};

// Sets both render-data flags on every loaded sprite (after texture reloads).
void MarkAllSpritesDirty();

// Tight mesh and outlines from the alpha of a texture rectangle (see Sprite).
// Outlines given in are used instead of tracing; an empty list passed in
// receives the traced outlines in pixels relative to the pivot.
void GenerateSpriteMeshFromTexture(Texture2D* texture, const Rectf& rect, const Vector2f& pivotOffset,
                                   int alphaThreshold, bool detectHoles, UInt32 extrude, bool tight, bool isPolygon,
                                   float pixelsPerUnit, float detail, SpriteOutlineList* outlines,
                                   SpriteRenderData* meshData, Rectf* tightRect, Vector4f* uvTransform);

// The boundary of a triangle mesh: edges used once, chained start to end.
void OutlineFromTriangles(const UInt16* indices, size_t indexCount, const Vector3f* positions,
                          dynamic_array<Vector2f>& outline);
