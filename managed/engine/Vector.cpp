#include "managed/engine/Vector.h"

#include <algorithm>

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Primitives.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace VectorDetail
{
int32_t FloatHash(float value)
{
    return System::Single{value}.GetHashCode();
}
} // namespace VectorDetail

bool operator==(const Vector3& a, const Vector3& b)
{
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < Vector3::kEqualityEpsilon;
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

int32_t Vector3::GetHashCode() const
{
    using VectorDetail::FloatHash;
    return FloatHash(x) ^ (FloatHash(y) << 2) ^ (FloatHash(z) >> 2);
}

bool Vector3::Equals(System::Object* other) const
{
    if (other == nullptr || other->klass != ro2ded::ClassOf<Vector3>())
        return false;
    const Vector3& v = *static_cast<const Vector3*>(ro2ded::ValueData(other));
    return x == v.x && y == v.y && z == v.z;
}

System::String* Vector3::ToString(System::String* format) const
{
    System::String* separator = System::String::New(", ");
    auto part = [format](float v) { return System::Single{v}.ToString(format); };
    return System::String::Concat(System::String::Concat(System::String::New("("), part(x), separator, part(y)),
                                  separator, part(z), System::String::New(")"));
}

void Vector2::DefineClass(ro2ded::ClassBuilder<Vector2>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Vector2")
        .Field("x", &Vector2::x, ro2ded::kFieldPublic)
        .Field("y", &Vector2::y, ro2ded::kFieldPublic);
}

void Vector3::DefineClass(ro2ded::ClassBuilder<Vector3>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Vector3")
        .Field("x", &Vector3::x, ro2ded::kFieldPublic)
        .Field("y", &Vector3::y, ro2ded::kFieldPublic)
        .Field("z", &Vector3::z, ro2ded::kFieldPublic)
        .Method("GetHashCode", &Vector3::GetHashCode)
        .Method("Equals", &Vector3::Equals)
        .Method("ToString", &Vector3::ToString);
}

bool operator==(const Vector4& a, const Vector4& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z, dw = a.w - b.w;
    return dx * dx + dy * dy + dz * dz + dw * dw < Vector3::kEqualityEpsilon;
}

int32_t Vector4::GetHashCode() const
{
    using VectorDetail::FloatHash;
    return FloatHash(x) ^ (FloatHash(y) << 2) ^ (FloatHash(z) >> 2) ^ (FloatHash(w) >> 1);
}

void Vector4::DefineClass(ro2ded::ClassBuilder<Vector4>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Vector4")
        .Field("x", &Vector4::x, ro2ded::kFieldPublic)
        .Field("y", &Vector4::y, ro2ded::kFieldPublic)
        .Field("z", &Vector4::z, ro2ded::kFieldPublic)
        .Field("w", &Vector4::w, ro2ded::kFieldPublic)
        .Method("GetHashCode", &Vector4::GetHashCode);
}
} // namespace DazazEngine
