/*
 * Keeps markers in a doubly linked list that hangs from the static root and caches the world
 * position of each. Enabling puts a marker in at the head and disabling cuts it out, so neither
 * has to walk the list. The cached position is read from the transform on enabling and by the
 * update calls; between them a moved marker still reports its old place. Drawing reads the
 * transform directly and needs neither the list nor the cache.
 */
#include "plugins/pathfinding/RelevantGraphSurface.h"

#include "managed/engine/GL.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

void RelevantGraphSurface::UpdatePosition()
{
    position = get_transform()->TransformGetPosition();
}

void RelevantGraphSurface::UpdateAllPositions()
{
    for (RelevantGraphSurface* m = root; m != nullptr; m = m->next)
        m->UpdatePosition();
}

void RelevantGraphSurface::FindAllGraphSurfaces()
{
    System::ArrayOf<DazazEngine::Object*>* found =
        DazazEngine::Object::FindObjectsOfType(System::Type::Of<RelevantGraphSurface>());
    if (found == nullptr)
        return;
    for (DazazEngine::Object* object : *found)
        if (auto* marker = ro2ded::As<RelevantGraphSurface>(object))
        {
            // For a marker not in the list both links are null, so OnDisable changes nothing
            // there. The last marker found ends up as root.
            marker->OnDisable();
            marker->OnEnable();
        }
}

void RelevantGraphSurface::OnEnable()
{
    // A marker listed already (FindAllGraphSurfaces also lists disabled
    // ones) is taken out first: listed twice it would close the list into a
    // ring that every walk along next runs around for good.
    if (root == this || previous != nullptr)
        OnDisable();
    UpdatePosition();
    // With A as root, enabling B gives B -> A, with A's previous set to B.
    if (root != nullptr)
    {
        next = root;
        root->previous = this;
    }
    root = this;
}

void RelevantGraphSurface::OnDisable()
{
    if (root == this)
    {
        // The successor becomes the head and must lose its previous, since OnEnable takes a set
        // previous as the sign of a listed marker.
        root = next;
        if (root != nullptr)
            root->previous = nullptr;
    }
    else
    {
        if (previous != nullptr)
            previous->next = next;
        if (next != nullptr)
            next->previous = previous;
    }
    // Links left behind would make the next OnEnable unlink the marker again and write through
    // neighbours it no longer has.
    previous = nullptr;
    next = nullptr;
}

void RelevantGraphSurface::DrawMarker(float alpha)
{
    DazazEngine::Gizmos::set_color(DazazEngine::Color{57 / 255.0f, 211 / 255.0f, 46 / 255.0f, alpha});
    const Vector3 p = get_transform()->TransformGetPosition();
    const Vector3 up{0, 1, 0};
    DazazEngine::Gizmos::DrawLine(p - up * maxRange, p + up * maxRange);
}

void RelevantGraphSurface::OnDrawGizmos()
{
    DrawMarker(0.4f);
}

void RelevantGraphSurface::OnDrawGizmosSelected()
{
    DrawMarker(1.0f);
}

void RelevantGraphSurface::DefineClass(ro2ded::ClassBuilder<RelevantGraphSurface>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "RelevantGraphSurface")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("maxRange", &RelevantGraphSurface::maxRange)
        .Field("previous", &RelevantGraphSurface::previous)
        .Field("next", &RelevantGraphSurface::next)
        .Field("position", &RelevantGraphSurface::position)
        .StaticField("root", &RelevantGraphSurface::root)
        .Constructor<>()
        .Method("get_Root", &RelevantGraphSurface::get_Root)
        .Method("get_Position", &RelevantGraphSurface::get_Position)
        .Method("get_Next", &RelevantGraphSurface::get_Next)
        .Method("get_Prev", &RelevantGraphSurface::get_Prev)
        .Method("UpdatePosition", &RelevantGraphSurface::UpdatePosition)
        .Method("UpdateAllPositions", &RelevantGraphSurface::UpdateAllPositions)
        .Method("FindAllGraphSurfaces", &RelevantGraphSurface::FindAllGraphSurfaces)
        .Method("OnEnable", &RelevantGraphSurface::OnEnable)
        .Method("OnDisable", &RelevantGraphSurface::OnDisable)
        .Method("OnDrawGizmos", &RelevantGraphSurface::OnDrawGizmos)
        .Method("OnDrawGizmosSelected", &RelevantGraphSurface::OnDrawGizmosSelected);
}
} // namespace Pathfinding
