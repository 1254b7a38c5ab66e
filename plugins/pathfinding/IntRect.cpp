/*
 * Builds rectangles from rectangles by taking the smaller or larger of matching edges, and holds
 * the boxed comparison, text, debug drawing and class registration. The operations return new
 * values and leave their inputs as they were. Intersection and Union do not look at whether their
 * inputs are valid; a caller that needs to know asks IsValid on the result.
 */
#include "plugins/pathfinding/IntRect.h"

#include <algorithm>
#include <string>

#include "managed/engine/Debug.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
bool IntRect::Equals(System::Object* o) const
{
    // Exact class match: null or a boxed value of another type compares unequal, and only a boxed
    // IntRect is unpacked.
    if (o == nullptr || o->klass != ro2ded::ClassOf<IntRect>())
        return false;
    return Equal(*this, *static_cast<const IntRect*>(ro2ded::ValueData(o)));
}

IntRect IntRect::Intersection(IntRect a, IntRect b)
{
    // Rectangles that do not meet give min above max: columns 0..3 and 5..8 give 5..3, which
    // IsValid rejects.
    return {std::max(a.xmin, b.xmin), std::max(a.ymin, b.ymin), std::min(a.xmax, b.xmax), std::min(a.ymax, b.ymax)};
}

IntRect IntRect::Union(IntRect a, IntRect b)
{
    // The bounding box, gap included: columns 0..1 and 4..5 give 0..5. An inverted input is not
    // skipped, its edges count too.
    return {std::min(a.xmin, b.xmin), std::min(a.ymin, b.ymin), std::max(a.xmax, b.xmax), std::max(a.ymax, b.ymax)};
}

IntRect IntRect::ExpandToContain(int32_t x, int32_t y) const
{
    // A point already inside changes nothing, since each edge only ever moves outwards.
    return {std::min(xmin, x), std::min(ymin, y), std::max(xmax, x), std::max(ymax, y)};
}

IntRect IntRect::Rotate(int32_t r) const
{
    static const RotationTable rotationTable = RotationTable::Make();
    if (r < 0 || r > 3)
        return *this;
    // Four entries per rotation, a 2x2 matrix stored row by row, so r = 2 starts at entry 8.
    const int32_t* m = rotationTable.m + 4 * r;
    const int32_t a = WrapAdd(WrapMul(m[0], xmin), WrapMul(m[1], ymin));
    const int32_t b = WrapAdd(WrapMul(m[0], xmax), WrapMul(m[1], ymax));
    const int32_t c = WrapAdd(WrapMul(m[2], xmin), WrapMul(m[3], ymin));
    const int32_t d = WrapAdd(WrapMul(m[2], xmax), WrapMul(m[3], ymax));
    // Turning can swap the order of the two corners: a row of (-1, 0) maps columns 1..4 to -1 and
    // -4, and min and max restore -4..-1.
    return {std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
}

System::String* IntRect::ToString() const
{
    // Columns 0 to 3 and rows 1 to 2 read "[x: 0...3, y: 1...2]".
    std::string s = "[x: " + std::to_string(xmin) + "..." + std::to_string(xmax) + ", y: " + std::to_string(ymin) +
                    "..." + std::to_string(ymax) + "]";
    return System::String::New(s);
}

void IntRect::DebugDraw(DazazEngine::Matrix4x4 m, DazazEngine::Color c) const
{
    using DazazEngine::Vector3;
    // The rectangle's y runs along local z at height 0; m then places the four corners, taken in
    // order around the outline.
    const Vector3 p1 = m.Matrix4x4MultiplyPoint3x4({float(xmin), 0.0f, float(ymin)});
    const Vector3 p2 = m.Matrix4x4MultiplyPoint3x4({float(xmin), 0.0f, float(ymax)});
    const Vector3 p3 = m.Matrix4x4MultiplyPoint3x4({float(xmax), 0.0f, float(ymax)});
    const Vector3 p4 = m.Matrix4x4MultiplyPoint3x4({float(xmax), 0.0f, float(ymin)});
    DazazEngine::Debug::DebugDrawLine(p1, p2, c);
    DazazEngine::Debug::DebugDrawLine(p2, p3, c);
    DazazEngine::Debug::DebugDrawLine(p3, p4, c);
    DazazEngine::Debug::DebugDrawLine(p4, p1, c);
}

void IntRect::DefineClass(ro2ded::ClassBuilder<IntRect>& c)
{
    // Offset has two overloads, so each registration needs a cast to name the one it means.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "IntRect")
        .Field("xmin", &IntRect::xmin, ro2ded::kFieldPublic)
        .Field("ymin", &IntRect::ymin, ro2ded::kFieldPublic)
        .Field("xmax", &IntRect::xmax, ro2ded::kFieldPublic)
        .Field("ymax", &IntRect::ymax, ro2ded::kFieldPublic)
        .Constructor<int32_t, int32_t, int32_t, int32_t>()
        .Method("Contains", &IntRect::Contains)
        .Method("get_Width", &IntRect::get_Width)
        .Method("get_Height", &IntRect::get_Height)
        .Method("IsValid", &IntRect::IsValid)
        .Method("op_Equality", &IntRect::Equal)
        .Method("op_Inequality", &IntRect::NotEqual)
        .Method("Equals", &IntRect::Equals)
        .Method("GetHashCode", &IntRect::GetHashCode)
        .Method("Intersection", &IntRect::Intersection)
        .Method("Intersects", &IntRect::Intersects)
        .Method("Union", &IntRect::Union)
        .Method("ExpandToContain", &IntRect::ExpandToContain)
        .Method("Expand", &IntRect::Expand)
        .Method("Offset", static_cast<IntRect (IntRect::*)(Int2) const>(&IntRect::Offset))
        .Method("Offset", static_cast<IntRect (IntRect::*)(int32_t, int32_t) const>(&IntRect::Offset))
        .Method("Rotate", &IntRect::Rotate)
        .Method("ToString", &IntRect::ToString)
        .Method("DebugDraw", &IntRect::DebugDraw);
}
} // namespace Pathfinding
