#pragma once

#include <memory>
#include <vector>

#include "platform/physics/PxFoundation.h"
#include "platform/physics/PxGeometry.h"
#include "platform/physics/PxPhysics.h"

// Cooked collision meshes and the cooking that makes them. Cooking writes a
// mesh into an output stream; the physics object reads it back into a kit
// mesh. Kit meshes are reference counted: the shapes that use one keep it
// until they go, release() drops the creator's reference.
namespace physx
{
// A kit object that ends with release().
class PxBase
{
public:
    virtual void release() = 0;

protected:
    virtual ~PxBase() {}
};

// A mesh that shapes hold on to.
class PxRefCountedMesh : public PxBase
{
public:
    void release() override { releaseReference(); }
    void acquireReference() { ++m_RefCount; }
    void releaseReference()
    {
        if (--m_RefCount == 0)
            delete this;
    }

private:
    PxU32 m_RefCount = 1;
};

struct PxConvexMeshImpl;
struct PxTriangleMeshImpl;

class PxConvexMesh : public PxRefCountedMesh
{
public:
    PxU32 getNbVertices() const;
    // The inflation the hull was cooked with (0 without).
    PxReal getInflation() const;
    const PxConvexMeshImpl& impl() const { return *m_Impl; }

private:
    friend class PxPhysics;
    explicit PxConvexMesh(std::unique_ptr<PxConvexMeshImpl> impl);
    ~PxConvexMesh() override;
    std::unique_ptr<PxConvexMeshImpl> m_Impl;
};

class PxTriangleMesh : public PxRefCountedMesh
{
public:
    PxU32 getNbTriangles() const;
    // For each cooked triangle, the index of the triangle it came from in the
    // description.
    const PxU32* getTrianglesRemap() const;
    const PxTriangleMeshImpl& impl() const { return *m_Impl; }

private:
    friend class PxPhysics;
    explicit PxTriangleMesh(std::unique_ptr<PxTriangleMeshImpl> impl);
    ~PxTriangleMesh() override;
    std::unique_ptr<PxTriangleMeshImpl> m_Impl;
};

struct PxBoundedData
{
    PxU32 count = 0;
    PxU32 stride = 0;
    const void* data = nullptr;
};

struct PxConvexFlag
{
    enum Enum
    {
        e16_BIT_INDICES = 0x1,
        eCOMPUTE_CONVEX = 0x4,
        // Over the vertex limit the hull is simplified and grown by the
        // cooking's skin width instead of failing.
        eINFLATE_CONVEX = 0x8
    };
};

struct PxConvexMeshDesc
{
    PxBoundedData points;
    PxBoundedData polygons;
    PxBoundedData indices;
    PxU16 flags = 0;
    PxU16 vertexLimit = 256;
};

struct PxMeshFlag
{
    enum Enum
    {
        eFLIPNORMALS = 0x1,
        e16_BIT_INDICES = 0x2
    };
};

struct PxTriangleMeshDesc
{
    PxBoundedData points;
    PxBoundedData triangles;
    PxBoundedData materialIndices;
    PxReal convexEdgeThreshold = 0.001f;
    PxU16 flags = 0;
};

struct PxPlatform
{
    enum Enum
    {
        ePC = 0,
        eXENON = 1,
        ePLAYSTATION3 = 2,
        eARM = 3
    };
};

struct PxCookingParams
{
    explicit PxCookingParams(const PxTolerancesScale& s) : scale(s) {}
    PxU32 targetPlatform = PxPlatform::ePC;
    PxReal skinWidth = 0.025f;
    bool suppressTriangleMeshRemapTable = false;
    PxTolerancesScale scale;
};

class PxCooking
{
public:
    const PxCookingParams& getParams() const { return m_Params; }
    void setParams(const PxCookingParams& params) { m_Params = params; }
    // False for a description without points (at most 2^24, finite, stride
    // at least 12), a point set without volume, or a hull over the
    // vertex limit without eINFLATE_CONVEX.
    bool cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const;
    // False for a description without points or triangles, or with an index
    // past the points. Degenerate triangles are dropped; the remap table
    // tells where each kept one came from.
    bool cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const;
    void release() { delete this; }

private:
    friend PxCooking* PxCreateCooking(PxU32, PxFoundation&, const PxCookingParams&);
    explicit PxCooking(const PxCookingParams& params) : m_Params(params) {}
    PxCookingParams m_Params;
};

// Null when the version is not the one built.
PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params);
} // namespace physx
