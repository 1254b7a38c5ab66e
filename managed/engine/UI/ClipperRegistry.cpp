/*
 * Keeps one shared set of clippers and runs them when the canvas update calls Cull, between its
 * layout and graphic stages. Register and Unregister reach the set through an instance made on
 * first use. The Clipping helpers at the end are stateless: one intersects two rectangles, the
 * other decides whether a result has any area to clip to.
 */
#include "managed/engine/UI/ClipperRegistry.h"

#include <algorithm>

#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine::UI
{
void IClipper::DefineClass(ro2ded::ClassBuilder<IClipper>& c)
{
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "IClipper")
        .Interface()
        .AbstractMethod("PerformClipping", PerformClippingSlot);
}

ClipperRegistry* ClipperRegistry::s_Instance = nullptr;

ClipperRegistry* ClipperRegistry::get_instance()
{
    if (s_Instance == nullptr)
        s_Instance = ro2ded::New<ClipperRegistry>();
    return s_Instance;
}

void ClipperRegistry::Register(IClipper* c)
{
    if (c == nullptr)
        return;
    // Registering the same clipper again adds no second entry, so a single Unregister is enough to
    // take it out.
    get_instance()->m_Clippers->AddUnique(c);
}

void ClipperRegistry::Unregister(IClipper* c)
{
    // A null clipper was never registered.
    if (c == nullptr)
        return;
    get_instance()->m_Clippers->Remove(c);
}

// The count is read on every step: a clipper removed by another one's
// clipping shortens the loop at once.
void ClipperRegistry::Cull()
{
    for (int32_t i = 0; i < m_Clippers->get_Count(); ++i)
        ro2ded::NullCheck(m_Clippers->get_Item(i))->PerformClipping();
}

void ClipperRegistry::DefineClass(ro2ded::ClassBuilder<ClipperRegistry>& c)
{
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "ClipperRegistry")
        .Field("m_Clippers", &ClipperRegistry::m_Clippers, ro2ded::kFieldPrivate)
        .StaticField("s_Instance", &ClipperRegistry::s_Instance, ro2ded::kFieldPrivate)
        .Method("get_instance", &ClipperRegistry::get_instance)
        .Method("Register", &ClipperRegistry::Register)
        .Method("Unregister", &ClipperRegistry::Unregister)
        .Method("Cull", &ClipperRegistry::Cull);
}

// Touching rectangles give a zero-width (or zero-height) rectangle at the
// seam, not the empty rectangle at the origin.
Rect Clipping::RectIntersect(Rect a, Rect b)
{
    // Worked on x: spans 0 to 10 and 6 to 20 give xMin 6 and xMax 10, a width of 4. Spans 0 to 10
    // and 12 to 15 give xMax 10 below xMin 12, so the default rectangle is returned.
    float xMin = std::max(a.m_XMin, b.m_XMin);
    float xMax = std::min(a.m_XMin + a.m_Width, b.m_XMin + b.m_Width);
    float yMin = std::max(a.m_YMin, b.m_YMin);
    float yMax = std::min(a.m_YMin + a.m_Height, b.m_YMin + b.m_Height);
    if (xMax >= xMin && yMax >= yMin)
        return Rect{xMin, yMin, xMax - xMin, yMax - yMin};
    return Rect{};
}

Rect Clipping::FinishClipRect(Rect current, bool* validRect)
{
    // Stricter than RectIntersect: the zero-width seam it returns for touching rectangles is
    // reported as invalid here. The validRect pointer is written on both paths and must not be
    // null.
    if (current.m_Width <= 0.0f || current.m_Height <= 0.0f)
    {
        *validRect = false;
        return Rect{};
    }
    *validRect = true;
    float xMax = current.m_XMin + current.m_Width;
    float yMax = current.m_YMin + current.m_Height;
    // Yields the same position and size as current, apart from float rounding.
    return Rect{current.m_XMin, current.m_YMin, xMax - current.m_XMin, yMax - current.m_YMin};
}

void Clipping::DefineClass(ro2ded::ClassBuilder<Clipping>& c)
{
    // Abstract and sealed together are how managed metadata marks a static class, which can be
    // neither created nor derived from.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "Clipping")
        .Abstract()
        .Sealed()
        .Method("RectIntersect", &Clipping::RectIntersect);
}
} // namespace DazazEngine::UI
