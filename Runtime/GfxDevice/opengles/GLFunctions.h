/*
 * Builds a table of GL function pointers from macro lists that spell each entry point once. Code
 * that expands a list supplies its own macro, so one spelling serves as the member name and as the
 * string asked of the driver. The first two lists are loaded under their plain names in one sweep;
 * the third only makes room for pointers that the loader fills one by one, by level and extension.
 * Slots start null, so the loader can tell a missing function from a found one and try a suffixed
 * name next.
 */
#pragma once

#include <GLES3/gl32.h>
// The extension declarations need the core ones first.
#include <GLES2/gl2ext.h>

// The GL entry points, loaded by name at start-up. A slot stays null when the
// driver does not export its function; tests may put shims in any slot.
// Core names, in load order; their types come from the ES 3.2 declarations.
#define GLES_CORE_ENTRY_POINTS(X)                                                                                                                           \
    X(glActiveTexture)                                                                                                                                      \
    X(glAttachShader)                                                                                                                                       \
    X(glBindAttribLocation)                                                                                                                                 \
    X(glBindBuffer)                                                                                                                                         \
    X(glBindFramebuffer)                                                                                                                                    \
    X(glBindRenderbuffer)                                                                                                                                   \
    X(glBindTexture) X(glBlendEquation) X(glBlendEquationSeparate) X(glBlendFuncSeparate) X(glBufferData) X(glBufferSubData) X(glCheckFramebufferStatus) X( \
        glClear) X(glClearColor) X(glClearDepthf) X(glClearStencil) X(glColorMask) X(glCompileShader) X(glCompressedTexImage2D)                             \
        X(glCompressedTexSubImage2D) X(glCopyTexImage2D) X(glCopyTexSubImage2D) X(glCreateProgram) X(glCreateShader) X(glCullFace) X(                       \
            glDeleteBuffers) X(glDeleteFramebuffers) X(glDeleteProgram) X(glDeleteRenderbuffers) X(glDeleteShader) X(glDeleteTextures)                      \
            X(glDepthFunc) X(glDepthMask) X(glDisable) X(glDisableVertexAttribArray) X(glDrawArrays) X(                                                     \
                glDrawElements) X(glIsEnabled) X(glEnable) X(glEnableVertexAttribArray) X(glFinish) X(glFlush) X(glFramebufferRenderbuffer)                 \
                X(glFramebufferTexture2D) X(glFrontFace) X(glGenBuffers) X(glGenerateMipmap) X(glGenFramebuffers) X(                                        \
                    glGenRenderbuffers) X(glGenTextures) X(glGetActiveAttrib) X(glGetActiveUniform)                                                         \
                    X(glGetAttribLocation) X(glGetError) X(glGetFramebufferAttachmentParameteriv) X(glGetIntegerv) X(                                       \
                        glGetProgramiv) X(glGetProgramInfoLog) X(glValidateProgram) X(glGetShaderiv) X(glGetShaderSource) X(glGetShaderInfoLog)             \
                        X(glGetShaderPrecisionFormat) X(glGetString) X(                                                                                     \
                            glGetTexParameteriv) X(glGetUniformiv) X(glGetUniformLocation) X(glGetVertexAttribiv)                                           \
                            X(glLinkProgram) X(glPixelStorei) X(glPolygonOffset) X(glReadPixels) X(glRenderbufferStorage) X(glScissor) X(glShaderSource) X( \
                                glStencilFuncSeparate) X(glStencilMask) X(glStencilOpSeparate) X(glTexImage2D) X(glTexParameterf)                           \
                                X(glTexParameteri) X(glTexParameteriv) X(glTexSubImage2D) X(glUniform1fv) X(glUniform1i) X(glUniform1iv) X(                 \
                                    glUniform1uiv) X(glUniform2fv) X(glUniform2iv) X(glUniform2uiv) X(glUniform3fv) X(glUniform3iv)                         \
                                    X(glUniform3uiv) X(glUniform4fv) X(glUniform4iv) X(glUniform4uiv) X(glUniformMatrix3fv) X(                              \
                                        glUniformMatrix4fv) X(glUseProgram) X(glVertexAttrib4f) X(glVertexAttribPointer)                                    \
                                        X(glViewport) X(glGenQueries) X(glDeleteQueries) X(glBeginQuery) X(glEndQuery) X(glBindVertexArray) X(              \
                                            glIsVertexArray) X(glDeleteVertexArrays) X(glGenVertexArrays) X(glBeginTransformFeedback)                       \
                                            X(glEndTransformFeedback) X(glTransformFeedbackVaryings) X(glBindTransformFeedback) X(                          \
                                                glDeleteTransformFeedbacks) X(glGenTransformFeedbacks) X(glTexImage3D) X(glTexSubImage3D)                   \
                                                X(glCompressedTexSubImage3D) X(glTexStorage2D) X(glTexStorage3D) X(                                         \
                                                    glBlitFramebuffer) X(glRenderbufferStorageMultisample) X(glGetStringi)                                  \
                                                    X(glGetIntegeri_v) X(glMapBufferRange) X(                                                               \
                                                        glUnmapBuffer) X(glFlushMappedBufferRange) X(glInvalidateFramebuffer) X(glDrawArraysInstanced)      \
                                                        X(glDrawElementsInstanced) X(glCopyBufferSubData) X(glDrawBuffers) X(glReadBuffer) X(               \
                                                            glFramebufferTextureLayer) X(glFramebufferTexture) X(glBindBufferBase)                          \
                                                            X(glGetActiveUniformsiv) X(glGetUniformBlockIndex) X(                                           \
                                                                glGetActiveUniformBlockiv) X(glGetActiveUniformBlockName)                                   \
                                                                X(glUniformBlockBinding) X(glVertexAttribIPointer) X(                                       \
                                                                    glGetProgramBinary) X(glProgramBinary) X(glProgramParameteri)                           \
                                                                    X(glGenSamplers) X(glDeleteSamplers) X(glBindSampler) X(                                \
                                                                        glSamplerParameteri) X(glGetInternalformativ)                                       \
                                                                        X(glFenceSync) X(glClientWaitSync) X(glDeleteSync) X(                               \
                                                                            glProgramUniform1fv) X(glProgramUniform1iv)                                     \
                                                                            X(glProgramUniform2fv) X(glProgramUniform2iv) X(                                \
                                                                                glProgramUniform3fv) X(glProgramUniform3iv)                                 \
                                                                                X(glProgramUniform4fv) X(glProgramUniform4iv) X(                            \
                                                                                    glProgramUniformMatrix2fv) X(glProgramUniformMatrix3fv)                 \
                                                                                    X(glProgramUniformMatrix4fv) X(                                         \
                                                                                        glProgramUniformMatrix2x3fv) X(glProgramUniformMatrix3x2fv)         \
                                                                                        X(glProgramUniformMatrix2x4fv) X(                                   \
                                                                                            glProgramUniformMatrix4x2fv) X(glProgramUniformMatrix3x4fv)     \
                                                                                            X(glProgramUniformMatrix4x3fv) X(                               \
                                                                                                glProgramUniform1uiv) X(glProgramUniform2uiv)               \
                                                                                                X(                                                          \
                                                                                                    glProgramUniform3uiv) X(glProgramUniform4uiv)           \
                                                                                                    X(glBindImageTexture) X(                                \
                                                                                                        glDispatchCompute) X(glDispatchComputeIndirect)     \
                                                                                                        X(glGetProgramInterfaceiv) X(                       \
                                                                                                            glGetProgramResourceName)                       \
                                                                                                            X(glGetProgramResourceiv) X(                    \
                                                                                                                glDrawArraysIndirect)                       \
                                                                                                                X(glDrawElementsIndirect)                   \
                                                                                                                    X(glMemoryBarrier)                      \
                                                                                                                        X(glPatchParameteri)                \
                                                                                                                            X(glCopyImageSubData)

// Names loaded with the core list whose types ES does not declare, then
// slots that only extension names fill.
typedef void(GL_APIENTRYP PFNGLGETQUERYOBJECTUI64VPROC_)(GLuint, GLenum, GLuint64*);
// The trailing underscore keeps these typedefs apart from names the GL headers may declare.
// GL_APIENTRYP brings both the calling convention and the pointer star, so each typedef is already
// a pointer type and a slot needs no star of its own. The last argument of this call is the depth
// slice of the 3D texture to attach.
typedef void(GL_APIENTRYP PFNGLFRAMEBUFFERTEXTURE3DPROC_)(GLenum, GLenum, GLenum, GLuint, GLint, GLint);
// Takes a single buffer, unlike glDrawBuffers with its count and array, so the two slots cannot
// stand in for each other. ES core has no such call.
typedef void(GL_APIENTRYP PFNGLDRAWBUFFERPROC_)(GLenum);
// The first argument is the face and the second the mode. Both are GLenum, so the compiler does
// not notice when they are swapped.
typedef void(GL_APIENTRYP PFNGLPOLYGONMODEPROC_)(GLenum, GLenum);
// Desktop GL takes the clear depth as a double, while glClearDepthf takes a float. The type has to
// match what the driver's function expects, since the cast at load time would hide a mismatch and
// the value would then arrive garbled.
typedef void(GL_APIENTRYP PFNGLCLEARDEPTHPROC_)(double);
// The first argument is a texture name, not a target such as GL_TEXTURE_2D, so a parameter can be
// read without binding the texture or touching the active unit.
typedef void(GL_APIENTRYP PFNGLGETTEXTUREPARAMETERIVPROC_)(GLuint, GLenum, GLint*);
// There are no arguments because source and destination come from the current read and draw
// framebuffer bindings; both must be bound before the call.
typedef void(GL_APIENTRYP PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC_)();
// The arguments are the target, the level, three offsets, three sizes and a flag: GL_TRUE commits
// memory to the pages of that region and GL_FALSE releases it. The ARB and EXT names take the same
// parameters, so one slot can hold either.
typedef void(GL_APIENTRYP PFNGLTEXPAGECOMMITMENTPROC_)(GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei,
                                                       GLboolean);
// The last two arguments are the first layer and the number of views. A first layer of 0 with 2
// views attaches layers 0 and 1 of an array texture, one to each view.
typedef void(GL_APIENTRYP PFNGLFRAMEBUFFERTEXTUREMULTIVIEWOVRPROC_)(GLenum, GLenum, GLuint, GLint, GLint, GLsizei);
// The sample count sits between the level and the first view. GLint and GLsizei are both plain
// integers, so samples and view arguments given in the wrong order still compile.
typedef void(GL_APIENTRYP PFNGLFRAMEBUFFERTEXTUREMULTISAMPLEMULTIVIEWOVRPROC_)(GLenum, GLenum, GLuint, GLint, GLsizei,
                                                                               GLint, GLsizei);
// Maps the whole buffer and returns its address, or null on failure; there is no offset or length
// as in glMapBufferRange. The second argument is an access enum, not a mask of access bits, so
// flags meant for glMapBufferRange do not fit here. The mapping ends with glUnmapBuffer.
typedef void*(GL_APIENTRYP PFNGLMAPBUFFEROESPROC_)(GLenum, GLenum);

// An entry holds the slot name and its pointer type. The name must match the driver's export
// letter for letter, because the loader turns it into the lookup string. Entries typed with
// decltype are declared by the ES 3.2 header, but an older context may export them only with a
// suffix; LoadEntryPoints tries those suffixed names afterwards if the plain one gave null.
#define GLES_TYPED_ENTRY_POINTS(Y)                                                                                     \
    Y(glFramebufferTexture3D, PFNGLFRAMEBUFFERTEXTURE3DPROC_)                                                          \
    Y(glGetQueryObjectui64v, PFNGLGETQUERYOBJECTUI64VPROC_)                                                            \
    Y(glDrawBuffer, PFNGLDRAWBUFFERPROC_)                                                                              \
    Y(glPolygonMode, PFNGLPOLYGONMODEPROC_)                                                                            \
    Y(glClearDepth, PFNGLCLEARDEPTHPROC_)                                                                              \
    Y(glDrawElementsBaseVertex, decltype(&::glDrawElementsBaseVertex))                                                 \
    Y(glDrawElementsInstancedBaseVertex, decltype(&::glDrawElementsInstancedBaseVertex))                               \
    Y(glBlendFuncSeparatei, decltype(&::glBlendFuncSeparatei))                                                         \
    Y(glBlendEquationi, decltype(&::glBlendEquationi))                                                                 \
    Y(glBlendEquationSeparatei, decltype(&::glBlendEquationSeparatei))                                                 \
    Y(glColorMaski, decltype(&::glColorMaski))                                                                         \
    Y(glGetTextureParameteriv, PFNGLGETTEXTUREPARAMETERIVPROC_)

// No macro sweep loads this list: a name added here stays null until LoadEntryPoints gets a
// statement of its own for it. That suits functions whose exported name depends on the context.
// The glObjectLabel slot, for example, is filled from glObjectLabelKHR on ES levels and from
// glObjectLabel on the others. Types named PFNGL...PROC without a trailing underscore come from
// gl2ext.h, which declares them even when its prototypes are switched off, so decltype on the
// function would not always work there.
#define GLES_EXTENSION_SLOTS(Y)                                                                                        \
    Y(glFramebufferTexture2DMultisampleEXT, PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEEXTPROC)                               \
    Y(glResolveMultisampleFramebufferAPPLE, PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC_)                              \
    Y(glDebugMessageControl, decltype(&::glDebugMessageControl))                                                       \
    Y(glDebugMessageCallback, decltype(&::glDebugMessageCallback))                                                     \
    Y(glDebugMessageInsert, decltype(&::glDebugMessageInsert))                                                         \
    Y(glObjectLabel, decltype(&::glObjectLabel))                                                                       \
    Y(glGetObjectLabel, decltype(&::glGetObjectLabel))                                                                 \
    Y(glPushDebugGroup, decltype(&::glPushDebugGroup))                                                                 \
    Y(glPopDebugGroup, decltype(&::glPopDebugGroup))                                                                   \
    Y(glPushGroupMarkerEXT, PFNGLPUSHGROUPMARKEREXTPROC)                                                               \
    Y(glPopGroupMarkerEXT, PFNGLPOPGROUPMARKEREXTPROC) Y(glLabelObjectEXT, PFNGLLABELOBJECTEXTPROC)                    \
        Y(glGetObjectLabelEXT, PFNGLGETOBJECTLABELEXTPROC) Y(glTexBuffer, decltype(&::glTexBuffer))                    \
            Y(glMapBufferOES, PFNGLMAPBUFFEROESPROC_) Y(glTexPageCommitment, PFNGLTEXPAGECOMMITMENTPROC_)              \
                Y(glBlendBarrier, decltype(&::glBlendBarrier))                                                         \
                    Y(glFramebufferTextureMultiviewOVR, PFNGLFRAMEBUFFERTEXTUREMULTIVIEWOVRPROC_)                      \
                        Y(glFramebufferTextureMultisampleMultiviewOVR,                                                 \
                          PFNGLFRAMEBUFFERTEXTUREMULTISAMPLEMULTIVIEWOVRPROC_)

// Plain data without a constructor of its own: it neither loads nor owns anything, and a copy
// holds the same addresses. Any slot may be null, so code must test it, or know from the
// capabilities that the function exists, before calling through it. The members bear the names of
// the global GL functions, so a call written without the table object reaches the global function
// instead of the loaded pointer.
struct GLFunctions
{
// The leading :: makes decltype look at the global prototype rather than at the member being
// declared, which has the same name. decltype does not evaluate its operand, so this creates no
// link-time reference to the function. A name missing from the headers fails to compile here,
// which is why such names go in the typed lists.
#define GLES_DECLARE_CORE(name) decltype(&::name) name = nullptr;
// The type is pasted as it stands, so it must already be a pointer type and must not contain a
// comma outside parentheses, which the preprocessor would take for another argument.
#define GLES_DECLARE_TYPED(name, type) type name = nullptr;
    // As an example, X(glClear) becomes "decltype(&::glClear) glClear = nullptr;". The helper ends
    // each member with its own semicolon, so the lists need no separators. A name may appear only
    // once across the three lists, because a second entry would declare the same member twice.
    GLES_CORE_ENTRY_POINTS(GLES_DECLARE_CORE)
    GLES_TYPED_ENTRY_POINTS(GLES_DECLARE_TYPED)
    GLES_EXTENSION_SLOTS(GLES_DECLARE_TYPED)
#undef GLES_DECLARE_CORE
#undef GLES_DECLARE_TYPED
};
