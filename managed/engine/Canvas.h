#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/UIVertex.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"

// The script face of the UI canvas components: every member is one internal
// call, except the canvases' shared will-render event and the renderer's
// material-and-texture shortcut.
namespace DazazEngine
{
struct Camera;
struct Material;
struct Mesh;
struct Texture;

struct Canvas : Behaviour
{
    struct CanvasRenderHook : ro2ded::DelegateType<CanvasRenderHook, void()>
    {
        static void DefineClass(ro2ded::ClassBuilder<CanvasRenderHook>& c);
    };

    // Null while nobody is subscribed.
    static inline CanvasRenderHook* willRenderCanvases = nullptr;

    // 0 screen-space overlay, 1 screen-space camera, 2 world space.
    int32_t get_renderMode();
    void set_renderMode(int32_t value);
    bool get_isRootCanvas();
    Camera* get_worldCamera();
    float get_scaleFactor();
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect();
    int32_t get_renderOrder();
    bool get_overrideSorting();
    void set_overrideSorting(bool value);
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
    int32_t get_targetDisplay();
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    Canvas* get_rootCanvas();
    static Material* GetDefaultCanvasMaterial();
    static Material* GetETC1SupportedCanvasMaterial();

    static void CanvasAddWillRenderCanvases(CanvasRenderHook* handler);
    static void CanvasRemoveWillRenderCanvases(CanvasRenderHook* handler);
    // Called by the engine each time it prepares the canvases for drawing.
    static void SendWillRenderCanvases();
    static void CanvasForceUpdate() { SendWillRenderCanvases(); }

    static void DefineClass(ro2ded::ClassBuilder<Canvas>& c);
};

// A component asked whether a point may hit the UI elements below it.
struct ICanvasRaycastFilter : System::Object
{
    static inline ro2ded::VirtualSlot<bool(Vector2, Camera*)> IsRaycastLocationValidSlot;
    bool IsRaycastLocationValid(Vector2 sp, Camera* eventCamera)
    {
        return IsRaycastLocationValidSlot(this, sp, eventCamera);
    }
    static void DefineClass(ro2ded::ClassBuilder<ICanvasRaycastFilter>& c);
};

struct CanvasGroup : Behaviour
{
    float get_alpha();
    void set_alpha(float value);
    bool get_interactable();
    bool get_blocksRaycasts();
    bool get_ignoreParentGroups();
    bool CanvasGroupRaycastFilter(Vector2, Camera*) { return get_blocksRaycasts(); }

    static void DefineClass(ro2ded::ClassBuilder<CanvasGroup>& c);
};

struct CanvasRenderer : Component
{
    void SetColor(Color color);
    Color GetColor();
    void EnableRectClipping(Rect rect);
    void DisableRectClipping();
    void set_hasPopInstruction(bool value);
    int32_t get_materialCount();
    void set_materialCount(int32_t value);
    void set_popMaterialCount(int32_t value);
    bool get_cull();
    void set_cull(bool value);
    int32_t get_absoluteDepth();
    bool get_hasMoved();
    void SetMaterial(Material* material, int32_t index);
    // Slot 0 takes the material, keeping any further slots.
    void CanvasRendererSetMaterialAndTexture(Material* material, Texture* texture);
    void SetPopMaterial(Material* material, int32_t index);
    void SetTexture(Texture* texture);
    void SetAlphaTexture(Texture* texture);
    void SetMesh(Mesh* mesh);
    void Clear();

    // UI vertices to per-attribute lists and an index list 0 .. n - 1, and
    // back (one vertex per index).
    static void CanvasRendererSplitStreams(
        System::Collections::Generic::List<UIVertex>* verts, System::Collections::Generic::List<Vector3>* positions,
        System::Collections::Generic::List<Color32>* colors, System::Collections::Generic::List<Vector2>* uv0S,
        System::Collections::Generic::List<Vector2>* uv1S, System::Collections::Generic::List<Vector3>* normals,
        System::Collections::Generic::List<Vector4>* tangents, System::Collections::Generic::List<int32_t>* indices);
    static void CanvasRendererJoinStreams(
        System::Collections::Generic::List<UIVertex>* verts, System::Collections::Generic::List<Vector3>* positions,
        System::Collections::Generic::List<Color32>* colors, System::Collections::Generic::List<Vector2>* uv0S,
        System::Collections::Generic::List<Vector2>* uv1S, System::Collections::Generic::List<Vector3>* normals,
        System::Collections::Generic::List<Vector4>* tangents, System::Collections::Generic::List<int32_t>* indices);

    static void DefineClass(ro2ded::ClassBuilder<CanvasRenderer>& c);
};
} // namespace DazazEngine
