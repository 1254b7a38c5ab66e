#pragma once

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/TextureDimension.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/threads/ThreadSharedObject.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector4f.h"

// Property kinds of a sheet, in the order of their ranges.
enum ShaderPropertyType
{
    kShaderPropFloat = 0,
    kShaderPropVector = 1,
    kShaderPropMatrix = 2,
    kShaderPropTexture = 3,
    kShaderPropBuffer = 4,
    kShaderPropTypeCount = 5
};

// The 32-byte value of a texture property. Companion positions count from
// the start of the vector range, so floats added in front keep them valid.
struct ShaderTextureRecord
{
    SInt32 textureID;
    SInt32 dimension;
    SInt32 declaredDimension;
    SInt32 renderTargetValue;
    SInt32 defaultName; // FastPropertyName of the default texture, or -1
    SInt32 scaleOffsetIndex;
    SInt32 texelSizeIndex;
    SInt32 hdrIndex;
};
static_assert(sizeof(ShaderTextureRecord) == 32, "texture records are eight words");

// What a sheet reads of a bound texture; the texture classes implement it.
class ShaderSheetTexture
{
public:
    virtual ~ShaderSheetTexture() {}
    // The id of the texture object, and the id its stored GPU data has.
    virtual SInt32 GetTextureID() const = 0;
    virtual SInt32 GetStoredTextureID() const = 0;
    virtual int GetDimension() const = 0;
    virtual int GetRenderTargetValue() const = 0;
    virtual float GetTexelSizeX() const = 0;
    virtual float GetTexelSizeY() const = 0;
    virtual int GetGpuWidth() const = 0;
    virtual int GetGpuHeight() const = 0;
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual int GetUsageMode() const = 0;
    virtual int GetColorSpace() const = 0;
};

// Input of SetTextureBinding.
struct ShaderTextureInfo
{
    SInt32 textureID;
    SInt32 dimension;
    SInt32 renderTargetValue;
    Vector4f texelSize;
    Vector4f hdrDecode;
};

// A shader property's declared default texture.
struct ShaderDefaultTexture
{
    const char* defaultName;
    SInt32 declaredDimension;
};

// Decode values of a texture's usage mode; colorSpace 1 is a linear texture
// in a linear project.
Vector4f ComputeTextureDecodeVector(int usageMode, int colorSpace);
// The name of a dimension code as errors print it.
const char* GetTextureDimensionName(int dimension);
// Writes id, dimension and render-target value into a record; a dimension
// the property does not accept is reported and assigned all the same.
void AssignTextureRecord(ShaderTextureRecord& record, SInt32 textureID, int dimension, int renderTargetValue,
                         FastPropertyName name);

// Colour-space conversion of one component (sRGB curve below 1, power 2.2
// above).
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
// Whether the loaded project renders in linear colour space.
bool IsLinearColorSpaceProject();

// Named shader values (floats, vectors, matrices, textures, buffers; each
// possibly an array) in one compact block: names and descriptor words
// grouped by type, value bytes in order of addition. A descriptor holds the
// value's byte offset (20 bits), its element count (10 bits), the gamma flag
// and the texture-companion flag.
class ShaderPropertySheet : public ThreadSharedObject
{
public:
    enum : UInt32
    {
        kOffsetMask = 0xFFFFFu,
        kCountShift = 20,
        kCountMask = 0x3FFu,
        kGammaBit = 1u << 30,
        kCompanionBit = 1u << 31,
        kMaxArraySize = 1023,
        // Offsets have 20 bits: values stay below 1 MiB.
        kMaxValueBytes = 1u << 20
    };
    // Set flags: the value is a gamma-space colour; always add (the caller
    // knows the name is new).
    enum
    {
        kSetGamma = 1,
        kSetAlwaysAdd = 2
    };

    explicit ShaderPropertySheet(MemoryLabel label = kMemShader);
    ShaderPropertySheet(MemoryLabel label, const ShaderPropertySheet& other);
    ~ShaderPropertySheet() override;
    ShaderPropertySheet(const ShaderPropertySheet&) = delete;
    ShaderPropertySheet& operator=(const ShaderPropertySheet&) = delete;

    // Whether properties wait to be filed into the arrays (only a per-draw
    // sheet queues them).
    virtual bool HasPendingProperties() const { return false; }

    static int GetElementSize(int type);
    static UInt32 DescriptorOffset(UInt32 descriptor) { return descriptor & kOffsetMask; }
    static int DescriptorCount(UInt32 descriptor) { return int((descriptor >> kCountShift) & kCountMask); }

    // Positions and type ranges.
    int GetRangeBegin(int type) const { return m_Ranges[type]; }
    int GetRangeEnd(int type) const { return m_Ranges[type + 1]; }
    int GetPropertyCount() const { return m_Ranges[kShaderPropTypeCount]; }
    const SInt32* GetRanges() const { return m_Ranges; }
    SInt32 GetName(int position) const { return m_Names[position]; }
    UInt32 GetDescriptor(int position) const { return m_Descriptors[position]; }
    const dynamic_array<SInt32>& GetNames() const { return m_Names; }
    const dynamic_array<UInt32>& GetDescriptors() const { return m_Descriptors; }
    const dynamic_array<UInt8>& GetValues() const { return m_Values; }
    const UInt8* GetValueAt(int position) const { return m_Values.data() + DescriptorOffset(m_Descriptors[position]); }
    float GetFloat(int position) const { return *reinterpret_cast<const float*>(GetValueAt(position)); }
    Vector4f GetVector(int position) const { return Vector4f(reinterpret_cast<const float*>(GetValueAt(position))); }

    // The finding, adding and buffer members keep the names every caller
    // uses (FindPropertyIndex, AddNewProperty, GetOrAddProperty, SetBuffer,
    // ReserveValues): the sheet is reached only from C++, never looked up by
    // name, so no second spelling is kept.
    int FindPropertyIndex(FastPropertyName name, int type) const;
    int FindFloatOffset(FastPropertyName name) const;
    int FindVectorOffset(FastPropertyName name) const;
    bool HasProperty(FastPropertyName name) const;
    // -1 (after an error) when the values would pass 1 MiB; -1 for a count
    // outside 0..kMaxArraySize.
    int AddNewProperty(FastPropertyName name, int type, int count);
    int GetOrAddProperty(FastPropertyName name, int type, int count, int flags);

    // Setters return the property's position, -1 when it could not be added.
    int SetFloat(FastPropertyName name, float value, int flags = 0);
    int SetVector(FastPropertyName name, const Vector4f& value, int flags = 0);
    int SetVectorComponent(FastPropertyName name, int component, const Vector4f& defaultValue, int flags, float value);
    int SetMatrix(FastPropertyName name, const Matrix4x4f& value, int flags = 0);
    int SetBuffer(FastPropertyName name, SInt32 handle, int flags = 0);
    // source may be null (zeros). Count 0 gives -1.
    int SetArray(FastPropertyName name, int type, const void* source, int count);
    int AddArray(FastPropertyName name, int type, int count);
    int CopyVectorProperty(FastPropertyName name, const ShaderPropertySheet& source, int sourcePosition);

    // The value as authored (back in gamma space when flagged).
    float GetGammaFloat(int position) const;
    Vector4f GetGammaVector(int position) const;

    void CopyFrom(const ShaderPropertySheet& other);
    void Clear(bool keepMemory);
    void Reserve(int count);
    void ReserveValues(size_t bytes);
    UInt32 ComputeHash();
    UInt32 GetHash() const { return m_Hash; }
    UInt32 GetLayoutHash() const { return m_LayoutHash; }
    void Lerp(const ShaderPropertySheet& from, const ShaderPropertySheet& to, float t);

    // Flat form for the render command stream.
    size_t GetSerializedSize() const;
    void SerializeTo(UInt8* buffer) const;
    // Borrows the buffer, which must outlive the sheet's use; false (sheet
    // cleared) when the bytes do not hold a flat sheet.
    bool DeserializeFrom(const UInt8* buffer, size_t size);

    // Texture properties and their "_ST", "_TexelSize" and "_HDR" companions.
    int FindTextureOffset(FastPropertyName name) const;
    int GetOrAddTextureOffset(FastPropertyName name);
    int AddTexture(FastPropertyName name, const ShaderDefaultTexture* info);
    ShaderTextureRecord* GetTextureRecordAt(int offset)
    {
        return reinterpret_cast<ShaderTextureRecord*>(m_Values.data() + offset);
    }
    const ShaderTextureRecord* GetTextureRecordAt(int offset) const
    {
        return reinterpret_cast<const ShaderTextureRecord*>(m_Values.data() + offset);
    }
    void SetTexture(FastPropertyName name, const ShaderSheetTexture* texture);
    void UpdateTexture(FastPropertyName name, const ShaderSheetTexture* texture);
    void SetTextureWithScaleOffset(FastPropertyName name, const ShaderSheetTexture* texture, const float scale[2],
                                   const float offset[2]);
    void SetTextureDataWithScaleOffset(FastPropertyName name, const ShaderSheetTexture* texture, const float scale[2],
                                       const float offset[2]);
    void SetTextureScaleOffset(FastPropertyName name, const float scale[2], const float offset[2]);
    void SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value);
    void SetTextureBinding(FastPropertyName name, const ShaderTextureInfo* info);
    void SetTextureFromID(FastPropertyName name, SInt32 textureID, int width, int height, float texelX, float texelY);
    void SetTextureWithDimension(FastPropertyName name, SInt32 textureID, int dimension, int renderTargetValue);
    void SetTextureRaw(FastPropertyName name, const ShaderTextureRecord& record);
    void CopyTextureProperty(FastPropertyName name, const ShaderPropertySheet& source);
    // Sets every texture property holding that id to no texture.
    void ClearTextureReferences(SInt32 textureID);

protected:
    float* FloatsAt(UInt32 descriptor)
    {
        return reinterpret_cast<float*>(m_Values.data() + DescriptorOffset(descriptor));
    }
    bool IsLinear() const;
    // Grows the value array by bytes; false (after an error naming name)
    // when the values would pass 1 MiB.
    bool GrowValues(size_t bytes, FastPropertyName name);

    SInt32 m_Ranges[kShaderPropTypeCount + 1];
    dynamic_array<SInt32> m_Names;
    dynamic_array<UInt32> m_Descriptors;
    dynamic_array<UInt8> m_Values;
    UInt32 m_Hash = 0;
    UInt32 m_LayoutHash = 0;
    MemoryLabel m_Label;
    UInt8 m_Flags = 1;

private:
    int AddTextureNoCompanions(FastPropertyName name);
    void UpdateTextureAt(int offset, FastPropertyName name, const ShaderSheetTexture* texture, bool gpuView);
    void SetTextureAndScaleOffset(FastPropertyName name, const ShaderSheetTexture* texture, const float scale[2],
                                  const float offset[2], bool gpuView);
    void SetScaleOffsetAt(int offset, FastPropertyName name, float sx, float sy, float ox, float oy);
    void SetCompanion(int offset, FastPropertyName name, int which, const Vector4f& value);
    int AddCompanionVector(FastPropertyName name, const char* suffix);
};

// The sheet render loops fill per draw: properties added through
// QueueProperty wait in a queue (their values are already in place) until
// CommitPending files them into the name and descriptor arrays. It lives for
// one pass on one thread, so its arrays use the temporary label.
class DynamicPropertySheet : public ShaderPropertySheet
{
public:
    explicit DynamicPropertySheet(MemoryLabel label = kMemTempAlloc) : ShaderPropertySheet(label), m_Pending(label) {}

    // Floats, vectors and matrices only, 1..kMaxArraySize elements; returns
    // the value's byte offset, or -1 when it does not fit.
    int QueueProperty(FastPropertyName name, int type, int count);
    // Appending setters: unless kSetAlwaysAdd is given, a merged property of
    // that name is overwritten in place (kSetGamma then marks it); otherwise,
    // and for names that are only pending, the value is queued, so a pending
    // name set twice is queued twice. Return the value's byte offset, -1 when
    // it does not fit.
    int AppendFloat(FastPropertyName name, float value, int flags = 0);
    int AppendVector(FastPropertyName name, const Vector4f& value, int flags = 0);
    int AppendMatrix(FastPropertyName name, const Matrix4x4f& value, int flags = 0);
    void CommitPending();
    size_t GetPendingCount() const { return m_Pending.size(); }
    bool HasPendingProperties() const override { return !m_Pending.empty(); }

private:
    int AppendValue(FastPropertyName name, int type, const float* value, int flags);

    struct Pending
    {
        SInt32 type;
        SInt32 name;
        UInt32 descriptor;
    };
    dynamic_array<Pending> m_Pending;
};

// The global shader properties, as the shader pass layer keeps them: a
// destroyed texture clears its id from them so that no later pass binds a
// freed texture name. Null until that layer installs its getter.
typedef ShaderPropertySheet* (*GlobalShaderPropertySheetGetter)();
void SetGlobalShaderPropertySheetGetter(GlobalShaderPropertySheetGetter getter);
ShaderPropertySheet* GetGlobalShaderPropertySheetIfExists();
