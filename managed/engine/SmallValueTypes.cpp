// The class records and text forms of the small value types: rectangles,
// rays, ray hits, index ranges and 128-bit hashes.
#include "managed/engine/Component.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Transform.h"
#include "managed/engine/ValueTypeText.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

#include <cstring>

namespace DazazEngine
{
namespace SmallValueTypesDetail
{
// Shared by Ray and Ray2D, so both print alike. {0} and {1} are positions in the argument array
// that FormatPair fills, origin first.
constexpr const char* kRayFormat = "Origin: {0}, Dir: {1}";

// Accepts any two managed objects, which lets the plain ToString methods pass boxed vectors and
// the format-taking ones pass finished strings through the same code.
System::String* FormatPair(System::Object* first, System::Object* second)
{
    // The element type is Object*, not a vector type, because the slots may hold either boxed
    // values or strings.
    auto* args = System::ArrayOf<System::Object*>::New(2);
    args->Data()[0] = first;
    args->Data()[1] = second;
    return EngineFormatString(System::String::New(kRayFormat), args);
}

// The engine function is looked up by this text, so the parameter types spelled in it have to stay
// in step with the C++ signature: four System.UInt32 for four uint32_t.
ro2ded::InternalCall<System::String*(uint32_t, uint32_t, uint32_t, uint32_t)> hashToString(
    "DazazEngine.Hash128::Internal_Hash128ToString(System.UInt32,System.UInt32,System.UInt32,System.UInt32)");
// The trailing & in the name marks a by-reference parameter, which is why the hash comes back
// through a pointer and the call itself returns void.
ro2ded::InternalCall<void(System::String*, Hash128*)>
    hashParse("DazazEngine.Hash128::INTERNAL_CALL_Parse(System.String,DazazEngine.Hash128&)");
} // namespace SmallValueTypesDetail

// Boxing turns each vector into an object that the formatter can take; no format is given here, so
// the vectors' text is left to EngineFormatString.
System::String* Ray::RayToString() const
{
    return SmallValueTypesDetail::FormatPair(ro2ded::Box(m_Origin), ro2ded::Box(m_Direction));
}
// The format is applied to the vectors before the pair is put together, so it changes how the
// components look but not the surrounding "Origin: ..., Dir: ..." wording.
System::String* Ray::RayToStringFormat(System::String* format) const
{
    return SmallValueTypesDetail::FormatPair(m_Origin.Vector3ToStringFormat(format),
                                             m_Direction.Vector3ToStringFormat(format));
}
// Same route as Ray::RayToString, but boxing two-component vectors.
System::String* Ray2D::Ray2DToString() const
{
    return SmallValueTypesDetail::FormatPair(ro2ded::Box(m_Origin), ro2ded::Box(m_Direction));
}
// As with Ray, each vector is formatted first, here through Vector2ToStringFormat, and the two
// strings are then inserted unchanged.
System::String* Ray2D::Ray2DToStringFormat(System::String* format) const
{
    return SmallValueTypesDetail::FormatPair(m_Origin.Vector2ToStringFormat(format),
                                             m_Direction.Vector2ToStringFormat(format));
}

// The four words go over as separate arguments, so their order here fixes the order the engine
// sees: part0 first, part3 last.
System::String* Hash128::Hash128ToString() const
{
    return SmallValueTypesDetail::hashToString(part0, part1, part2, part3);
}
Hash128 Hash128::Hash128Parse(System::String* text)
{
    // Value-initialised before the call, so the returned hash has defined contents even if the
    // engine leaves the target untouched.
    Hash128 result{};
    SmallValueTypesDetail::hashParse(text, &result);
    return result;
}
// Answers for boxed values: null or an object of another class is simply unequal, and no exception
// is raised for it.
bool Hash128::Hash128Equals(System::Object* other) const
{
    // The null test has to come first, since the second half reads other->klass. The exact class
    // match is what makes the cast of the boxed data below valid.
    if (other == nullptr || other->klass != ro2ded::ClassOf<Hash128>())
        return false;
    // ValueData points at the value inside the box, so the comparison reads it in place and then
    // shares its rule with op_Equality.
    return Hash128OpEquality(*this, *static_cast<const Hash128*>(ro2ded::ValueData(other)));
}

namespace SmallValueTypesDetail
{
// One exit for both hit types and both directions. Since the function is [[noreturn]],
// MarshalToNative must raise and not come back; returning from here would be undefined behaviour.
// Both pointers are null because no record contents take part in the refusal.
[[noreturn]] void RefuseToMarshal(const char* record)
{
    ro2ded::UnmarshallableRecord{"m_Collider", record}.MarshalToNative(nullptr, nullptr);
}
} // namespace SmallValueTypesDetail

// The record carries a collider reference, m_Collider, which is the field named in the refusal.
// The arguments are unnamed because neither side is read or written.
void RaycastHit::RaycastHitToNative(const RaycastHit*, void*)
{
    SmallValueTypesDetail::RefuseToMarshal("RaycastHit");
}
// Reading back is refused through the same helper as writing out, so both directions report the
// same field and record name.
void RaycastHit::RaycastHitFromNative(const void*, RaycastHit*)
{
    SmallValueTypesDetail::RefuseToMarshal("RaycastHit");
}
// The 2D hit is refused for the same field as the 3D one; only the record name in the report
// differs.
void RaycastHit2D::RaycastHit2DToNative(const RaycastHit2D*, void*)
{
    SmallValueTypesDetail::RefuseToMarshal("RaycastHit2D");
}
void RaycastHit2D::RaycastHit2DFromNative(const void*, RaycastHit2D*)
{
    SmallValueTypesDetail::RefuseToMarshal("RaycastHit2D");
}

// Backs the implicit conversion to bool, so a script can write if (hit). The test goes through the
// engine's own object comparison, not a raw pointer check, so it follows whatever the engine
// treats as null.
bool RaycastHit2D::RaycastHit2DIsHit(RaycastHit2D hit)
{
    return Object::ObjectNotEqual(hit.m_Collider, nullptr);
}

// Orders hits for sorting: one with a collider comes before one without, and two hits with
// colliders are ordered by fraction. For example, fractions 0.2 and 0.7 give -1, so the nearer hit
// along the cast sorts first.
int32_t RaycastHit2D::RaycastHit2DCompareTo(RaycastHit2D other) const
{
    if (Object::ObjectEqual(m_Collider, nullptr))
        return 1;
    if (Object::ObjectEqual(other.m_Collider, nullptr))
        return -1;
    // The class library's float order: NaN first, then by value.
    const float a = m_Fraction, b = other.m_Fraction;
    // Comparisons with NaN are false, so a NaN on either side falls through this test and the next
    // two.
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    if (a == b)
        return 0;
    // Reached only when at least one fraction is NaN. A value that differs from itself is NaN:
    // both NaN gives 0, only this one gives -1.
    if (a != a)
        return b != b ? 0 : -1;
    // What is left is an ordinary number compared with a NaN, and the NaN sorts first.
    return 1;
}

// The strings are the names scripts see and may differ from the C++ member names: get_point is
// bound to RaycastHitGetPoint, for example. The transform and rigidbody have getters but no field
// of their own in the record.
void RaycastHit::DefineClass(ro2ded::ClassBuilder<RaycastHit>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "RaycastHit")
        .Field("m_Point", &RaycastHit::m_Point, ro2ded::kFieldPrivate)
        .Field("m_Normal", &RaycastHit::m_Normal, ro2ded::kFieldPrivate)
        .Field("m_FaceID", &RaycastHit::m_FaceID, ro2ded::kFieldPrivate)
        .Field("m_Distance", &RaycastHit::m_Distance, ro2ded::kFieldPrivate)
        .Field("m_UV", &RaycastHit::m_UV, ro2ded::kFieldPrivate)
        .Field("m_Collider", &RaycastHit::m_Collider, ro2ded::kFieldPrivate)
        .Method("get_point", &RaycastHit::RaycastHitGetPoint)
        .Method("set_point", &RaycastHit::RaycastHitSetPoint)
        .Method("get_normal", &RaycastHit::RaycastHitGetNormal)
        .Method("set_normal", &RaycastHit::RaycastHitSetNormal)
        .Method("get_distance", &RaycastHit::RaycastHitGetDistance)
        .Method("set_distance", &RaycastHit::RaycastHitSetDistance)
        .Method("get_faceIndex", &RaycastHit::RaycastHitGetFaceIndex)
        .Method("get_barycentricCoordinate", &RaycastHit::RaycastHitGetBarycentric)
        .Method("set_barycentricCoordinate", &RaycastHit::RaycastHitSetBarycentric)
        .Method("get_collider", &RaycastHit::RaycastHitGetCollider)
        .Method("get_textureCoord", &RaycastHit::RaycastHitGetTextureCoord)
        .Method("get_textureCoord2", &RaycastHit::RaycastHitGetTextureCoord2)
        .Method("get_lightmapCoord", &RaycastHit::RaycastHitGetLightmapCoord)
        .Method("get_transform", &RaycastHit::RaycastHitGetTransform)
        .Method("get_rigidbody", &RaycastHit::RaycastHitGetRigidbody)
        .Method("CalculateRaycastTexCoord", &RaycastHit::RaycastHitCalculateTexCoord);
}

// op_Implicit is the name .NET gives a conversion operator, so this entry is what ties a script's
// bool test to RaycastHit2DIsHit. CompareTo is likewise the name that .NET sorting expects.
void RaycastHit2D::DefineClass(ro2ded::ClassBuilder<RaycastHit2D>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "RaycastHit2D")
        .Field("m_Centroid", &RaycastHit2D::m_Centroid, ro2ded::kFieldPrivate)
        .Field("m_Point", &RaycastHit2D::m_Point, ro2ded::kFieldPrivate)
        .Field("m_Normal", &RaycastHit2D::m_Normal, ro2ded::kFieldPrivate)
        .Field("m_Distance", &RaycastHit2D::m_Distance, ro2ded::kFieldPrivate)
        .Field("m_Fraction", &RaycastHit2D::m_Fraction, ro2ded::kFieldPrivate)
        .Field("m_Collider", &RaycastHit2D::m_Collider, ro2ded::kFieldPrivate)
        .Method("get_centroid", &RaycastHit2D::RaycastHit2DGetCentroid)
        .Method("set_centroid", &RaycastHit2D::RaycastHit2DSetCentroid)
        .Method("get_point", &RaycastHit2D::RaycastHit2DGetPoint)
        .Method("set_point", &RaycastHit2D::RaycastHit2DSetPoint)
        .Method("get_normal", &RaycastHit2D::RaycastHit2DGetNormal)
        .Method("set_normal", &RaycastHit2D::RaycastHit2DSetNormal)
        .Method("get_distance", &RaycastHit2D::RaycastHit2DGetDistance)
        .Method("set_distance", &RaycastHit2D::RaycastHit2DSetDistance)
        .Method("get_fraction", &RaycastHit2D::RaycastHit2DGetFraction)
        .Method("set_fraction", &RaycastHit2D::RaycastHit2DSetFraction)
        .Method("get_collider", &RaycastHit2D::RaycastHit2DGetCollider)
        .Method("op_Implicit", &RaycastHit2D::RaycastHit2DIsHit)
        .Method("CompareTo", &RaycastHit2D::RaycastHit2DCompareTo);
}

namespace SmallValueTypesDetail
{
// One edge test of an inverted-capable rectangle: [start, start + extent)
// for a positive extent, (start + extent, start] for a negative one.
bool WithinEdge(float p, float start, float extent)
{
    // With start 10 and extent -4 the bounds are 10 and 6: 10 and 6.5 are inside, 6 is not. The
    // start edge always counts and the far edge never does, whichever way the extent points.
    if (extent < 0.0f)
        return p <= start && p > start + extent;
    // A zero extent also lands here and matches nothing, because p cannot be both >= start and <
    // start.
    return p >= start && p < start + extent;
}
// Returns the float's bit pattern, not its rounded value. Copying the bytes avoids reading a float
// through an int pointer, which the aliasing rules forbid.
int32_t Bits(float f)
{
    int32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}
} // namespace SmallValueTypesDetail

// Only x and y are tested; point.z is ignored. Without allowInverse the call is the plain
// containment test, so negative sizes get special treatment only on request.
bool Rect::RectContainsInverted(Vector3 point, bool allowInverse) const
{
    if (!allowInverse)
        return RectContainsPoint3(point);
    // Each axis picks its own branch in WithinEdge, so a rectangle may be inverted in width, in
    // height or in both.
    return SmallValueTypesDetail::WithinEdge(point.x, m_XMin, m_Width) &&
           SmallValueTypesDetail::WithinEdge(point.y, m_YMin, m_Height);
}

// Covers the same area with the corner moved to the low side. For x 10 and width -4 the result is
// x 6 and width 4; an axis that already runs forwards is left alone.
Rect Rect::RectWithPositiveSize(Rect r)
{
    Rect out = r;
    if (r.m_XMin > r.m_XMin + r.m_Width)
    {
        // Reads come from r and writes go to out, so moving the corner cannot disturb the values
        // still needed for the size.
        out.m_XMin = r.m_XMin + r.m_Width;
        out.m_Width = -r.m_Width;
    }
    if (r.m_YMin > r.m_YMin + r.m_Height)
    {
        out.m_YMin = r.m_YMin + r.m_Height;
        out.m_Height = -r.m_Height;
    }
    return out;
}

// Maps a fraction per axis onto the rectangle. With x running from 10 to 30, a normalized x of
// 0.25 gives 10 + 20 * 0.25 = 15.
Vector2 Rect::RectPointFromNormalized(Rect r, Vector2 normalized)
{
    // Has to precede the Mathf calls below, so that the class's static set-up has run before its
    // methods are used.
    Mathf::EnsureClassConstructed();
    return {Mathf::MathfLerp(r.RectGetXMin(), r.RectGetXMax(), normalized.x),
            Mathf::MathfLerp(r.RectGetYMin(), r.RectGetYMax(), normalized.y)};
}

// The counterpart of RectPointFromNormalized: each axis asks where the point lies between the
// minimum and maximum edges, so both methods must use the same edges in the same order.
Vector2 Rect::RectNormalizedFromPoint(Rect r, Vector2 point)
{
    Mathf::EnsureClassConstructed();
    return {Mathf::MathfLerpFraction(r.RectGetXMin(), r.RectGetXMax(), point.x),
            Mathf::MathfLerpFraction(r.RectGetYMin(), r.RectGetYMax(), point.y)};
}

// Mixes the four bit patterns with a different shift for each, so that equal numbers in different
// fields do not just cancel out. A rectangle 0, 0, 1, 1 gives 0xFE000000 ^ 0x1FC00000 =
// 0xE1C00000.
int32_t Rect::RectGetHashCode() const
{
    using SmallValueTypesDetail::Bits;
    // Shifted as unsigned because the top bits may be pushed out: 1.0f is 0x3F800000, and two
    // places left makes 0xFE000000, beyond the positive int32_t range.
    const uint32_t widthShifted = uint32_t(Bits(m_Width)) << 2;
    // These right shifts work on signed values, so the sign bit of a negative y or height is
    // copied downwards. Changing them to unsigned shifts would change the hash for such
    // rectangles.
    return Bits(m_XMin) ^ int32_t(widthShifted) ^ (Bits(m_YMin) >> 2) ^ (Bits(m_Height) >> 1);
}

// The fields are listed as x, y, width, height, the order used by the text methods too;
// EqualsBoxed compares them with the boxed value in other.
bool Rect::RectEquals(System::Object* other) const
{
    const float fields[] = {m_XMin, m_YMin, m_Width, m_Height};
    return VectorDetail::EqualsBoxed<Rect>(fields, other);
}

// Passing nullptr as the last argument marks that the caller gave no format, as opposed to
// RectToStringFormat, which sees to it that it does not pass null.
System::String* Rect::RectToString() const
{
    const float fields[] = {m_XMin, m_YMin, m_Width, m_Height};
    return VectorDetail::FormatComponents(fields, "(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})",
                                          "(x:{0}, y:{1}, width:{2}, height:{3})", nullptr);
}

System::String* Rect::RectToStringFormat(System::String* format) const
{
    const float fields[] = {m_XMin, m_YMin, m_Width, m_Height};
    // A null format is replaced before the call, so FormatComponents can still tell this method
    // from the plain RectToString.
    return VectorDetail::FormatComponents(fields, "(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})",
                                          "(x:{0}, y:{1}, width:{2}, height:{3})",
                                          format != nullptr ? format : System::String::Empty());
}

// Overloads share one script name, such as the three Contains entries, and are told apart by their
// parameters. Position and size are the stored fields; the maximum edges and the centre exist only
// as accessors. Equals and GetHashCode are overridden together, as hashed collections need both to
// agree.
void Rect::DefineClass(ro2ded::ClassBuilder<Rect>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Rect")
        .Field("m_XMin", &Rect::m_XMin, ro2ded::kFieldPrivate)
        .Field("m_YMin", &Rect::m_YMin, ro2ded::kFieldPrivate)
        .Field("m_Width", &Rect::m_Width, ro2ded::kFieldPrivate)
        .Field("m_Height", &Rect::m_Height, ro2ded::kFieldPrivate)
        .Constructor<float, float, float, float>()
        .ConstructorBody(&Rect::RectFromPositionSize)
        .ConstructorBody(&Rect::RectCopy)
        .Method("get_zero", &Rect::RectZero)
        .Method("FromMinMax", &Rect::RectFromMinMax)
        .Method("Set", &Rect::RectSet)
        .Method("get_x", &Rect::RectGetX)
        .Method("set_x", &Rect::RectSetX)
        .Method("get_y", &Rect::RectGetY)
        .Method("set_y", &Rect::RectSetY)
        .Method("get_width", &Rect::RectGetWidth)
        .Method("set_width", &Rect::RectSetWidth)
        .Method("get_height", &Rect::RectGetHeight)
        .Method("set_height", &Rect::RectSetHeight)
        .Method("get_position", &Rect::RectGetPosition)
        .Method("set_position", &Rect::RectSetPosition)
        .Method("get_xMin", &Rect::RectGetXMin)
        .Method("set_xMin", &Rect::RectSetXMin)
        .Method("get_yMin", &Rect::RectGetYMin)
        .Method("set_yMin", &Rect::RectSetYMin)
        .Method("get_min", &Rect::RectGetMin)
        .Method("set_min", &Rect::RectSetMin)
        .Method("get_xMax", &Rect::RectGetXMax)
        .Method("set_xMax", &Rect::RectSetXMax)
        .Method("get_yMax", &Rect::RectGetYMax)
        .Method("set_yMax", &Rect::RectSetYMax)
        .Method("get_max", &Rect::RectGetMax)
        .Method("set_max", &Rect::RectSetMax)
        .Method("get_center", &Rect::RectGetCenter)
        .Method("set_center", &Rect::RectSetCenter)
        .Method("get_size", &Rect::RectGetSize)
        .Method("set_size", &Rect::RectSetSize)
        .Method("Contains", &Rect::RectContains)
        .Method("Contains", &Rect::RectContainsPoint3)
        .Method("Contains", &Rect::RectContainsInverted)
        .Method("WithPositiveSize", &Rect::RectWithPositiveSize)
        .Method("Overlaps", &Rect::RectOverlaps)
        .Method("Overlaps", &Rect::RectOverlapsInverted)
        .Method("PointFromNormalized", &Rect::RectPointFromNormalized)
        .Method("NormalizedFromPoint", &Rect::RectNormalizedFromPoint)
        .Method("op_Equality", &Rect::RectEqual)
        .Method("op_Inequality", &Rect::RectNotEqual)
        .Override(System::Object::GetHashCodeSlot, &Rect::RectGetHashCode)
        .Override(System::Object::EqualsSlot, &Rect::RectEquals)
        .Override(System::Object::ToStringSlot, &Rect::RectToString)
        .Method("ToString", &Rect::RectToStringFormat);
}

// ToString appears twice on purpose: the slot override serves calls through System::Object, while
// the named method adds the overload that takes a format.
void Ray::DefineClass(ro2ded::ClassBuilder<Ray>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Ray")
        .Field("m_Origin", &Ray::m_Origin, ro2ded::kFieldPrivate)
        .Field("m_Direction", &Ray::m_Direction, ro2ded::kFieldPrivate)
        .ConstructorBody(&Ray::RayConstructInPlace)
        .Method("get_origin", &Ray::RayGetOrigin)
        .Method("set_origin", &Ray::RaySetOrigin)
        .Method("get_direction", &Ray::RayGetDirection)
        .Method("set_direction", &Ray::RaySetDirection)
        .Method("GetPoint", &Ray::RayGetPoint)
        .Override(System::Object::ToStringSlot, &Ray::RayToString)
        .Method("ToString", &Ray::RayToStringFormat);
}

// Mirrors the Ray record entry for entry, bound to the two-dimensional methods.
void Ray2D::DefineClass(ro2ded::ClassBuilder<Ray2D>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Ray2D")
        .Field("m_Origin", &Ray2D::m_Origin, ro2ded::kFieldPrivate)
        .Field("m_Direction", &Ray2D::m_Direction, ro2ded::kFieldPrivate)
        .ConstructorBody(&Ray2D::Ray2DConstructInPlace)
        .Method("get_origin", &Ray2D::Ray2DGetOrigin)
        .Method("set_origin", &Ray2D::Ray2DSetOrigin)
        .Method("get_direction", &Ray2D::Ray2DGetDirection)
        .Method("set_direction", &Ray2D::Ray2DSetDirection)
        .Method("GetPoint", &Ray2D::Ray2DGetPoint)
        .Override(System::Object::ToStringSlot, &Ray2D::Ray2DToString)
        .Method("ToString", &Ray2D::Ray2DToStringFormat);
}

// Stores a start and a length, with the end offered as a getter and not as a field, so there is no
// third value to keep in step.
void IntRange::DefineClass(ro2ded::ClassBuilder<IntRange>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "IntRange")
        .Field("start", &IntRange::start, ro2ded::kFieldPublic)
        .Field("length", &IntRange::length, ro2ded::kFieldPublic)
        .Constructor<int32_t, int32_t>()
        .Method("get_end", &IntRange::IntRangeGetEnd);
}

// The four words are private, so scripts build a hash through the constructor or Parse. Equals,
// the two operators and GetHashCode are registered side by side and have to stay consistent with
// one another.
void Hash128::DefineClass(ro2ded::ClassBuilder<Hash128>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Hash128")
        .Field("part0", &Hash128::part0, ro2ded::kFieldPrivate)
        .Field("part1", &Hash128::part1, ro2ded::kFieldPrivate)
        .Field("part2", &Hash128::part2, ro2ded::kFieldPrivate)
        .Field("part3", &Hash128::part3, ro2ded::kFieldPrivate)
        .Constructor<uint32_t, uint32_t, uint32_t, uint32_t>()
        .Method("get_isValid", &Hash128::Hash128IsValid)
        .Override(System::Object::ToStringSlot, &Hash128::Hash128ToString)
        .Method("Parse", &Hash128::Hash128Parse)
        .Override(System::Object::EqualsSlot, &Hash128::Hash128Equals)
        .Method("op_Equality", &Hash128::Hash128OpEquality)
        .Method("op_Inequality", &Hash128::Hash128OpInequality)
        .Override(System::Object::GetHashCodeSlot, &Hash128::Hash128GetHashCode);
}
} // namespace DazazEngine
