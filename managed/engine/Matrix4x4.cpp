/*
 * Builds, reads, combines, compares and prints four-by-four float matrices for scripts. Plain
 * arithmetic is worked out here in a fixed order of operations, while composing a transform,
 * inverting, transposing, the determinant, the identity test and the projections go to engine
 * calls that take their operands by address. Access by flat index is range checked, and the row
 * and column methods are built on it, so a bad index raises there; the arithmetic uses the
 * unchecked Get and At with loop counters that stay in 0 to 3. DefineClass ties the methods to
 * their script names.
 */
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Primitives.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace Matrix4x4Detail
{
// Puts the class name before a member signature by joining adjacent string literals; the joined
// text names the engine function, so it has to match that name character for character.
#define MATRIX_CALL(member) "DazazEngine.Matrix4x4::" member
// Structs travel by address, shown as & in the signature text, and the last pointer receives the
// result. The C++ parameter list and the text have to be changed together.
ro2ded::InternalCall<void(Vector3*, Quaternion*, Vector3*, Matrix4x4*)> trs(MATRIX_CALL(
    "INTERNAL_CALL_TRS(DazazEngine.Vector3&,DazazEngine.Quaternion&,DazazEngine.Vector3&,DazazEngine.Matrix4x4&)"));
ro2ded::InternalCall<void(Matrix4x4*, Matrix4x4*)>
    inverse(MATRIX_CALL("INTERNAL_CALL_Inverse(DazazEngine.Matrix4x4&,DazazEngine.Matrix4x4&)"));
ro2ded::InternalCall<void(Matrix4x4*, Matrix4x4*)>
    transpose(MATRIX_CALL("INTERNAL_CALL_Transpose(DazazEngine.Matrix4x4&,DazazEngine.Matrix4x4&)"));
ro2ded::InternalCall<float(Matrix4x4*)> determinant(MATRIX_CALL("INTERNAL_CALL_Determinant(DazazEngine.Matrix4x4&)"));
// An instance getter: the pointer is the matrix itself, so the signature text lists no parameter.
ro2ded::InternalCall<bool(Matrix4x4*)> isIdentity(MATRIX_CALL("get_isIdentity()"));
ro2ded::InternalCall<void(float, float, float, float, float, float, Matrix4x4*)>
    ortho(MATRIX_CALL("INTERNAL_CALL_Ortho(System.Single,System.Single,System.Single,System.Single,System.Single,"
                      "System.Single,DazazEngine.Matrix4x4&)"));
ro2ded::InternalCall<void(float, float, float, float, Matrix4x4*)>
    perspective(MATRIX_CALL("INTERNAL_CALL_Perspective(System.Single,System.Single,System.Single,System.Single,"
                            "DazazEngine.Matrix4x4&)"));
ro2ded::InternalCall<void(Vector3*, Vector3*, Vector3*, Matrix4x4*)> lookAt(MATRIX_CALL(
    "INTERNAL_CALL_LookAt(DazazEngine.Vector3&,DazazEngine.Vector3&,DazazEngine.Vector3&,DazazEngine.Matrix4x4&)"));
#undef MATRIX_CALL

// One placeholder per element in reading order, tabs between columns and a newline after each row,
// the last one included. F5 prints five decimals, so 1 appears as 1.00000.
constexpr const char* kFormat = "{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n"
                                "{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n";
// The same layout without number formats, because the arguments are already text when this one is
// used.
constexpr const char* kTextFormat = "{0}\t{1}\t{2}\t{3}\n{4}\t{5}\t{6}\t{7}\n{8}\t{9}\t{10}\t{11}\n"
                                    "{12}\t{13}\t{14}\t{15}\n";

// A null format boxes the floats and leaves the formatting to kFormat; any other format turns each
// element into text first, and kTextFormat just places it.
System::String* Format(const Matrix4x4& m, System::String* format)
{
    auto* args = System::ArrayOf<System::Object*>::New(16);
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            // Storage is column-major but the text reads row by row, so the argument slot is row *
            // 4 + column: row 1, column 2 is read from m[9] and goes to slot 6.
            const float e = m.Get(row, column);
            args->Data()[row * 4 + column] =
                format == nullptr ? ro2ded::Box(e) : static_cast<System::Object*>(System::Single{e}.ToString(format));
        }
    }
    return EngineFormatString(System::String::New(format == nullptr ? kFormat : kTextFormat), args);
}

// The diagonal sits at 0, 5, 10 and 15, where row equals column in r + 4 c. The last entry is 1,
// so that points keep their w.
Matrix4x4 Diagonal(float x, float y, float z)
{
    Matrix4x4 m = Matrix4x4::Matrix4x4Zero();
    m.m[0] = x;
    m.m[5] = y;
    m.m[10] = z;
    m.m[15] = 1.0f;
    return m;
}
} // namespace Matrix4x4Detail

// The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295, which is above 15.
float Matrix4x4::Matrix4x4GetElementAt(int32_t index) const
{
    if (uint32_t(index) > 15u)
        ro2ded::RaiseIndexOutOfRangeException("Invalid matrix index!");
    return m[index];
}
void Matrix4x4::Matrix4x4SetElementAt(int32_t index, float value)
{
    if (uint32_t(index) > 15u)
        ro2ded::RaiseIndexOutOfRangeException("Invalid matrix index!");
    m[index] = value;
}
// A column is four neighbours in storage: column 2 is elements 8 to 11. Column 4 would start at 16
// and raises on its first read.
Vector4 Matrix4x4::Matrix4x4GetColumn(int32_t i) const
{
    return {Matrix4x4GetElementAt(4 * i), Matrix4x4GetElementAt(4 * i + 1), Matrix4x4GetElementAt(4 * i + 2),
            Matrix4x4GetElementAt(4 * i + 3)};
}
// For a column just outside the range, such as 4 or -1, the first write already raises, so the
// matrix is left as it was.
void Matrix4x4::Matrix4x4SetColumn(int32_t i, Vector4 v)
{
    Matrix4x4SetElementAt(4 * i, v.x);
    Matrix4x4SetElementAt(4 * i + 1, v.y);
    Matrix4x4SetElementAt(4 * i + 2, v.z);
    Matrix4x4SetElementAt(4 * i + 3, v.w);
}
// A row steps by four through storage: row 1 is elements 1, 5, 9 and 13. Row 4 gets through 4, 8
// and 12 and raises at 16.
Vector4 Matrix4x4::Matrix4x4GetRow(int32_t i) const
{
    return {Matrix4x4GetElementAt(i), Matrix4x4GetElementAt(i + 4), Matrix4x4GetElementAt(i + 8),
            Matrix4x4GetElementAt(i + 12)};
}
void Matrix4x4::Matrix4x4SetRow(int32_t i, Vector4 v)
{
    Matrix4x4SetElementAt(i, v.x);
    Matrix4x4SetElementAt(i + 4, v.y);
    Matrix4x4SetElementAt(i + 8, v.z);
    Matrix4x4SetElementAt(i + 12, v.w);
}

// The product applies b first and then a. It is gathered in a separate local, so a and b may be
// the same matrix.
Matrix4x4 Matrix4x4::Matrix4x4Multiply(const Matrix4x4& a, const Matrix4x4& b)
{
    // Column by column, the four rows of a column side by side in storage:
    // each entry is summed in the same order as row by row.
    Matrix4x4 result;
    for (int column = 0; column < 4; ++column)
    {
        const float b0 = b.Get(0, column), b1 = b.Get(1, column), b2 = b.Get(2, column), b3 = b.Get(3, column);
        // The brackets fix the order of the additions. Regrouping them could change the last bits
        // of an entry.
        for (int row = 0; row < 4; ++row)
            result.At(row, column) =
                ((a.Get(row, 0) * b0 + a.Get(row, 1) * b1) + a.Get(row, 2) * b2) + a.Get(row, 3) * b3;
    }
    return result;
}
// The same sum as one column of Matrix4x4Multiply, with v as that column; v.w scales the
// translation, so a w of 0 leaves it out.
Vector4 Matrix4x4::Matrix4x4MultiplyVector4(const Matrix4x4& a, Vector4 v)
{
    float r[4];
    for (int row = 0; row < 4; ++row)
        r[row] = ((a.Get(row, 0) * v.x + a.Get(row, 1) * v.y) + a.Get(row, 2) * v.z) + a.Get(row, 3) * v.w;
    return {r[0], r[1], r[2], r[3]};
}
// The bottom row gives w and the transformed point is divided by it. With a bottom row of 0, 0, 0,
// 1 the w is 1 and the point is unchanged; with a w of 2 each coordinate is halved. A w of zero is
// not caught and gives infinities or NaN.
Vector3 Matrix4x4::Matrix4x4MultiplyPoint(Vector3 p) const
{
    const Vector3 v = Matrix4x4MultiplyPoint3x4(p);
    const float w = ((Get(3, 0) * p.x + Get(3, 1) * p.y) + Get(3, 2) * p.z) + Get(3, 3);
    // One reciprocal and three products can round differently from three divisions, so the form
    // matters to the exact result.
    const float inv = 1.0f / w;
    return {v.x * inv, v.y * inv, v.z * inv};
}
Matrix4x4 Matrix4x4::Matrix4x4Zero()
{
    Matrix4x4 result;
    for (float& e : result.m)
        e = 0.0f;
    return result;
}
Matrix4x4 Matrix4x4::Matrix4x4Identity()
{
    return Matrix4x4Detail::Diagonal(1.0f, 1.0f, 1.0f);
}
Matrix4x4 Matrix4x4::Matrix4x4Scale(Vector3 v)
{
    return Matrix4x4Detail::Diagonal(v.x, v.y, v.z);
}
// The offset goes in the last column, elements 12, 13 and 14 in storage, where the multiplications
// pick it up through w.
Matrix4x4 Matrix4x4::Matrix4x4Translate(Vector3 v)
{
    Matrix4x4 result = Matrix4x4Identity();
    result.At(0, 3) = v.x;
    result.At(1, 3) = v.y;
    result.At(2, 3) = v.z;
    return result;
}

// The parameters are copies, so the addresses handed over belong to this call; the result starts
// zeroed and is filled through the last pointer.
Matrix4x4 Matrix4x4::Matrix4x4FromTRS(Vector3 position, Quaternion rotation, Vector3 scale)
{
    Matrix4x4 result{};
    Matrix4x4Detail::trs(&position, &rotation, &scale, &result);
    return result;
}
// Takes a copy, so input and output never share storage during the call.
Matrix4x4 Matrix4x4::Matrix4x4InverseOf(Matrix4x4 m)
{
    Matrix4x4 result{};
    Matrix4x4Detail::inverse(&m, &result);
    return result;
}
Matrix4x4 Matrix4x4::Matrix4x4TransposeOf(Matrix4x4 m)
{
    Matrix4x4 result{};
    Matrix4x4Detail::transpose(&m, &result);
    return result;
}
float Matrix4x4::Matrix4x4DeterminantOf(Matrix4x4 m)
{
    return Matrix4x4Detail::determinant(&m);
}
bool Matrix4x4::get_isIdentity()
{
    return Matrix4x4Detail::isIdentity(this);
}
Matrix4x4 Matrix4x4::Matrix4x4Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4 result{};
    Matrix4x4Detail::ortho(left, right, bottom, top, zNear, zFar, &result);
    return result;
}
Matrix4x4 Matrix4x4::Matrix4x4Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4 result{};
    Matrix4x4Detail::perspective(fov, aspect, zNear, zFar, &result);
    return result;
}
Matrix4x4 Matrix4x4::Matrix4x4LookAt(Vector3 from, Vector3 to, Vector3 up)
{
    Matrix4x4 result{};
    Matrix4x4Detail::lookAt(&from, &to, &up, &result);
    return result;
}

// Compares column by column with Vector4Equal and stops at the first difference.
// Matrix4x4EqualsObject relies on a different Vector4 comparison, so the two need not agree for
// every input.
bool Matrix4x4::Matrix4x4Equal(const Matrix4x4& a, const Matrix4x4& b)
{
    for (int32_t i = 0; i < 4; ++i)
    {
        if (!Vector4::Vector4Equal(a.Matrix4x4GetColumn(i), b.Matrix4x4GetColumn(i)))
            return false;
    }
    return true;
}
// The shifts differ per column, so that the order of the columns counts and equal columns do not
// simply cancel out in the exclusive or.
int32_t Matrix4x4::Matrix4x4HashCode() const
{
    return Matrix4x4GetColumn(0).Vector4HashCode() ^ (Matrix4x4GetColumn(1).Vector4HashCode() << 2) ^
           (Matrix4x4GetColumn(2).Vector4HashCode() >> 2) ^ (Matrix4x4GetColumn(3).Vector4HashCode() >> 1);
}
// The class test has to come before the boxed data is read as a matrix; null or an object of
// another class is unequal.
bool Matrix4x4::Matrix4x4EqualsObject(System::Object* other) const
{
    if (other == nullptr || other->klass != ro2ded::ClassOf<Matrix4x4>())
        return false;
    const Matrix4x4& o = *static_cast<const Matrix4x4*>(ro2ded::ValueData(other));
    for (int32_t i = 0; i < 4; ++i)
    {
        // Each column is boxed for the object comparison, so a full match allocates four boxes.
        if (!Matrix4x4GetColumn(i).Vector4EqualsObject(ro2ded::Box(o.Matrix4x4GetColumn(i))))
            return false;
    }
    return true;
}
System::String* Matrix4x4::Matrix4x4ToString() const
{
    return Matrix4x4Detail::Format(*this, nullptr);
}
// Null is swapped for the empty string object, because a null format would send Format down the
// boxed path of Matrix4x4ToString.
System::String* Matrix4x4::Matrix4x4ToStringFormat(System::String* format) const
{
    return Matrix4x4Detail::Format(*this, format != nullptr ? format : System::String::Empty());
}

// Repeated script names are overloads told apart by their parameters: get_Item takes a flat index
// or a row and a column, and op_Multiply a matrix or a vector.
void Matrix4x4::DefineClass(ro2ded::ClassBuilder<Matrix4x4>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Matrix4x4")
        .Method("get_Item", &Matrix4x4::Matrix4x4GetElementAt)
        .Method("set_Item", &Matrix4x4::Matrix4x4SetElementAt)
        .Method("get_Item", &Matrix4x4::Matrix4x4GetElement)
        .Method("set_Item", &Matrix4x4::Matrix4x4SetElement)
        .Method("GetColumn", &Matrix4x4::Matrix4x4GetColumn)
        .Method("SetColumn", &Matrix4x4::Matrix4x4SetColumn)
        .Method("GetRow", &Matrix4x4::Matrix4x4GetRow)
        .Method("SetRow", &Matrix4x4::Matrix4x4SetRow)
        .Method("op_Multiply", &Matrix4x4::Matrix4x4Multiply)
        .Method("op_Multiply", &Matrix4x4::Matrix4x4MultiplyVector4)
        .Method("MultiplyPoint", &Matrix4x4::Matrix4x4MultiplyPoint)
        .Method("MultiplyPoint3x4", &Matrix4x4::Matrix4x4MultiplyPoint3x4)
        .Method("MultiplyVector", &Matrix4x4::Matrix4x4MultiplyDirection)
        .Method("get_zero", &Matrix4x4::Matrix4x4Zero)
        .Method("get_identity", &Matrix4x4::Matrix4x4Identity)
        .Method("Scale", &Matrix4x4::Matrix4x4Scale)
        .Method("Translate", &Matrix4x4::Matrix4x4Translate)
        .Method("TRS", &Matrix4x4::Matrix4x4FromTRS)
        .Method("SetTRS", &Matrix4x4::Matrix4x4SetTRS)
        .Method("Inverse", &Matrix4x4::Matrix4x4InverseOf)
        .Method("get_inverse", &Matrix4x4::Matrix4x4GetInverse)
        .Method("Transpose", &Matrix4x4::Matrix4x4TransposeOf)
        .Method("get_transpose", &Matrix4x4::Matrix4x4GetTranspose)
        .Method("Determinant", &Matrix4x4::Matrix4x4DeterminantOf)
        .Method("get_determinant", &Matrix4x4::Matrix4x4GetDeterminant)
        .Method("get_isIdentity", &Matrix4x4::get_isIdentity)
        .Method("Ortho", &Matrix4x4::Matrix4x4Ortho)
        .Method("Perspective", &Matrix4x4::Matrix4x4Perspective)
        .Method("LookAt", &Matrix4x4::Matrix4x4LookAt)
        .Method("op_Equality", &Matrix4x4::Matrix4x4Equal)
        .Method("op_Inequality", &Matrix4x4::Matrix4x4NotEqual)
        .Override(System::Object::GetHashCodeSlot, &Matrix4x4::Matrix4x4HashCode)
        .Override(System::Object::EqualsSlot, &Matrix4x4::Matrix4x4EqualsObject)
        .Override(System::Object::ToStringSlot, &Matrix4x4::Matrix4x4ToString)
        .Method("ToString", &Matrix4x4::Matrix4x4ToStringFormat);
}
} // namespace DazazEngine
