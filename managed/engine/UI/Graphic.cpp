/*
 * Turns a UI element's colour, material and rectangle into a mesh and renderer state, and keeps
 * track of which elements each canvas holds. A change marks the graphic dirty and queues it with
 * CanvasUpdateRegistry; RebuildImpl later regenerates just the marked half, geometry or material.
 * Geometry passes through a vertex helper and a worker mesh shared by all graphics, so each
 * graphic must hand its mesh to its renderer before the next one is generated. The enable, disable
 * and reparenting hooks keep the cached canvas and the GraphicRegistry entry in step.
 */
#include "managed/engine/UI/Graphic.h"

#include <cmath>

#include "Runtime/core/object/StoredValueReport.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/Texture.h"
#include "managed/engine/UI/LayoutRebuilder.h"
#include "managed/engine/UI/ObjectPool.h"
#include "managed/engine/UI/PropertySetter.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/ObsoleteAttribute.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
void IMeshModifier::DefineClass(ro2ded::ClassBuilder<IMeshModifier>& c)
{
    // Both abstract methods carry the managed name ModifyMesh and are told apart by their slots.
    // The first is the obsolete form, called from DoLegacyMeshGeneration; the second takes the
    // vertex helper and is called from DoMeshGeneration.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "IMeshModifier")
        .Interface()
        .AbstractMethod("ModifyMesh", ModifyMeshSlot)
        .MemberAttribute<System::ObsoleteAttribute>(
            &System::ObsoleteNotice<"use IMeshModifier.ModifyMesh (VertexHelper verts) instead">)
        .AbstractMethod("ModifyMesh", ModifyMeshHelperSlot);
}

// Modifiers are chained in get_materialForRenderingImpl: each is given the material that the one
// before it returned.
void IMaterialModifier::DefineClass(ro2ded::ClassBuilder<IMaterialModifier>& c)
{
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "IMaterialModifier")
        .Interface()
        .AbstractMethod("GetModifiedMaterial", GetModifiedMaterialSlot);
}

// These four are shared by all graphics and filled on first need. The material, texture and mesh
// are engine objects and are tested with Alive before reuse, so a destroyed one is replaced.
Material* Graphic::s_DefaultMaterial = nullptr;
Texture2D* Graphic::s_WhiteTexture = nullptr;
Mesh* Graphic::s_WorkerMesh = nullptr;
// Its contents belong to one graphic only from populating until FillMesh; no graphic may expect to
// find its vertices here later.
VertexHelper* Graphic::s_VertexHelper = nullptr;

namespace graphic_detail
{
typedef System::Collections::Generic::List<Component*> ComponentList;

// Engine objects are tested this way and not by pointer alone, because a reference can outlive the
// object it points to.
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

void RunCallback(Events::EventAction* callback)
{
    // A callback field stays null until something registers, so null simply means that nobody is
    // listening.
    if (callback != nullptr)
        callback->Invoke();
}
} // namespace graphic_detail

Graphic::Graphic() : m_ColorTweenRunner(ro2ded::New<TweenRunner<ColorTween>>())
{
    // The runner is tied to this graphic before CrossFadeColorImpl can start or stop a tween on
    // it.
    m_ColorTweenRunner->Init(this);
    if (s_VertexHelper == nullptr)
        s_VertexHelper = ro2ded::New<VertexHelper>();
}

void Graphic::set_colorImpl(Color value)
{
    // The colour is baked into the vertices by OnPopulateMeshHelperImpl, so a new one needs new
    // geometry but no new material. Setting the same colour again queues nothing.
    if (PropertySetter::SetColorIfChanged(&m_Color, value))
        SetVerticesDirty();
}

void Graphic::SetAllDirtyImpl()
{
    // Each of the three calls tests for itself whether the graphic is active. OnEnableImpl runs
    // this method to make up for changes ignored while the graphic was inactive.
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

// An inactive graphic ignores every dirtying: no flag, no queue, no callback.
void Graphic::SetLayoutDirtyImpl()
{
    if (!IsActive())
        return;
    // Layout has no flag on the graphic, unlike vertices and material: the request is held by
    // LayoutRebuilder and RebuildImpl takes no part in it.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    graphic_detail::RunCallback(m_OnDirtyLayoutCallback);
}

void Graphic::SetVerticesDirtyImpl()
{
    if (!IsActive())
        return;
    // The queue says that this element needs a rebuild, the flag says which half. Ten colour
    // changes before the next rebuild therefore still cost one UpdateGeometry. The callback comes
    // last, when flag and queue are already set.
    m_VertsDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(AsElement());
    graphic_detail::RunCallback(m_OnDirtyVertsCallback);
}

void Graphic::SetMaterialDirtyImpl()
{
    if (!IsActive())
        return;
    // Kept apart from the vertex flag, so that a new material leaves the mesh as it is.
    m_MaterialDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(AsElement());
    graphic_detail::RunCallback(m_OnDirtyMaterialCallback);
}

int32_t Graphic::get_depth()
{
    return ro2ded::NullCheck(get_canvasRenderer())->get_absoluteDepth();
}

RectTransform* Graphic::get_rectTransform()
{
    // Unlike the canvas and the renderer, this is fetched on a plain null test: once found, it is
    // not looked up again.
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

Canvas* Graphic::get_canvas()
{
    // The lookup repeats while there is no live canvas, and the result may still be null, so
    // callers have to test it. Setting m_Canvas to null, as the hierarchy hooks do, is the way to
    // force a fresh search.
    if (!graphic_detail::Alive(m_Canvas))
        CacheCanvas();
    return m_Canvas;
}

CanvasRenderer* Graphic::get_canvasRenderer()
{
    // The lookup can come back empty: get_depth and RebuildImpl guard the result with NullCheck,
    // and CrossFadeColorImpl tests it with Alive.
    if (!graphic_detail::Alive(m_CanvasRenderer))
        m_CanvasRenderer = GetComponent<CanvasRenderer>();
    return m_CanvasRenderer;
}

// The nearest active and enabled canvas of the object and its ancestors.
void Graphic::CacheCanvas()
{
    // The list is borrowed from a pool and must go back through Release on every way out, after
    // which it may not be touched.
    auto* list = ListPool<Canvas*>::Get();
    get_gameObject()->GetComponentsInParent<Canvas>(false, list);
    if (list->get_Count() > 0)
    {
        // The search starts at the object itself and goes upward, so the first enabled canvas is
        // the nearest and the loop can stop there.
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            if (list->get_Item(i)->get_isActiveAndEnabled())
            {
                m_Canvas = list->get_Item(i);
                break;
            }
        }
    }
    else
        m_Canvas = nullptr;
    ListPool<Canvas*>::Release(list);
}

Material* Graphic::get_defaultGraphicMaterial()
{
    if (!graphic_detail::Alive(s_DefaultMaterial))
        s_DefaultMaterial = Canvas::GetDefaultCanvasMaterial();
    return s_DefaultMaterial;
}

Material* Graphic::get_materialImpl()
{
    // Setting the material to null is therefore the way back to the default material, which the
    // getter supplies without storing it in m_Material.
    return graphic_detail::Alive(m_Material) ? m_Material : get_defaultMaterial();
}

void Graphic::set_materialImpl(Material* value)
{
    // Assigning the material already in place returns here and spares a rebuild.
    if (DazazEngine::Object::ObjectEqual(m_Material, value))
        return;
    m_Material = value;
    SetMaterialDirty();
}

Material* Graphic::get_materialForRenderingImpl()
{
    auto* components = ListPool<Component*>::Get();
    GetComponentsImplementing<IMaterialModifier>(this, components);
    // The chain starts from the graphic's own material and runs in list order: with modifiers A
    // and B the result is B(A(material)). m_Material is not written, so the chain starts afresh on
    // each call.
    Material* current = get_material();
    for (int32_t i = 0; i < components->get_Count(); ++i)
        current = ro2ded::Cast<IMaterialModifier>(components->get_Item(i))->GetModifiedMaterial(current);
    ListPool<Component*>::Release(components);
    return current;
}

Texture* Graphic::get_mainTextureImpl()
{
    // The field is filled by the first OnEnableImpl; before that this returns null.
    return s_WhiteTexture;
}

Mesh* Graphic::get_workerMesh()
{
    // One mesh serves as scratch space for all graphics, so what it holds is good only until the
    // next graphic generates its own.
    if (!graphic_detail::Alive(s_WorkerMesh))
    {
        s_WorkerMesh = ro2ded::New<Mesh>();
        s_WorkerMesh->set_name(System::String::New("Shared UI Mesh"));
        s_WorkerMesh->set_hideFlags(61);
    }
    return s_WorkerMesh;
}

// A culled renderer keeps its element dirty until it is drawn again.
void Graphic::RebuildImpl(CanvasUpdate update)
{
    if (ro2ded::NullCheck(get_canvasRenderer())->get_cull())
        return;
    // Other stages return with the flags still set, leaving the work for PreRender, when the
    // layout stages are over.
    if (update != CanvasUpdate::PreRender)
        return;
    if (m_VertsDirty)
    {
        UpdateGeometry();
        // The flag falls only after the update has returned, so one that ends in an exception
        // leaves the graphic marked dirty.
        m_VertsDirty = false;
    }
    if (m_MaterialDirty)
    {
        UpdateMaterial();
        m_MaterialDirty = false;
    }
}

void Graphic::UpdateMaterialImpl()
{
    // The graphic may have been switched off between being queued and being rebuilt.
    if (!IsActive())
        return;
    CanvasRenderer* renderer = get_canvasRenderer();
    // The material slot has to exist before it is filled: the count is set to 1, then slot 0 is
    // written. The texture goes to the renderer separately and is not stored in the material,
    // which other graphics may share.
    renderer->set_materialCount(1);
    renderer->SetMaterial(get_materialForRendering(), 0);
    renderer->SetTexture(get_mainTexture());
}

void Graphic::UpdateGeometryImpl()
{
    // Both ways end with the worker mesh on the renderer. They differ in what the modifiers
    // receive: the mesh itself in the legacy way, the vertex helper otherwise.
    if (m_UseLegacyMeshGeneration)
        DoLegacyMeshGeneration();
    else
        DoMeshGeneration();
}

void Graphic::DoMeshGeneration()
{
    VertexHelper* vh = s_VertexHelper;
    RectTransform* rect = get_rectTransform();
    // A missing rectangle is given the size -1 by -1, which fails the test below. A width of 0
    // still populates the mesh, while a width of -5 leaves it empty.
    Rect r = rect != nullptr && graphic_detail::Alive(rect) ? rect->get_rect() : Rect{0, 0, -1, -1};
    if (graphic_detail::Alive(rect) && r.m_Width >= 0 && r.m_Height >= 0)
        OnPopulateMesh(vh);
    else
        vh->Clear();
    auto* components = ListPool<Component*>::Get();
    // Modifiers run after the graphic's own vertices are in place, each working on what the one
    // before left. They run on a cleared helper too, so a modifier must cope with having no
    // vertices.
    GetComponentsImplementing<IMeshModifier>(this, components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
        ro2ded::Cast<IMeshModifier>(components->get_Item(i))->ModifyMesh(vh);
    ListPool<Component*>::Release(components);
    // FillMesh and SetMesh follow each other directly because the worker mesh is shared; another
    // graphic's generation in between would replace its contents.
    vh->FillMesh(get_workerMesh());
    get_canvasRenderer()->SetMesh(get_workerMesh());
}

void Graphic::DoLegacyMeshGeneration()
{
    RectTransform* rect = get_rectTransform();
    Rect r = graphic_detail::Alive(rect) ? rect->get_rect() : Rect{0, 0, -1, -1};
    // The legacy way populates the shared mesh itself, so after the modifiers there is no FillMesh
    // step and the mesh goes straight to the renderer.
    if (graphic_detail::Alive(rect) && r.m_Width >= 0 && r.m_Height >= 0)
        OnPopulateMesh(get_workerMesh());
    else
        get_workerMesh()->Clear();
    auto* components = ListPool<Component*>::Get();
    GetComponentsImplementing<IMeshModifier>(this, components);
    // The legacy path is the one caller the mesh form still has.
    RO2DED_DEPRECATED_USE_BEGIN
    for (int32_t i = 0; i < components->get_Count(); ++i)
        ro2ded::Cast<IMeshModifier>(components->get_Item(i))->ModifyMesh(get_workerMesh());
    RO2DED_DEPRECATED_USE_END
    ListPool<Component*>::Release(components);
    get_canvasRenderer()->SetMesh(get_workerMesh());
}

void Graphic::OnPopulateMeshImpl(Mesh* m)
{
    // This bridge lets a subclass that only overrides the vertex helper form work in the legacy
    // way as well: the helper is populated first, then copied into the mesh.
    OnPopulateMesh(s_VertexHelper);
    s_VertexHelper->FillMesh(m);
}

void Graphic::OnPopulateMeshHelperImpl(VertexHelper* vh)
{
    Rect r = GetPixelAdjustedRect();
    // For a rectangle at (-50, -20) of size 100 by 40 the corners run from (-50, -20) to (50, 20).
    float x0 = r.m_XMin, y0 = r.m_YMin, x1 = r.m_XMin + r.m_Width, y1 = r.m_YMin + r.m_Height;
    Color32 color32 = Color32::FromColor(get_color());
    // The helper is shared, so whatever the graphic before left in it has to go before vertices
    // are added.
    vh->Clear();
    // The corners go round from bottom left by top left and top right to bottom right, with
    // texture coordinates from (0, 0) to (1, 1) to match.
    vh->AddVert(Vector3{x0, y0, 0}, color32, Vector2{0, 0});
    vh->AddVert(Vector3{x0, y1, 0}, color32, Vector2{0, 1});
    vh->AddVert(Vector3{x1, y1, 0}, color32, Vector2{1, 1});
    vh->AddVert(Vector3{x1, y0, 0}, color32, Vector2{1, 0});
    // The indices depend on the order above: the two triangles share the diagonal from vertex 0 to
    // vertex 2 and turn the same way.
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}

bool Graphic::PixelAdjustmentOff()
{
    Canvas* c = get_canvas();
    // The canvas is tested first because the other conditions read from it. Any one of them is
    // enough to switch the adjustment off.
    return !graphic_detail::Alive(c) || c->get_renderMode() == 2 || c->get_scaleFactor() == 0.0f ||
           !c->get_pixelPerfect();
}

Rect Graphic::GetPixelAdjustedRect()
{
    // The rectangle and the point method below share this test, so a graphic's corners and its
    // single points are either both adjusted or both left alone.
    if (PixelAdjustmentOff())
        return ro2ded::NullCheck(get_rectTransform())->get_rect();
    return RectTransformUtility::RectTransformUtilityPixelAdjustRect(get_rectTransform(), get_canvas());
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point)
{
    if (PixelAdjustmentOff())
        return point;
    return RectTransformUtility::RectTransformUtilityPixelAdjustPoint(point, get_transform(), get_canvas());
}

// Every raycast filter of the object and its ancestors may veto the hit; an
// override-sorting canvas ends the climb after its own object, a group that
// ignores parent groups silences the groups above.
bool Graphic::RaycastImpl(Vector2 sp, Camera* eventCamera)
{
    if (!get_isActiveAndEnabled())
        return false;
    Transform* t = get_transform();
    // One pooled list is reused for each object on the way up, and goes back to the pool on both
    // ways out.
    auto* components = ListPool<Component*>::Get();
    bool ignoreParentGroups = false;
    bool continueTraversal = true;
    while (t != nullptr)
    {
        t->GetComponents<Component>(components);
        for (int32_t i = 0; i < components->get_Count(); ++i)
        {
            Component* component = components->get_Item(i);
            // Canvases are looked at before the filter test, so that one which is no filter can
            // still end the climb.
            if (Canvas* canvas = ro2ded::As<Canvas>(component))
            {
                if (canvas->get_overrideSorting())
                    continueTraversal = false;
            }
            auto* filter = ro2ded::As<ICanvasRaycastFilter>(component);
            if (filter == nullptr)
                continue;
            if (CanvasGroup* group = ro2ded::As<CanvasGroup>(component))
            {
                // The flag is read before this group sets it, so the group that ignores its
                // parents is still asked itself. With group A ignoring parents below group B, A
                // may veto and B is skipped; filters that are not groups are still asked above A.
                if (ignoreParentGroups)
                    continue;
                ignoreParentGroups = group->get_ignoreParentGroups();
            }
            bool valid = filter->IsRaycastLocationValid(sp, eventCamera);
            if (!valid)
            {
                ListPool<Component*>::Release(components);
                return false;
            }
        }
        // The climb is decided only after all components of the object have been seen, so the
        // place of the canvas among them does not matter. With no filter anywhere the point counts
        // as a hit.
        t = continueTraversal ? t->TransformGetParent() : nullptr;
    }
    ListPool<Component*>::Release(components);
    return true;
}

void Graphic::CrossFadeColorImpl(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    CanvasRenderer* renderer = get_canvasRenderer();
    if (!graphic_detail::Alive(renderer) || (!useRGB && !useAlpha))
        return;
    // A fade that never reaches its end (an infinite or undefined duration,
    // or one past a day) would run for the rest of the session at its start
    // colour, or turn the colour undefined.
    constexpr float kMaxCrossFadeSeconds = 86400.0f;
    // The test is negated so that an undefined duration is refused too, since every comparison
    // with it is false: 86400 passes, 86401 and NaN do not.
    if (!(duration <= kMaxCrossFadeSeconds))
    {
        Debug::DebugLogWarningWithContext(
            System::String::New("Graphic.CrossFadeColor(duration): " + std::to_string(duration) +
                                " is out of range (at most 86400 seconds); the cross-fade is refused"),
            this);
        return;
    }
    Color current = renderer->GetColor();
    // NaN never equals itself, so without the second half a colour with an undefined channel would
    // never count as reached.
    auto same = [](float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    if (same(current.r, targetColor.r) && same(current.g, targetColor.g) && same(current.b, targetColor.b) &&
        same(current.a, targetColor.a))
    {
        // The colour is already there, but an earlier fade may still be running and would carry it
        // away again, so that fade is stopped.
        m_ColorTweenRunner->StopTween();
        return;
    }
    // At least one of the two switches is on by now: both give All, colour alone gives RGB, alpha
    // alone gives Alpha.
    ColorTweenMode mode =
        !useRGB || !useAlpha ? (useRGB ? ColorTweenMode::RGB : ColorTweenMode::Alpha) : ColorTweenMode::All;
    ColorTween colorTween{};
    colorTween.m_Duration = duration;
    colorTween.m_StartColor = renderer->GetColor();
    colorTween.m_TargetColor = targetColor;
    // The tween writes to the renderer and leaves m_Color alone, so a fade needs no mesh rebuild
    // and get_color keeps returning the unfaded colour.
    colorTween.AddOnChangedCallback(
        Events::EventAction1<Color>::FromLambda([renderer](Color color) { renderer->SetColor(color); }));
    colorTween.m_IgnoreTimeScale = ignoreTimeScale;
    colorTween.m_TweenMode = mode;
    m_ColorTweenRunner->StartTween(colorTween);
}

void Graphic::OnEnableImpl()
{
    // The canvas must be known before registering, and the white texture must be there before the
    // rebuild that SetAllDirty asks for.
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    if (!graphic_detail::Alive(s_WhiteTexture))
        s_WhiteTexture = Texture2D::get_whiteTexture();
    SetAllDirty();
}

void Graphic::OnDisableImpl()
{
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), this);
    // A rebuild that is still queued is dropped, so that the registry does not come back to a
    // disabled graphic.
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(AsElement());
    // The cached renderer: while the object is being destroyed its other
    // components may be gone already.
    if (graphic_detail::Alive(m_CanvasRenderer))
        m_CanvasRenderer->Clear();
    // The surrounding layout has to close the gap. SetLayoutDirty would return early on an
    // inactive graphic, so the rebuilder is called directly.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void Graphic::OnRectTransformDimensionsChangeImpl()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    // During a layout rebuild the new size is itself a result of the layout; only the mesh has to
    // follow, and marking the layout again would ask for another pass.
    if (CanvasUpdateRegistry::IsRebuildingLayout())
        SetVerticesDirty();
    else
    {
        SetVerticesDirty();
        SetLayoutDirty();
    }
}

void Graphic::OnBeforeTransformParentChangedImpl()
{
    // This has to happen before the move, while the graphic still sits under its old canvas and
    // old parent; afterwards the search would find the new ones.
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), this);
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void Graphic::OnTransformParentChangedImpl()
{
    // An inactive graphic stops after clearing the cache: it is registered again, under whatever
    // canvas it then has, once it is enabled.
    m_Canvas = nullptr;
    if (!IsActive())
        return;
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    SetAllDirty();
}

void Graphic::OnCanvasHierarchyChangedImpl()
{
    // The old canvas is kept aside because the registry entry is filed under it and is needed for
    // unregistering after the cache has changed.
    Canvas* currentCanvas = m_Canvas;
    m_Canvas = nullptr;
    if (!IsActive())
        return;
    CacheCanvas();
    // If the search ends at the same canvas, the registration still holds and nothing is touched.
    if (!DazazEngine::Object::ObjectEqual(currentCanvas, m_Canvas))
    {
        GraphicRegistry::UnregisterGraphicForCanvas(currentCanvas, this);
        if (IsActive())
            GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    }
}

void Graphic::RepairStoredSettings()
{
    // The copy keeps the bad values for the report, as the field is overwritten first. One bad
    // channel resets all four: (0.5, NaN, 0, 1) becomes opaque white. Without a native object the
    // repair is made silently.
    const Color c = m_Color;
    if (std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a))
        return;
    m_Color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    if (::Object* native = GetCachedNativePtr(this))
        ReportStoredValue(*native, "m_Color",
                          FormatString("(%g, %g, %g, %g) is not finite; (1, 1, 1, 1) is used", double(c.r), double(c.g),
                                       double(c.b), double(c.a)));
}

void Graphic::RegisterDirtyLayoutCallback(Events::EventAction* action)
{
    // Combine returns the joined delegate, so the result has to be stored back; the same goes for
    // Remove in the methods that unregister.
    m_OnDirtyLayoutCallback = ro2ded::Combine(m_OnDirtyLayoutCallback, action);
}
void Graphic::UnregisterDirtyLayoutCallback(Events::EventAction* action)
{
    m_OnDirtyLayoutCallback = ro2ded::Remove(m_OnDirtyLayoutCallback, action);
}
void Graphic::RegisterDirtyVerticesCallback(Events::EventAction* action)
{
    m_OnDirtyVertsCallback = ro2ded::Combine(m_OnDirtyVertsCallback, action);
}
void Graphic::UnregisterDirtyVerticesCallback(Events::EventAction* action)
{
    m_OnDirtyVertsCallback = ro2ded::Remove(m_OnDirtyVertsCallback, action);
}
void Graphic::RegisterDirtyMaterialCallback(Events::EventAction* action)
{
    m_OnDirtyMaterialCallback = ro2ded::Combine(m_OnDirtyMaterialCallback, action);
}
void Graphic::UnregisterDirtyMaterialCallback(Events::EventAction* action)
{
    m_OnDirtyMaterialCallback = ro2ded::Remove(m_OnDirtyMaterialCallback, action);
}

namespace graphic_detail
{
// The two requirements name the components that get_canvasRenderer and get_rectTransform look up
// on the graphic's own object.
Ro2DedObject* NewRequirement()
{
    return ro2ded::New<ComponentRequirementAttribute>(System::Type::Of<CanvasRenderer>());
}
Ro2DedObject* NewRectRequirement()
{
    return ro2ded::New<ComponentRequirementAttribute>(System::Type::Of<RectTransform>());
}
} // namespace graphic_detail

void Graphic::DefineClass(ro2ded::ClassBuilder<Graphic>& c)
{
    // The managed names are what scripts and stored data go by, and some differ from the members
    // here: s_DefaultMaterial is registered as "s_DefaultUI" and s_WorkerMesh as "s_Mesh".
    // Renaming a C++ member is harmless, changing its string is not. OnPopulateMesh and
    // CrossFadeColor each appear twice, as overloads with separate slots.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "Graphic")
        .Parent<EventSystems::UIBehaviour>()
        .Implements<ICanvasElement>()
        .Implements<ISerializationCallbackReceiver>()
        .Abstract()
        .Attribute<ComponentRequirementAttribute>(&graphic_detail::NewRequirement)
        .Attribute<ComponentRequirementAttribute>(&graphic_detail::NewRectRequirement)
        .Field("m_Material", &Graphic::m_Material, ro2ded::kFieldFamily)
        .MemberAttribute<SerializeField>()
        // Scene data of older versions stores the material as "m_Mat".
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"m_Mat">)
        .Field("m_Color", &Graphic::m_Color, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_RaycastTarget", &Graphic::m_RaycastTarget, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_RectTransform", &Graphic::m_RectTransform, ro2ded::kFieldPrivate)
        .Field("m_CanvasRenderer", &Graphic::m_CanvasRenderer, ro2ded::kFieldPrivate)
        .Field("m_Canvas", &Graphic::m_Canvas, ro2ded::kFieldPrivate)
        .Field("m_VertsDirty", &Graphic::m_VertsDirty, ro2ded::kFieldPrivate)
        .Field("m_MaterialDirty", &Graphic::m_MaterialDirty, ro2ded::kFieldPrivate)
        .Field("m_OnDirtyLayoutCallback", &Graphic::m_OnDirtyLayoutCallback, ro2ded::kFieldFamily)
        .Field("m_OnDirtyVertsCallback", &Graphic::m_OnDirtyVertsCallback, ro2ded::kFieldFamily)
        .Field("m_OnDirtyMaterialCallback", &Graphic::m_OnDirtyMaterialCallback, ro2ded::kFieldFamily)
        .Field("m_ColorTweenRunner", &Graphic::m_ColorTweenRunner, ro2ded::kFieldPrivate)
        .Field("<useLegacyMeshGeneration>k__BackingField", &Graphic::m_UseLegacyMeshGeneration, ro2ded::kFieldPrivate)
        .StaticField("s_DefaultUI", &Graphic::s_DefaultMaterial, ro2ded::kFieldFamily)
        .StaticField("s_WhiteTexture", &Graphic::s_WhiteTexture, ro2ded::kFieldFamily)
        .StaticField("s_Mesh", &Graphic::s_WorkerMesh, ro2ded::kFieldFamily)
        .StaticField("s_VertexHelper", &Graphic::s_VertexHelper, ro2ded::kFieldPrivate)
        .Virtual("get_color", get_colorSlot, &Graphic::get_colorImpl)
        .Virtual("set_color", set_colorSlot, &Graphic::set_colorImpl)
        .Method("get_raycastTarget", &Graphic::get_raycastTarget)
        .Method("set_raycastTarget", &Graphic::set_raycastTarget)
        .Method("get_useLegacyMeshGeneration", &Graphic::get_useLegacyMeshGeneration)
        .Method("set_useLegacyMeshGeneration", &Graphic::set_useLegacyMeshGeneration)
        .Virtual("SetAllDirty", SetAllDirtySlot, &Graphic::SetAllDirtyImpl)
        .Virtual("SetLayoutDirty", SetLayoutDirtySlot, &Graphic::SetLayoutDirtyImpl)
        .Virtual("SetVerticesDirty", SetVerticesDirtySlot, &Graphic::SetVerticesDirtyImpl)
        .Virtual("SetMaterialDirty", SetMaterialDirtySlot, &Graphic::SetMaterialDirtyImpl)
        .Method("get_depth", &Graphic::get_depth)
        .Method("get_rectTransform", &Graphic::get_rectTransform)
        .Method("get_canvas", &Graphic::get_canvas)
        .Method("get_canvasRenderer", &Graphic::get_canvasRenderer)
        .Method("get_defaultGraphicMaterial", &Graphic::get_defaultGraphicMaterial)
        .Virtual("get_defaultMaterial", get_defaultMaterialSlot, &Graphic::get_defaultMaterialImpl)
        .Virtual("get_material", get_materialSlot, &Graphic::get_materialImpl)
        .Virtual("set_material", set_materialSlot, &Graphic::set_materialImpl)
        .Virtual("get_materialForRendering", get_materialForRenderingSlot, &Graphic::get_materialForRenderingImpl)
        .Virtual("get_mainTexture", get_mainTextureSlot, &Graphic::get_mainTextureImpl)
        .Method("get_workerMesh", &Graphic::get_workerMesh)
        .Override(ICanvasElement::RebuildSlot, &Graphic::RebuildImpl)
        .Override(ICanvasElement::get_transformSlot, &Graphic::get_transformImpl)
        .Override(ICanvasElement::LayoutCompleteSlot, &Graphic::NoCompletion)
        .Override(ICanvasElement::GraphicUpdateCompleteSlot, &Graphic::NoCompletion)
        .Override(ICanvasElement::IsDestroyedSlot, &Graphic::IsDestroyedImpl)
        .Virtual("UpdateMaterial", UpdateMaterialSlot, &Graphic::UpdateMaterialImpl)
        .Virtual("UpdateGeometry", UpdateGeometrySlot, &Graphic::UpdateGeometryImpl)
        .Virtual("OnPopulateMesh", OnPopulateMeshSlot, &Graphic::OnPopulateMeshImpl)
        .Virtual("OnPopulateMesh", OnPopulateMeshHelperSlot, &Graphic::OnPopulateMeshHelperImpl)
        .Virtual("SetNativeSize", SetNativeSizeSlot, &Graphic::SetNativeSizeImpl)
        .Virtual("Raycast", RaycastSlot, &Graphic::RaycastImpl)
        .Method("GetPixelAdjustedRect", &Graphic::GetPixelAdjustedRect)
        .Method("PixelAdjustPoint", &Graphic::PixelAdjustPoint)
        .Virtual("CrossFadeColor", CrossFadeColorRGBSlot, &Graphic::CrossFadeColorRGBImpl)
        .Virtual("CrossFadeColor", CrossFadeColorSlot, &Graphic::CrossFadeColorImpl)
        .Virtual("CrossFadeAlpha", CrossFadeAlphaSlot, &Graphic::CrossFadeAlphaImpl)
        .Method("RegisterDirtyLayoutCallback", &Graphic::RegisterDirtyLayoutCallback)
        .Method("UnregisterDirtyLayoutCallback", &Graphic::UnregisterDirtyLayoutCallback)
        .Method("RegisterDirtyVerticesCallback", &Graphic::RegisterDirtyVerticesCallback)
        .Method("UnregisterDirtyVerticesCallback", &Graphic::UnregisterDirtyVerticesCallback)
        .Method("RegisterDirtyMaterialCallback", &Graphic::RegisterDirtyMaterialCallback)
        .Method("UnregisterDirtyMaterialCallback", &Graphic::UnregisterDirtyMaterialCallback)
        .Override(EventSystems::UIBehaviour::OnEnableSlot, &Graphic::OnEnableImpl)
        .Override(EventSystems::UIBehaviour::OnDisableSlot, &Graphic::OnDisableImpl)
        .Override(EventSystems::UIBehaviour::OnRectTransformDimensionsChangeSlot,
                  &Graphic::OnRectTransformDimensionsChangeImpl)
        .Override(EventSystems::UIBehaviour::OnBeforeTransformParentChangedSlot,
                  &Graphic::OnBeforeTransformParentChangedImpl)
        .Override(EventSystems::UIBehaviour::OnTransformParentChangedSlot, &Graphic::OnTransformParentChangedImpl)
        .Override(EventSystems::UIBehaviour::OnDidApplyAnimationPropertiesSlot,
                  &Graphic::OnDidApplyAnimationPropertiesImpl)
        .Override(EventSystems::UIBehaviour::OnCanvasHierarchyChangedSlot, &Graphic::OnCanvasHierarchyChangedImpl)
        .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &Graphic::OnBeforeSerializeImpl)
        .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &Graphic::OnAfterDeserializeImpl);
}

GraphicRegistry* GraphicRegistry::s_Instance = nullptr;
GraphicRegistry::GraphicList* GraphicRegistry::s_EmptyList = nullptr;

GraphicRegistry* GraphicRegistry::get_instance()
{
    // The instance and the empty list are made together, so after one call here both statics can
    // be used directly, as the methods below do.
    if (s_Instance == nullptr)
    {
        s_Instance = ro2ded::New<GraphicRegistry>();
        s_EmptyList = ro2ded::New<GraphicList>();
    }
    return s_Instance;
}

void GraphicRegistry::RegisterGraphicForCanvas(Canvas* c, Graphic* graphic)
{
    // A graphic without a live canvas is not recorded; the hierarchy hooks register it when it
    // comes under one.
    if (!graphic_detail::Alive(c))
        return;
    GraphicSet* graphics = nullptr;
    if (get_instance()->m_Graphics->TryGetValue(c, graphics))
    {
        // AddUnique keeps a graphic from being listed twice when it registers again under the same
        // canvas.
        graphics->AddUnique(graphic);
        return;
    }
    graphics = ro2ded::New<GraphicSet>();
    graphics->Add(graphic);
    s_Instance->m_Graphics->Add(c, graphics);
}

void GraphicRegistry::UnregisterGraphicForCanvas(Canvas* c, Graphic* graphic)
{
    if (!graphic_detail::Alive(c))
        return;
    GraphicSet* graphics = nullptr;
    if (!get_instance()->m_Graphics->TryGetValue(c, graphics))
        return;
    graphics->Remove(graphic);
    // The last graphic to leave takes the canvas entry with it, so the map does not hold on to
    // canvases that have no graphics. A later registration makes a new set.
    if (graphics->get_Count() == 0)
        s_Instance->m_Graphics->Remove(c);
}

GraphicRegistry::GraphicList* GraphicRegistry::GetGraphicsForCanvas(Canvas* canvas)
{
    GraphicSet* graphics = nullptr;
    // This is the set's own list and not a copy: it changes as graphics register and unregister,
    // so callers should only read it.
    if (get_instance()->m_Graphics->TryGetValue(canvas, graphics))
        return graphics->m_List;
    // Callers get an empty list instead of null. It is shared by all canvases without graphics, so
    // anything added to it would show up for each of them.
    return s_EmptyList;
}

void GraphicRegistry::DefineClass(ro2ded::ClassBuilder<GraphicRegistry>& c)
{
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "GraphicRegistry")
        .Field("m_Graphics", &GraphicRegistry::m_Graphics, ro2ded::kFieldPrivate)
        .StaticField("s_Instance", &GraphicRegistry::s_Instance, ro2ded::kFieldPrivate)
        .StaticField("s_EmptyList", &GraphicRegistry::s_EmptyList, ro2ded::kFieldPrivate)
        .Method("get_instance", &GraphicRegistry::get_instance)
        .Method("RegisterGraphicForCanvas", &GraphicRegistry::RegisterGraphicForCanvas)
        .Method("UnregisterGraphicForCanvas", &GraphicRegistry::UnregisterGraphicForCanvas)
        .Method("GetGraphicsForCanvas", &GraphicRegistry::GetGraphicsForCanvas);
}
} // namespace DazazEngine::UI
