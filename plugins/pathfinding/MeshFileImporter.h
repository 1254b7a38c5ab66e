#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/pathfinding/Int3.h"

#include "managed/engine/ValueTypes.h"

namespace System
{
struct String;
}
namespace DazazEngine
{
struct Mesh;
}
namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// What one import gathers from the text: records in file order and the face
// corners as (position, texture, normal) indices, 1-based, 0 for absent.
struct MeshFileRecords
{
    std::string fileName;
    std::vector<DazazEngine::Vector3> vertices;
    std::vector<DazazEngine::Vector3> normals;
    std::vector<DazazEngine::Vector2> uv;
    std::vector<DazazEngine::Vector2> uv1;
    std::vector<DazazEngine::Vector2> uv2;
    std::vector<int32_t> triangles;
    // Integers, so indices above 2^24 stay exact.
    std::vector<Int3> faceData;
};

// Reads a polygon mesh from the text of an OBJ file: a counting pass sizes
// the arrays, a filling pass reads the records, and every face corner becomes
// a vertex of its own. Every number and index is checked; a damaged file
// gives an error naming its line, never a partial mesh.
struct MeshFileImporter
{
    static bool CountRecords(std::string_view text, MeshFileRecords& record, std::string& error);
    static bool ReadRecords(std::string_view text, MeshFileRecords& record, std::string& error);
    // Corner arrays expanded from the records; false when an index names no
    // record.
    static bool ExpandCorners(const MeshFileRecords& record, std::vector<DazazEngine::Vector3>& positions,
                              std::vector<DazazEngine::Vector2>& uvs, std::vector<DazazEngine::Vector3>& normals,
                              std::string& error);
    // All three steps on text; what the fuzz target drives.
    static bool ParseText(std::string_view text, MeshFileRecords& record, std::vector<DazazEngine::Vector3>& positions,
                          std::vector<DazazEngine::Vector2>& uvs, std::vector<DazazEngine::Vector3>& normals,
                          std::string& error);

    // None (and an error log) for a missing file; a damaged one raises.
    static DazazEngine::Mesh* ImportFile(System::String* path);
    static DazazEngine::Mesh* ImportText(std::string_view text, const std::string& name);
};
} // namespace Pathfinding
