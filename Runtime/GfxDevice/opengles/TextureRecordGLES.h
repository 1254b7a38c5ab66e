#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GLWrapperGLES;

// What the OpenGL ES back end keeps per engine texture in the TextureIdMap.
struct TextureRecordGLES
{
    UInt32 name = 0;        // GL texture, 0 before creation
    UInt64 writeStamp = 0;  // last GPU write, for memory barriers
    UInt32 target = 0x0DE1; // GL_TEXTURE_2D
    UInt32 format = 3;      // row of the GL format table
    int width = 1;
    int height = 1;
    int depth = 1; // or layer count; 6 for cubes
    int mipCount = 1;
    UInt32 internalFormat = 0;
};

// The record registered for 'id', null when none.
TextureRecordGLES* FindTextureRecordGLES(TextureID id);
// The GL texture of 'id', 0 when none.
UInt32 FindGLTextureGLES(TextureID id);
// The record of 'id', made when missing; a record without a GL name gets a
// new texture name and 'target'.
TextureRecordGLES* GetOrCreateTextureRecordGLES(GLWrapperGLES& gl, TextureID id, UInt32 target);
// A fresh record under 'id' (replacing and freeing an earlier one).
TextureRecordGLES* RegisterTextureRecordGLES(TextureID id, const TextureRecordGLES& record);
// Takes the record of 'id' out of the map and frees it; the GL texture stays.
// Answers the GL name it had, 0 when none.
UInt32 ForgetTextureRecordGLES(TextureID id);
// Frees every record; with 'gl' their textures are deleted too.
void ReleaseAllTextureRecordsGLES(GLWrapperGLES* gl);
