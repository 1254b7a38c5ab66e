// Feeds text to the mesh-file importer's counting, filling and corner
// expansion. A refusal is an error string; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/pathfinding/MeshFileImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    Pathfinding::MeshFileRecords record;
    std::vector<DazazEngine::Vector3> positions;
    std::vector<DazazEngine::Vector2> uvs;
    std::vector<DazazEngine::Vector3> normals;
    std::string error;
    if (Pathfinding::MeshFileImporter::ParseText(text, record, positions, uvs, normals, error))
    {
        // Every triangle entry must name an expanded corner.
        for (int32_t t : record.triangles)
            if (t < 0 || static_cast<size_t>(t) >= positions.size())
                __builtin_trap();
    }
    return 0;
}
