/*
 * Converts kit packages and their linked form to and from two little-endian binary layouts, each
 * opened by its own four-byte magic. The read functions pull fields through a bounds-checked
 * Reader into local vectors and move them into the result only once the whole input has been
 * accepted, so a failed read leaves no graphs, inputs or outputs behind. The write functions emit
 * the same fields in the same order through Writer, so a layout change must be made on both sides,
 * along with the minimum record sizes passed to Count.
 */
#include "platform/substance/KitPackage.h"

#include <cstring>
#include <set>

#include "platform/substance/SubstanceKit.h"

namespace kit_package
{
namespace
{
const char kPackageMagic[4] = {'S', 'B', 'K', 'P'};
const char kLinkedMagic[4] = {'S', 'B', 'K', 'L'};
const uint32_t kPackageVersion = 1;

class Reader
{
public:
    Reader(const void* bytes, size_t size) : m_Bytes(static_cast<const uint8_t*>(bytes)), m_Left(size)
    {
        // A null buffer counts as empty whatever size was passed, so the first read of a magic
        // fails instead of dereferencing it.
        if (m_Bytes == nullptr)
            m_Left = 0;
    }
    size_t Left() const { return m_Left; }
    bool Bytes(void* out, size_t n)
    {
        // Checked before anything is copied or advanced, so a refused read leaves the position
        // unchanged.
        if (n > m_Left)
            return false;
        // memcpy must not be given a null pointer even for zero bytes, and m_Bytes may be null
        // here.
        if (n > 0)
            std::memcpy(out, m_Bytes, n);
        m_Bytes += n;
        m_Left -= n;
        return true;
    }
    bool U32(uint32_t& value)
    {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        // Assembled byte by byte, so the result does not depend on the host's byte order: 01 02 00
        // 00 gives 513. The casts keep the shift by 24 out of signed int.
        value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    bool I32(int32_t& value)
    {
        uint32_t u = 0;
        if (!U32(u))
            return false;
        value = int32_t(u);
        return true;
    }
    bool F32(float& value)
    {
        uint32_t u = 0;
        if (!U32(u))
            return false;
        // Copies the bit pattern; a cast would convert the integer's numeric value instead.
        std::memcpy(&value, &u, 4);
        return true;
    }
    bool U8(uint8_t& value) { return Bytes(&value, 1); }
    bool Name(std::string& name)
    {
        uint32_t length = 0;
        // m_Left already excludes the four length bytes here. They stay consumed when the length
        // is refused, so callers give up on the first failure.
        if (!U32(length) || length > kMaxNameLength || length > m_Left)
            return false;
        name.assign(reinterpret_cast<const char*>(m_Bytes), length);
        m_Bytes += length;
        m_Left -= length;
        return true;
    }
    // A count of records of at least minimumBytes each that the rest can hold.
    bool Count(uint32_t& count, size_t minimumBytes) { return U32(count) && size_t(count) <= m_Left / minimumBytes; }
    bool Magic(const char (&magic)[4])
    {
        char got[4];
        return Bytes(got, 4) && std::memcmp(got, magic, 4) == 0;
    }

private:
    const uint8_t* m_Bytes;
    size_t m_Left;
};

class Writer
{
public:
    void Bytes(const void* data, size_t n)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
    }
    void U32(uint32_t v)
    {
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        Bytes(b, 4);
    }
    void F32(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        U32(u);
    }
    void Name(const std::string& s)
    {
        U32(uint32_t(s.size()));
        Bytes(s.data(), s.size());
    }
    std::vector<uint8_t> bytes;
};

bool KnownType(uint32_t type)
{
    return type <= 10;
}
} // namespace

bool ReadPackage(const void* bytes, size_t size, Package& package)
{
    package.graphs.clear();
    Reader r(bytes, size);
    uint32_t version = 0, graphCount = 0;
    // A graph takes at least its name length, exponents and two counts.
    if (!r.Magic(kPackageMagic) || !r.U32(version) || version != kPackageVersion || !r.Count(graphCount, 20))
        return false;
    // Declared outside the graph loop because identifiers must be unique across all graphs. The
    // sets are separate, so an input and an output may share a number.
    std::set<uint32_t> inputIds, outputIds;
    std::vector<Graph> graphs(graphCount);
    for (Graph& graph : graphs)
    {
        uint32_t inputCount = 0, outputCount = 0;
        // 28 is the smallest input record: id, type and name length take 12 bytes, the default
        // floats 16. Checking the count against the bytes left keeps a corrupt count from causing
        // a huge allocation in the resize below.
        if (!r.Name(graph.name) || !r.U32(graph.widthLog2) || !r.U32(graph.heightLog2) ||
            graph.widthLog2 > kMaxSizeExponent || graph.heightLog2 > kMaxSizeExponent || !r.Count(inputCount, 28))
            return false;
        graph.inputs.resize(inputCount);
        for (Input& input : graph.inputs)
        {
            if (!r.U32(input.id) || !r.U32(input.type) || !KnownType(input.type) || !r.Name(input.name))
                return false;
            for (float& d : input.defaults)
                if (!r.F32(d))
                    return false;
            // Identifiers are unique within a package; 0 means none.
            if (input.id == 0 || !inputIds.insert(input.id).second)
                return false;
        }
        if (!r.Count(outputCount, 4))
            return false;
        graph.outputs.resize(outputCount);
        for (uint32_t& id : graph.outputs)
            if (!r.U32(id) || id == 0 || !outputIds.insert(id).second)
                return false;
    }
    // Trailing bytes make the package invalid, even when every record was read.
    if (r.Left() != 0)
        return false;
    package.graphs = std::move(graphs);
    return true;
}

std::vector<uint8_t> WritePackage(const Package& package)
{
    Writer w;
    w.Bytes(kPackageMagic, 4);
    w.U32(kPackageVersion);
    w.U32(uint32_t(package.graphs.size()));
    for (const Graph& graph : package.graphs)
    {
        w.Name(graph.name);
        w.U32(graph.widthLog2);
        w.U32(graph.heightLog2);
        w.U32(uint32_t(graph.inputs.size()));
        for (const Input& input : graph.inputs)
        {
            w.U32(input.id);
            w.U32(input.type);
            w.Name(input.name);
            for (float d : input.defaults)
                w.F32(d);
        }
        w.U32(uint32_t(graph.outputs.size()));
        for (uint32_t id : graph.outputs)
            w.U32(id);
    }
    // A member of a local is not moved implicitly on return; without std::move the buffer would be
    // copied.
    return std::move(w.bytes);
}

bool ReadLinked(const void* bytes, size_t size, Linked& linked)
{
    linked = Linked();
    Reader r(bytes, size);
    uint32_t graphCount = 0, inputCount = 0, outputCount = 0;
    // Unlike the package layout, this one has no version field: the graph count follows the magic.
    // A graph is two 4-byte exponents, so with 40 bytes left a count above 5 is refused.
    if (!r.Magic(kLinkedMagic) || !r.Count(graphCount, 8))
        return false;
    std::vector<LinkedGraph> graphs(graphCount);
    for (LinkedGraph& g : graphs)
        if (!r.U32(g.widthLog2) || !r.U32(g.heightLog2) || g.widthLog2 > kMaxSizeExponent ||
            g.heightLog2 > kMaxSizeExponent)
            return false;
    // 49 is an input with an empty name: 13 bytes up to the fixed flag, 32 for constants and
    // defaults, 4 for the name length.
    if (!r.Count(inputCount, 49))
        return false;
    std::vector<LinkedInput> inputs(inputCount);
    for (LinkedInput& input : inputs)
    {
        uint8_t fixed = 0;
        // The graph index is checked against the table read above, so users of the result can
        // index graphs directly; with no graphs, any input is refused.
        if (!r.U32(input.graph) || input.graph >= graphCount || !r.U32(input.id) || !r.U32(input.type) ||
            !KnownType(input.type) || !r.U8(fixed))
            return false;
        // Any nonzero byte counts as true, while WriteLinked emits only 0 or 1, so rewriting a
        // file may change this byte.
        input.fixed = fixed != 0;
        for (int32_t& c : input.constants)
            if (!r.I32(c))
                return false;
        for (float& d : input.defaults)
            if (!r.F32(d))
                return false;
        if (!r.Name(input.name))
            return false;
    }
    // 81 is the fixed size of an output: 16 bytes of header, 64 for the channels at 16 each, and
    // the levels flag.
    if (!r.Count(outputCount, 81))
        return false;
    std::vector<LinkedOutput> outputs(outputCount);
    for (LinkedOutput& output : outputs)
    {
        uint8_t levels = 0;
        if (!r.U32(output.graph) || output.graph >= graphCount || !r.U32(output.id) || !r.U32(output.pixelFormat) ||
            !r.I32(output.mipCount) || output.mipCount < 0 || output.mipCount > 32)
            return false;
        for (LinkedChannel& c : output.channels)
            if (!r.U32(c.sourceId) || !r.I32(c.channel) || c.channel < 0 || c.channel > 3 || !r.F32(c.levelLow) ||
                !r.F32(c.levelHigh))
                return false;
        if (!r.U8(levels))
            return false;
        output.levelsUsed = levels != 0;
    }
    if (r.Left() != 0)
        return false;
    // Nothing below can reject the input, so the three tables are replaced together.
    linked.graphs = std::move(graphs);
    linked.inputs = std::move(inputs);
    linked.outputs = std::move(outputs);
    return true;
}

std::vector<uint8_t> WriteLinked(const Linked& linked)
{
    Writer w;
    w.Bytes(kLinkedMagic, 4);
    w.U32(uint32_t(linked.graphs.size()));
    for (const LinkedGraph& g : linked.graphs)
    {
        w.U32(g.widthLog2);
        w.U32(g.heightLog2);
    }
    w.U32(uint32_t(linked.inputs.size()));
    for (const LinkedInput& input : linked.inputs)
    {
        w.U32(input.graph);
        w.U32(input.id);
        w.U32(input.type);
        const uint8_t fixed = input.fixed ? 1 : 0;
        w.Bytes(&fixed, 1);
        // Negative constants survive the unsigned trip: -1 is written as four FF bytes, and I32
        // turns them back into -1.
        for (int32_t c : input.constants)
            w.U32(uint32_t(c));
        for (float d : input.defaults)
            w.F32(d);
        w.Name(input.name);
    }
    w.U32(uint32_t(linked.outputs.size()));
    for (const LinkedOutput& output : linked.outputs)
    {
        w.U32(output.graph);
        w.U32(output.id);
        w.U32(output.pixelFormat);
        w.U32(uint32_t(output.mipCount));
        for (const LinkedChannel& c : output.channels)
        {
            w.U32(c.sourceId);
            w.U32(uint32_t(c.channel));
            w.F32(c.levelLow);
            w.F32(c.levelHigh);
        }
        const uint8_t levels = output.levelsUsed ? 1 : 0;
        w.Bytes(&levels, 1);
    }
    return std::move(w.bytes);
}
} // namespace kit_package
