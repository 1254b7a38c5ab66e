// The class records and text forms of the small value types: rectangles,
// rays, index ranges and 128-bit hashes.
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace SmallValueTypesDetail
{
constexpr const char* kRayFormat = "Origin: {0}, Dir: {1}";

System::String* FormatPair(System::Object* first, System::Object* second)
{
    auto* args = System::ArrayOf<System::Object*>::New(2);
    args->Data()[0] = first;
    args->Data()[1] = second;
    return EngineFormatString(System::String::New(kRayFormat), args);
}

ro2ded::InternalCall<System::String*(uint32_t, uint32_t, uint32_t, uint32_t)> hashToString(
    "DazazEngine.Hash128::Internal_Hash128ToString(System.UInt32,System.UInt32,System.UInt32,System.UInt32)");
ro2ded::InternalCall<void(System::String*, Hash128*)>
    hashParse("DazazEngine.Hash128::INTERNAL_CALL_Parse(System.String,DazazEngine.Hash128&)");
} // namespace SmallValueTypesDetail

System::String* Ray::RayToString() const
{
    return SmallValueTypesDetail::FormatPair(ro2ded::Box(m_Origin), ro2ded::Box(m_Direction));
}
System::String* Ray::RayToStringFormat(System::String* format) const
{
    return SmallValueTypesDetail::FormatPair(m_Origin.Vector3ToStringFormat(format),
                                             m_Direction.Vector3ToStringFormat(format));
}
System::String* Ray2D::Ray2DToString() const
{
    return SmallValueTypesDetail::FormatPair(ro2ded::Box(m_Origin), ro2ded::Box(m_Direction));
}
System::String* Ray2D::Ray2DToStringFormat(System::String* format) const
{
    return SmallValueTypesDetail::FormatPair(m_Origin.Vector2ToStringFormat(format),
                                             m_Direction.Vector2ToStringFormat(format));
}

System::String* Hash128::Hash128ToString() const
{
    return SmallValueTypesDetail::hashToString(part0, part1, part2, part3);
}
Hash128 Hash128::Hash128Parse(System::String* text)
{
    Hash128 result{};
    SmallValueTypesDetail::hashParse(text, &result);
    return result;
}
bool Hash128::Hash128Equals(System::Object* other) const
{
    if (other == nullptr || other->klass != ro2ded::ClassOf<Hash128>())
        return false;
    return Hash128OpEquality(*this, *static_cast<const Hash128*>(ro2ded::ValueData(other)));
}

void Rect::DefineClass(ro2ded::ClassBuilder<Rect>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Rect")
        .Field("m_XMin", &Rect::m_XMin, ro2ded::kFieldPrivate)
        .Field("m_YMin", &Rect::m_YMin, ro2ded::kFieldPrivate)
        .Field("m_Width", &Rect::m_Width, ro2ded::kFieldPrivate)
        .Field("m_Height", &Rect::m_Height, ro2ded::kFieldPrivate)
        .Constructor<float, float, float, float>()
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
        .Method("set_center", &Rect::RectSetCenter);
}

void Ray::DefineClass(ro2ded::ClassBuilder<Ray>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Ray")
        .Field("m_Origin", &Ray::m_Origin, ro2ded::kFieldPrivate)
        .Field("m_Direction", &Ray::m_Direction, ro2ded::kFieldPrivate)
        .Constructor<Vector3, Vector3>()
        .Method("get_origin", &Ray::RayGetOrigin)
        .Method("set_origin", &Ray::RaySetOrigin)
        .Method("get_direction", &Ray::RayGetDirection)
        .Method("set_direction", &Ray::RaySetDirection)
        .Method("GetPoint", &Ray::RayGetPoint)
        .Override(System::Object::ToStringSlot, &Ray::RayToString)
        .Method("ToString", &Ray::RayToStringFormat);
}

void Ray2D::DefineClass(ro2ded::ClassBuilder<Ray2D>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Ray2D")
        .Field("m_Origin", &Ray2D::m_Origin, ro2ded::kFieldPrivate)
        .Field("m_Direction", &Ray2D::m_Direction, ro2ded::kFieldPrivate)
        .Constructor<Vector2, Vector2>()
        .Method("get_origin", &Ray2D::Ray2DGetOrigin)
        .Method("set_origin", &Ray2D::Ray2DSetOrigin)
        .Method("get_direction", &Ray2D::Ray2DGetDirection)
        .Method("set_direction", &Ray2D::Ray2DSetDirection)
        .Method("GetPoint", &Ray2D::Ray2DGetPoint)
        .Override(System::Object::ToStringSlot, &Ray2D::Ray2DToString)
        .Method("ToString", &Ray2D::Ray2DToStringFormat);
}

void IntRange::DefineClass(ro2ded::ClassBuilder<IntRange>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "IntRange")
        .Field("start", &IntRange::start, ro2ded::kFieldPublic)
        .Field("length", &IntRange::length, ro2ded::kFieldPublic)
        .Constructor<int32_t, int32_t>()
        .Method("get_end", &IntRange::IntRangeGetEnd);
}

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
