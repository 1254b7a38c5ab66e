/*
 * Keeps track of the scene's mesh markers so that those within given bounds can be found. Markers
 * registered as static go into a binary tree of rectangles in the x-z plane, with a copy of their
 * footprint taken at that moment; dynamic ones go into a list and are measured again for each
 * query. Both collections are static and shared by all markers, and they are created on first use.
 * Outside play mode the registry is passed over and the scene is scanned directly. The tree stays
 * correct only while a static marker's stored bounds match those it was inserted with.
 */
#include "plugins/pathfinding/RecastMeshObj.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/GL.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
using DazazEngine::Bounds;
using DazazEngine::Rect;
using DazazEngine::Vector3;

namespace
{
// A destroyed engine object can still be held by a non-null pointer, so a comparison with nullptr
// is not enough.
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}
} // namespace

// The rectangle is a copy of the marker's footprint at this moment; later changes to its bounds do
// not reach the leaf.
RecastObjectTreeBox::RecastObjectTreeBox(RecastMeshObj* marker)
    : rect(ro2ded::NullCheck(marker)->Footprint()), obj(marker), isLeaf(true)
{
}

bool RecastObjectTreeBox::Contains(Vector3 p) const
{
    // The rectangle's y axis holds world z, here and throughout the tree.
    return rect.RectContains(DazazEngine::Vector2{p.x, p.z});
}

// Appends to the buffer without clearing it. A branch is entered only if its rectangle overlaps
// the query, which relies on each box enclosing everything below it.
void RecastObjectTree::QueryInBounds(Rect rect, System::Collections::Generic::List<RecastMeshObj*>* buffer)
{
    ro2ded::NullCheck(buffer);
    if (root == nullptr)
        return;
    auto visit = [&](auto&& self, RecastObjectTreeBox* box) -> void
    {
        if (box->isLeaf)
        {
            // A marker destroyed while listed is kept out of the answers.
            if (RectIntersectsRect(box->rect, rect) && Alive(box->obj))
                buffer->Add(box->obj);
            return;
        }
        // An inner box has two children at all times: Insert creates both, and Remove puts the
        // remaining child in the box's place. Hence no null test.
        if (RectIntersectsRect(box->c1->rect, rect))
            self(self, box->c1);
        if (RectIntersectsRect(box->c2->rect, rect))
            self(self, box->c2);
    };
    visit(visit, root);
}

// Walks down from the root to one leaf and splits it. Boxes hold no link to their parent, so all
// changes are made on the way down.
void RecastObjectTree::Insert(RecastMeshObj* obj)
{
    auto* b = ro2ded::New<RecastObjectTreeBox>(obj);
    if (root == nullptr)
    {
        root = b;
        return;
    }
    RecastObjectTreeBox* c = root;
    while (true)
    {
        const Rect before = c->rect;
        // Each box passed is enlarged before the descent goes on, so every ancestor already
        // encloses the new leaf when it is attached.
        c->rect = ExpandToContain(c->rect, b->rect);
        if (c->isLeaf)
        {
            // The old leaf moves down with its stored rectangle.
            auto* moved = ro2ded::New<RecastObjectTreeBox>();
            moved->rect = before;
            moved->obj = c->obj;
            moved->isLeaf = true;
            // The leaf's own box becomes the inner box, so the parent's pointer to it stays valid.
            // Its old content sits in the moved leaf, and obj is cleared because only leaves carry
            // a marker.
            c->c1 = b;
            c->c2 = moved;
            c->obj = nullptr;
            c->isLeaf = false;
            return;
        }
        // Goes to the child that has to grow least, which keeps boxes small and queries short. On
        // a tie the child of smaller area is taken, and c2 if the areas are equal too.
        const float e1 = ExpansionRequired(c->c1->rect, b->rect);
        const float e2 = ExpansionRequired(c->c2->rect, b->rect);
        if (e1 < e2)
            c = c->c1;
        else if (e1 > e2)
            c = c->c2;
        else
            c = RectArea(c->c1->rect) < RectArea(c->c2->rect) ? c->c1 : c->c2;
    }
}

// Finds the leaf by the marker's current footprint, not by scanning the whole tree. If the stored
// bounds no longer overlap the leaf's rectangle, the search passes it by and the result is false.
bool RecastObjectTree::Remove(RecastMeshObj* obj)
{
    if (obj == nullptr)
        ro2ded::RaiseArgumentNullException("obj");
    if (root == nullptr)
        return false;
    // Only a marker registered as dynamic is measured again; a static one is looked up with the
    // bounds it holds.
    if (obj->registeredDynamic)
        obj->RecalculateBounds();
    const Rect r = obj->Footprint();
    bool found = false;
    // Returns what should stand in the place of the given box: the box itself, its surviving
    // child, or null for the removed leaf. The caller stores the result in its own link.
    auto removeBox = [&](auto&& self, RecastObjectTreeBox* box) -> RecastObjectTreeBox*
    {
        if (!RectIntersectsRect(box->rect, r))
            return box;
        if (box->isLeaf)
        {
            if (box->obj != obj)
                return box;
            found = true;
            return nullptr;
        }
        box->c1 = self(self, box->c1);
        // With one child gone the inner box has no purpose, and the sibling moves up with its own
        // rectangle unchanged.
        if (box->c1 == nullptr)
            return box->c2;
        // The first match ends the search, so the second branch is visited only while nothing has
        // been found.
        if (!found)
        {
            box->c2 = self(self, box->c2);
            if (box->c2 == nullptr)
                return box->c1;
        }
        // Shrinks the ancestors to fit what is left; otherwise queries would go on entering empty
        // space.
        if (found)
            box->rect = ExpandToContain(box->c1->rect, box->c2->rect);
        return box;
    };
    // The root can change as well: it becomes null when the last leaf goes, or the sibling when
    // one of two leaves goes.
    root = removeBox(removeBox, root);
    return found;
}

void RecastObjectTree::DrawBoxGizmos(RecastObjectTreeBox* box)
{
    if (box == nullptr)
        return;
    const Rect& r = box->rect;
    // Draws the rectangle as a flat box at height 0, with the rectangle's y range laid along world
    // z.
    DazazEngine::Gizmos::DrawCube(
        Vector3{(r.RectGetXMin() + r.RectGetXMax()) / 2, 0, (r.RectGetYMin() + r.RectGetYMax()) / 2},
        Vector3{r.RectGetWidth(), 0, r.RectGetHeight()});
    DrawBoxGizmos(box->c1);
    DrawBoxGizmos(box->c2);
}

void RecastObjectTree::WriteToConsole()
{
    // Prints a box before its children, indented two spaces for each level, so the nesting can be
    // read from the margin.
    auto write = [](auto&& self, RecastObjectTreeBox* box, int32_t depth) -> void
    {
        if (box == nullptr)
            return;
        std::string line;
        for (int32_t i = 0; i < depth; i++)
            line += "  ";
        line += box->isLeaf ? "Leaf" : "Box";
        std::fputs((line + "\n").c_str(), stdout);
        self(self, box->c1, depth + 1);
        self(self, box->c2, depth + 1);
    };
    write(write, root, 0);
}

bool RecastObjectTree::RectIntersectsRect(Rect r, Rect s)
{
    // Strict comparisons: rectangles that merely share an edge do not overlap. [0, 2] and [2, 4]
    // on one axis give 2 > 2, which is false.
    return r.RectGetXMax() > s.RectGetXMin() && r.RectGetYMax() > s.RectGetYMin() &&
           s.RectGetXMax() > r.RectGetXMin() && s.RectGetYMax() > r.RectGetYMin();
}

bool RecastObjectTree::RectContains(Rect r, Vector3 p)
{
    // The edges count as inside here, unlike in the overlap test above.
    return p.x >= r.RectGetXMin() && p.x <= r.RectGetXMax() && p.z >= r.RectGetYMin() && p.z <= r.RectGetYMax();
}

bool RecastObjectTree::XIntersectsCircle(float x1, float x2, float zpos, Vector3 circle, float radius)
{
    const float d = std::fabs(zpos - circle.z) / radius;
    if (d > 1 || d < -1)
        return false;
    const float w = std::sqrt(1 - d * d) * radius;
    return std::min(x2, circle.x + w) > std::max(x1, circle.x - w);
}

// The same chord test with the axes exchanged, for an edge that runs along z.
bool RecastObjectTree::ZIntersectsCircle(float z1, float z2, float xpos, Vector3 circle, float radius)
{
    const float d = std::fabs(xpos - circle.x) / radius;
    if (d > 1 || d < -1)
        return false;
    const float w = std::sqrt(1 - d * d) * radius;
    return std::min(z2, circle.z + w) > std::max(z1, circle.z - w);
}

bool RecastObjectTree::RectIntersectsCircle(Rect r, Vector3 circle, float radius)
{
    // An infinite radius reaches everything, so it is answered before any division by it.
    if (std::isinf(radius) && radius > 0)
        return true;
    // A small circle well inside the rectangle touches none of the four edges, so its centre has
    // to be tested separately.
    if (RectContains(r, circle))
        return true;
    return XIntersectsCircle(r.RectGetXMin(), r.RectGetXMax(), r.RectGetYMin(), circle, radius) ||
           XIntersectsCircle(r.RectGetXMin(), r.RectGetXMax(), r.RectGetYMax(), circle, radius) ||
           ZIntersectsCircle(r.RectGetYMin(), r.RectGetYMax(), r.RectGetXMin(), circle, radius) ||
           ZIntersectsCircle(r.RectGetYMin(), r.RectGetYMax(), r.RectGetXMax(), circle, radius);
}

Rect RecastObjectTree::ExpandToContain(Rect r, Rect s)
{
    return Rect::RectFromMinMax(std::min(r.RectGetXMin(), s.RectGetXMin()), std::min(r.RectGetYMin(), s.RectGetYMin()),
                                std::max(r.RectGetXMax(), s.RectGetXMax()), std::max(r.RectGetYMax(), s.RectGetYMax()));
}

float RecastObjectTree::RectArea(Rect r)
{
    return r.RectGetWidth() * r.RectGetHeight();
}

// The area r gains by taking in s, and 0 if s already lies within it. For r from (0, 0) to (2, 2)
// and s from (3, 0) to (4, 1) the union is 4 by 2, so the result is 8 - 4 = 4.
float RecastObjectTree::ExpansionRequired(Rect r, Rect s)
{
    return RectArea(ExpandToContain(r, s)) - RectArea(r);
}

Rect RecastMeshObj::Footprint() const
{
    // Uses the stored bounds without measuring again and drops the height, so y plays no part in
    // the tree.
    const Vector3 mn = bounds.get_min(), mx = bounds.get_max();
    return Rect::RectFromMinMax(mn.x, mn.z, mx.x, mx.z);
}

// Called before each use of the collections, since either a marker or a query may come first.
void RecastMeshObj::EnsureRegistry()
{
    if (staticTree == nullptr)
        staticTree = ro2ded::New<RecastObjectTree>();
    if (dynamicObjects == nullptr)
        dynamicObjects = ro2ded::New<System::Collections::Generic::List<RecastMeshObj*>>();
}

DazazEngine::MeshFilter* RecastMeshObj::GetMeshFilter()
{
    auto* found =
        static_cast<DazazEngine::MeshFilter*>(ComponentGetComponent(System::Type::Of<DazazEngine::MeshFilter>()));
    // A destroyed component is turned into a plain null, so callers can compare with nullptr.
    return Alive(found) ? found : nullptr;
}

DazazEngine::Collider* RecastMeshObj::GetCollider()
{
    auto* found = static_cast<DazazEngine::Collider*>(ComponentGetComponent(System::Type::Of<DazazEngine::Collider>()));
    return Alive(found) ? found : nullptr;
}

void RecastMeshObj::RecalculateBounds()
{
    auto* renderer =
        static_cast<DazazEngine::Renderer*>(ComponentGetComponent(System::Type::Of<DazazEngine::Renderer>()));
    // Reduced to null in the same way, since the checks below compare pointers.
    if (!Alive(renderer))
        renderer = nullptr;
    DazazEngine::Collider* collider = GetCollider();
    if (renderer == nullptr && collider == nullptr)
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception",
                                     "A RecastMeshObj needs a renderer or a collider on its object");
    if (renderer != nullptr && GetMeshFilter() == nullptr)
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception",
                                     "A RecastMeshObj with a renderer needs a mesh filter on its object");
    // The renderer wins when both are present; the collider serves only objects without a
    // renderer.
    bounds = renderer != nullptr ? renderer->RendererGetBounds() : collider->get_bounds();
}

Bounds RecastMeshObj::GetBounds()
{
    // A static marker answers with the bounds it last stored, which are normally those its leaf
    // was built from.
    if (registeredDynamic)
        RecalculateBounds();
    return bounds;
}

void RecastMeshObj::Register()
{
    // A marker may be registered early by GetAllInBounds and again when it is enabled; the second
    // call must not list it twice.
    if (registered)
        return;
    registered = true;
    area = std::clamp(area, -1, kMaxArea);
    // Must precede the insertion, because the new leaf copies the footprint.
    RecalculateBounds();
    EnsureRegistry();
    // Records which collection the marker went into. The public flag may change while it is
    // registered, and Unregister must still look in the right place.
    registeredDynamic = dynamic;
    if (registeredDynamic)
        dynamicObjects->Add(this);
    else
        staticTree->Insert(this);
}

void RecastMeshObj::Unregister()
{
    registered = false;
    EnsureRegistry();
    if (registeredDynamic)
        dynamicObjects->Remove(this);
    else if (!staticTree->Remove(this))
        // A static marker that moved is no longer where its leaf is; the leaf
        // stays, and the object no longer answers queries once destroyed.
        GameLog::LogError(System::String::New(
            "A static RecastMeshObj was moved while registered and could not be removed; mark moving objects dynamic"));
    registeredDynamic = dynamic;
}

// Adds to the buffer and does not clear it. In play mode dynamic markers are tested in three
// dimensions, static ones only by their x-z footprint, so a static marker far above or below the
// bounds is still returned.
void RecastMeshObj::GetAllInBounds(System::Collections::Generic::List<RecastMeshObj*>* buffer, Bounds b)
{
    ro2ded::NullCheck(buffer);
    EnsureRegistry();
    if (DazazEngine::Application::get_isPlaying())
    {
        // At the very start of a level some markers may not have been enabled yet, so all that can
        // be found are registered first. Those already registered are unaffected.
        if (DazazEngine::Time::get_timeSinceLevelLoad() == 0)
            if (auto* found = DazazEngine::Object::FindObjectsOfType<RecastMeshObj>())
                for (RecastMeshObj* marker : *found)
                    marker->Register();
        for (int32_t i = 0; i < dynamicObjects->get_Count(); i++)
        {
            RecastMeshObj* marker = dynamicObjects->get_Item(i);
            if (marker->GetBounds().Intersects(b))
                buffer->Add(marker);
        }
        const Vector3 mn = b.get_min(), mx = b.get_max();
        staticTree->QueryInBounds(Rect::RectFromMinMax(mn.x, mn.z, mx.x, mx.z), buffer);
        return;
    }
    // Outside play mode the scene is searched anew for each query, so the result does not depend
    // on registration.
    auto* found = DazazEngine::Object::FindObjectsOfType<RecastMeshObj>();
    if (found == nullptr)
        return;
    for (RecastMeshObj* marker : *found)
    {
        // GetBounds measures only dynamic markers again, so the others have to be refreshed here
        // first.
        marker->RecalculateBounds();
        if (marker->GetBounds().Intersects(b))
            buffer->Add(marker);
    }
}

void RecastObjectTreeBox::DefineClass(ro2ded::ClassBuilder<RecastObjectTreeBox>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "RecastObjectTreeBox")
        .Field("rect", &RecastObjectTreeBox::rect)
        .Field("obj", &RecastObjectTreeBox::obj)
        .Field("c1", &RecastObjectTreeBox::c1)
        .Field("c2", &RecastObjectTreeBox::c2)
        .Field("isLeaf", &RecastObjectTreeBox::isLeaf)
        .Constructor<RecastMeshObj*>()
        .Method("Contains", &RecastObjectTreeBox::Contains);
}

void RecastObjectTree::DefineClass(ro2ded::ClassBuilder<RecastObjectTree>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "RecastObjectTree")
        .Field("root", &RecastObjectTree::root)
        .Constructor<>()
        .Method("QueryInBounds", &RecastObjectTree::QueryInBounds)
        .Method("Insert", &RecastObjectTree::Insert)
        .Method("Remove", &RecastObjectTree::Remove)
        .Method("DrawGizmos", &RecastObjectTree::DrawGizmos)
        .Method("DrawBoxGizmos", &RecastObjectTree::DrawBoxGizmos)
        .Method("WriteToConsole", &RecastObjectTree::WriteToConsole)
        .Method("RectIntersectsRect", &RecastObjectTree::RectIntersectsRect)
        .Method("RectIntersectsCircle", &RecastObjectTree::RectIntersectsCircle)
        .Method("RectContains", &RecastObjectTree::RectContains)
        .Method("ZIntersectsCircle", &RecastObjectTree::ZIntersectsCircle)
        .Method("XIntersectsCircle", &RecastObjectTree::XIntersectsCircle)
        .Method("ExpandToContain", &RecastObjectTree::ExpandToContain)
        .Method("ExpansionRequired", &RecastObjectTree::ExpansionRequired)
        .Method("RectArea", &RecastObjectTree::RectArea);
}

void RecastMeshObj::DefineClass(ro2ded::ClassBuilder<RecastMeshObj>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "RecastMeshObj")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("bounds", &RecastMeshObj::bounds, ro2ded::kFieldPrivate)
        .Field("dynamic", &RecastMeshObj::dynamic)
        .Field("area", &RecastMeshObj::area)
        .Field("registeredDynamic", &RecastMeshObj::registeredDynamic, ro2ded::kFieldPrivate)
        .Field("registered", &RecastMeshObj::registered, ro2ded::kFieldPrivate)
        .StaticField("staticTree", &RecastMeshObj::staticTree)
        .StaticField("dynamicObjects", &RecastMeshObj::dynamicObjects)
        .Constructor<>()
        .Method("OnEnable", &RecastMeshObj::OnEnable)
        .Method("OnDisable", &RecastMeshObj::OnDisable)
        .Method("Register", &RecastMeshObj::Register)
        .Method("Unregister", &RecastMeshObj::Unregister)
        .Method("RecalculateBounds", &RecastMeshObj::RecalculateBounds)
        .Method("GetBounds", &RecastMeshObj::GetBounds)
        .Method("GetMeshFilter", &RecastMeshObj::GetMeshFilter)
        .Method("GetCollider", &RecastMeshObj::GetCollider)
        .Method("GetAllInBounds", &RecastMeshObj::GetAllInBounds);
}
} // namespace Pathfinding
