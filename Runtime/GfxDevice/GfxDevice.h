/*
 * Defines the interface the engine renders through: a base class that keeps backend-neutral state
 * and a table of virtual slots that back ends fill in. Pure slots must be written by every
 * concrete back end, while the others carry a default, often an empty body or a null or zero
 * result. Callers set matrices, states, textures and shaders, then draw. The base keeps the
 * matrices, frame flags, statistics, current batch and list of live buffers that several slots
 * share. A threadable subclass adds what a device needs to run on the render thread. Free
 * functions install hooks from higher layers and give access to the process's devices.
 */
#pragma once

#include "Runtime/GfxDevice/ComputeResourceLists.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/Matrix4x4f.h"

// Forward declarations are enough because this header only uses these types through pointers and
// references. Code that includes it therefore can't look inside them without their own headers,
// and a change to their layout doesn't rebuild every user of the device.
class ImmediateModeState;
struct GfxAsyncWriteState;
class GfxDevice;
class GfxThreadableDevice;

// Values of the built-in shader parameters, in the order of their names.
struct BuiltinShaderParamValues
{
    // These counts size the arrays below, and GfxDeviceState embeds the whole struct by value, so
    // raising one also enlarges every saved state. The vectors alone take 114 * 4 = 456 floats, or
    // 1824 bytes.
    enum
    {
        kVectorCount = 114,
        kMatrixCount = 19,
        kTexEnvCount = 23
    };
    // Indices of vectors and matrices the device itself writes.
    enum
    {
        // Each value is a row number in vectors and must stay below kVectorCount. The highest one,
        // 112, leaves just row 113 after it. The rows follow the order of the parameter names, so
        // inserting a name earlier in that order means renumbering these as well.
        kVecLightPosition0 = 8,
        kVecProjectionParams = 38,
        kVecStereoScaleOffset = 112
    };
    // Row numbers in matrices. Row 0 is what GetDeviceProjectionMatrix returns and row 1 is what
    // GetViewMatrix returns, so the view matrix has no member of its own in the device.
    // Renumbering a row without moving the data would silently hand out another matrix.
    enum
    {
        kMatProj = 0,
        kMatView = 1,
        kMatInvView = 2,
        kMatViewProj = 3
    };
    // A built-in texture slot: the first five words of a texture record.
    struct TexEnv
    {
        // The order and width of these five fields are the contract, since they mirror the start
        // of a texture record. Each is a 32-bit word, so a slot takes 20 bytes and the 23 slots
        // take 460. Adding or swapping a field breaks that match.
        SInt32 textureID;
        SInt32 dimension;
        SInt32 declaredDimension;
        SInt32 renderTargetValue;
        SInt32 defaultName;
    };

    BuiltinShaderParamValues();

    float vectors[kVectorCount][4];
    Matrix4x4f matrices[kMatrixCount];
    TexEnv textures[kTexEnvCount];
};

// Everything SaveState/RestoreState carry between devices.
struct GfxDeviceState
{
    // A full copy, not a pointer, so the record stays valid when the source device changes or goes
    // away. The struct has no field for render targets, buffers, statistics or the open batch, so
    // those stay with their own device and have to be set up separately.
    BuiltinShaderParamValues builtins;
    Matrix4x4f world, projection, worldView;
    // This flag has to travel with worldView. If the product were restored without it, a product
    // that was out of date on the source device would be taken as current on the target.
    bool worldViewStale;
    // None of these plain fields has an initializer, so a GfxDeviceState declared as a local holds
    // indeterminate values here. Fill it before handing it to RestoreState.
    bool insideFrame, recording, initialized;
    int cubeFace, mipLevel, depthSlice, activeEye, singlePassStereo;
    bool invertProjection, userBackfaceMode;
    int forceCullMode;
    float depthBias, slopeDepthBias;
};

// The one interface through which the engine renders. Operations are in
// their fixed slot order; "required" ones have no body in the base.
class GfxDevice
{
public:
    explicit GfxDevice(MemoryLabel label);
    // The numbers after the declarations are vtable slots. The destructor takes two of them under
    // the Itanium C++ ABI, so the next function is slot 2. When this body runs, the derived back
    // end is already gone, so whatever needs a pure slot such as DeleteBuffer must be released
    // before destruction gets this far.
    virtual ~GfxDevice(); // 0, 1

    virtual void InvalidateState();                                                         // 2
    // A plugin can change graphics API state without telling the device. Invalidating on both
    // sides of the event keeps the device from relying on remembered state that no longer holds.
    // The call is virtual, so a back end that overrides InvalidateState gets this behaviour
    // without overriding the two event slots.
    virtual void BeginPluginEvent() { InvalidateState(); }                                  // 3
    virtual void EndPluginEvent() { InvalidateState(); }                                    // 4
    virtual int GetNativeRenderingContext() { return 0; }                                   // 5
    virtual void SetActiveTier(int tier);                                                   // 6
    // Just records the number, which GetMaxBufferedFrames then returns. There is no range check,
    // and the value is 0 until the first call.
    virtual void SetMaxBufferedFrames(int count) { m_MaxBufferedFrames = count; }           // 7
    virtual void Clear(int clearFlags, const float color[4], float depth, int stencil) = 0; // 8
    virtual void SetInvertProjectionMatrix(bool invert);                                    // 9
    virtual void RenderTargetBarrier() {}                                                   // 10
    virtual int GetAsyncCommandJobCount() { return 1; }                                     // 11
    virtual int GetMinItemsPerAsyncJob() { return 128; }                                    // 12
    // State objects work in two steps: a Create slot turns a description into a device object, and
    // the matching Set slot binds it by pointer. The pointers are const and the interface has no
    // slot to destroy them, so callers must not delete them. Pass them only to the device that
    // made them, since their content is specific to the back end.
    virtual const DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;       // 13
    virtual const DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;       // 14
    virtual const DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0; // 15
    virtual const DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;    // 16
    virtual void SetBlendState(const DeviceBlendState* state) = 0;                          // 17
    virtual void SetRasterState(const DeviceRasterState* state) = 0;                        // 18
    virtual void SetDepthState(const DeviceDepthState* state) = 0;                          // 19
    // The reference value is passed apart from the state object, so one object can serve draws
    // that differ only in their reference. Draws with references 1 and 2 need two calls here but
    // just one CreateStencilState.
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;      // 20
    // Stores the bits and nothing more: it binds no state and marks nothing dirty. Code that
    // applies a stencil state has to read them back through GetStencilRefBits.
    virtual void SetStencilRefBits(int bits) { m_StencilRefBits = bits; }                   // 21
    virtual void SetSRGBWrite(bool enable) = 0;                                             // 22
    virtual bool GetSRGBWrite() = 0;                                                        // 23
    virtual void SetUserBackfaceMode(bool enable) = 0;                                      // 24
    virtual void SetForceCullMode(int cullMode) = 0;                                        // 25
    virtual void SetWireframe(bool wire) = 0;                                               // 26
    virtual bool GetWireframe() const = 0;                                                  // 27
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType);        // 28
    virtual void SetWorldMatrix(const Matrix4x4f& matrix);                                  // 29
    virtual void SetViewMatrix(const Matrix4x4f& matrix);                                   // 30
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix);                             // 31
    virtual void UpdateViewProjectionMatrix();                                              // 32
    // Can be const although the product may be out of date, because the cached matrix and its
    // stale flag are both mutable. The result is a reference into the device, so copy it if the
    // value is needed after the world or view matrix changes.
    virtual const Matrix4x4f& GetWorldViewMatrix() const;                                   // 33
    virtual const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }              // 34
    virtual const Matrix4x4f& GetViewMatrix() const
    {
        return m_Builtins.matrices[BuiltinShaderParamValues::kMatView];
    }                                                                                    // 35
    // Returns the separate projection member, while GetDeviceProjectionMatrix returns row 0 of the
    // built-in table, the one the shaders' parameter values hold. The two can differ, so don't
    // pass the device matrix back to SetProjectionMatrix, as that could apply the conversion
    // twice.
    virtual const Matrix4x4f& GetProjectionMatrix() const { return m_ProjectionMatrix; } // 36
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const
    {
        return m_Builtins.matrices[BuiltinShaderParamValues::kMatProj];
    }                                                                                                           // 37
    // Takes m by non-const reference, so the same matrix is input and output; copy it first if the
    // original is still needed. The method is const and leaves the device's own projection alone,
    // so it can also be used for matrices that are never bound.
    virtual void CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool usesOpenGLDepthRange, bool invertY) const; // 38
    virtual void SetNegativeScale(bool negative) = 0;                                                           // 39
    virtual void SetViewport(const GfxRect& rect) = 0;                                                          // 40
    virtual GfxRect GetViewport() const = 0;                                                                    // 41
    virtual void SetScissorRect(const GfxRect& rect) = 0;                                                       // 42
    virtual void DisableScissor() = 0;                                                                          // 43
    virtual bool IsScissorEnabled() const = 0;                                                                  // 44
    virtual GfxRect GetScissorRect() const = 0;                                                                 // 45
    virtual void SetTextures(int shaderType, int count, const GfxTextureParam* textures) = 0;                   // 46
    virtual void SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter,
                                  TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMap, int colorSpace,
                                  int shadowSamplingMode) = 0;                         // 47
    virtual void SetShaderPropertiesShared(const ShaderPropertySheet* properties) = 0; // 48
    // By default no copy is made: the same pointer goes on to SetShaderPropertiesShared. The sheet
    // must therefore live as long as that implementation uses it. A back end that reads the sheet
    // after the call returns needs its own override here.
    virtual void SetShaderPropertiesCopied(const ShaderPropertySheet* properties)
    {
        SetShaderPropertiesShared(properties);
    }                                                                                                  // 49
    virtual GpuProgram* CreateGpuProgram(int programType, const core::string& source, void* metadata); // 50
    // properties is the draw's sheet; values it lacks come from globalProperties.
    virtual void SetShadersMainThread(GpuProgram* const programs[6], const GpuProgramParameters* const params[6],
                                      const ShaderPropertySheet* properties,
                                      const ShaderPropertySheet* globalProperties = nullptr) = 0;           // 51
    virtual bool IsShaderActive(int shaderType) const = 0;                                                  // 52
    virtual void DestroySubProgram(SubProgram* subProgram) = 0;                                             // 53
    virtual void DestroyGpuProgram(GpuProgram* program);                                                    // 54
    virtual void UpdateConstantBuffer(int id, size_t size, const void* data) {}                             // 55
    virtual GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, UInt32 flags) = 0;  // 56
    virtual void UpdateBuffer(GfxBuffer* buffer, const void* data, UInt32 flags) = 0;                       // 57
    // Writing is a pair of calls: Begin returns the address to write to and End closes the write.
    // The size is asked for up front and the bytes really written are reported at the end, so the
    // two figures are passed separately. The pointer belongs to the open write and must not be
    // used after EndBufferWrite.
    virtual void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) = 0;                      // 58
    virtual void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) = 0;                                // 59
    virtual void DeleteBuffer(GfxBuffer* buffer) = 0;                                                       // 60
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) { return nullptr; } // 61
    // The base draws nothing and reports nothing, so a device that doesn't override this runs
    // silently. The base GetVertexDeclaration likewise returns null, so decl can be null when it
    // comes from such a device.
    virtual void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int streamCount,
                             const GfxDrawRange* ranges, int rangeCount, VertexDeclaration* decl, UInt32 channelMask)
    {
    } // 62
    virtual void DrawBuffersIndirect(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int streamCount,
                                     VertexDeclaration* decl, UInt32 channelMask, GfxPrimitiveType topology,
                                     ComputeBufferID argsBuffer, UInt32 argsOffset)
    {
    }                                                                           // 63
    // The job function and its write records arrive as void pointers, so the compiler can't check
    // that they fit each other. The handles come from AllocateAsyncWriteHandle, and a buffer still
    // being written should be synced before its contents are used.
    virtual void WriteBuffersAsync(void* jobFunction, void* writes, int count); // 64
    virtual void WriteDynamicGeometryAsync(void* job, void* secondJob, void* afterSchedule, void* items, int count,
                                           GfxPrimitiveType topology, DynamicVBOChunk* outChunk); // 65
    virtual void SyncAsyncWrite(int writeFence);                                                  // 66
    virtual void SyncAllAsyncWrites();                                                            // 67
    virtual void ReleaseAsyncWriteResources();                                                    // 68
    // Opens a batch whose progress is kept in m_Batch. Calls must come in the order Begin, any
    // number of DynamicBatchMesh, then End. There is one m_Batch per device, so batches can't be
    // nested. The capacities are fixed here and have to cover the sum of all meshes that follow,
    // not just the largest one.
    virtual void BeginDynamicBatching(UInt32 drawChannels, UInt32 availableChannels, UInt32 stride,
                                      VertexDeclaration* decl, size_t vertexCapacity, size_t indexCapacity,
                                      GfxPrimitiveType topology); // 69
    // Appends one mesh to the open batch. Indices are 16-bit, and firstVertex tells where the
    // mesh's vertices start in its source. For a mesh with firstVertex 100 and vertexCount 4, the
    // source vertices are 100 to 103.
    virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const void* vertexData, UInt32 firstVertex,
                                  UInt32 vertexCount, const UInt16* indices, UInt32 indexCount, bool flagA,
                                  bool flagB);                                             // 70
    virtual void EndDynamicBatching(int transformType);                                    // 71
    virtual void AddBatchingStats() { ++m_Stats.Counter(GfxDeviceStats::kBatchingStats); } // 72
    virtual void ReleaseSharedMeshData(SharedMeshData* data);                              // 73
    // Drops the reference an upload took for the device, once the upload
    // has read the pixels (on the render thread when threaded).
    virtual void ReleaseSharedTextureData(SharedTextureData* data);          // 74
    virtual void ReleaseAsyncCommandArg(void* arg) {}                        // 75
    // The base offers no GPU skinning: creation gives null, while deletion and SkinOnGPU do
    // nothing. A null pose buffer is thus a normal answer, and callers need another path for it.
    // UpdateSkinPoseBuffer is still worth calling on such a device, as it also drops the reference
    // to the pose data.
    virtual GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() { return nullptr; } // 76
    virtual void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer) {}       // 77
    // Drops the reference to the pose data (a skinning record) the caller took
    // for the device; a device that uploads the pose does so first.
    virtual void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const void* poseData); // 78
    virtual void SkinOnGPU(const GfxVertexStream& source, GfxBuffer* skin, GPUSkinPoseBuffer* pose, GfxBuffer* output,
                           int vertexCount, int bonesPerVertex, UInt32 channels, bool flush)
    {
    } // 79
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID textureID, int width, int height, int samples,
                                                         int depth, TextureDimension dim, RenderTextureFormat format,
                                                         UInt32 createFlags); // 80
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples,
                                                         int depth, TextureDimension dim, DepthBufferFormat depthFormat,
                                                         UInt32 createFlags);                             // 81
    // Takes the handle by reference, so the caller's own variable can be changed by the call.
    // Other copies of the handle are not touched and must not be used once the surface is
    // destroyed.
    virtual void DestroyRenderSurface(RenderSurfaceHandle& handle);                                       // 82
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;    // 83
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) {}         // 84
    virtual void DiscardContents(RenderSurfaceHandle& handle) = 0;                                        // 85
    virtual void IgnoreNextUnresolveOnCurrentRenderTarget() {}                                            // 86
    virtual void IgnoreNextUnresolveOnRS(RenderSurfaceHandle handle) {}                                   // 87
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) const = 0;                         // 88
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() const = 0;                                  // 89
    virtual int GetActiveRenderTargetCount() const = 0;                                                   // 90
    virtual int GetActiveRenderSurfaces(RenderSurfaceHandle* colors, RenderSurfaceHandle* depth) const;   // 91
    virtual int GetCurrentTargetWidth() const;                                                            // 92
    virtual int GetCurrentTargetHeight() const;                                                           // 93
    virtual bool IsCurrentTargetBackBuffer() const;                                                       // 94
    virtual RenderSurfaceHandle GetBackBufferColorSurface() { return m_BackBufferColor; }                 // 95
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() { return m_BackBufferDepth; }                 // 96
    virtual void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);      // 97
    // The base only knows RenderSurfaceBase, while a back end can keep a larger record of its own.
    // This slot lets the back end state the size for colour or for depth, so an override has to
    // agree with the type its platform functions cast to.
    virtual int RenderSurfaceStructMemorySize(bool colorSurface) = 0;                                     // 98
    virtual RenderSurfaceBase* AllocRenderSurface(bool colorSurface);                                     // 99
    virtual void DeallocRenderSurface(RenderSurfaceBase* rs);                                             // 100
    virtual bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* rs, RenderTextureFormat format) = 0; // 101
    virtual bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* rs, DepthBufferFormat format) = 0;   // 102
    virtual void DestroyRenderSurfacePlatform(RenderSurfaceBase* rs) = 0;                                 // 103
    virtual void AliasRenderSurfacePlatform(RenderSurfaceBase* rs, RenderSurfaceBase* source);            // 104
    virtual void RetainRenderSurfacePlatform(RenderSurfaceBase* rs, TextureID previous) {}                // 105
    virtual bool IsRenderTargetSizeSupported(int width, int height, RenderTextureFormat format,
                                             DepthBufferFormat depthFormat);                              // 106
    virtual void SetRenderTargetsMemorylessHint(RenderSurfaceBase* rs, int flags) {}                      // 107
    virtual TextureID CreateTextureID();                                                                  // 108
    // Does nothing in the base, so an id from CreateTextureID isn't given back unless a device
    // overrides this.
    virtual void FreeTextureID(TextureID texture) {}                                                      // 109
    // The native texture is passed as a pointer-sized integer because graphics APIs name textures
    // differently: OpenGL uses an integer name, Direct3D an object pointer. Both fit in intptr_t,
    // and the back end converts it back.
    virtual void RegisterNativeTexture(TextureID texture, std::intptr_t nativeTex, TextureDimension dim); // 110
    virtual void UnregisterNativeTexture(TextureID texture);                                              // 111
    // dataSize is a signed 32-bit int, so one upload can describe at most 2147483647 bytes. A
    // 16384 by 16384 image at 8 bytes a pixel is 2147483648 bytes, one too many. The array uploads
    // below take a 64-bit size per slice or face instead.
    virtual void UploadTexture2D(TextureID texture, TextureDimension dim, const UInt8* data, int dataSize, int width,
                                 int height, TextureFormat format, int mipCount, UInt32 uploadFlags, int extra,
                                 int colorSpace) = 0; // 112
    virtual void UploadTextureSubData2D(TextureID texture, const UInt8* data, int dataSize, int mipLevel, int x, int y,
                                        int width, int height, TextureFormat format, int colorSpace) = 0; // 113
    virtual void UploadTextureCube(TextureID texture, const UInt8* data, int dataSize, int faceDataSize, int size,
                                   TextureFormat format, int mipCount, UInt32 uploadFlags, int colorSpace) = 0; // 114
    virtual void UploadTexture3D(TextureID texture, const UInt8* data, int dataSize, int width, int height, int depth,
                                 TextureFormat format, int mipCount, UInt32 uploadFlags) = 0; // 115
    virtual void DeleteTexture(TextureID texture) = 0;                                        // 116
    virtual void UploadTexture2DArray(TextureID texture, const UInt8* data, UInt64 sliceDataSize, int width, int height,
                                      int sliceCount, TextureFormat format, int mipCount, UInt32 uploadFlags,
                                      int colorSpace)
    {
    } // 117
    virtual void UploadTextureCubeArray(TextureID texture, const UInt8* data, UInt64 faceDataSize, int width,
                                        int cubeCount, TextureFormat format, int mipCount, UInt32 uploadFlags,
                                        int colorSpace)
    {
    }                                                                    // 118
    virtual void GenerateRenderSurfaceMips(RenderSurfaceHandle rs) {}    // 119
    virtual void CopyTexture(TextureID source, TextureID destination) {} // 120
    virtual void CopyTextureElement(TextureID source, int sourceElement, int sourceMip, int sourceMipCount,
                                    TextureID destination, int destinationElement, int destinationMip,
                                    int destinationMipCount)
    {
    } // 121
    virtual void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceMipCount, int sourceX,
                                   int sourceY, int width, int height, TextureID destination, int destinationElement,
                                   int destinationMip, int destinationMipCount, int destinationX, int destinationY)
    {
    } // 122
    struct SparseTextureInfo
    {
        // The tile size starts at 1 by 1 and not at 0, so a caller can divide by it even when the
        // base answers. With tileWidth 1, a 512-wide texture counts as 512 tiles across.
        int tileWidth = 1, tileHeight = 1;
    };
    virtual SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format,
                                                  int mipCount, int colorSpace)
    {
        return SparseTextureInfo();
    } // 123
    virtual void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const UInt8* data,
                                         int dataSize, int rowPitch)
    {
    }                                                                                       // 124
    virtual bool IsValidState() = 0;                                                        // 125
    virtual void ReleaseVertexDeclarations() {}                                             // 126
    virtual void BeginFrame() = 0;                                                          // 127
    virtual void EndFrame() = 0;                                                            // 128
    virtual void PresentFrame() = 0;                                                        // 129
    // The default ignores eye and presents as usual. A back end that presents each eye in its own
    // way has to override this, not only PresentFrame.
    virtual void PresentFrameFromWorker(int eye) { PresentFrame(); }                        // 130
    virtual void SwapDynamicVBOBuffers(int frameIndex);                                     // 131
    virtual bool IsValidFrameState() = 0;                                                   // 132
    virtual bool HandleInvalidState() { return true; }                                      // 133
    virtual void ResetDynamicResources() {}                                                 // 134
    virtual void Flush() {}                                                                 // 135
    virtual void FinishRendering() = 0;                                                     // 136
    // The three fence slots belong together. In the base, both queries give 0 and WaitOnCPUFence
    // returns at once, so insert-then-wait code runs without blocking, but a finished wait proves
    // nothing about the GPU. A back end that hands out real fences must override the wait too, or
    // its callers would continue too early.
    virtual UInt32 InsertCPUFence() { return 0; }                                           // 137
    virtual UInt32 GetNextCPUFence() { return 0; }                                          // 138
    virtual void WaitOnCPUFence(UInt32 fence) {}                                            // 139
    virtual void AcquireThreadOwnership() {}                                                // 140
    virtual void ReleaseThreadOwnership() {}                                                // 141
    // Immediate mode runs from ImmediateBegin to ImmediateEnd, with the attributes and vertices in
    // between, and gathers its data in m_Immediate. In the usual immediate-mode convention an
    // attribute applies to the vertices issued after it, so normal, colour and texture coordinates
    // come before ImmediateVertex.
    virtual void ImmediateVertex(float x, float y, float z);                                // 142
    virtual void ImmediateNormal(float x, float y, float z);                                // 143
    virtual void ImmediateColor(float r, float g, float b, float a);                        // 144
    virtual void ImmediateTexCoordAll(float x, float y, float z);                           // 145
    virtual void ImmediateTexCoord(int unit, float x, float y, float z);                    // 146
    virtual void ImmediateBegin(GfxPrimitiveType type, int channelMask);                    // 147
    virtual void ImmediateEnd();                                                            // 148
    // No buffer length is passed, so the caller alone makes sure that rgba32 is large enough. At
    // four bytes a pixel, a 640 by 480 capture needs 1228800 bytes. Check the returned bool before
    // reading the pixels.
    virtual bool CaptureScreenshot(int x, int y, int width, int height, UInt8* rgba32) = 0; // 149
    virtual bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX,
                               int destY) = 0; // 150
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                       int height) = 0;                                                        // 151
    virtual void BeforeDrawCall() = 0;                                                                         // 152
    virtual void AfterDrawCall() {}                                                                            // 153
    virtual void SetActiveContext(void* context) {}                                                            // 154
    virtual void ResetFrameStats() { m_Stats.ResetFrame(); }                                                   // 155
    virtual void BeginFrameStats() { m_Stats.BeginTiming(); }                                                  // 156
    virtual void EndFrameStats() { m_Stats.EndTiming(); }                                                      // 157
    // Saves one level only: a second SaveStats overwrites the first. Restoring drops whatever was
    // counted in between. If a counter stands at 10 when saved and reaches 13, RestoreStats puts
    // it back to 10, which keeps side work out of the frame's figures.
    virtual void SaveStats() { m_Stats.CopyCountersTo(m_SavedStats); }                                         // 158
    virtual void RestoreStats() { m_SavedStats.CopyCountersTo(m_Stats); }                                      // 159
    virtual void SynchronizeStats() {}                                                                         // 160
    virtual void SetGlobalDepthBias(float bias, float slopeBias);                                              // 161
    virtual void GetGlobalDepthBias(float& bias, float& slopeBias) const;                                      // 162
    virtual void SetTextureName(TextureID texture, const char* name) {}                                        // 163
    virtual void SetRenderSurfaceName(RenderSurfaceHandle rs, const char* name) {}                             // 164
    virtual void SetBufferName(GfxBuffer* buffer, const char* name) {}                                         // 165
    virtual void SetGpuProgramName(GpuProgram* program, const char* name) {}                                   // 166
    virtual void BeginProfileEvent(bool batchedDraws) {}                                                       // 167
    virtual void EndProfileEvent() {}                                                                          // 168
    virtual void OnDeviceCreated() = 0;                                                                        // 169
    virtual void SubmitCommands() {}                                                                           // 170
    // Fixed format codes, 0 here and 2 for the HDR variant, that ignore the linear flag. A back
    // end whose formats depend on the colour space has to override both.
    virtual RenderTextureFormat GetDefaultRTFormat(bool linear) { return 0; }                                  // 171
    virtual RenderTextureFormat GetDefaultHDRRTFormat(bool linear) { return 2; }                               // 172
    virtual void* GetNativeGfxDevice() { return nullptr; }                                                     // 173
    virtual void* GetNativeTexturePointer(TextureID texture) { return nullptr; }                               // 174
    virtual void* GetNativeVertexBufferPointer(GfxBuffer* buffer) { return nullptr; }                          // 175
    virtual void* GetNativeIndexBufferPointer(GfxBuffer* buffer) { return nullptr; }                           // 176
    virtual void* GetNativeComputeBufferPointer(ComputeBufferID id) { return nullptr; }                        // 177
    // Unlike the other native-pointer slots, which return null by default, this one returns the
    // device's own surface record. It is not a graphics API object unless a back end overrides it.
    virtual void* GetNativeRenderSurfacePointer(RenderSurfaceHandle rs) { return rs.object; }                  // 178
    virtual void InvokeNativePluginCallbacks(void* argument) {}                                                // 179
    virtual void IssuePluginEvent(void (*callback)(int), int eventID);                                         // 180
    virtual ComputeBufferID CreateComputeBufferID();                                                           // 181
    virtual void ReleaseComputeBufferID(ComputeBufferID id) {}                                                 // 182
    virtual void SetComputeBufferData(ComputeBufferID id, const void* data, size_t size) {}                    // 183
    // The base writes nothing to destination, so a caller that may run on a device without compute
    // support must initialize the memory itself before reading it.
    virtual void GetComputeBufferData(ComputeBufferID id, void* destination, size_t size) {}                   // 184
    virtual void SetComputeBufferCounterValue(ComputeBufferID id, UInt32 value) {}                             // 185
    virtual void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, UInt32 offset) {} // 186
    virtual void SetRandomWriteTargetTexture(int index, TextureID texture) {}                                  // 187
    virtual void SetRandomWriteTargetBuffer(int index, ComputeBufferID id) {}                                  // 188
    virtual void ClearRandomWriteTargets() {}                                                                  // 189
    virtual bool HasRandomWriteTargets() const { return false; }                                               // 190
    virtual ComputeProgram* CreateComputeProgram(const UInt8* code, size_t size) { return nullptr; }           // 191
    // The pointer is taken by reference so that an override can clear the caller's variable. The
    // base leaves it as it was, so don't take a null pointer afterwards as given on each device.
    virtual void DestroyComputeProgram(ComputeProgram*& program) {}                                            // 192
    virtual void ResolveComputeProgramResources(ComputeProgram* program, ComputeKernelResources* kernel,
                                                ComputeConstantBufferLayouts* constantBuffers,
                                                ComputeUniformList* uniforms, bool merge)
    {
    }                                                                                                          // 193
    // The base doesn't touch outIDs. Callers should initialize the array first, or they could
    // later pass indeterminate ids to DestroyComputeConstantBuffers.
    virtual void CreateComputeConstantBuffers(unsigned count, const UInt32* sizes, ComputeBufferID* outIDs) {} // 194
    virtual void DestroyComputeConstantBuffers(unsigned count, ComputeBufferID* ids) {}                        // 195
    virtual void CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, UInt32 flags) {}         // 196
    virtual void DestroyComputeBuffer(ComputeBufferID id) {}                                                   // 197
    virtual void SetComputeUniform(ComputeProgram* program, const void* parameter, size_t size, const void* data) {
    } // 198
    virtual void UpdateComputeConstantBuffers(unsigned count, const ComputeBufferID* buffers, UInt32 dirtyMask,
                                              size_t dataSize, const UInt8* data, const UInt32* sizes,
                                              const UInt32* offsets, const int* bindings)
    {
    } // 199
    virtual void UpdateComputeResources(const ComputeTextureList* textures, const void* samplers,
                                        const ComputeBufferList* buffers, const ComputeBufferList* randomWriteTargets)
    {
    }                                                                                                            // 200
    virtual void SetComputeProgram(ComputeProgram* program) {}                                                   // 201
    virtual void DispatchComputeProgram(ComputeProgram* program, unsigned x, unsigned y, unsigned z) {}          // 202
    virtual void DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID args, UInt32 offset) {} // 203
    virtual void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) {}              // 204
    virtual void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID args, UInt32 offset) {}     // 205
    virtual void DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount,
                                         int instanceCount, int baseVertex)
    {
    } // 206
    virtual void DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer,
                                                 ComputeBufferID args, UInt32 offset)
    {
    }                                                                                                   // 207
    virtual void SetStereoTarget(int eye) {}                                                            // 208
    virtual void InvalidateActiveDepthStencil(int flags) {}                                             // 209
    virtual void SetSinglePassStereo(int mode) {}                                                       // 210
    virtual void SetSinglePassStereoEyeTargets(const UInt32 a[2], const UInt32 b[2]);                   // 211
    virtual void ForwardToVRModule(void* a, void* b) {}                                                 // 212
    virtual bool ReservedTrueQuery() { return true; }                                                   // 213
    virtual UInt64 GetFrameResourceKey() { return 0; }                                                  // 214
    virtual void* ReservedNullQuery() { return nullptr; }                                               // 215
    virtual int SetActiveDisplay(int display) { return 0; }                                             // 216
    virtual void AsyncResourceUpload(int timeSliceMs, int bufferSizeMB, int stopID);                    // 217
    virtual void SyncAsyncResourceUpload(int stopID, void* request, int targetState, int bufferSizeMB); // 218
    virtual bool RequiresJobLocking() const { return false; }                                           // 219
    virtual bool SwapsDynamicVBOAfterRender() const { return true; }                                    // 220
    virtual void SaveState(GfxDeviceState& state) const;                                                // 221
    virtual void RestoreState(const GfxDeviceState& state);                                             // 222
    virtual void CopyState(const GfxDevice& source);                                                    // 223
    // The base neither calls function nor looks at dependency, so work handed to a device without
    // an override is not run at all. Callers have to know that the device supports this before
    // relying on any result.
    virtual void ExecuteAsync(int count, void (*function)(void*, void*), void** scratch, void* userData,
                              JobFence* dependency)
    {
    }                                                                                        // 224
    // A proxy is a handle that stands for a surface and owns none. Aliasing points it at an
    // existing record and releasing clears just the pointer, so the record itself survives and its
    // owner must still destroy it. Both change the handle passed in, not copies made earlier.
    virtual RenderSurfaceHandle CreateRenderSurfaceProxy() { return RenderSurfaceHandle(); } // 225
    virtual void AliasRenderSurfaceProxy(RenderSurfaceHandle& handle, RenderSurfaceBase* rs)
    {
        handle.object = rs;
    }                                                                                                // 226
    virtual void ReleaseRenderSurfaceProxy(RenderSurfaceHandle& handle) { handle.object = nullptr; } // 227
    virtual DynamicVBO* CreateDynamicVBO() = 0;                                                      // 228
    // The back end's part of binding render targets. Callers use the non-virtual SetRenderTargets,
    // which gives the base one place for work common to all devices. Calling this slot directly
    // would bypass that.
    virtual void SetRenderTargetsImpl(const GfxRenderTargetSetup& setup) = 0;                        // 229

    // Non-virtual members.
    // Write handles for WriteBuffersAsync, freed by the sync slots.
    int AllocateAsyncWriteHandle();
    bool IsAsyncWriteHandleLive(int handle) const;
    GfxAsyncWriteState& GetAsyncWriteState();
    // Waits for the dynamic-geometry jobs and commits their chunk, once.
    void FinishPendingDynamicGeometry();
    void SetRenderTargets(const GfxRenderTargetSetup& setup);
    // A new record sharing the source's platform surface under another
    // texture id; the back end is told which id it shared.
    RenderSurfaceBase* CreateRenderSurfaceAlias(TextureID textureID, RenderSurfaceBase* source);
    // Returns a reference, so it has no way to say that there is no dynamic VBO. Use
    // TryGetDynamicVBO where the back end may not have one yet.
    DynamicVBO& GetDynamicVBO();
    // The dynamic VBO, or null while the back end has none.
    DynamicVBO* TryGetDynamicVBO();
    // The buffer comes with its stride because the kinds need not share one vertex layout. The
    // pointer is borrowed: the device keeps these buffers in m_DefaultVertexBuffers, so callers
    // must not delete them.
    struct DefaultVertexBuffer
    {
        GfxBuffer* buffer;
        UInt32 stride;
    };
    enum DefaultVertexBufferKind
    {
        kDefaultVertexBufferColors = 0,
        kDefaultVertexBufferNormalsTangents = 1,
        kDefaultVertexBufferSpriteNormalsTangents = 2,
        // Has to stay last, since it sizes m_DefaultVertexBuffers, which has one entry per kind. A
        // new kind goes before it and takes the value 3, moving the count to 4.
        kDefaultVertexBufferKindCount = 3
    };
    DefaultVertexBuffer GetDefaultVertexBuffer(DefaultVertexBufferKind kind, int minVertexCount);
    void ReleaseSharedResources();
    void ReleaseDynamicVBO();
    // Links the buffer into the device's list through fields inside the buffer itself, so a buffer
    // can be in one such list at a time. It has to be unregistered before its memory is freed, or
    // ForEachBuffer would walk into freed memory.
    void RegisterBuffer(GfxBuffer* buffer);
    void UnregisterBuffer(GfxBuffer* buffer);
    // Calls 'function' for every live buffer of the device.
    template <typename F> void ForEachBuffer(F function)
    {
        // The list is a ring closed by m_BufferListHead. With buffers A and B the walk goes head,
        // A, B, head and stops; an empty ring points back to the head and calls nothing. The next
        // link is read after function returns, so function must not unregister or delete the
        // buffer it is given.
        for (GfxBuffer* b = m_BufferListHead.m_ListNext; b != &m_BufferListHead; b = b->m_ListNext)
            function(b);
    }
    // Flag 4 re-uploads textures, 2 reports that shaders cannot be reloaded,
    // 1 re-creates render textures.
    void ReloadResources(UInt32 flags);
    static void CallPlayerLoopBufferSwap();

    // State readers.
    MemoryLabel GetMemoryLabel() const { return m_MemoryLabel; }
    GfxRendererCode GetRenderer() const { return m_Renderer; }
    // Unique per device made in this process (never reused, unlike the
    // address): caches of device objects such as vertex declarations
    // compare it to tell that they were built by another device.
    UInt32 GetDeviceSerial() const { return m_DeviceSerial; }
    int GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    bool IsInitialized() const { return m_Initialized; }
    int GetCurrentMipLevel() const { return m_CurrentMipLevel; }
    int GetCurrentCubeFace() const { return m_CurrentCubeFace; }
    int GetCurrentDepthSlice() const { return m_CurrentDepthSlice; }
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }
    bool GetUserBackfaceMode() const { return m_UserBackfaceMode; }
    int GetStencilRefBits() const { return m_StencilRefBits; }
    UInt32 GetDirtyMask() const { return m_DirtyMask; }
    // Clears every bit at once, not only those the caller has handled. Apply all the dirty
    // matrices before calling it, because a bit lost here means the change isn't picked up until
    // the matrix is set again.
    void ClearDirtyMask() { m_DirtyMask = 0; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    // The eye being rendered (0 without stereo).
    int GetActiveStereoEye() const { return m_ActiveEye; }
    // The single-pass stereo mode the client last forwarded (0 off).
    int GetSinglePassStereo() const { return m_SinglePassStereo; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_Builtins; }
    // Gives direct write access to the table. A matrix written through it sets neither m_DirtyMask
    // nor m_WorldViewStale, so the matrix setters are the way to change the view or projection.
    // The const overload above serves code that just reads.
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_Builtins; }
    // Dereferences m_Immediate, which starts as null, so it may only be called once the
    // immediate-mode state exists.
    ImmediateModeState& GetImmediateModeState() { return *m_Immediate; }
    // This device as one that can run on the render thread, or null; pass
    // application asks per pass, where a cast would cost more than the rest.
    GfxThreadableDevice* AsThreadableDevice() const { return m_ThreadableSelf; }

protected:
    MemoryLabel m_MemoryLabel;
    UInt32 m_DeviceSerial;
    BuiltinShaderParamValues m_Builtins;
    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldViewMatrix;
    // Mutable together with the matrix above, so a const reader can refresh the product. Code that
    // changes the world or view matrix has to set this flag, or readers keep getting the old
    // product.
    mutable bool m_WorldViewStale = false;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame = false;
    bool m_Recording = false;
    bool m_Initialized = false;
    // Starts at -1, outside the range 0 to 5 that numbers the faces of a cube map, so no face is
    // selected at first. Don't use it as an index without checking.
    int m_CurrentCubeFace = -1;
    int m_CurrentMipLevel = 0;
    int m_CurrentDepthSlice = 0;
    int m_ActiveEye = 0;
    int m_SinglePassStereo = 0;
    // All entries start as null. They are indexed by DefaultVertexBufferKind, and a null entry
    // means that no buffer of that kind has been made.
    GfxBuffer* m_DefaultVertexBuffers[kDefaultVertexBufferKindCount] = {};
    float m_GlobalDepthBias = 0.0f;
    float m_GlobalSlopeDepthBias = 0.0f;
    int m_StencilRefBits = 0;
    bool m_InvertProjectionMatrix = false;
    bool m_UserBackfaceMode = false;
    int m_ForceCullMode = -1;
    UInt32 m_DirtyMask = 0;
    GfxRendererCode m_Renderer = kGfxRendererNull;
    int m_MaxBufferedFrames = 0;
    int m_DefaultDepthKind = 0;
    RenderSurfaceHandle m_BackBufferColor;
    RenderSurfaceHandle m_BackBufferDepth;
    ImmediateModeState* m_Immediate = nullptr;
    // Null at first, and it can't be filled by the base constructor: CreateDynamicVBO is pure
    // there, and a virtual call during construction doesn't reach the derived class. It has to be
    // made after the back end is fully constructed.
    DynamicVBO* m_DynamicVBO = nullptr;

    // The batch between BeginDynamicBatching and EndDynamicBatching.
    struct DynamicBatchState
    {
        // Tells whether chunk holds space that can be written. The write pointers below mean
        // something only while this is true, so test it before writing, as getting the chunk can
        // fail.
        bool chunkValid = false;
        UInt64 startTime = 0;
        UInt32 drawChannels = 0, availableChannels = 0;
        UInt64 vertexCapacity = 0, indexCapacity = 0;
        // Running totals over all meshes of the batch, to be held against the capacities above.
        // With a vertexCapacity of 300 and 280 written, a mesh of 24 vertices no longer fits. The
        // totals are 64-bit, but 16-bit indices can only reach vertices 0 to 65535 of a batch.
        UInt64 verticesWritten = 0, indicesWritten = 0, meshes = 0;
        GfxPrimitiveType topology = kPrimitiveTriangles;
        UInt32 stride = 0;
        DynamicVBOChunk chunk;
        // Write positions of different units. This one is a byte pointer and moves by vertexCount
        // * stride, so 4 vertices of stride 32 move it by 128. indexWrite is typed, so adding 6
        // skips 6 indices, or 12 bytes.
        UInt8* vertexWrite = nullptr;
        UInt16* indexWrite = nullptr;
        VertexDeclaration* declaration = nullptr;
    };
    DynamicBatchState m_Batch;
    GfxAsyncWriteState* m_AsyncWrites = nullptr;
    // Stays null for a plain GfxDevice and is set only by the GfxThreadableDevice constructor.
    // AsThreadableDevice returns it directly, so testing for null is the whole type check.
    GfxThreadableDevice* m_ThreadableSelf = nullptr;

private:
    // A node that only marks the start and end of the ring. As it is itself a GfxBuffer, linking
    // and unlinking need no special case for the first or last buffer. It is no real buffer and
    // must not reach a back end; ForEachBuffer stops before it for that reason.
    struct BufferListHead : GfxBuffer
    {
        BufferListHead() : GfxBuffer(GfxBufferDesc()) {}
    };
    // Buffers in the ring hold this member's address, so a device object with registered buffers
    // can't be copied or moved in memory. CopyState is the way to carry state to another device.
    BufferListHead m_BufferListHead;
};

// Dirty-mask bits the back ends clear once they applied the matrices.
enum
{
    // Single bits, so they can be combined: a mask of 3 means that both the view and the
    // projection changed. A new flag must take the next free bit, 1 << 2.
    kGfxDirtyViewMatrix = 1 << 0,
    kGfxDirtyProjectionMatrix = 1 << 1
};

// A device that can also run on the render thread.
class GfxThreadableDevice : public GfxDevice
{
public:
    // Stores this in the base after the base part is built, so the pointer is null while the
    // GfxDevice constructor runs. Each class derived from this one gets it without code of its
    // own.
    explicit GfxThreadableDevice(MemoryLabel label) : GfxDevice(label) { m_ThreadableSelf = this; }
    // The bridge between the two ways to set shaders. It takes property sheets like the base slot,
    // while SetShadersThreadable takes one block of prepared bytes per shader type and no sheets.
    // The render thread thus needs no access to sheets that the main thread may be changing.
    void SetShadersMainThread(GpuProgram* const programs[6], const GpuProgramParameters* const params[6],
                              const ShaderPropertySheet* properties,
                              const ShaderPropertySheet* globalProperties = nullptr) override;
    virtual void SetRunningOnWorkerThread(bool onWorker) {} // 230
    virtual void SetShadersThreadable(GpuProgram* const programs[6], const GpuProgramParameters* const params[6],
                                      const UInt8* const preparedValues[6]) = 0; // 231
};

// The texture layer's bodies of the asynchronous-upload slots.
struct GfxAsyncUploadHandlers
{
    // The signatures follow the AsyncResourceUpload and SyncAsyncResourceUpload slots with the
    // device added in front, so keep them in step. Both pointers default to null, so a layer that
    // fills in only one leaves the other empty.
    void (*upload)(GfxDevice& device, int timeSliceMs, int bufferSizeMB, int stopID) = nullptr;
    void (*sync)(GfxDevice& device, int stopID, void* request, int version, int bufferSizeMB) = nullptr;
};
// Takes no device, so the handlers aren't tied to one device object. Install them before the first
// asynchronous upload is asked for.
void SetGfxAsyncUploadHandlers(const GfxAsyncUploadHandlers& handlers);

// The mesh module gives the device the release of its shared data, whose type
// lives above the device: the base ReleaseSharedMeshData drops the reference
// through it (on the render thread behind the threaded client, after the work
// queued before it).
using SharedMeshDataRelease = void (*)(SharedMeshData* data);
// Install this before shared mesh data is handed to a device, as the base has no other way to drop
// the reference. The function can run on the render thread, so its reference counting has to be
// thread-safe.
void SetSharedMeshDataRelease(SharedMeshDataRelease release);
// Likewise the skinning record handed to UpdateSkinPoseBuffer as pose data.
using SkinPoseDataRelease = void (*)(const void* poseData);
// The pose data is a const void pointer, so the compiler can't check its type. The installed
// function must cast it to the very type that callers pass to UpdateSkinPoseBuffer.
void SetSkinPoseDataRelease(SkinPoseDataRelease release);

// Global device accessors.
GfxDevice& GetGfxDevice();
GfxDevice& GetGfxDeviceSecondAccessor();
// The accessors return references and so can't report that there is no device. Code that may run
// before creation or after destruction should ask here first.
bool IsGfxDeviceActive();
void SetGfxDevice(GfxDevice* device);
// The texture layer's share of GfxDevice::ReloadResources, installed by that
// layer: called with flag 4 (re-upload the textures) or flag 1 (release the
// render textures, made again on their next use).
typedef void (*GfxTextureReloader)(UInt32 flags);
// The reloader gets the flags as bits, with the meanings given above. It has no device parameter,
// so it finds the device through the global accessors.
void SetGfxTextureReloader(GfxTextureReloader reloader);
// With a threaded client in place, GetGfxDevice gives the client that callers talk to, and this
// gives the device that carries out the work. Using the real device from a thread that doesn't own
// it would race with the render thread; IsRealGfxDeviceThreadOwner tells whether the current
// thread may.
GfxDevice& GetRealGfxDevice();
void SetRealGfxDevice(GfxDevice* device);
// Takes no thread argument, so it concerns the thread that calls it. Call it on the thread that is
// to use the real device, not on the one that starts that thread.
void SetRealGfxDeviceThreadOwner();
bool IsRealGfxDeviceThreadOwner();
void DestroyRealGfxDevice();
void DestroyGfxDevice();

// 0 no client, 1 client with a worker thread, 2 client without one.
void SetActiveGfxThreadingMode(int mode);
int GetActiveGfxThreadingMode();

// Converts a rectangle between bottom-left and top-left origin.
GfxRect FlipRectY(const GfxRect& rect, int targetHeight);
