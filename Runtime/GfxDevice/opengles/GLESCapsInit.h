#pragma once

#include "Runtime/core/strings/CoreString.h"

class GLWrapperGLES;
struct GraphicsCaps;

// Fills GraphicsCaps and its GLES section from the current context; 'level'
// comes in as the level asked for and goes out settled.
void InitGLESCaps(GLWrapperGLES& gl, GraphicsCaps& caps, int& level);
// Which render-texture formats can be rendered into.
void InitGLESRenderTextureCaps(GLWrapperGLES& gl, GraphicsCaps& caps);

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
