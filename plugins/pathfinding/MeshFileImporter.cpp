/*
 * Reads a line-based text mesh and builds an engine mesh with one vertex per face corner. The text
 * is walked twice: CountRecords sizes the arrays of the record, then ReadRecords fills them by
 * running index, so both must see the same text. ExpandCorners afterwards turns the 1-based
 * numbers in the corners into positions, texture coordinates and normals, which lets a face name
 * records that come later in the text. Parsing failures travel as false plus an error text;
 * ImportText turns them into an exception, whereas ImportFile answers a missing file with a log
 * entry and null.
 */
#include "plugins/pathfinding/MeshFileImporter.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Mesh.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/String.h"

namespace Pathfinding
{
using DazazEngine::Vector2;
using DazazEngine::Vector3;

namespace
{
// Room for one keyword and 49 values. A face with 50 corners leaves the last two in one token,
// which ParseInt refuses, so such a face is an error and is not silently cut short.
constexpr size_t kMaxTokens = 50;

// Splits at single spaces into at most kMaxTokens parts, the last keeping
// the rest of the line.
std::vector<std::string_view> Split(std::string_view line)
{
    std::vector<std::string_view> out;
    size_t start = 0;
    // Stops one short to leave room for the push after the loop. That push also gives an empty
    // line one empty token, so tokens[0] exists for every line.
    while (out.size() + 1 < kMaxTokens)
    {
        const size_t space = line.find(' ', start);
        if (space == std::string_view::npos)
            break;
        out.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    out.push_back(line.substr(start));
    return out;
}

// Also takes off the carriage return that a file with CRLF line ends leaves on each line; a blank
// line gives an empty view.
std::string_view Trim(std::string_view s)
{
    const char* blanks = " \t\r\n\f\v";
    const size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// None marks lines that ForEachLine skips, blank ones included. NoData lines are recognised and
// reach the visitor, where both passes ignore them.
enum class Kind
{
    None,
    Position,
    Texture,
    Texture1,
    Texture2,
    Normal,
    Face,
    NoData,
};

Kind KindOf(std::string_view keyword)
{
    if (keyword == "v")
        return Kind::Position;
    if (keyword == "vt")
        return Kind::Texture;
    if (keyword == "vt1")
        return Kind::Texture1;
    if (keyword == "vt2")
        return Kind::Texture2;
    if (keyword == "vn")
        return Kind::Normal;
    if (keyword == "f")
        return Kind::Face;
    if (keyword == "#" || keyword == "g" || keyword == "o" || keyword == "mtllib" || keyword == "usemtl")
        return Kind::NoData;
    return Kind::None;
}

// Walks the lines, each after the first with double spaces made single, and
// hands each recognised one to visit as its tokens and 1-based line number.
template <typename Visit> bool ForEachLine(std::string_view text, std::string& error, Visit&& visit)
{
    size_t start = 0;
    int32_t number = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        // The last line may lack a newline; a text that ends in one gives a final empty line,
        // which is skipped as None.
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        if (number > 0)
        {
            std::string replaced;
            replaced.reserve(line.size());
            // Each pair of spaces becomes one in a single pass, so three spaces become two, and
            // Split then yields an empty token between them.
            for (size_t i = 0; i < line.size(); i++)
            {
                replaced.push_back(line[i]);
                if (line[i] == ' ' && i + 1 < line.size() && line[i + 1] == ' ')
                    i++;
            }
            line.swap(replaced);
        }
        number++;
        // The tokens are views into line, so a visitor must copy what it wants to keep.
        const std::vector<std::string_view> tokens = Split(Trim(line));
        const Kind kind = KindOf(tokens[0]);
        if (kind != Kind::None && !visit(kind, tokens, number, error))
            return false;
        if (end == text.size())
            break;
        start = end + 1;
    }
    return true;
}

// Corner tokens run from the second token up to the first empty one.
size_t CornerCount(const std::vector<std::string_view>& tokens)
{
    // The tokens f, 1, 2, 3 give 3; the tokens f, 1, an empty one and 2 give 1.
    size_t k = 0;
    while (k + 1 < tokens.size() && !tokens[k + 1].empty())
        k++;
    return k;
}

// Accepts a token only if strtof uses all of it: 1.5 passes, 1.5x does not. strtof would skip
// leading blanks, hence the test of the first character, and it also reads nan and inf, which
// isfinite turns away.
bool ParseFloat(std::string_view token, float& out)
{
    const std::string s(token);
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0])))
        return false;
    char* end = nullptr;
    // strtof does not reset errno on success, so an old ERANGE would make a good number look out
    // of range.
    errno = 0;
    out = std::strtof(s.c_str(), &end);
    return end == s.c_str() + s.size() && errno != ERANGE && std::isfinite(out);
}

bool ParseInt(std::string_view token, int32_t& out)
{
    const std::string s(token);
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0])))
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    // long may be wider than 32 bits, so a value can pass strtol and still not fit out. Zero and
    // negative numbers pass here; ExpandCorners judges them against the record counts.
    if (end != s.c_str() + s.size() || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

std::string AtLine(int32_t line, const std::string& what)
{
    return "line " + std::to_string(line) + ": " + what;
}

// Reads count values after the keyword and ignores further tokens, so "v 1 2 3 1" gives 1, 2, 3.
// out may be partly written when this fails.
bool ReadNumbers(const std::vector<std::string_view>& tokens, size_t count, float* out, int32_t line,
                 std::string& error)
{
    if (tokens.size() < count + 1)
    {
        error = AtLine(line, "the record needs " + std::to_string(count) + " numbers");
        return false;
    }
    for (size_t i = 0; i < count; i++)
        if (!ParseFloat(tokens[i + 1], out[i]))
        {
            error = AtLine(line, "\"" + std::string(tokens[i + 1]) + "\" is not a number");
            return false;
        }
    return true;
}
} // namespace

// The visitor refuses no line, so the only failure is the size limit; malformed numbers surface in
// ReadRecords, which can name the line.
bool MeshFileImporter::CountRecords(std::string_view text, MeshFileRecords& record, std::string& error)
{
    size_t positions = 0, uvs = 0, normals = 0, corners = 0, entries = 0;
    const bool ok = ForEachLine(text, error,
                                [&](Kind kind, const std::vector<std::string_view>& tokens, int32_t, std::string&)
                                {
                                    switch (kind)
                                    {
                                    case Kind::Position:
                                        positions++;
                                        break;
                                    case Kind::Texture:
                                        uvs++;
                                        break;
                                    case Kind::Normal:
                                        normals++;
                                        break;
                                    case Kind::Face:
                                    {
                                        const size_t k = CornerCount(tokens);
                                        // A face with k corners becomes a fan of k - 2 triangles:
                                        // 5 corners add 5 to corners and 9 to entries.
                                        corners += k;
                                        // Fewer than three corners make no triangle.
                                        if (k >= 3)
                                            entries += 3 * (k - 2);
                                        break;
                                    }
                                    default:
                                        break;
                                    }
                                    return true;
                                });
    // The mesh is built from managed arrays, whose lengths are 32-bit.
    const size_t limit = static_cast<size_t>(INT32_MAX);
    if (ok && (positions > limit || uvs > limit || normals > limit || corners > limit || entries > limit))
    {
        error = "more records than one mesh can hold";
        return false;
    }
    // assign replaces what an earlier use of the record left. uv1 and uv2 are not counted;
    // ReadRecords appends to them, so they must start empty.
    record.vertices.assign(positions, Vector3{});
    record.uv.assign(uvs, Vector2{});
    record.normals.assign(normals, Vector3{});
    record.faceData.assign(corners, Int3{});
    record.triangles.assign(entries, 0);
    record.uv1.clear();
    record.uv2.clear();
    return ok;
}

// Needs the arrays as CountRecords sized them for the same text. Each index counts the entries
// stored so far, and the bounds checks refuse a text that holds more than was counted. A failure
// leaves the record partly filled.
bool MeshFileImporter::ReadRecords(std::string_view text, MeshFileRecords& record, std::string& error)
{
    size_t vi = 0, vti = 0, vni = 0, fi = 0, ti = 0;
    return ForEachLine(text, error,
                       [&](Kind kind, const std::vector<std::string_view>& tokens, int32_t line, std::string& err)
                       {
                           float n[3] = {0, 0, 0};
                           switch (kind)
                           {
                           case Kind::Position:
                           case Kind::Normal:
                           {
                               // Positions and normals have the same three-number form, so only
                               // the target array and its index differ.
                               std::vector<Vector3>& into = kind == Kind::Position ? record.vertices : record.normals;
                               size_t& at = kind == Kind::Position ? vi : vni;
                               if (!ReadNumbers(tokens, 3, n, line, err))
                                   return false;
                               if (at >= into.size())
                               {
                                   err = AtLine(line, "more records than counted");
                                   return false;
                               }
                               into[at++] = Vector3{n[0], n[1], n[2]};
                               return true;
                           }
                           case Kind::Texture:
                               if (!ReadNumbers(tokens, 2, n, line, err))
                                   return false;
                               if (vti >= record.uv.size())
                               {
                                   err = AtLine(line, "more records than counted");
                                   return false;
                               }
                               record.uv[vti++] = Vector2{n[0], n[1]};
                               return true;
                           case Kind::Texture1:
                           case Kind::Texture2:
                               // Parsed and kept apart; the mesh uses the first channel only.
                               if (!ReadNumbers(tokens, 2, n, line, err))
                                   return false;
                               (kind == Kind::Texture1 ? record.uv1 : record.uv2).push_back(Vector2{n[0], n[1]});
                               return true;
                           case Kind::Face:
                           {
                               const size_t k = CornerCount(tokens);
                               // An empty token (three spaces in a row, or two on the first line)
                               // would end the corners there and lose the ones after it.
                               for (size_t c = k + 1; c < tokens.size(); c++)
                                   if (!tokens[c].empty())
                                   {
                                       err = AtLine(line, "face corner " + std::to_string(k + 1) +
                                                              " is empty; the corners after it would be lost");
                                       return false;
                                   }
                               // Room for the whole face is checked before its first write. The k
                               // >= 3 test comes first because k - 2 is unsigned and would wrap
                               // for a face with fewer than two corners.
                               if (fi + k > record.faceData.size() ||
                                   (k >= 3 && ti + 3 * (k - 2) > record.triangles.size()))
                               {
                                   err = AtLine(line, "more face corners than counted");
                                   return false;
                               }
                               // Taken before fi moves on; the triangles below count from the
                               // face's first corner.
                               const size_t first = fi;
                               for (size_t c = 0; c < k; c++)
                               {
                                   const std::string_view token = tokens[c + 1];
                                   std::vector<std::string_view> parts;
                                   size_t s = 0;
                                   // Cuts at the first two slashes only: 5/2/7 gives three parts,
                                   // 5//7 gives 5, an empty part and 7, and a further slash stays
                                   // in the third part, where ParseInt refuses it.
                                   while (parts.size() < 2)
                                   {
                                       const size_t slash = token.find('/', s);
                                       if (slash == std::string_view::npos)
                                           break;
                                       parts.push_back(token.substr(s, slash - s));
                                       s = slash + 1;
                                   }
                                   parts.push_back(token.substr(s));
                                   // Zero stands for an absent texture coordinate or normal: 5
                                   // becomes 5, 0, 0 and 5//7 becomes 5, 0, 7.
                                   int32_t idx[3] = {0, 0, 0};
                                   if (!ParseInt(parts[0], idx[0]))
                                   {
                                       err = AtLine(line, "\"" + std::string(token) + "\" is no face corner");
                                       return false;
                                   }
                                   if (parts.size() >= 2 && !parts[1].empty() && !ParseInt(parts[1], idx[1]))
                                   {
                                       err = AtLine(line, "\"" + std::string(token) + "\" is no face corner");
                                       return false;
                                   }
                                   // Unlike the middle part, a third part may not be empty, so
                                   // 5/2/ is an error.
                                   if (parts.size() >= 3 && !ParseInt(parts[2], idx[2]))
                                   {
                                       err = AtLine(line, "\"" + std::string(token) + "\" is no face corner");
                                       return false;
                                   }
                                   record.faceData[fi++] = Int3(idx[0], idx[1], idx[2]);
                               }
                               // Fans out from the first corner: with first 10 and k 4 the
                               // triangles are 10, 11, 12 and 10, 12, 13. The entries number
                               // corners, not positions, which matches the arrays that
                               // ExpandCorners builds.
                               for (size_t j = 1; j + 1 < k; j++)
                               {
                                   record.triangles[ti++] = static_cast<int32_t>(first);
                                   record.triangles[ti++] = static_cast<int32_t>(first + j);
                                   record.triangles[ti++] = static_cast<int32_t>(first + j + 1);
                               }
                               return true;
                           }
                           default:
                               return true;
                           }
                       });
}

// Output i belongs to corner i, so the triangle entries stay valid as they are. Corners that share
// a position get separate copies, since each may have its own texture coordinate and normal.
bool MeshFileImporter::ExpandCorners(const MeshFileRecords& record, std::vector<Vector3>& positions,
                                     std::vector<Vector2>& uvs, std::vector<Vector3>& normals, std::string& error)
{
    const size_t n = record.faceData.size();
    positions.assign(n, Vector3{});
    uvs.assign(n, Vector2{});
    normals.assign(n, Vector3{});
    for (size_t i = 0; i < n; i++)
    {
        const Int3 f = record.faceData[i];
        const int64_t x = f.x, y = f.y, z = f.z;
        // Numbers start at 1: with 8 positions, 8 reads vertices[7], while 0, 9 and negative
        // numbers are refused.
        if (x < 1 || x > static_cast<int64_t>(record.vertices.size()))
        {
            error = "face corner " + std::to_string(i) + " names position " + std::to_string(x) + " of " +
                    std::to_string(record.vertices.size());
            return false;
        }
        positions[i] = record.vertices[static_cast<size_t>(x) - 1];
        // A corner must name a position, but 0 is allowed here and leaves the zero coordinate from
        // assign; normals follow the same rule.
        if (y < 0 || y > static_cast<int64_t>(record.uv.size()))
        {
            error = "face corner " + std::to_string(i) + " names texture coordinate " + std::to_string(y) + " of " +
                    std::to_string(record.uv.size());
            return false;
        }
        if (y >= 1)
            uvs[i] = record.uv[static_cast<size_t>(y) - 1];
        if (z < 0 || z > static_cast<int64_t>(record.normals.size()))
        {
            error = "face corner " + std::to_string(i) + " names normal " + std::to_string(z) + " of " +
                    std::to_string(record.normals.size());
            return false;
        }
        if (z >= 1)
            normals[i] = record.normals[static_cast<size_t>(z) - 1];
    }
    return true;
}

bool MeshFileImporter::ParseText(std::string_view text, MeshFileRecords& record, std::vector<Vector3>& positions,
                                 std::vector<Vector2>& uvs, std::vector<Vector3>& normals, std::string& error)
{
    // Each step relies on the one before, and the chain stops at the first failure with its error
    // text kept.
    return CountRecords(text, record, error) && ReadRecords(text, record, error) &&
           ExpandCorners(record, positions, uvs, normals, error);
}

// Vertices come from face corners, so a text without faces gives an empty mesh even if it lists
// positions.
DazazEngine::Mesh* MeshFileImporter::ImportText(std::string_view text, const std::string& name)
{
    MeshFileRecords record;
    record.fileName = name;
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Vector3> normals;
    std::string error;
    if (!ParseText(text, record, positions, uvs, normals, error))
        ro2ded::RaiseInvalidOperationException(("The mesh file " + name + " is damaged: " + error).c_str());
    auto* mesh = ro2ded::New<DazazEngine::Mesh>();
    // The cast cannot overflow, because CountRecords has limited the corners to INT32_MAX.
    const auto n = static_cast<int32_t>(positions.size());
    auto* v = System::ArrayOf<Vector3>::New(n);
    auto* uv = System::ArrayOf<Vector2>::New(n);
    auto* nn = System::ArrayOf<Vector3>::New(n);
    for (int32_t i = 0; i < n; i++)
    {
        v->Data()[i] = positions[i];
        uv->Data()[i] = uvs[i];
        nn->Data()[i] = normals[i];
    }
    auto* tris = System::ArrayOf<int32_t>::New(static_cast<int32_t>(record.triangles.size()));
    for (size_t i = 0; i < record.triangles.size(); i++)
        tris->Data()[i] = record.triangles[i];
    mesh->MeshSetVertices(v);
    mesh->MeshSetUVs(uv);
    mesh->MeshSetNormals(nn);
    mesh->MeshSetTriangles(tris);
    mesh->RecalculateBounds();
    return mesh;
}

// Callers meet two kinds of failure: null for a missing file, and an exception from ImportText for
// a damaged one.
DazazEngine::Mesh* MeshFileImporter::ImportFile(System::String* path)
{
    ro2ded::NullCheck(path);
    if (!System::IO::File::Exists(path))
    {
        GameLog::LogError(System::String::New("No mesh file at " + path->ToUtf8()));
        return nullptr;
    }
    System::String* text = System::IO::File::ReadAllText(path);
    return ImportText(text->ToUtf8(), path->ToUtf8());
}
} // namespace Pathfinding
