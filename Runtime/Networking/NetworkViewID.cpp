/*
 * Converts view IDs to and from a compact bit form whose leading bits choose the layout. Small IDs
 * take 16 bits and larger ones 32, so Write and Read have to agree on the prefixes and field
 * widths.
 */
#include "Runtime/Networking/NetworkViewID.h"

#include <cstdio>

#include "Runtime/core/log/LogMessage.h"
#include "platform/net/BitStream.h"

bool NetworkViewID::IsWritable() const
{
    // The limits are the widest fields Write has: 15 bits of level prefix and 14 bits of number
    // for a scene ID, 29 bits for an allocated one.
    if (IsScene())
        return m_LevelPrefix < 32768 && m_ID < 16384;
    return m_ID < (1u << 29);
}

void NetworkViewID::Write(net::BitStream& stream) const
{
    if (!IsWritable())
    {
        ErrorString(("Network view ID out of range, sent as no view: " + ToString()).c_str());
        stream.WriteBits(0, 16);
        return;
    }
    if (IsScene())
    {
        // Prefix 3 with number 700 fits 2 + 4 + 10 = 16 bits. Prefix 16 or number 1024 needs the
        // long form, 3 + 15 + 14 = 32 bits.
        if (m_LevelPrefix <= 15 && m_ID <= 1023)
        {
            stream.WriteBits(0, 2);
            stream.WriteBits(m_LevelPrefix, 4);
            stream.WriteBits(m_ID, 10);
        }
        else
        {
            stream.WriteBits(0b100, 3);
            stream.WriteBits(m_LevelPrefix, 15);
            stream.WriteBits(m_ID, 14);
        }
    }
    else if (m_ID < 16384)
    {
        stream.WriteBits(0b01, 2);
        stream.WriteBits(m_ID, 14);
    }
    else
    {
        stream.WriteBits(0b101, 3);
        stream.WriteBits(m_ID, 29);
    }
}

bool NetworkViewID::Read(net::BitStream& stream)
{
    *this = NetworkViewID();
    uint64_t head = 0;
    // The shortest form has 16 bits, so after this check the two short cases can read their
    // remaining 14 bits without testing again.
    if (stream.GetNumberOfUnreadBits() < 16 || !stream.ReadBits(head, 2))
        return false;
    uint64_t a = 0, b = 0;
    switch (head)
    {
    case 0b00:
        stream.ReadBits(a, 4);
        stream.ReadBits(b, 10);
        *this = Scene(UInt32(a), UInt32(b));
        return true;
    case 0b01:
        stream.ReadBits(b, 14);
        *this = Allocated(UInt32(b));
        return true;
    case 0b10:
    {
        // Two of the 32 bits are already consumed, so 30 must remain: one bit for the type and 29
        // for the fields.
        if (stream.GetNumberOfUnreadBits() < 30)
            return false;
        uint64_t type = 0;
        stream.ReadBits(type, 1);
        if (type == 0)
        {
            stream.ReadBits(a, 15);
            stream.ReadBits(b, 14);
            *this = Scene(UInt32(a), UInt32(b));
        }
        else
        {
            stream.ReadBits(b, 29);
            *this = Allocated(UInt32(b));
        }
        return true;
    }
    default:
        // The reserved 64-bit form: accepted, nothing read after its
        // third bit.
        if (stream.GetNumberOfUnreadBits() < 62)
            return false;
        stream.IgnoreBits(1);
        return true;
    }
}

core::string NetworkViewID::ToString() const
{
    char text[128];
    if (IsScene())
        std::snprintf(text, sizeof(text), "SceneID: %u Level Prefix: %u", m_ID, m_LevelPrefix);
    else
        std::snprintf(text, sizeof(text), "AllocatedID: %u", m_ID);
    return core::string(text);
}
