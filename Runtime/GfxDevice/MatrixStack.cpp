/*
 * Saves and restores the device's view, world and projection matrices on three fixed stacks.
 * GLPushMatrix copies the device's matrices in, and GLPopMatrix steps back and sets the uncovered
 * tops on the device.
 */
#include "Runtime/GfxDevice/MatrixStack.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/core/log/LogMessage.h"

namespace MatrixStack_cpp
{
MatrixStack gStacks[3];
} // namespace MatrixStack_cpp

void MatrixStack::Init()
{
    m_Depth = 1;
    m_Matrices[0].SetIdentity();
}

void MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Depth >= kStackDepth)
    {
        ErrorString("Matrix stack full depth reached");
        return;
    }
    // The matrix overwrites the current top slot and the depth then moves past it, so the matching
    // Pop makes it the top again.
    m_Matrices[m_Depth - 1] = matrix;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        ErrorString("Matrix stack empty");
        return;
    }
    --m_Depth;
}

MatrixStack& GetMatrixStack(MatrixStackKind kind)
{
    return MatrixStack_cpp::gStacks[kind];
}

void GLPushMatrix()
{
    GfxDevice& device = GetGfxDevice();
    GetMatrixStack(kViewMatrixStack).Push(device.GetViewMatrix());
    GetMatrixStack(kWorldMatrixStack).Push(device.GetWorldMatrix());
    GetMatrixStack(kProjectionMatrixStack).Push(device.GetProjectionMatrix());
}

void GLPopMatrix()
{
    MatrixStack& world = GetMatrixStack(kWorldMatrixStack);
    MatrixStack& view = GetMatrixStack(kViewMatrixStack);
    MatrixStack& projection = GetMatrixStack(kProjectionMatrixStack);
    // At depth 1 the pops only log an error, and the device still gets slot 0.
    world.Pop();
    view.Pop();
    projection.Pop();
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(projection.GetTop());
    device.SetViewMatrix(view.GetTop());
    device.SetWorldMatrix(world.GetTop());
}
