// Writes the seed corpus of the cooked-mesh fuzzer with the kit's own
// cooking: a cube as a hull and as triangles, each behind its kind byte.
//   fuzz_physics_seeds <root>  ->  <root>/cooked_mesh/*
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/physics/CookedMeshFuzzer.h"

namespace
{
// Cooks one cube twice, as a convex hull and as a triangle mesh, and writes each result to its own
// seed file. Bytes collects what the cooker streams out, and WriteSeed puts the kind byte in front
// of it. main returns 0 only if both cooking calls and both WriteSeed calls succeed.
struct Bytes : physx::PxOutputStream
{
    std::vector<unsigned char> data;
    physx::PxU32 write(const void* src, physx::PxU32 count) override
    {
        const unsigned char* p = static_cast<const unsigned char*>(src);
        // Appends, so a mesh cooked through several write calls ends up in one piece.
        data.insert(data.end(), p, p + count);
        return count;
    }
};

bool WriteSeed(const std::string& path, unsigned char kind, const std::vector<unsigned char>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // The kind goes first because the fuzzer tests data[0] & 1 and streams the rest.
    fwrite(&kind, 1, 1, file);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = std::string(argv[1]) + "/cooked_mesh";
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);
    const float corners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                 {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    const physx::PxU16 triangles[] = {0, 1, 5, 0, 5, 4, 3, 7, 6, 3, 6, 2, 0, 3, 2, 0, 2, 1,
                                      4, 5, 6, 4, 6, 7, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    physx::PxTolerancesScale scale;
    physx::PxCooking* cooking =
        physx::PxCreateCooking(physx::PX_PHYSICS_VERSION, FuzzFoundation(), physx::PxCookingParams(scale));
    Bytes hull, mesh;
    physx::PxConvexMeshDesc convex;
    // Eight points with a stride of 12 bytes, three floats each.
    convex.points = {8, 12, corners};
    // Only points are given, so the cooker has to work out the hull's faces itself.
    convex.flags = physx::PxConvexFlag::eCOMPUTE_CONVEX;
    physx::PxTriangleMeshDesc list;
    list.points = {8, 12, corners};
    // The 36 indices make 12 triangles, each 6 bytes long.
    list.triangles = {12, 6, triangles};
    // Must match the PxU16 index array; without it the indices would be read as 32-bit.
    list.flags = physx::PxMeshFlag::e16_BIT_INDICES;
    const bool ok = cooking->cookConvexMesh(convex, hull) && cooking->cookTriangleMesh(list, mesh) &&
                    WriteSeed(folder + "/hull", 1, hull.data) && WriteSeed(folder + "/triangles", 0, mesh.data);
    cooking->release();
    return ok ? 0 : 1;
}
