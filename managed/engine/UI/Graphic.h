/*
 * Declares the base of drawable UI elements, the two interfaces that alter an element's mesh or
 * material, and the registry that maps a canvas to the graphics drawn into it. Calls on a
 * graphic's overridable members go through static slots that take the object as first argument,
 * while the matching Impl methods hold the base behaviour. Setters and engine events mark layout,
 * vertices or material dirty, and RebuildImpl takes a CanvasUpdate stage to do the work later. The
 * graphic raycaster reads the registry's list for its canvas, then asks each graphic for its
 * depth, raycast flag and rectangle before calling Raycast.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Canvas.h"
#include "managed/engine/Events/DazazEvent.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/UI/CanvasUpdateRegistry.h"
#include "managed/engine/UI/EventSystems/UIBehaviour.h"
#include "managed/engine/UI/IndexedSet.h"
#include "managed/engine/UI/TweenRunner.h"
#include "managed/engine/UI/Tweens.h"
#include "managed/engine/UI/VertexHelper.h"

namespace DazazEngine
{
struct Material;
struct Mesh;
struct Texture;
struct Texture2D;
} // namespace DazazEngine

namespace DazazEngine::UI
{
// A component that rewrites a graphic's geometry after it was built.
struct IMeshModifier : System::Object
{
    // One slot per overload: the Mesh and VertexHelper versions share a name but dispatch
    // separately, so an implementer has to bind both if callers may use either.
    static inline ro2ded::VirtualSlot<void(Mesh*)> ModifyMeshSlot;
    static inline ro2ded::VirtualSlot<void(VertexHelper*)> ModifyMeshHelperSlot;
    [[deprecated("use IMeshModifier.ModifyMesh (VertexHelper verts) instead")]] void ModifyMesh(Mesh* mesh)
    {
        ModifyMeshSlot(this, mesh);
    }
    void ModifyMesh(VertexHelper* verts) { ModifyMeshHelperSlot(this, verts); }
    static void DefineClass(ro2ded::ClassBuilder<IMeshModifier>& c);
};

// A component that swaps the material a graphic renders with.
struct IMaterialModifier : System::Object
{
    // Takes a material and returns a material, so the result of one modifier can serve as the
    // argument of the next.
    static inline ro2ded::VirtualSlot<Material*(Material*)> GetModifiedMaterialSlot;
    Material* GetModifiedMaterial(Material* baseMaterial) { return GetModifiedMaterialSlot(this, baseMaterial); }
    static void DefineClass(ro2ded::ClassBuilder<IMaterialModifier>& c);
};

// The base of every drawable UI element: colour, material and raycast
// target, the three dirty kinds, and the rebuild into its canvas renderer.
struct Graphic : EventSystems::UIBehaviour
{
    Material* m_Material = nullptr;
    Color m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    // On by default, so a new graphic takes part in raycasts until someone turns it off.
    bool m_RaycastTarget = true;
    RectTransform* m_RectTransform = nullptr;
    CanvasRenderer* m_CanvasRenderer = nullptr;
    Canvas* m_Canvas = nullptr;
    // Vertices and material each keep a flag; layout has a callback below but no flag in this
    // type.
    bool m_VertsDirty = false;
    bool m_MaterialDirty = false;
    Events::EventAction* m_OnDirtyLayoutCallback = nullptr;
    Events::EventAction* m_OnDirtyVertsCallback = nullptr;
    Events::EventAction* m_OnDirtyMaterialCallback = nullptr;
    TweenRunner<ColorTween>* m_ColorTweenRunner = nullptr;
    bool m_UseLegacyMeshGeneration = true;

    // These four are static, so one instance serves every graphic. Treat the worker mesh and the
    // vertex helper as scratch space: their contents do not belong to one element.
    static Material* s_DefaultMaterial;
    static Texture2D* s_WhiteTexture;
    static Mesh* s_WorkerMesh;
    static VertexHelper* s_VertexHelper;

    Graphic();

    // The slots are shared by the whole class hierarchy, and the object passed as first argument
    // selects the body. A new overridable member needs a slot here, a forwarding method and an
    // Impl body.
    static inline ro2ded::VirtualSlot<Color()> get_colorSlot;
    static inline ro2ded::VirtualSlot<void(Color)> set_colorSlot;
    static inline ro2ded::VirtualSlot<void()> SetAllDirtySlot;
    static inline ro2ded::VirtualSlot<void()> SetLayoutDirtySlot;
    static inline ro2ded::VirtualSlot<void()> SetVerticesDirtySlot;
    static inline ro2ded::VirtualSlot<void()> SetMaterialDirtySlot;
    static inline ro2ded::VirtualSlot<Material*()> get_defaultMaterialSlot;
    static inline ro2ded::VirtualSlot<Material*()> get_materialSlot;
    static inline ro2ded::VirtualSlot<void(Material*)> set_materialSlot;
    static inline ro2ded::VirtualSlot<Material*()> get_materialForRenderingSlot;
    static inline ro2ded::VirtualSlot<Texture*()> get_mainTextureSlot;
    static inline ro2ded::VirtualSlot<void()> UpdateMaterialSlot;
    static inline ro2ded::VirtualSlot<void()> UpdateGeometrySlot;
    static inline ro2ded::VirtualSlot<void(Mesh*)> OnPopulateMeshSlot;
    static inline ro2ded::VirtualSlot<void(VertexHelper*)> OnPopulateMeshHelperSlot;
    static inline ro2ded::VirtualSlot<void()> SetNativeSizeSlot;
    static inline ro2ded::VirtualSlot<bool(Vector2, Camera*)> RaycastSlot;
    // Mind the names: the RGB slot serves the overload without a useRGB parameter, and
    // CrossFadeColorSlot serves the one that has it.
    static inline ro2ded::VirtualSlot<void(Color, float, bool, bool)> CrossFadeColorRGBSlot;
    static inline ro2ded::VirtualSlot<void(Color, float, bool, bool, bool)> CrossFadeColorSlot;
    static inline ro2ded::VirtualSlot<void(float, float, bool)> CrossFadeAlphaSlot;

    // Call these forwarding methods rather than the Impl bodies, because a direct Impl call skips
    // a subclass override.
    Color get_color() { return get_colorSlot(this); }
    void set_color(Color value) { set_colorSlot(this, value); }
    void SetAllDirty() { SetAllDirtySlot(this); }
    void SetLayoutDirty() { SetLayoutDirtySlot(this); }
    void SetVerticesDirty() { SetVerticesDirtySlot(this); }
    void SetMaterialDirty() { SetMaterialDirtySlot(this); }
    Material* get_defaultMaterial() { return get_defaultMaterialSlot(this); }
    Material* get_material() { return get_materialSlot(this); }
    void set_material(Material* value) { set_materialSlot(this, value); }
    Material* get_materialForRendering() { return get_materialForRenderingSlot(this); }
    Texture* get_mainTexture() { return get_mainTextureSlot(this); }
    void UpdateMaterial() { UpdateMaterialSlot(this); }
    void UpdateGeometry() { UpdateGeometrySlot(this); }
    void OnPopulateMesh(Mesh* m) { OnPopulateMeshSlot(this, m); }
    void OnPopulateMesh(VertexHelper* vh) { OnPopulateMeshHelperSlot(this, vh); }
    void SetNativeSize() { SetNativeSizeSlot(this); }
    bool Raycast(Vector2 sp, Camera* eventCamera) { return RaycastSlot(this, sp, eventCamera); }
    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
    {
        CrossFadeColorSlot(this, targetColor, duration, ignoreTimeScale, useAlpha, useRGB);
    }
    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
    {
        CrossFadeColorRGBSlot(this, targetColor, duration, ignoreTimeScale, useAlpha);
    }
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
    {
        CrossFadeAlphaSlot(this, alpha, duration, ignoreTimeScale);
    }

    bool get_raycastTarget() { return m_RaycastTarget; }
    // Stores the flag and dirties nothing. The raycaster reads it anew on each cast, so a change
    // counts from the next cast without a rebuild.
    void set_raycastTarget(bool value) { m_RaycastTarget = value; }
    bool get_useLegacyMeshGeneration() { return m_UseLegacyMeshGeneration; }
    // Stores the choice without marking the vertices dirty, so the setter by itself asks for no
    // new geometry.
    void set_useLegacyMeshGeneration(bool value) { m_UseLegacyMeshGeneration = value; }
    // The raycaster puts higher depths first and leaves out a graphic whose depth is -1.
    int32_t get_depth();
    RectTransform* get_rectTransform();
    Canvas* get_canvas();
    CanvasRenderer* get_canvasRenderer();
    static Material* get_defaultGraphicMaterial();
    static Mesh* get_workerMesh();
    Rect GetPixelAdjustedRect();
    Vector2 PixelAdjustPoint(Vector2 point);
    void RegisterDirtyLayoutCallback(Events::EventAction* action);
    void UnregisterDirtyLayoutCallback(Events::EventAction* action);
    void RegisterDirtyVerticesCallback(Events::EventAction* action);
    void UnregisterDirtyVerticesCallback(Events::EventAction* action);
    void RegisterDirtyMaterialCallback(Events::EventAction* action);
    void UnregisterDirtyMaterialCallback(Events::EventAction* action);
    // The base list names only UIBehaviour, so the canvas element interface is reached through the
    // runtime's cast and not by a C++ conversion.
    ICanvasElement* AsElement() { return ro2ded::Cast<ICanvasElement>(this); }

    // Bodies of the overridable members.
    Color get_colorImpl() { return m_Color; }
    void set_colorImpl(Color value);
    void SetAllDirtyImpl();
    void SetLayoutDirtyImpl();
    void SetVerticesDirtyImpl();
    void SetMaterialDirtyImpl();
    // Hands out the static default, so graphics that do not override this share one material;
    // changing its properties affects them all.
    Material* get_defaultMaterialImpl() { return get_defaultGraphicMaterial(); }
    Material* get_materialImpl();
    void set_materialImpl(Material* value);
    Material* get_materialForRenderingImpl();
    Texture* get_mainTextureImpl();
    void RebuildImpl(CanvasUpdate update);
    Transform* get_transformImpl() { return get_transform(); }
    void NoCompletion() {}
    void UpdateMaterialImpl();
    void UpdateGeometryImpl();
    void OnPopulateMeshImpl(Mesh* m);
    void OnPopulateMeshHelperImpl(VertexHelper* vh);
    // Empty in the base: SetNativeSize leaves the element as it is unless a subclass overrides the
    // slot.
    void SetNativeSizeImpl() {}
    bool RaycastImpl(Vector2 sp, Camera* eventCamera);
    void CrossFadeColorImpl(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
    // Fills in useRGB as true and goes back through the five-argument slot, so a subclass that
    // overrides that one form also receives these calls.
    void CrossFadeColorRGBImpl(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
    {
        CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha, true);
    }
    // Alpha-only fade through the same slot. CrossFadeAlpha(0.5, 2, true) becomes CrossFadeColor
    // with colour (0, 0, 0, 0.5), duration 2, useAlpha true and useRGB false; the zeros are
    // fillers, and passing useRGB as true would make them count as black.
    void CrossFadeAlphaImpl(float alpha, float duration, bool ignoreTimeScale)
    {
        CrossFadeColor(Color{0, 0, 0, alpha}, duration, ignoreTimeScale, true, false);
    }
    void OnEnableImpl();
    void OnDisableImpl();
    void OnRectTransformDimensionsChangeImpl();
    void OnBeforeTransformParentChangedImpl();
    void OnTransformParentChangedImpl();
    // Animation can write fields without going through the setters, so nothing has been marked;
    // everything is dirtied through the slot, which lets overrides join in.
    void OnDidApplyAnimationPropertiesImpl() { SetAllDirty(); }
    void OnCanvasHierarchyChangedImpl();
    void OnBeforeSerializeImpl() {}
    void OnAfterDeserializeImpl() { RepairStoredSettings(); }
    // A stored colour that is not finite would draw the element in bytes
    // nobody chose: it is reported and white is used. Subclasses that read
    // stored settings of their own call this first.
    void RepairStoredSettings();

    static void DefineClass(ro2ded::ClassBuilder<Graphic>& c);

private:
    void CacheCanvas();
    void DoMeshGeneration();
    void DoLegacyMeshGeneration();
    bool PixelAdjustmentOff();
};

// Which graphics draw into each canvas, for the graphic raycaster.
struct GraphicRegistry : System::Object
{
    typedef IndexedSet<Graphic*> GraphicSet;
    typedef System::Collections::Generic::Dictionary<Canvas*, GraphicSet*> CanvasMap;
    typedef System::Collections::Generic::List<Graphic*> GraphicList;

    // Created with the registry, so it is an empty map and not null before the first registration.
    CanvasMap* m_Graphics = ro2ded::New<CanvasMap>();

    static GraphicRegistry* s_Instance;
    // GetGraphicsForCanvas has to return a list even for a canvas without graphics, because
    // RaycastGraphics reads its count without a null test.
    static GraphicList* s_EmptyList;

    static GraphicRegistry* get_instance();
    static void RegisterGraphicForCanvas(Canvas* c, Graphic* graphic);
    static void UnregisterGraphicForCanvas(Canvas* c, Graphic* graphic);
    // The set's own list: callers only read it.
    static GraphicList* GetGraphicsForCanvas(Canvas* canvas);

    static void DefineClass(ro2ded::ClassBuilder<GraphicRegistry>& c);
};
} // namespace DazazEngine::UI
