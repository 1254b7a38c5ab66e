/*
 * Sends each value against the previous state, so that one equal to its base, or within tolerance,
 * costs a single bit. Most overloads hand their comparison and stream code to SerializeValue,
 * while bool and byte strings take their own paths. Reader and writer must make the same calls in
 * the same order, because neither stream nor base names its values. Calls step through the base
 * and append to the output, which serves as the base of the next pass.
 */
#include "Runtime/Networking/StateDeltaPacker.h"

#include <cmath>
#include <cstring>

#include "platform/net/BitStream.h"

// The pointer, not the size, selects the delta form: a non-null base of size 0 still uses flag
// bits and its values count as zero. Stream, base and output are not copied and must outlive the
// packer.
StateDeltaPacker::StateDeltaPacker(net::BitStream& stream, dynamic_array<UInt8>* output, const UInt8* base,
                                   int baseSize, bool reading)
    : m_Stream(stream), m_BaseReadPos(0), m_Base(base), m_BaseSize(base != nullptr && baseSize > 0 ? baseSize : 0),
      m_Output(output), m_OutputWritePos(0), m_Changed(false), m_Reading(reading), m_NoError(true)
{
}

template <class T> T StateDeltaPacker::TakeBase()
{
    T value{};
    if (m_Base != nullptr && m_BaseReadPos >= 0 && size_t(m_BaseReadPos) + sizeof(T) <= size_t(m_BaseSize))
        std::memcpy(&value, m_Base + m_BaseReadPos, sizeof(T));
    // Advances even when nothing could be read, so later values stay beyond the end too. In a base
    // of 6 bytes a first int takes bytes 0-3; a second would need 8, comes out as zero and moves
    // the position to 8.
    m_BaseReadPos += int(sizeof(T));
    return value;
}

void StateDeltaPacker::OutputBytes(const void* data, size_t size)
{
    if (m_Output == nullptr)
        return;
    // Writing starts at position 0, so the first value replaces what the array held. The resize
    // may move the storage, so the base must not point into it.
    m_Output->resize_uninitialized(m_OutputWritePos + size);
    std::memcpy(m_Output->data() + m_OutputWritePos, data, size);
    m_OutputWritePos += int(size);
}

template <class T> void StateDeltaPacker::Output(const T& value)
{
    OutputBytes(&value, sizeof(T));
}

template <class T, class Equal, class WriteValue, class ReadValue>
void StateDeltaPacker::SerializeValue(T& value, Equal equal, WriteValue writeValue, ReadValue readValue)
{
    const bool hasBase = m_Base != nullptr;
    if (!m_Reading)
    {
        if (!hasBase)
        {
            writeValue(value);
            Output(value);
            m_Changed = true;
            return;
        }
        const T old = TakeBase<T>();
        if (equal(value, old))
        {
            m_Stream.Write0();
            // Stores the base value, not the new one, because that is what the reader keeps. Small
            // steps can't add up unnoticed: with tolerance 0.1 and base 1.0, 1.06 is skipped and
            // 1.0 stays the base, then 1.12 differs by 0.12 and is sent.
            Output(old);
            return;
        }
        m_Stream.Write1();
        writeValue(value);
        Output(value);
        m_Changed = true;
        return;
    }
    if (!hasBase)
    {
        if (!readValue(value))
            m_NoError = false;
        Output(value);
        return;
    }
    const T old = TakeBase<T>();
    bool sent = false;
    if (!m_Stream.ReadBit(sent) || !sent)
    {
        // No bit left keeps the base value without an error.
        value = old;
        Output(value);
        return;
    }
    if (!readValue(value))
        m_NoError = false;
    Output(value);
}

void StateDeltaPacker::Serialize(SInt32& value)
{
    SerializeValue(
        value, [](SInt32 a, SInt32 b) { return a == b; }, [this](SInt32 v) { m_Stream.Write(v); },
        [this](SInt32& v) { return m_Stream.Read(v); });
}

void StateDeltaPacker::Serialize(float& value, float tolerance)
{
    SerializeValue(
        value, [tolerance](float a, float b) { return std::fabs(a - b) <= tolerance; },
        [this](float v) { m_Stream.Write(v); }, [this](float& v) { return m_Stream.Read(v); });
}

void StateDeltaPacker::Serialize(Vector3f& value, float tolerance)
{
    SerializeValue(
        value,
        [tolerance](const Vector3f& a, const Vector3f& b) {
            // Tests each axis alone, not the distance: with tolerance 0.1, a move of 0.09 on all
            // three axes counts as unchanged though it is about 0.156 long.
            return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
                   std::fabs(a.z - b.z) <= tolerance;
        },
        [this](const Vector3f& v)
        {
            m_Stream.Write(v.x);
            m_Stream.Write(v.y);
            m_Stream.Write(v.z);
        },
        [this](Vector3f& v) { return m_Stream.Read(v.x) && m_Stream.Read(v.y) && m_Stream.Read(v.z); });
}

void StateDeltaPacker::Serialize(Quaternionf& value, float tolerance)
{
    SerializeValue(
        value,
        [tolerance](const Quaternionf& a, const Quaternionf& b)
        {
            return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
                   std::fabs(a.z - b.z) <= tolerance && std::fabs(a.w - b.w) <= tolerance;
        },
        [this](const Quaternionf& v)
        {
            m_Stream.Write(v.x);
            m_Stream.Write(v.y);
            m_Stream.Write(v.z);
            m_Stream.Write(v.w);
        },
        [this](Quaternionf& v)
        { return m_Stream.Read(v.x) && m_Stream.Read(v.y) && m_Stream.Read(v.z) && m_Stream.Read(v.w); });
}

void StateDeltaPacker::Serialize(UInt8& value)
{
    SerializeValue(
        value, [](UInt8 a, UInt8 b) { return a == b; }, [this](UInt8 v) { m_Stream.Write(v); },
        [this](UInt8& v) { return m_Stream.Read(v); });
}

void StateDeltaPacker::Serialize(NetworkViewID& value)
{
    SerializeValue(
        value, [](const NetworkViewID& a, const NetworkViewID& b) { return a == b; },
        [this](const NetworkViewID& v) { v.Write(m_Stream); }, [this](NetworkViewID& v) { return v.Read(m_Stream); });
}

// The value is the bit itself in both modes; the base only tells whether it
// changed.
void StateDeltaPacker::Serialize(bool& value)
{
    const bool hasBase = m_Base != nullptr;
    const UInt8 old = hasBase ? TakeBase<UInt8>() : 0;
    if (!m_Reading)
        m_Stream.WriteBit(value);
    else if (!m_Stream.ReadBit(value))
    {
        if (hasBase)
            value = old != 0;
        else
            m_NoError = false;
    }
    const UInt8 stored = value ? 1 : 0;
    Output(stored);
    if (!hasBase || stored != old)
        m_Changed = true;
}

void StateDeltaPacker::Serialize(char* data, int length)
{
    if (length < 0)
    {
        m_NoError = false;
        return;
    }
    const bool hasBase = m_Base != nullptr;
    // The base's copy: an int32 length, then the bytes; absent past the end.
    const char* old = nullptr;
    int oldLength = 0;
    if (hasBase)
    {
        const SInt32 stored = TakeBase<SInt32>();
        // TakeBase may have moved the position past the end, so that is checked before the
        // subtraction. In a base of 10 bytes, a length of 8 read at offset 0 has only 6 bytes
        // left: the string counts as absent and the position jumps to the end, which makes later
        // values zero.
        if (stored >= 0 && m_BaseReadPos <= m_BaseSize && stored <= m_BaseSize - m_BaseReadPos)
        {
            old = reinterpret_cast<const char*>(m_Base + m_BaseReadPos);
            oldLength = stored;
            m_BaseReadPos += stored;
        }
        else
            m_BaseReadPos = m_BaseSize;
    }
    auto equalToBase = [&]()
    {
        if (old == nullptr)
            return false;
        // Example: data "ab" padded with NULs to 4 against a base "ab" of length 2 gives n = 2.
        // The bytes match, data[2] is 0 and the base has run out, so the two are equal.
        const int n = oldLength < length ? oldLength : length;
        if (std::strncmp(data, old, size_t(n)) != 0)
            return false;
        // Equal up to n: the rest must end the text on both sides.
        const bool dataEnds = n >= length || std::memchr(data, 0, size_t(n)) != nullptr || data[n] == 0;
        const bool oldEnds = n >= oldLength || std::memchr(old, 0, size_t(n)) != nullptr || old[n] == 0;
        return dataEnds && oldEnds;
    };
    auto output = [&](const char* bytes, int size)
    {
        const SInt32 stored = size;
        Output(stored);
        OutputBytes(bytes, size_t(size));
    };
    if (!m_Reading)
    {
        if (hasBase && equalToBase())
        {
            m_Stream.Write0();
            output(old, oldLength);
            return;
        }
        if (hasBase)
            m_Stream.Write1();
        // The length is not sent, so reader and writer must pass the same one.
        m_Stream.WriteBytes(data, size_t(length));
        output(data, length);
        m_Changed = true;
        return;
    }
    bool sent = true;
    if (hasBase && (!m_Stream.ReadBit(sent) || !sent))
    {
        if (old != nullptr)
        {
            const int n = oldLength < length ? oldLength : length;
            // A longer base is cut to the buffer and gets no NUL. A 3-byte base in a buffer of 8
            // fills 3 bytes, sets data[3] to 0 and leaves the rest untouched.
            std::memcpy(data, old, size_t(n));
            if (n < length)
                data[n] = 0;
            // Keeps the base's own length, as the writer does for unchanged text, so the next
            // bases match.
            output(old, oldLength);
        }
        return;
    }
    if (!m_Stream.ReadBytes(data, size_t(length)))
        m_NoError = false;
    output(data, length);
}
