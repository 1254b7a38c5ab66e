#include "managed/engine/Matrix4x4.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b)
{
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            result.At(row, column) = a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column) +
                                     a.Get(row, 2) * b.Get(2, column) + a.Get(row, 3) * b.Get(3, column);
        }
    }
    return result;
}

void Matrix4x4::DefineClass(ro2ded::ClassBuilder<Matrix4x4>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Matrix4x4");
}
} // namespace DazazEngine
