/*
 * Checks the fixed-depth matrix stack on its own and then through GLPushMatrix and GLPopMatrix on
 * a fake device. A stack starts at depth 1 and holds 16 levels; a pop or push beyond these limits
 * logs an error and changes nothing.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/MatrixStack.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "tests/support/LogCapture.h"

namespace matrix_stack_tests
{
// The x offset ends up in element (0, 3), which the checks read back.
Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, 0, 0));
    return m;
}

TEST(MatrixStackTest, FifteenPushesFitAndTheLimitsLogWithoutChanges)
{
    MatrixStack stack;
    {
        LogCapture log;
        stack.Pop();
        EXPECT_EQ(1, log.CountMessages("Matrix stack empty", kLogTypeError));
        EXPECT_EQ(1, stack.GetDepth());
    }
    for (int i = 0; i < 15; ++i)
        stack.Push(Translation(float(i)));
    EXPECT_EQ(16, stack.GetDepth());
    // Starts after the fifteen accepted pushes, so it captures just the refused one.
    LogCapture log;
    stack.Push(Translation(99));
    EXPECT_EQ(1, log.CountMessages("Matrix stack full depth reached", kLogTypeError));
    EXPECT_EQ(16, stack.GetDepth());
    // A pop returns to the matrix of the matching push.
    stack.Pop();
    // The accepted pushes carried 0 to 14, so 14 comes back and the refused 99 has left no trace.
    EXPECT_FLOAT_EQ(14.0f, stack.GetTop().Get(0, 3));
}

TEST(MatrixStackTest, GLPushAndPopRestoreTheDeviceMatrices)
{
    FakeGfxDevice device;
    SetGfxDevice(&device);
    // A view change resets the world matrix: the world goes last.
    device.SetViewMatrix(Translation(2));
    device.SetProjectionMatrix(Translation(3));
    device.SetWorldMatrix(Translation(1));
    GLPushMatrix();
    device.SetViewMatrix(Translation(20));
    device.SetProjectionMatrix(Translation(30));
    device.SetWorldMatrix(Translation(10));
    GLPopMatrix();
    EXPECT_FLOAT_EQ(1.0f, device.GetWorldMatrix().Get(0, 3));
    EXPECT_FLOAT_EQ(2.0f, device.GetViewMatrix().Get(0, 3));
    EXPECT_FLOAT_EQ(3.0f, device.GetProjectionMatrix().Get(0, 3));
    EXPECT_EQ(1, GetMatrixStack(kWorldMatrixStack).GetDepth());
    // The device is a local object, so the global pointer must be cleared before it goes out of
    // scope.
    SetGfxDevice(nullptr);
}
} // namespace matrix_stack_tests
