/*
 * Packs named blocks of bytes into one buffer and reads them back. The entry vector holds the
 * order and the index maps a name to its position there; Add is the one place that extends both,
 * and entries are appended or overwritten in place, so stored positions stay valid. Save writes
 * the entries in order, and Read empties its target and refills it through Add while checking each
 * length against the bytes left.
 */
#include "plugins/pathfinding/GraphArchive.h"

#include <cstring>

namespace Pathfinding
{
void GraphArchive::Add(const std::string& name, std::vector<uint8_t> data)
{
    auto found = m_Index.find(name);
    if (found != m_Index.end())
    {
        m_Entries[found->second].data = std::move(data);
        return;
    }
    // The size before the push is the position the new entry will get, so the index must be
    // written first.
    m_Index.emplace(name, m_Entries.size());
    m_Entries.push_back(GraphArchiveEntry{name, std::move(data)});
}

// The pointer leads into the entry vector; adding a new name can move the storage and leave it
// dangling.
const GraphArchiveEntry* GraphArchive::Get(const std::string& name) const
{
    auto found = m_Index.find(name);
    return found != m_Index.end() ? &m_Entries[found->second] : nullptr;
}

void GraphArchiveWriteInt32(std::vector<uint8_t>& out, uint32_t value)
{
    // Shifting fixes the byte order whatever the host uses: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> GraphArchive::Save() const
{
    std::vector<uint8_t> out;
    GraphArchiveWriteInt32(out, static_cast<uint32_t>(m_Entries.size()));
    for (const GraphArchiveEntry& entry : m_Entries)
    {
        uint32_t length = static_cast<uint32_t>(entry.name.size());
        // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC
        // 02. The loop runs at least once, so an empty name still writes a zero byte.
        do
        {
            uint8_t group = length & 0x7Fu;
            length >>= 7;
            out.push_back(length != 0 ? static_cast<uint8_t>(group | 0x80u) : group);
        } while (length != 0);
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        GraphArchiveWriteInt32(out, static_cast<uint32_t>(entry.data.size()));
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    }
    return out;
}

// Strict UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool GraphArchiveIsUtf8(const uint8_t* s, size_t n)
{
    size_t i = 0;
    while (i < n)
    {
        const uint8_t c = s[i];
        size_t extra = 0;
        uint32_t value = 0;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0)
            extra = 1, value = c & 0x1Fu;
        else if ((c & 0xF0) == 0xE0)
            extra = 2, value = c & 0x0Fu;
        else if ((c & 0xF8) == 0xF0)
            extra = 3, value = c & 0x07u;
        else
            return false;
        // n - i counts the lead byte too, so a three-byte form needs more than 2 bytes left. This
        // keeps the loop below inside the buffer.
        if (n - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (s[i + k] & 0x3Fu);
        }
        // The smallest value that needs each number of extra bytes. C0 80 decodes to 0, which is
        // below 0x80, and is refused as overlong.
        static const uint32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
        if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool GraphArchive::Read(const uint8_t* bytes, size_t size, GraphArchive& archive, std::string& error)
{
    // The target is filled as reading goes on, so after a false answer it can hold the entries
    // that came before the bad one.
    archive = GraphArchive();
    size_t at = 0;
    auto readInt32 = [&](int32_t& value, const char* what)
    {
        // at never passes size, so this subtraction cannot wrap around; each advance below is
        // checked first to keep it so.
        if (size - at < 4)
        {
            error = std::string("the data ends inside ") + what;
            return false;
        }
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
        at += 4;
        // A value with its top bit set turns negative here, which the callers refuse.
        value = static_cast<int32_t>(v);
        return true;
    };
    int32_t count = 0;
    if (!readInt32(count, "the entry count"))
        return false;
    // The smallest entry is a one-byte name length and a data length.
    if (count < 0 || static_cast<uint64_t>(count) * 5 > size - at)
    {
        error = "the archive claims " + std::to_string(count) + " entries, which its " + std::to_string(size) +
                " bytes cannot hold";
        return false;
    }
    for (int32_t e = 0; e < count; ++e)
    {
        const std::string where = " of entry " + std::to_string(e);
        uint64_t nameLength = 0;
        for (int shift = 0;; shift += 7)
        {
            if (at >= size)
            {
                error = "the data ends inside the name length" + where;
                return false;
            }
            // Five groups, at shifts 0 to 28, are the most a name length may take. A sixth byte is
            // refused before it is read, so the shift stays well inside 64 bits.
            if (shift > 28)
            {
                error = "the name length" + where + " is malformed";
                return false;
            }
            const uint8_t group = bytes[at++];
            nameLength |= static_cast<uint64_t>(group & 0x7Fu) << shift;
            if ((group & 0x80u) == 0)
                break;
        }
        if (nameLength > 0x7FFFFFFFu || nameLength > size - at)
        {
            error = "the name" + where + " (" + std::to_string(nameLength) + " bytes) runs past the end of the data";
            return false;
        }
        // Reads nameLength bytes, so it has to follow the length check above.
        if (!GraphArchiveIsUtf8(bytes + at, static_cast<size_t>(nameLength)))
        {
            error = "the name" + where + " is not UTF-8 text";
            return false;
        }
        std::string name(reinterpret_cast<const char*>(bytes + at), static_cast<size_t>(nameLength));
        at += static_cast<size_t>(nameLength);
        int32_t length = 0;
        if (!readInt32(length, ("the data length" + where).c_str()))
            return false;
        if (length < 0 || static_cast<size_t>(length) > size - at)
        {
            error = "entry '" + name + "' claims " + std::to_string(length) + " bytes, but " +
                    std::to_string(size - at) + " are left";
            return false;
        }
        // If the data repeats a name, the later block replaces the earlier one and the archive
        // ends up with fewer entries than count.
        archive.Add(name, std::vector<uint8_t>(bytes + at, bytes + at + length));
        at += static_cast<size_t>(length);
    }
    return true;
}
} // namespace Pathfinding
