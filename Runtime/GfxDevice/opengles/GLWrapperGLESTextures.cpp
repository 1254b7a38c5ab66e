/*
 * Creates, fills and copies textures, sets sampling state, and reports GL errors and object
 * labels. Functions that take a texture name and have to bind it do so on the active unit through
 * BindForEdit and put the old binding back with RestoreBinding, so a caller's bindings survive.
 * Those that take only a target, such as SetTextureSwizzle, SetSamplerParams and
 * CreateSparseTexture, act on the texture already bound there. A format is passed as a row of
 * m_EnumTables, whose flags choose between immutable storage and separately specified levels.
 * AllocateTexture and UploadTexture must be given the same row, because the upload call has to
 * suit the way the memory was made.
 */
#include <algorithm>
#include <cstdio>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/core/log/LogMessage.h"

// Binds a texture for editing and returns what the active unit held before. The result belongs in
// RestoreBinding, called while the same unit is still active, as the saved pair does not record
// the unit.
GLWrapperGLES::SavedBinding GLWrapperGLES::BindForEdit(UInt32 name, UInt32 target)
{
    // A negative value means no unit is selected; it must not be used as an index into the
    // per-unit arrays below.
    if (m_ActiveUnit < 0)
        ActiveTexture(0);
    // Has to be read before the bind, which replaces what the unit holds.
    SavedBinding saved = {m_UnitTextures[m_ActiveUnit], m_UnitTargets[m_ActiveUnit]};
    BindTextureOnActiveUnit(name, target);
    return saved;
}

void GLWrapperGLES::RestoreBinding(const SavedBinding& saved)
{
    BindTextureOnActiveUnit(saved.name, saved.target);
}

// Only reserves a name. The texture gets its type from the first target it is bound to and cannot
// change it later.
UInt32 GLWrapperGLES::GenTexture()
{
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    return name;
}

// The usable level count that AllocateTexture returns is not passed on; a caller that needs it has
// to call GenTexture and AllocateTexture itself.
UInt32 GLWrapperGLES::CreateTexture(UInt32 target, int row, int mipCount, int width, int height, int depth)
{
    const UInt32 name = GenTexture();
    AllocateTexture(name, target, row, mipCount, width, height, depth);
    return name;
}

namespace
{
// Length of a full mip chain from the given size down to 1: 16 gives 5, 4 gives 3, and sizes of 1
// or less give 1.
int MipCountOfSize(int size)
{
    int count = 1;
    while (size > 1)
    {
        size >>= 1;
        ++count;
    }
    return count;
}
} // namespace

// Gives the texture its memory and returns how many mip levels are usable, which can be fewer than
// mipCount. The contents are left undefined until UploadTexture fills them.
int GLWrapperGLES::AllocateTexture(UInt32 name, UInt32 target, int row, int mipCount, int width, int height, int depth)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const TextureDimension dim = m_EnumTables.GetDimensionForTarget(target);
    const GLFormatDesc& desc = m_EnumTables.GetFormatDesc(row);

    int levels = mipCount;
    // Some formats cannot use levels below a minimum size, so the end of the chain is dropped.
    // This assumes a chain that runs down to size 1: a 256 texture with 9 levels and a minimum of
    // 4 has k = 3 and keeps 7 levels, 256 down to 4. A chain shorter than k still keeps one level.
    if (mipCount >= 2)
    {
        int smallest = 1;
        if (row == 50 || row == 51 || row == 54 || row == 55)
            smallest = 16;
        else if (row == 52 || row == 53 || row == 56 || row == 57)
            smallest = dim == kTexDim2D ? 8 : 16;
        else if (desc.flags & kGLFormatBlock4x4)
            smallest = 4;
        const int k = MipCountOfSize(smallest);
        levels = mipCount < k ? 1 : mipCount - k + 1;
    }

    const SavedBinding saved = BindForEdit(name, target);
    bool hasStorage = false;
    if (caps.gles.hasTextureStorage)
    {
        // Immutable storage can be allocated only once, and a second attempt is a GL error. A
        // texture that already has it skips the whole setup and only gets its level count
        // returned.
        GLint immutable = 0;
        gl.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        hasStorage = immutable == 1;
    }
    if (!hasStorage)
    {
        // GL's default minification filter expects mipmaps, which would leave a texture with a
        // single level incomplete.
        gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipCount <= 1 ? GL_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
        gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        if (caps.gles.hasNonEs2Level)
            gl.glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        // Keeps sampling away from the levels trimmed above; the parameter is an index, hence the
        // minus one.
        if (caps.supportsMaxMipLevel)
            gl.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
        if (desc.flags & kGLFormatStorage)
        {
            // With hasMaxMipLevel the full chain is allocated and at least one level requested,
            // since GL rejects zero; otherwise only the usable levels are. In the example above
            // that is 9 against 7.
            const int n = caps.gles.hasMaxMipLevel ? std::max(mipCount, 1) : levels;
            if (dim == kTexDim3D || dim == kTexDim2DArray || dim == kTexDimCubeArray)
                gl.glTexStorage3D(target, n, desc.internalFormat, width, height, depth);
            else
                gl.glTexStorage2D(target, n, desc.internalFormat, width, height);
        }
        else if (dim >= kTexDim2D && dim <= kTexDimCubeArray)
        {
            const bool compressed = desc.flags & kGLFormatCompressed;
            // ES 2.0 has no sized internal formats for glTexImage2D and wants the same value as
            // the external format.
            const UInt32 format = caps.gles.level == kGLLevelES20 ? desc.externalFormat : desc.internalFormat;
            const int faces = dim == kTexDimCUBE ? 6 : 1;
            // A cube map needs each of its six faces specified separately here, whereas a single
            // glTexStorage2D call above covers them together.
            for (int face = 0; face < faces; ++face)
            {
                const UInt32 t = dim == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : target;
                if (dim == kTexDim3D || dim == kTexDim2DArray || dim == kTexDimCubeArray)
                {
                    // Compressed volumes need an entry point the table does not
                    // load; they are refused here.
                    if (!compressed)
                        gl.glTexImage3D(t, 0, format, width, height, depth, 0, desc.externalFormat, desc.type, nullptr);
                }
                else if (compressed)
                    gl.glCompressedTexImage2D(t, 0, desc.internalFormat, width, height, 0, 0, nullptr);
                else
                    gl.glTexImage2D(t, 0, format, width, height, 0, desc.externalFormat, desc.type, nullptr);
            }
            // Only level 0 has been specified so far; this asks GL to build the lower levels from
            // it.
            if (mipCount >= 2)
                gl.glGenerateMipmap(target);
        }
    }
    RestoreBinding(saved);
    return levels;
}

// Fills one level of one face or slice. faceOrSlice is the face for a cube map, the layer for an
// array and unused otherwise; in a cube array GL counts layer-faces, so face 1 of cube 2 is 13.
void GLWrapperGLES::UploadTexture(UInt32 name, UInt32 target, int faceOrSlice, int row, int level, int width,
                                  int height, int depth, int imageSize, const void* data)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const TextureDimension dim = m_EnumTables.GetDimensionForTarget(target);
    const GLFormatDesc& desc = m_EnumTables.GetFormatDesc(row);
    const SavedBinding saved = BindForEdit(name, target);
    // The face targets are consecutive, in the order +X, -X, +Y, -Y, +Z, -Z, so face 3 is -Y.
    const UInt32 t = dim == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + faceOrSlice : target;
    // Immutable levels can only be overwritten through the Sub calls. Without storage, the full
    // image calls define the level and fill it in one step.
    const bool storage = desc.flags & kGLFormatStorage;
    const bool compressed = desc.flags & kGLFormatCompressed;
    // Arrays take the Sub path even without storage, because a full glTexImage3D would redefine
    // the level and lose its other slices. The level must therefore exist before the first slice
    // is uploaded.
    const bool array = dim == kTexDim2DArray || dim == kTexDimCubeArray;
    const UInt32 f = caps.gles.level == kGLLevelES20 ? desc.externalFormat : desc.internalFormat;
    // Compressed uploads pass imageSize, which GL checks against the size and format; the
    // uncompressed calls derive the byte count themselves.
    if (compressed)
    {
        if (array)
            gl.glCompressedTexSubImage3D(t, level, 0, 0, faceOrSlice, width, height, depth, desc.internalFormat,
                                         imageSize, data);
        else if (storage)
            gl.glCompressedTexSubImage2D(t, level, 0, 0, width, height, desc.internalFormat, imageSize, data);
        else if (dim != kTexDim3D) // compressed volumes without storage have no upload call
            gl.glCompressedTexImage2D(t, level, desc.internalFormat, width, height, 0, imageSize, data);
    }
    else if (dim == kTexDim3D)
    {
        if (storage)
            gl.glTexSubImage3D(t, level, 0, 0, 0, width, height, depth, desc.externalFormat, desc.type, data);
        else
            gl.glTexImage3D(t, level, f, width, height, depth, 0, desc.externalFormat, desc.type, data);
    }
    else if (array)
        gl.glTexSubImage3D(t, level, 0, 0, faceOrSlice, width, height, depth, desc.externalFormat, desc.type, data);
    else if (storage)
        gl.glTexSubImage2D(t, level, 0, 0, width, height, desc.externalFormat, desc.type, data);
    else
        gl.glTexImage2D(t, level, f, width, height, 0, desc.externalFormat, desc.type, data);
    RestoreBinding(saved);
}

void GLWrapperGLES::UploadTextureSubData(UInt32 name, UInt32 target, int row, int level, int x, int y, int z, int width,
                                         int height, int depth, int imageSize, const void* data)
{
    // Replaces a region of a level that must already exist. z and depth count only for
    // uncompressed volumes. For block-compressed formats GL expects x and y on block boundaries.
    const GLFormatDesc& desc = m_EnumTables.GetFormatDesc(row);
    const SavedBinding saved = BindForEdit(name, target);
    if (desc.flags & kGLFormatCompressed)
        gl.glCompressedTexSubImage2D(target, level, x, y, width, height, desc.internalFormat, imageSize, data);
    else if (m_EnumTables.GetDimensionForTarget(target) == kTexDim3D)
        gl.glTexSubImage3D(target, level, x, y, z, width, height, depth, desc.externalFormat, desc.type, data);
    else
        gl.glTexSubImage2D(target, level, x, y, width, height, desc.externalFormat, desc.type, data);
    RestoreBinding(saved);
}

// Rebuilds the lower levels from the base level, overwriting what they held, so it belongs after
// the upload of level 0.
void GLWrapperGLES::GenerateMipmap(UInt32 name, UInt32 target)
{
    const SavedBinding saved = BindForEdit(name, target);
    gl.glGenerateMipmap(target);
    RestoreBinding(saved);
}

bool GLWrapperGLES::CopyTextureImage(UInt32 srcName, UInt32 srcTarget, int srcSlice, int srcLevel, int srcX, int srcY,
                                     int srcZ, UInt32 dstName, UInt32 dstTarget, int dstLevel, int dstX, int dstY,
                                     int dstZ, int width, int height, int depth, int mipCount, int layerCount)
{
    // False means that nothing was copied, so the caller can choose another way; a layer count of
    // zero counts as such. True means the copies were issued, not that GL accepted them.
    if (!GetGraphicsCaps().gles.hasCopyImage || layerCount == 0 || !gl.glCopyImageSubData)
        return false;
    const bool src3D = m_EnumTables.GetDimensionForTarget(srcTarget) == kTexDim3D;
    const bool dst3D = m_EnumTables.GetDimensionForTarget(dstTarget) == kTexDim3D;
    // The copy takes texture names directly, so no binding has to be saved or restored.
    for (int layer = 0; layer < layerCount; ++layer)
        for (int mip = 0; mip < mipCount; ++mip)
        {
            // A volume is addressed by depth, other sources by slice. With srcSlice 4, dstZ 0 and
            // two layers, slice 4 goes to 0 and slice 5 to 1.
            const int z = src3D ? srcZ + layer : srcSlice + layer;
            const int dz = dstZ + layer; // the destination z names its slice too
            // Depth halves per level only in a volume; an array keeps its layer count on each
            // level. The lower bound of 1 matters for small levels: a width of 8 at mip 4 would
            // shift down to 0.
            const int d = dst3D ? std::max(1, depth >> mip) : depth;
            gl.glCopyImageSubData(srcName, srcTarget, srcLevel + mip, srcX, srcY, z, dstName, dstTarget, dstLevel + mip,
                                  dstX, dstY, dz, std::max(1, width >> mip), std::max(1, height >> mip), d);
        }
    return true;
}

// Changes the texture bound on the active unit, so the caller binds it first. The channels are set
// one at a time because ES has no parameter that takes all four together.
void GLWrapperGLES::SetTextureSwizzle(UInt32 target, int swizzleRow)
{
    const UInt32* swizzle = m_EnumTables.GetSwizzle(swizzleRow);
    gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
    gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
    gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
    gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
}

void GLWrapperGLES::CreateTextureBuffer(UInt32 name, int row, UInt32 buffer)
{
    if (!gl.glTexBuffer)
        return;
    // The texture gets no memory of its own: it reads the buffer's store, so later writes to the
    // buffer show through it.
    const SavedBinding saved = BindForEdit(name, GL_TEXTURE_BUFFER);
    gl.glTexBuffer(GL_TEXTURE_BUFFER, m_EnumTables.GetFormatDesc(row).internalFormat, buffer);
    RestoreBinding(saved);
}

// Allocates address space for the texture the caller has bound to the target, without backing
// memory for its large levels. On a size mismatch ok stays false, but the tile sizes are filled
// in.
GLWrapperGLES::SparseTextureResult GLWrapperGLES::CreateSparseTexture(UInt32 target, int row, int mipCount, int width,
                                                                      int height)
{
    SparseTextureResult result = {false, 0, 0, 0};
    const UInt32 internalFormat = m_EnumTables.GetFormatDesc(row).internalFormat;
    // GL leaves the output untouched when a query fails, so starting from zero makes a failure
    // show up as tile size 0. It is reset before the second query so the width cannot pass for the
    // height.
    GLint tile = 0;
    gl.glGetInternalformativ(target, internalFormat, 0x9195 /* VIRTUAL_PAGE_SIZE_X */, 1, &tile);
    result.tileWidth = tile;
    tile = 0;
    gl.glGetInternalformativ(target, internalFormat, 0x9196 /* VIRTUAL_PAGE_SIZE_Y */, 1, &tile);
    result.tileHeight = tile;
    // All bits set means no size restriction. Zero is caught before the modulo, which would divide
    // by it, and then only size 0 fits. With tiles of 128, 1024 passes and 1000 fails, leaving
    // 104.
    auto fits = [](int size, int tileSize)
    {
        if (UInt32(tileSize) == 0xFFFFFFFFu)
            return true;
        return tileSize == 0 ? size == 0 : size % tileSize == 0;
    };
    if (!fits(width, result.tileWidth) || !fits(height, result.tileHeight))
    {
        char message[256];
        std::snprintf(message, sizeof(message),
                      "Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is %ix%i; "
                      "trying to create texture of size %ix%i",
                      result.tileWidth, result.tileHeight, width, height);
        LogMessage(message, 0, __FILE__, 1487, kLogModeError, 0);
        return result;
    }
    // Must be set before glTexStorage2D, since GL fixes the choice when the storage is allocated.
    gl.glTexParameteri(target, 0x91A6 /* TEXTURE_SPARSE */, 1);
    gl.glTexStorage2D(target, mipCount, internalFormat, width, height);
    GLint levels = 0;
    gl.glGetTexParameteriv(target, 0x91AA /* NUM_SPARSE_LEVELS */, &levels);
    result.sparseLevels = levels;
    // Levels from this count on are too small for pages of their own and share one mip tail, which
    // is committed right away. With 3 sparse levels and a width of 1024, the region is 1024 >> 3 =
    // 128 wide. The larger levels wait for CommitSparsePages.
    if (levels < mipCount && gl.glTexPageCommitment)
        gl.glTexPageCommitment(target, levels, 0, 0, 0, std::max(1, width >> levels), std::max(1, height >> levels), 1,
                               GL_TRUE);
    result.ok = true;
    return result;
}

// Adds or drops backing memory for a region of the bound sparse texture; dropped pages lose their
// contents. GL expects the region to follow tile boundaries, except where it ends at the level's
// edge.
void GLWrapperGLES::CommitSparsePages(UInt32 target, int level, int x, int y, int z, int width, int height, int depth,
                                      bool commit)
{
    if (gl.glTexPageCommitment)
        gl.glTexPageCommitment(target, level, x, y, z, width, height, depth, commit);
}

// Writes sampling state into the texture bound to the target, so the caller binds it first.
// Parameters the context lacks are skipped, because setting them would raise a GL error.
void GLWrapperGLES::SetSamplerParams(UInt32 target, TextureFilterMode filter, TextureWrapMode wrap, int aniso,
                                     bool hasMips, int compareMode, float mipBias, int srgbDecode)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const UInt32 w = m_EnumTables.GetWrap(wrap);
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, w);
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, w);
    if (caps.supports3DTextures)
        gl.glTexParameteri(target, GL_TEXTURE_WRAP_R, w);
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, m_EnumTables.GetMagFilter(filter));
    // The lookup needs hasMips because a mipmapping filter on a texture without mips makes it
    // incomplete.
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, m_EnumTables.GetMinFilter(filter, hasMips));
    // Requests are capped at the device limit: 16 on a device that allows 8 sets 8. Zero or less
    // leaves the texture's earlier value in place.
    if (aniso > 0 && caps.supportsAnisotropicFiltering)
        gl.glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(caps.maxAnisoLevel, aniso));
    if (caps.supportsMipLodBias)
        gl.glTexParameterf(target, 0x8501 /* GL_TEXTURE_LOD_BIAS */, mipBias);
    // Mode 0 turns depth comparison on, so a lookup passes where the reference is at most the
    // stored depth. Mode 1 turns it off, and other values leave the setting unchanged.
    if (caps.supportsNativeShadowMap)
    {
        if (compareMode == 0)
        {
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        else if (compareMode == 1)
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    }
    if (caps.gles.hasSRGBDecode)
        gl.glTexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT, m_EnumTables.GetSRGBDecode(srgbDecode));
}

// Makes a standalone sampler object, whose settings replace the texture's own while it is bound to
// a unit. No texture binding is touched.
UInt32 GLWrapperGLES::CreateSampler(TextureFilterMode filter, TextureWrapMode wrap, int aniso)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    GLuint sampler = 0;
    gl.glGenSamplers(1, &sampler);
    const UInt32 w = m_EnumTables.GetWrap(wrap);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, w);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, w);
    if (caps.supports3DTextures)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, w);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, m_EnumTables.GetMagFilter(filter));
    // The sampler is not tied to a texture, so the filter is looked up as if there were no mips.
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, m_EnumTables.GetMinFilter(filter, false));
    if (aniso > 0 && caps.supportsAnisotropicFiltering)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(caps.maxAnisoLevel, aniso));
    return sampler;
}

// Overwriting the caller's variable makes a repeated call harmless; 0 and kGLInvalidName are
// ignored.
void GLWrapperGLES::DeleteSampler(UInt32& sampler)
{
    if (sampler == 0 || sampler == kGLInvalidName)
        return;
    gl.glDeleteSamplers(1, &sampler);
    sampler = kGLInvalidName;
}

// Logs the pending GL errors and returns true only if there were none. Reading an error also
// clears it, so a later check does not see it again. Without glGetError nothing can be queried,
// and the result is true.
bool GLWrapperGLES::CheckGLError(const char* label, const char* file, int line)
{
    if (!gl.glGetError)
        return true;
    enum
    {
        kMaxReported = 10
    };
    int reported = 0;
    // GL may hold several error flags and each call returns just one, so the loop runs until
    // GL_NO_ERROR.
    while (true)
    {
        const GLenum error = gl.glGetError();
        if (error == GL_NO_ERROR)
            return reported == 0;
        const char* text;
        switch (error)
        {
        case GL_INVALID_ENUM:
            text = "GL_INVALID_ENUM: enum argument out of range";
            break;
        case GL_INVALID_VALUE:
            text = "GL_INVALID_VALUE: Numeric argument out of range";
            break;
        case GL_INVALID_OPERATION:
            text = "GL_INVALID_OPERATION: Operation illegal in current state";
            break;
        case GL_STACK_OVERFLOW:
            text = "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow";
            break;
        case GL_STACK_UNDERFLOW:
            text = "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow";
            break;
        case GL_OUT_OF_MEMORY:
            text = "GL_OUT_OF_MEMORY: Not enough memory left to execute command";
            break;
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            text = "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command";
            break;
        default:
            text = "Unknown error";
            break;
        }
        core::string message;
        // The label is optional; with null the log shows the error text alone.
        if (label)
        {
            message = label;
            message.append(": ");
        }
        message.append(text);
        LogMessage(message.c_str(), 0, file, line, kLogModeAssert, 0);
        // A broken state must not flood the log: stop after the eleventh.
        if (++reported > kMaxReported)
        {
            PrintToConsole("GLES: error count exceeds %i, stop reporting errors\n", int(kMaxReported));
            return false;
        }
    }
}

void GLWrapperGLES::ObjectLabel(int kind, UInt32 name, const char* text)
{
    if (!GetGraphicsCaps().gles.hasDebugLabel || !gl.glLabelObjectEXT)
        return;
    // A length of 0 tells the extension that the text is null-terminated.
    gl.glLabelObjectEXT(m_EnumTables.GetLabelType(kind), name, 0, text);
}

void GLWrapperGLES::GetObjectLabel(int kind, UInt32 name, int bufferSize, int* length, char* buffer)
{
    // Without label support neither length nor buffer is written, so callers should initialize
    // both.
    if (!GetGraphicsCaps().gles.hasDebugLabel || !gl.glGetObjectLabelEXT)
        return;
    gl.glGetObjectLabelEXT(m_EnumTables.GetLabelType(kind), name, bufferSize, length, buffer);
}
