#pragma once

#include "Runtime/core/strings/CoreString.h"

class GLWrapperGLES;
struct GraphicsCaps;

// Fills GraphicsCaps and its GLES section from the current context; 'level'
// comes in as the level asked for and goes out settled.
void InitGLESCaps(GLWrapperGLES& gl, GraphicsCaps& caps, int& level);
// Which render-texture formats can be rendered into.
void InitGLESRenderTextureCaps(GLWrapperGLES& gl, GraphicsCaps& caps);

// Clears the block-compressed entries of supportsTextureFormat (indexed by
// TextureFormat) whose OpenGL internal format the context does not list among
// GL_COMPRESSED_TEXTURE_FORMATS; ATC, which drivers report apart, is kept.
void RestrictCompressedFormatsToList(unsigned char* supportsTextureFormat, const int* listed, int count, bool es2);

// The level a context of version major.minor gives for a requested level.
int SettleGLLevel(int requested, int major, int minor);

// The pieces of a GL_VERSION string the capabilities keep.
struct GLVersionInfo
{
    int esMajorVersion = 0;
    core::string versionDetail = core::string("n/a");
    core::string deviceVersion;
};
GLVersionInfo ParseGLVersionString(const char* version);
