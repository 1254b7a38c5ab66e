#pragma once

#include <cstddef>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class EnumTablesGLES;
class GfxDeviceGLES;
struct TextureRecordGLES;

// The format a texture of format 'format' is uploaded in on this context:
// itself, or a substitute the data is converted to.
int UploadFormatForGLES(TextureFormat format);
// Bytes of one 2D image of a format-table row (compressed rows in blocks).
size_t TextureImageSizeGLES(const EnumTablesGLES& tables, int row, int width, int height);

// Creates or refills the storage of 'record' and uploads every face (cube),
// layer (arrays) or the volume (3D) with all mips. Faces and layers lie
// 'faceStride' bytes apart, each holding its mip chain. Data too short for
// the description is refused before GL sees it. Answers the bytes uploaded,
// counted in the upload format; 0 when nothing was uploaded.
size_t UploadTextureGLES(GfxDeviceGLES& device, TextureRecordGLES& record, TextureFormat format, const UInt8* data,
                         size_t dataSize, size_t faceStride, int width, int height, int depthOrLayers, int mipCount,
                         TextureDimension dim, bool sRGB);
// One rectangle of one mip of a 2D texture.
bool UploadTextureSubDataGLES(GfxDeviceGLES& device, TextureRecordGLES& record, TextureFormat format, const UInt8* data,
                              size_t dataSize, int level, int x, int y, int width, int height, bool sRGB);
