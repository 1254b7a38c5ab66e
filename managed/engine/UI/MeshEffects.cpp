/*
 * Rewrites a graphic's geometry after it is built, to add shadows, outlines or an extra texture
 * coordinate. A property change or a change of state dirties the neighbouring graphic, whose
 * rebuild then asks for the effect again. Shadow and Outline pull the vertices out as a flat
 * triangle stream in a pooled list, extend that list and write it back, whereas PositionAsUV1
 * edits the helper's vertices directly. Both colour effects rest on ApplyShadowZeroAlloc, which
 * relies on earlier triangles being drawn beneath later ones.
 */
#include "managed/engine/UI/MeshEffects.h"

#include <cmath>

#include "Runtime/core/object/StoredValueReport.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/LayoutValueChecks.h"
#include "managed/engine/UI/ObjectPool.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
namespace mesh_effect_detail
{
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

typedef System::Collections::Generic::List<UIVertex> VertexList;

// Limits each component by itself, so the direction can change: (700, -1000) becomes (600, -600),
// and (1200, 300) becomes (600, 300).
Vector2 ClampDistance(Vector2 value)
{
    auto clamp = [](float v)
    {
        return v > Shadow::kMaxEffectDistance ? Shadow::kMaxEffectDistance
                                              : (v < -Shadow::kMaxEffectDistance ? -Shadow::kMaxEffectDistance : v);
    };
    return Vector2{clamp(value.x), clamp(value.y)};
}

Ro2DedObject* NewShadowMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("UI/Effects/Shadow"));
}
Ro2DedObject* NewOutlineMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("UI/Effects/Outline"));
}
Ro2DedObject* NewPositionMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("UI/Effects/Position As UV1"));
}
} // namespace mesh_effect_detail

Graphic* BaseMeshEffect::get_graphic()
{
    // The lookup is cached and repeated only when the cached graphic is missing or destroyed.
    if (!mesh_effect_detail::Alive(m_Graphic))
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

// Does nothing when no graphic is present, so effects can be enabled or edited on an object
// without one.
void BaseMeshEffect::DirtyGraphic()
{
    if (mesh_effect_detail::Alive(get_graphic()))
        get_graphic()->SetVerticesDirty();
}

// The helper's buffers go back to their pools whatever the effect raises.
void BaseMeshEffect::ModifyMeshImpl(Mesh* mesh)
{
    VertexHelper* vh = ro2ded::New<VertexHelper>(mesh);
    try
    {
        // Going through the interface slot runs the override of the concrete effect. FillMesh
        // comes after it, so the mesh is written only once the effect has finished without
        // raising.
        ro2ded::Cast<IMeshModifier>(this)->ModifyMesh(vh);
        vh->FillMesh(mesh);
    }
    catch (...)
    {
        vh->Dispose();
        throw;
    }
    vh->Dispose();
}

void BaseMeshEffect::DefineClass(ro2ded::ClassBuilder<BaseMeshEffect>& c)
{
    // Only the Mesh form of the modifier is bound here. The VertexHelper form is left to the
    // derived effects, and the class is abstract.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "BaseMeshEffect")
        .Parent<EventSystems::UIBehaviour>()
        .Implements<IMeshModifier>()
        .Abstract()
        .Field("m_Graphic", &BaseMeshEffect::m_Graphic, ro2ded::kFieldPrivate)
        .Method("get_graphic", &BaseMeshEffect::get_graphic)
        .Override(IMeshModifier::ModifyMeshSlot, &BaseMeshEffect::ModifyMeshImpl)
        .Override(EventSystems::UIBehaviour::OnEnableSlot, &BaseMeshEffect::OnEnableImpl)
        .Override(EventSystems::UIBehaviour::OnDisableSlot, &BaseMeshEffect::OnDisableImpl)
        .Override(EventSystems::UIBehaviour::OnDidApplyAnimationPropertiesSlot,
                  &BaseMeshEffect::OnDidApplyAnimationPropertiesImpl);
}

void Shadow::set_effectColor(Color value)
{
    m_EffectColor = value;
    DirtyGraphic();
}

// A NaN would pass the clamp and move every shadow vertex to NaN; infinities
// clamp like any other distance beyond the limit.
void Shadow::set_effectDistance(Vector2 value)
{
    if (!LayoutValueIsNumber(this, "Shadow.effectDistance", value))
        return;
    value = mesh_effect_detail::ClampDistance(value);
    // Compared after clamping, so asking for 700 when 600 is already stored changes nothing. The
    // limit is on the squared distance, about 0.00001 units: a step of 0.000005 gives 2.5e-11 and
    // is ignored, sparing a mesh rebuild.
    const float dx = m_EffectDistance.x - value.x, dy = m_EffectDistance.y - value.y;
    if (dx * dx + dy * dy < 9.99999944e-11f)
        return;
    m_EffectDistance = value;
    DirtyGraphic();
}

void Shadow::set_useGraphicAlpha(bool value)
{
    m_UseGraphicAlpha = value;
    DirtyGraphic();
}

// A stored distance takes the setter's limits too: one that is not a number
// becomes the default, one beyond the limit is clamped.
void Shadow::OnAfterDeserializeImpl()
{
    // The repair has to come before the clamp, which does not stop a value that is not a number.
    RepairStoredLayoutValue(this, "m_EffectDistance", m_EffectDistance, Vector2{1.0f, -1.0f});
    // Taken after the repair, so the report below concerns the clamp alone: a stored (700, -1)
    // becomes (600, -1) and is reported, while a repaired default passes unchanged.
    const Vector2 stored = m_EffectDistance;
    m_EffectDistance = mesh_effect_detail::ClampDistance(stored);
    if (m_EffectDistance.x == stored.x && m_EffectDistance.y == stored.y)
        return;
    // The report needs the native object; without one the clamped value is still used, just not
    // reported.
    if (::Object* native = GetCachedNativePtr(this))
        ReportStoredValue(*native, "m_EffectDistance",
                          FormatString("(%g, %g) is beyond %g; (%g, %g) is used", double(stored.x), double(stored.y),
                                       double(kMaxEffectDistance), double(m_EffectDistance.x),
                                       double(m_EffectDistance.y)));
}

// Turns the vertices in [start, end) into the shadow where they stand and appends untouched copies
// of them at the end of the list. With 6 vertices and the range 0 to 6, slots 0 to 5 become the
// shadow and 6 to 11 hold the originals, which are therefore drawn on top.
void Shadow::ApplyShadowZeroAlloc(System::Collections::Generic::List<UIVertex>* verts, Color32 color, int32_t start,
                                  int32_t end, float x, float y)
{
    const int32_t count = ro2ded::NullCheck(verts)->get_Count();
    // The range is checked before the list grows: an end far past the list
    // would ask for that capacity first.
    if (start < 0 || end > count)
        ro2ded::RaiseArgumentOutOfRangeException(start < 0 ? "start" : "end");
    // An empty or reversed range adds nothing, but only after the bounds check, so an end past the
    // list still raises.
    if (start >= end)
        return;
    // One vertex is added per vertex in the range, so growing once here avoids repeated growth
    // inside the loop.
    const int32_t needed = count + end - start;
    if (verts->get_Capacity() < needed)
        verts->set_Capacity(needed);
    for (int32_t i = start; i < end; ++i)
    {
        // vt is a working copy: the unchanged vertex is appended first, and only then is vt
        // shifted and recoloured. Since end is at most the old count, the loop never reads a
        // vertex it has appended.
        UIVertex vt = verts->get_Item(i);
        verts->Add(vt);
        vt.position.x += x;
        vt.position.y += y;
        Color32 shadow = color;
        if (m_UseGraphicAlpha)
            shadow.a = uint8_t((int32_t(shadow.a) * int32_t(verts->get_Item(i).color.a)) / 255);
        vt.color = shadow;
        verts->set_Item(i, vt);
    }
}

void Shadow::ModifyMeshHelperImpl(VertexHelper* vh)
{
    if (!IsActive())
        return;
    // A list from the pool arrives empty, because it was cleared on release, so the stream is all
    // it holds.
    auto* output = ListPool<UIVertex>::Get();
    vh->GetUIVertexStream(output);
    ApplyShadowZeroAlloc(output, Color32::FromColor(m_EffectColor), 0, output->get_Count(), m_EffectDistance.x,
                         m_EffectDistance.y);
    // The stream already contains the originals, so the helper must be emptied first or they would
    // be in the mesh twice.
    vh->Clear();
    vh->AddUIVertexTriangleStream(output);
    // Releasing clears the list and lets another caller have it; it must not be touched after
    // this.
    ListPool<UIVertex>::Release(output);
}

void Shadow::DefineClass(ro2ded::ClassBuilder<Shadow>& c)
{
    // Implementing the serialization callbacks is what brings a stored distance through
    // OnAfterDeserializeImpl, since deserialization does not use the setter.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "Shadow")
        .Parent<BaseMeshEffect>()
        .Implements<ISerializationCallbackReceiver>()
        .Attribute<ComponentMenuAttribute>(&mesh_effect_detail::NewShadowMenu)
        .Field("m_EffectColor", &Shadow::m_EffectColor, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_EffectDistance", &Shadow::m_EffectDistance, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_UseGraphicAlpha", &Shadow::m_UseGraphicAlpha, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Method("get_effectColor", &Shadow::get_effectColor)
        .Method("set_effectColor", &Shadow::set_effectColor)
        .Method("get_effectDistance", &Shadow::get_effectDistance)
        .Method("set_effectDistance", &Shadow::set_effectDistance)
        .Method("get_useGraphicAlpha", &Shadow::get_useGraphicAlpha)
        .Method("set_useGraphicAlpha", &Shadow::set_useGraphicAlpha)
        .Method("ApplyShadowZeroAlloc", &Shadow::ApplyShadowZeroAlloc)
        .Method("ApplyShadow", &Shadow::ApplyShadow)
        .Override(IMeshModifier::ModifyMeshHelperSlot, &Shadow::ModifyMeshHelperImpl)
        .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &Shadow::OnBeforeSerializeImpl)
        .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &Shadow::OnAfterDeserializeImpl);
}

// Applies the shadow step four times, each time to the originals that the previous pass appended.
// With 6 vertices the ranges are 0 to 6, 6 to 12, 12 to 18 and 18 to 24, and the originals end up
// in 24 to 30, above all four copies.
void Outline::ModifyMeshHelperImpl(VertexHelper* vh)
{
    if (!IsActive())
        return;
    auto* verts = ListPool<UIVertex>::Get();
    vh->GetUIVertexStream(verts);
    const int32_t n = verts->get_Count();
    // Four copies plus the originals make five times the count, reserved up front so that no pass
    // has to grow the list.
    if (verts->get_Capacity() < 5 * n)
        verts->set_Capacity(5 * n);
    const Color32 colour = Color32::FromColor(m_EffectColor);
    const float dx = m_EffectDistance.x, dy = m_EffectDistance.y;
    // The default distance (1, -1) yields (1, -1), (1, 1), (-1, -1) and (-1, 1).
    const float offsets[4][2] = {{dx, dy}, {dx, -dy}, {-dx, dy}, {-dx, -dy}};
    for (int32_t k = 0; k < 4; ++k)
        ApplyShadowZeroAlloc(verts, colour, k * n, (k + 1) * n, offsets[k][0], offsets[k][1]);
    vh->Clear();
    vh->AddUIVertexTriangleStream(verts);
    ListPool<UIVertex>::Release(verts);
}

void Outline::DefineClass(ro2ded::ClassBuilder<Outline>& c)
{
    // Colour, distance, alpha setting and their repair after loading all come from Shadow; only
    // the geometry step is replaced.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "Outline")
        .Parent<Shadow>()
        .Attribute<ComponentMenuAttribute>(&mesh_effect_detail::NewOutlineMenu)
        .Override(IMeshModifier::ModifyMeshHelperSlot, &Outline::ModifyMeshHelperImpl);
}

// Works in place; it does not ask whether it is active.
void PositionAsUV1::ModifyMeshHelperImpl(VertexHelper* vh)
{
    // One vertex serves as the buffer for the whole loop: it is loaded, changed in uv1 alone and
    // stored again, so the other attributes survive and the vertex count stays the same.
    UIVertex vert{};
    for (int32_t i = 0; i < vh->get_currentVertCount(); ++i)
    {
        vh->PopulateUIVertex(vert, i);
        // The z component is dropped: position (3, 4, 5) gives uv1 (3, 4).
        vert.uv1 = Vector2{vert.position.x, vert.position.y};
        vh->SetUIVertex(vert, i);
    }
}

void PositionAsUV1::DefineClass(ro2ded::ClassBuilder<PositionAsUV1>& c)
{
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "PositionAsUV1")
        .Parent<BaseMeshEffect>()
        .Attribute<ComponentMenuAttribute>(&mesh_effect_detail::NewPositionMenu)
        .Override(IMeshModifier::ModifyMeshHelperSlot, &PositionAsUV1::ModifyMeshHelperImpl);
}
} // namespace DazazEngine::UI
