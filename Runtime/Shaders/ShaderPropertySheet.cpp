/*
 * Keeps each named value as a name and a descriptor word at the same position in two arrays
 * grouped by type, with the value's bytes in a third block that is only appended to. A lookup
 * scans one type's range of names; the descriptor at the position found gives the byte offset and
 * element count. Setters find or add a position, convert flagged colours when the project is
 * linear, then write the bytes. The per-draw sheet places values at once but queues names and
 * descriptors, so lookups miss them until CommitPending merges the queue. Setters leave the stored
 * hashes alone, so ComputeHash has to run after the last change.
 */
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cmath>
#include <cstring>

#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/core/hash/xxHash32.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace shader_property_sheet
{
// Bytes per element, indexed by ShaderPropertyType. Each size is a multiple of four, which keeps
// values appended one after another aligned for the float and int reads made through their
// offsets.
const int kElementSizes[kShaderPropTypeCount] = {4, 16, 64, 32, 4};

// Inserts value at position of an array of 4-byte words.
template <class T> void InsertAt(dynamic_array<T>& array, int position, T value)
{
    array.insert(array.begin() + position, value);
}

// The w component is alpha and passes through unconverted, here and in ToGamma.
Vector4f ToLinear(const Vector4f& v)
{
    return Vector4f(GammaToLinearSpace(v.x), GammaToLinearSpace(v.y), GammaToLinearSpace(v.z), v.w);
}
Vector4f ToGamma(const Vector4f& v)
{
    return Vector4f(LinearToGammaSpace(v.x), LinearToGammaSpace(v.y), LinearToGammaSpace(v.z), v.w);
}
} // namespace shader_property_sheet

float GammaToLinearSpace(float value)
{
    // Negative input also takes this linear segment and stays negative. On the curve below, 0.5
    // becomes about 0.214.
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 2.2f);
}

float LinearToGammaSpace(float value)
{
    // Negative values become 0 here, whereas GammaToLinearSpace keeps their sign, so a negative
    // colour does not survive a round trip.
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return 12.92f * value;
    if (value < 1.0f)
        return 1.055f * std::pow(value, 0.4166667f) - 0.055f;
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 0.45454547f);
}

bool IsLinearColorSpaceProject()
{
    return GetActiveColorSpace() == 1;
}

ShaderPropertySheet::ShaderPropertySheet(MemoryLabel label)
    : m_Names(label), m_Descriptors(label), m_Values(label), m_Label(label)
{
    // m_Ranges has no initializer of its own; all zeros make every type's range empty.
    std::memset(m_Ranges, 0, sizeof(m_Ranges));
}

ShaderPropertySheet::ShaderPropertySheet(MemoryLabel label, const ShaderPropertySheet& other)
    : m_Names(label), m_Descriptors(label), m_Values(label), m_Label(label)
{
    CopyFrom(other);
}

ShaderPropertySheet::~ShaderPropertySheet() {}

// The type indexes the table unchecked, so it must be below kShaderPropTypeCount.
int ShaderPropertySheet::GetElementSize(int type)
{
    return shader_property_sheet::kElementSizes[type];
}

bool ShaderPropertySheet::IsLinear() const
{
    return IsLinearColorSpaceProject();
}

// Scans only the type's half-open range, so one name can exist under two types without a clash. If
// a name was added twice under one type, the earlier entry is found, because new entries go to the
// end of the range.
int ShaderPropertySheet::FindPropertyIndex(FastPropertyName name, int type) const
{
    for (int p = m_Ranges[type]; p < m_Ranges[type + 1]; ++p)
        if (m_Names[p] == name.index)
            return p;
    return -1;
}

// Returns a byte offset, not a position. Adding properties shifts the positions of later types,
// but a value keeps its offset because the value block only grows at its end.
int ShaderPropertySheet::FindFloatOffset(FastPropertyName name) const
{
    const int p = FindPropertyIndex(name, kShaderPropFloat);
    return p < 0 ? -1 : int(DescriptorOffset(m_Descriptors[p]));
}

int ShaderPropertySheet::FindVectorOffset(FastPropertyName name) const
{
    const int p = FindPropertyIndex(name, kShaderPropVector);
    return p < 0 ? -1 : int(DescriptorOffset(m_Descriptors[p]));
}

int ShaderPropertySheet::FindTextureOffset(FastPropertyName name) const
{
    const int p = FindPropertyIndex(name, kShaderPropTexture);
    return p < 0 ? -1 : int(DescriptorOffset(m_Descriptors[p]));
}

bool ShaderPropertySheet::HasProperty(FastPropertyName name) const
{
    for (int p = 0; p < m_Ranges[kShaderPropTypeCount]; ++p)
        if (m_Names[p] == name.index)
            return true;
    return false;
}

bool ShaderPropertySheet::GrowValues(size_t bytes, FastPropertyName name)
{
    const size_t size = m_Values.size() + bytes;
    // A total of exactly 1 MiB is accepted: a value of at least one byte then still starts below
    // the limit, so its offset fits the descriptor's 20 bits.
    if (size > kMaxValueBytes)
    {
        ErrorString(FormatString("Property (%s) does not fit the property sheet: its values would pass %u bytes.",
                                 name.GetName(), unsigned(kMaxValueBytes))
                        .c_str());
        return false;
    }
    if (m_Values.capacity() < size)
        m_Values.reserve(size);
    // The new bytes hold no defined value until the caller writes them. Growth can also move the
    // block, so pointers into it must be fetched again afterwards.
    m_Values.resize_uninitialized(size);
    return true;
}

// Appends the value space and inserts name and descriptor at the end of the type's range. With
// ranges {0,2,3,3,3,3}, a new vector goes to position 3 and the ranges become {0,2,4,4,4,4}.
// Positions of later types move up by one, so positions a caller kept for them go stale.
int ShaderPropertySheet::AddNewProperty(FastPropertyName name, int type, int count)
{
    // The count has ten bits in the descriptor; a larger one would spill
    // into the flag bits.
    if (count < 0 || count > int(kMaxArraySize))
        return -1;
    // The old size is the new value's offset, so it has to be read before GrowValues changes it.
    const UInt32 offset = UInt32(m_Values.size());
    if (!GrowValues(size_t(count) * GetElementSize(type), name))
        return -1;
    const int position = m_Ranges[type + 1];
    for (int t = type + 1; t <= kShaderPropTypeCount; ++t)
        ++m_Ranges[t];
    shader_property_sheet::InsertAt(m_Names, position, name.index);
    // One element at byte 48 gives 48 | (1 << 20) = 0x100030. Both flag bits start clear; the
    // setters add them.
    shader_property_sheet::InsertAt(m_Descriptors, position, offset | (UInt32(count) << kCountShift));
    return position;
}

int ShaderPropertySheet::GetOrAddProperty(FastPropertyName name, int type, int count, int flags)
{
    // kSetAlwaysAdd skips the scan. If the name does exist, the result is a second entry that
    // lookups by name do not reach.
    if ((flags & kSetAlwaysAdd) == 0)
    {
        const int found = FindPropertyIndex(name, type);
        // An existing property keeps its own element count whatever count was asked for; SetArray
        // checks for this.
        if (found >= 0)
            return found;
    }
    return AddNewProperty(name, type, count);
}

int ShaderPropertySheet::SetFloat(FastPropertyName name, float value, int flags)
{
    const int p = GetOrAddProperty(name, kShaderPropFloat, 1, flags);
    if (p < 0)
        return -1;
    // The flag sticks: once a property is marked, later calls without kSetGamma are converted too.
    if (flags & kSetGamma)
        m_Descriptors[p] |= kGammaBit;
    if ((m_Descriptors[p] & kGammaBit) && IsLinear())
        value = GammaToLinearSpace(value);
    *FloatsAt(m_Descriptors[p]) = value;
    return p;
}

int ShaderPropertySheet::SetVector(FastPropertyName name, const Vector4f& value, int flags)
{
    const int p = GetOrAddProperty(name, kShaderPropVector, 1, flags);
    if (p < 0)
        return -1;
    if (flags & kSetGamma)
        m_Descriptors[p] |= kGammaBit;
    const Vector4f stored =
        (m_Descriptors[p] & kGammaBit) && IsLinear() ? shader_property_sheet::ToLinear(value) : value;
    std::memcpy(FloatsAt(m_Descriptors[p]), stored.GetPtr(), 16);
    return p;
}

int ShaderPropertySheet::SetVectorComponent(FastPropertyName name, int component, const Vector4f& defaultValue,
                                            int flags, float value)
{
    Vector4f current;
    const int existing = FindPropertyIndex(name, kShaderPropVector);
    // The existing vector is read as stored, already converted where that applied, so its other
    // components can be written back untouched.
    if (existing >= 0)
        current = GetVector(existing);
    else if (component != 3 && (flags & kSetGamma) && IsLinear())
        current = shader_property_sheet::ToLinear(defaultValue);
    else
        current = defaultValue;
    const int p = GetOrAddProperty(name, kShaderPropVector, 1, flags);
    if (p < 0)
        return -1;
    if (flags & kSetGamma)
        m_Descriptors[p] |= kGammaBit;
    if (component != 3 && (m_Descriptors[p] & kGammaBit) && IsLinear())
        value = GammaToLinearSpace(value);
    // The mask keeps the index inside the four floats; component 4, for example, writes x.
    current[component & 3] = value;
    std::memcpy(FloatsAt(m_Descriptors[p]), current.GetPtr(), 16);
    return p;
}

int ShaderPropertySheet::SetMatrix(FastPropertyName name, const Matrix4x4f& value, int flags)
{
    const int p = GetOrAddProperty(name, kShaderPropMatrix, 1, flags);
    if (p < 0)
        return -1;
    // Only floats and vectors are converted, but the flag is kept (it is part
    // of the layout hash).
    if (flags & kSetGamma)
        m_Descriptors[p] |= kGammaBit;
    std::memcpy(FloatsAt(m_Descriptors[p]), value.GetPtr(), 64);
    return p;
}

int ShaderPropertySheet::SetBuffer(FastPropertyName name, SInt32 handle, int flags)
{
    const int p = GetOrAddProperty(name, kShaderPropBuffer, 1, flags);
    if (p < 0)
        return -1;
    if (flags & kSetGamma)
        m_Descriptors[p] |= kGammaBit;
    // The handle's bits are copied as they are, with no conversion to float.
    std::memcpy(FloatsAt(m_Descriptors[p]), &handle, 4);
    return p;
}

namespace shader_property_sheet
{
// Limits a count to what the descriptor's ten bits can hold, with a warning: 2000 becomes 1023.
int CapArraySize(FastPropertyName name, int count)
{
    if (count <= int(ShaderPropertySheet::kMaxArraySize))
        return count;
    LogMessage(FormatString("Property (%s) exceeds maximum allowed array size (%d). Cap to (%d).", name.GetName(),
                            count, int(ShaderPropertySheet::kMaxArraySize))
                   .c_str(),
               0, "", 0, kLogModeScriptingWarning, 0);
    return ShaderPropertySheet::kMaxArraySize;
}
} // namespace shader_property_sheet

// Copies raw elements without any gamma conversion. An array keeps the size it was first given:
// writing 4 elements to an array of 8 leaves elements 4 to 7 and the stored count as they were,
// while writing 12 warns and stores 8.
int ShaderPropertySheet::SetArray(FastPropertyName name, int type, const void* source, int count)
{
    if (count <= 0)
        return -1;
    count = shader_property_sheet::CapArraySize(name, count);
    const int p = GetOrAddProperty(name, type, count, 0);
    if (p < 0)
        return -1;
    // A property added just now has exactly the requested count, so the warning below concerns
    // only one that already existed.
    const int existing = DescriptorCount(m_Descriptors[p]);
    if (existing < count)
    {
        LogMessage(FormatString("Property (%s) exceeds previous array size (%d vs %d). Cap to previous size.",
                                name.GetName(), count, existing)
                       .c_str(),
                   0, "", 0, kLogModeScriptingWarning, 0);
        count = existing;
    }
    const size_t bytes = size_t(count) * GetElementSize(type);
    UInt8* dest = m_Values.data() + DescriptorOffset(m_Descriptors[p]);
    if (source != nullptr)
        std::memcpy(dest, source, bytes);
    else
        std::memset(dest, 0, bytes);
    return p;
}

int ShaderPropertySheet::AddArray(FastPropertyName name, int type, int count)
{
    if (count <= 0)
        return -1;
    const int found = FindPropertyIndex(name, type);
    // An existing array comes back with its size and contents unchanged, even if the requested
    // count differs.
    if (found >= 0)
        return found;
    // The elements of a new array are uninitialized, so the caller has to fill them.
    return AddNewProperty(name, type, shader_property_sheet::CapArraySize(name, count));
}

int ShaderPropertySheet::CopyVectorProperty(FastPropertyName name, const ShaderPropertySheet& source,
                                            int sourcePosition)
{
    // The source's value is already in stored form. For a name new to this sheet, flags of 0 keep
    // SetVector from converting it a second time; the gamma and companion bits are merged in
    // afterwards.
    const int p = SetVector(name, source.GetVector(sourcePosition), 0);
    if (p >= 0)
        m_Descriptors[p] |= source.m_Descriptors[sourcePosition] & (kGammaBit | kCompanionBit);
    return p;
}

// Undoes the conversion made by SetFloat, under the same two conditions: in a linear project a
// flagged 0.5 is stored as about 0.214 and comes back as about 0.5.
float ShaderPropertySheet::GetGammaFloat(int position) const
{
    const float value = GetFloat(position);
    return (m_Descriptors[position] & kGammaBit) && IsLinear() ? LinearToGammaSpace(value) : value;
}

Vector4f ShaderPropertySheet::GetGammaVector(int position) const
{
    const Vector4f value = GetVector(position);
    return (m_Descriptors[position] & kGammaBit) && IsLinear() ? shader_property_sheet::ToGamma(value) : value;
}

// Copies the arrays, hashes and flags but keeps this sheet's own memory label. Entries still
// queued in a per-draw source arrive only as value bytes without names, so commit them first.
void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& other)
{
    // Without this check the arrays would be assigned from their own storage.
    if (this == &other)
        return;
    std::memcpy(m_Ranges, other.m_Ranges, sizeof(m_Ranges));
    m_Names.assign(other.m_Names.begin(), other.m_Names.end());
    m_Descriptors.assign(other.m_Descriptors.begin(), other.m_Descriptors.end());
    m_Values.assign(other.m_Values.begin(), other.m_Values.end());
    m_Hash = other.m_Hash;
    m_LayoutHash = other.m_LayoutHash;
    m_Flags = other.m_Flags;
}

void ShaderPropertySheet::Clear(bool keepMemory)
{
    std::memset(m_Ranges, 0, sizeof(m_Ranges));
    m_Hash = 0;
    m_LayoutHash = 0;
    // After DeserializeFrom the arrays point into a borrowed buffer. Merely setting their size to
    // 0 would leave the sheet attached to memory it does not own, so in that case they are
    // replaced even if keepMemory is set.
    if (keepMemory && m_Names.owns_data() && m_Descriptors.owns_data() && m_Values.owns_data())
    {
        m_Names.resize_uninitialized(0);
        m_Descriptors.resize_uninitialized(0);
        m_Values.resize_uninitialized(0);
        return;
    }
    m_Names = dynamic_array<SInt32>(m_Label);
    m_Descriptors = dynamic_array<UInt32>(m_Label);
    m_Values = dynamic_array<UInt8>(m_Label);
}

// Makes room for names and descriptors only. Value sizes differ by type, so ReserveValues takes
// bytes instead.
void ShaderPropertySheet::Reserve(int count)
{
    m_Names.reserve(size_t(count));
    m_Descriptors.reserve(size_t(count));
}

void ShaderPropertySheet::ReserveValues(size_t bytes)
{
    m_Values.reserve(bytes);
}

// Chains three hashes, each seeding the next: names, then descriptors, then values. The layout
// hash stops before the values, so sheets that differ only in their values share it. Descriptors
// contain offsets, so adding the same properties in another order can change both hashes.
UInt32 ShaderPropertySheet::ComputeHash()
{
    const int count = m_Ranges[kShaderPropTypeCount];
    if (count == 0)
    {
        m_Hash = m_LayoutHash = 0;
        return 0;
    }
    const UInt32 names = ComputeXXHash32(m_Names.data(), size_t(count) * 4, kEngineXXHash32Seed);
    m_LayoutHash = ComputeXXHash32(m_Descriptors.data(), size_t(count) * 4, names);
    m_Hash = ComputeXXHash32(m_Values.data(), m_Values.size(), m_LayoutHash);
    return m_Hash;
}

// Blends the floats and vectors of from into this sheet; names found only in to are ignored, and
// other types are not touched. A name missing in to blends towards zero. With t = 0.25, from 2 and
// to 6 give 3, while from 2 and no counterpart give 1.5. t is not clamped.
void ShaderPropertySheet::Lerp(const ShaderPropertySheet& from, const ShaderPropertySheet& to, float t)
{
    const bool linear = IsLinear();
    for (int p = from.m_Ranges[kShaderPropFloat]; p < from.m_Ranges[kShaderPropFloat + 1]; ++p)
    {
        FastPropertyName name;
        name.index = from.m_Names[p];
        const int other = to.FindPropertyIndex(name, kShaderPropFloat);
        const float b = other >= 0 ? to.GetFloat(other) : 0.0f;
        float v = b * t + from.GetFloat(p) * (1.0f - t);
        const bool gamma = (from.m_Descriptors[p] & kGammaBit) != 0;
        // The blend is done on stored, linear values. SetFloat will convert a flagged value again,
        // so it is first taken back to gamma space.
        if (gamma && linear)
            v = LinearToGammaSpace(v);
        SetFloat(name, v, gamma ? kSetGamma : 0);
    }
    for (int p = from.m_Ranges[kShaderPropVector]; p < from.m_Ranges[kShaderPropVector + 1]; ++p)
    {
        FastPropertyName name;
        name.index = from.m_Names[p];
        const int other = to.FindPropertyIndex(name, kShaderPropVector);
        const Vector4f b = other >= 0 ? to.GetVector(other) : Vector4f(0, 0, 0, 0);
        const Vector4f a = from.GetVector(p);
        Vector4f v(b.x * t + a.x * (1.0f - t), b.y * t + a.y * (1.0f - t), b.z * t + a.z * (1.0f - t),
                   b.w * t + a.w * (1.0f - t));
        const bool gamma = (from.m_Descriptors[p] & kGammaBit) != 0;
        if (gamma && linear)
            v = shader_property_sheet::ToGamma(v);
        SetVector(name, v, gamma ? kSetGamma : 0);
    }
}

size_t ShaderPropertySheet::GetSerializedSize() const
{
    // The fixed 32 bytes are six range words and two hashes; each property adds a name and a
    // descriptor word.
    return m_Values.size() + 8 * size_t(m_Ranges[kShaderPropTypeCount]) + 32;
}

// Writes ranges, names, descriptors, values, hash and layout hash without gaps. Three single
// floats put names at byte 24, descriptors at 36, values at 48 and the hashes at 60 and 64, 68
// bytes in all. The buffer must hold GetSerializedSize() bytes. The hashes are written as last
// stored, not recomputed.
void ShaderPropertySheet::SerializeTo(UInt8* buffer) const
{
    const size_t n = size_t(m_Ranges[kShaderPropTypeCount]);
    std::memcpy(buffer, m_Ranges, 24);
    std::memcpy(buffer + 24, m_Names.data(), 4 * n);
    std::memcpy(buffer + 24 + 4 * n, m_Descriptors.data(), 4 * n);
    std::memcpy(buffer + 24 + 8 * n, m_Values.data(), m_Values.size());
    const size_t end = 24 + 8 * n + m_Values.size();
    std::memcpy(buffer + end, &m_Hash, 4);
    std::memcpy(buffer + end + 4, &m_LayoutHash, 4);
}

bool ShaderPropertySheet::DeserializeFrom(const UInt8* buffer, size_t size)
{
    // Clearing first means that each failing return below leaves an empty sheet.
    Clear(false);
    SInt32 ranges[kShaderPropTypeCount + 1];
    if (buffer == nullptr || size < 32)
        return false;
    std::memcpy(ranges, buffer, 24);
    // Ranges must not decrease, and the first must be 0. Together with the size test, this keeps
    // each position inside the name and descriptor arrays.
    for (int t = 0; t < kShaderPropTypeCount; ++t)
        if (ranges[t] < 0 || ranges[t] > ranges[t + 1])
            return false;
    // 64-bit arithmetic keeps 8 * n from overflowing for a large count read from the buffer.
    const UInt64 n = UInt64(ranges[kShaderPropTypeCount]);
    if (ranges[0] != 0 || 32 + 8 * n > size)
        return false;
    // Whatever is not header, names, descriptors or hashes counts as values, so size must be the
    // exact serialized size. Extra bytes at the end would be taken for values and hashes.
    const size_t valueBytes = size_t(size - 32 - 8 * n);
    UInt8* base = const_cast<UInt8*>(buffer);
    // Every value must lie inside the borrowed bytes.
    for (int type = 0; type < kShaderPropTypeCount; ++type)
        for (SInt32 p = ranges[type]; p < ranges[type + 1]; ++p)
        {
            UInt32 descriptor;
            std::memcpy(&descriptor, buffer + 24 + 4 * n + 4 * UInt64(p), 4);
            if (UInt64(DescriptorOffset(descriptor)) + UInt64(DescriptorCount(descriptor)) * GetElementSize(type) >
                valueBytes)
                return false;
        }
    std::memcpy(m_Ranges, ranges, sizeof(m_Ranges));
    // The arrays now refer to the buffer itself, so setting a property that is already present
    // writes into the caller's bytes.
    m_Names.assign_external(reinterpret_cast<SInt32*>(base + 24), size_t(n), size_t(n));
    m_Descriptors.assign_external(reinterpret_cast<UInt32*>(base + 24 + 4 * n), size_t(n), size_t(n));
    m_Values.assign_external(base + 24 + 8 * n, valueBytes, valueBytes);
    std::memcpy(&m_Hash, buffer + size - 8, 4);
    std::memcpy(&m_LayoutHash, buffer + size - 4, 4);
    return true;
}

int DynamicPropertySheet::QueueProperty(FastPropertyName name, int type, int count)
{
    // CommitPending counts the queue in arrays of three entries, so textures and buffers must be
    // turned away here.
    if (type < kShaderPropFloat || type > kShaderPropMatrix || count <= 0 || count > int(kMaxArraySize))
        return -1;
    const UInt32 offset = UInt32(m_Values.size());
    if (!GrowValues(size_t(count) * GetElementSize(type), name))
        return -1;
    // The offset is final already, because committing moves only names and descriptors. m_Ranges
    // stays unchanged, which is why the Find methods do not see the entry yet.
    m_Pending.push_back(Pending{type, name.index, offset | (UInt32(count) << kCountShift)});
    return int(offset);
}

// Overwrites a committed property or queues a new one, then writes the value through its
// descriptor. The descriptor pointer may lead into m_Descriptors or into the queue; it stays valid
// because neither array grows after it is taken.
int DynamicPropertySheet::AppendValue(FastPropertyName name, int type, const float* value, int flags)
{
    UInt32* descriptor = nullptr;
    if ((flags & kSetAlwaysAdd) == 0)
    {
        const int p = FindPropertyIndex(name, type);
        if (p >= 0)
            descriptor = &m_Descriptors[p];
    }
    if (descriptor == nullptr)
    {
        if (QueueProperty(name, type, 1) < 0)
            return -1;
        descriptor = &m_Pending.back().descriptor;
    }
    if (flags & kSetGamma)
        *descriptor |= kGammaBit;
    // Fetched only now, since QueueProperty may have moved the value block.
    float* out = FloatsAt(*descriptor);
    // Gives 1, 4 or 16. The conversion loop below covers at most the first three, so a float
    // converts its single value and a vector leaves w alone.
    const int floats = GetElementSize(type) / 4;
    std::memcpy(out, value, size_t(floats) * 4);
    // Only floats and vectors are colours; alpha stays as it is.
    if ((*descriptor & kGammaBit) && type != kShaderPropMatrix && IsLinear())
        for (int i = 0; i < (floats < 3 ? floats : 3); ++i)
            out[i] = GammaToLinearSpace(out[i]);
    return int(DescriptorOffset(*descriptor));
}

int DynamicPropertySheet::AppendFloat(FastPropertyName name, float value, int flags)
{
    return AppendValue(name, kShaderPropFloat, &value, flags);
}

int DynamicPropertySheet::AppendVector(FastPropertyName name, const Vector4f& value, int flags)
{
    return AppendValue(name, kShaderPropVector, value.GetPtr(), flags);
}

int DynamicPropertySheet::AppendMatrix(FastPropertyName name, const Matrix4x4f& value, int flags)
{
    return AppendValue(name, kShaderPropMatrix, value.GetPtr(), flags);
}

// Merges the whole queue in one pass instead of shifting the arrays for each property. With ranges
// {0,2,3,3,4,4} and one float and one matrix queued, the vector moves from position 2 to 3 and the
// texture from 3 to 5. The float then goes to 2 and the matrix to 4, and the ranges become
// {0,3,4,5,6,6}.
void DynamicPropertySheet::CommitPending()
{
    if (m_Pending.empty())
        return;
    int pendingOfType[3] = {0, 0, 0};
    for (const Pending& entry : m_Pending)
        ++pendingOfType[entry.type];
    const int oldSize = m_Ranges[kShaderPropTypeCount];
    const int newSize = oldSize + int(m_Pending.size());
    m_Names.resize_uninitialized(size_t(newSize));
    m_Descriptors.resize_uninitialized(size_t(newSize));

    int newStart[kShaderPropTypeCount] = {};
    int insertAt[3] = {};
    int p = 0;
    int lastType = 0;
    for (int t = 0; t < kShaderPropTypeCount; ++t)
    {
        // Each type's old entries come first and its queued ones follow directly, starting at
        // insertAt.
        newStart[t] = p;
        p += m_Ranges[t + 1] - m_Ranges[t];
        if (t <= kShaderPropMatrix)
        {
            insertAt[t] = p;
            p += pendingOfType[t];
        }
        lastType = t;
        // Every entry has its place now, so the remaining types are empty and need no move.
        if (p >= newSize)
            break;
    }
    // Later types move up; copying from the end keeps overlapping moves safe.
    for (int t = lastType; t >= 1; --t)
    {
        // m_Ranges still has to describe the old layout here, so it is updated only after the
        // moves.
        const int begin = m_Ranges[t];
        const int length = m_Ranges[t + 1] - begin;
        if (length == 0 || newStart[t] == begin)
            continue;
        for (int i = length - 1; i >= 0; --i)
        {
            m_Names[newStart[t] + i] = m_Names[begin + i];
            m_Descriptors[newStart[t] + i] = m_Descriptors[begin + i];
        }
    }
    int added = 0;
    for (int t = 0; t < kShaderPropTypeCount; ++t)
    {
        if (t <= kShaderPropMatrix)
            added += pendingOfType[t];
        // A type's end moves by the number of entries queued for it and for all types before it,
        // hence the running total.
        m_Ranges[t + 1] += added;
    }
    for (const Pending& entry : m_Pending)
    {
        // The cursor advances per type, so entries keep their queue order; of a name queued twice,
        // lookups find the first.
        const int at = insertAt[entry.type]++;
        m_Names[at] = entry.name;
        m_Descriptors[at] = entry.descriptor;
    }
    m_Pending.resize_uninitialized(0);
}
