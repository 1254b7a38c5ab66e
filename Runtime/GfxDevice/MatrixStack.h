#pragma once

#include "Runtime/math/Matrix4x4f.h"

// A fixed stack of matrices behind the GL matrix push and pop. Slot depth-1
// is the top; a fresh stack holds identity at depth 1, so at most 15 pushes
// can be outstanding.
struct MatrixStack
{
    enum
    {
        kStackDepth = 16
    };

    MatrixStack() { Init(); }
    void Init();
    // A full stack ignores the push with an error.
    void Push(const Matrix4x4f& matrix);
    // An empty stack ignores the pop with an error.
    void Pop();
    const Matrix4x4f& GetTop() const { return m_Matrices[m_Depth - 1]; }
    int GetDepth() const { return m_Depth; }

    Matrix4x4f m_Matrices[kStackDepth];
    SInt32 m_Depth;
};

// The three stacks of the GL matrix state.
enum MatrixStackKind
{
    kWorldMatrixStack = 0,
    kViewMatrixStack = 1,
    kProjectionMatrixStack = 2
};
MatrixStack& GetMatrixStack(MatrixStackKind kind);

// Saves the device's view, world and projection matrices on their stacks.
void GLPushMatrix();
// Pops the three stacks and gives the device their new tops.
void GLPopMatrix();
