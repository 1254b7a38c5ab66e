/*
 * Swaps ten entries of a wrapper's GL function table for functions that record a call and then
 * pass it on with the same arguments. Install keeps a copy of the old table and the address of the
 * caller's Counts in two function-local statics, which the shims read when called. Nothing here
 * takes the shims out again: the owner of the wrapper puts the saved table back, as GLESDeviceTest
 * does in TearDown, and the Counts must live until then.
 */
#pragma once

#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"

// Counting shims for the GL calls the draw-path tests watch; each counts and
// forwards to the real entry point. One counter is installed at a time.
namespace gl_call_counter
{
struct Counts
{
    int uniform4fv = 0, uniform1fv = 0, uniformMatrix4fv = 0;
    // Tells batching from volume: one call with n = 3 adds 1 to uniform4fv but 3 here.
    int uniform4fvVectors = 0; // total vectors sent through glUniform4fv
    int memoryBarrier = 0;
    GLbitfield lastBarrier = 0;
    int vertexAttribPointer = 0;
    // Shared by the three draw shims; an instanced draw adds 1 whatever its instance count.
    int draws = 0;
    int mapBufferRange = 0;
    GLbitfield lastMapAccess = 0;
    GLsizeiptr lastMapLength = 0;
    int bufferData = 0;
};

inline Counts*& Current()
{
    // Null until Install runs; the shims rely on it being set first.
    static Counts* counts = nullptr;
    return counts;
}
inline GLFunctions& Real()
{
    static GLFunctions real;
    return real;
}

inline void GL_APIENTRY Uniform4fv(GLint l, GLsizei n, const GLfloat* v)
{
    ++Current()->uniform4fv;
    Current()->uniform4fvVectors += n;
    Real().glUniform4fv(l, n, v);
}
inline void GL_APIENTRY Uniform1fv(GLint l, GLsizei n, const GLfloat* v)
{
    ++Current()->uniform1fv;
    Real().glUniform1fv(l, n, v);
}
inline void GL_APIENTRY UniformMatrix4fv(GLint l, GLsizei n, GLboolean t, const GLfloat* v)
{
    ++Current()->uniformMatrix4fv;
    Real().glUniformMatrix4fv(l, n, t, v);
}
inline void GL_APIENTRY MemoryBarrier(GLbitfield bits)
{
    ++Current()->memoryBarrier;
    Current()->lastBarrier = bits;
    Real().glMemoryBarrier(bits);
}
inline void GL_APIENTRY VertexAttribPointer(GLuint i, GLint s, GLenum t, GLboolean n, GLsizei st, const void* p)
{
    ++Current()->vertexAttribPointer;
    Real().glVertexAttribPointer(i, s, t, n, st, p);
}
inline void GL_APIENTRY DrawElements(GLenum m, GLsizei c, GLenum t, const void* o)
{
    ++Current()->draws;
    Real().glDrawElements(m, c, t, o);
}
inline void GL_APIENTRY DrawElementsInstanced(GLenum m, GLsizei c, GLenum t, const void* o, GLsizei n)
{
    ++Current()->draws;
    Real().glDrawElementsInstanced(m, c, t, o, n);
}
inline void GL_APIENTRY DrawArrays(GLenum m, GLint f, GLsizei c)
{
    ++Current()->draws;
    Real().glDrawArrays(m, f, c);
}
inline void* GL_APIENTRY MapBufferRange(GLenum t, GLintptr o, GLsizeiptr l, GLbitfield a)
{
    ++Current()->mapBufferRange;
    Current()->lastMapAccess = a;
    Current()->lastMapLength = l;
    return Real().glMapBufferRange(t, o, l, a);
}
inline void GL_APIENTRY BufferData(GLenum t, GLsizeiptr s, const void* d, GLenum u)
{
    ++Current()->bufferData;
    Real().glBufferData(t, s, d, u);
}

// Puts the shims into a wrapper's table; the real one is kept for forwarding.
inline void Install(GLWrapperGLES& wrapper, Counts& counts)
{
    // The copy must come before the entries below are overwritten, and the table must still hold
    // the driver's functions: a second Install without a restore in between would make the shims
    // forward to themselves.
    Real() = wrapper.gl;
    Current() = &counts;
    GLFunctions& gl = wrapper.gl;
    gl.glUniform4fv = &Uniform4fv;
    gl.glUniform1fv = &Uniform1fv;
    gl.glUniformMatrix4fv = &UniformMatrix4fv;
    gl.glMemoryBarrier = &MemoryBarrier;
    gl.glVertexAttribPointer = &VertexAttribPointer;
    gl.glDrawElements = &DrawElements;
    gl.glDrawElementsInstanced = &DrawElementsInstanced;
    gl.glDrawArrays = &DrawArrays;
    gl.glMapBufferRange = &MapBufferRange;
    gl.glBufferData = &BufferData;
}
} // namespace gl_call_counter
