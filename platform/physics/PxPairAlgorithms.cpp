/*
 * Gives Bullet's dispatcher pair algorithms for actors whose single primitive shape sits directly
 * on the collision object while a compound is kept beside it. Registration puts two create
 * functions into the dispatcher's table; each checks both wrapped objects, then picks its special
 * algorithm or hands the pair to the configuration's stock one. One algorithm replays a one-child
 * compound pair on the bare shapes, the other swaps the compounds back in and delegates. Both own
 * an inner algorithm made through the configuration and give it back to the dispatcher when they
 * end.
 */
#include "platform/physics/PxPairAlgorithms.h"

#include <new>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

#include "platform/physics/PxBulletScene.h"

namespace physx
{
namespace
{
constexpr int kDirectShapeTypes[] = {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE};

// The compound an actor keeps beside its direct shape; null for objects that
// are no actor's.
const btCompoundShape* CompoundOf(const btCollisionObjectWrapper* wrap)
{
    const PxActorImpl* actor = ActorOf(wrap->getCollisionObject());
    return actor != nullptr ? &actor->compound : nullptr;
}

// Takes the pointer by reference so that the owner's field becomes null, which DirectPairAlgorithm
// reads as "none yet" and may fill again later. The destructor is called by hand because the
// object lives in dispatcher memory, and it has to run before that memory is handed back.
void FreeAlgorithm(btDispatcher* dispatcher, btCollisionAlgorithm*& algorithm)
{
    if (algorithm == nullptr)
        return;
    algorithm->~btCollisionAlgorithm();
    dispatcher->freeCollisionAlgorithm(algorithm);
    algorithm = nullptr;
}

// Two direct shapes, each standing for the only child of its actor's
// compound: the steps of a compound pair with one child on each side, in the
// same order and with the same arithmetic. The shapes' own algorithm (and its
// manifold) lives while their bounds overlap.
class DirectPairAlgorithm : public btCollisionAlgorithm
{
public:
    DirectPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, btCollisionConfiguration& configuration)
        : btCollisionAlgorithm(ci), m_Configuration(configuration)
    {
    }
    ~DirectPairAlgorithm() override { FreeAlgorithm(m_dispatcher, m_Shapes); }

    void processCollision(const btCollisionObjectWrapper* wrap0, const btCollisionObjectWrapper* wrap1,
                          const btDispatcherInfo& info, btManifoldResult* result) override
    {
        // The compounds are looked up on each call and supply only the child count and child
        // transform; the geometry comes from the wrapped shapes.
        const btCompoundShape* compound0 = CompoundOf(wrap0);
        const btCompoundShape* compound1 = CompoundOf(wrap1);
        // Child transform 0 stands for the direct shape only while the compound has exactly one
        // child, so any other count ends the call before it is read.
        if (compound0 == nullptr || compound1 == nullptr || compound0->getNumChildShapes() != 1 ||
            compound1->getNumChildShapes() != 1)
            return;
        const btCollisionShape* shape0 = wrap0->getCollisionShape();
        const btCollisionShape* shape1 = wrap1->getCollisionShape();
        const btScalar threshold = result->m_closestPointDistanceThreshold;
        const btVector3 margin(threshold, threshold, threshold);

        // Old points first follow the bodies (and drop out when apart).
        if (m_Shapes != nullptr)
        {
            // Stack room for four manifold pointers, so that the usual short list needs no heap
            // allocation; the array starts empty.
            btPersistentManifold* buffer[4];
            btManifoldArray manifolds;
            manifolds.initializeFromBuffer(buffer, 0, 4);
            m_Shapes->getAllContactManifolds(manifolds);
            for (int m = 0; m < manifolds.size(); ++m)
                if (manifolds[m]->getNumContacts() != 0)
                {
                    // The refresh works on whichever manifold the result currently holds. It is
                    // cleared again so that the shapes' algorithm starts below without a leftover
                    // one.
                    result->setPersistentManifold(manifolds[m]);
                    result->refreshContactPoints();
                    result->setPersistentManifold(nullptr);
                }
        }

        // The children's local bounds, one seen from the other, then their
        // world bounds.
        btVector3 min0, max0, min1, max1;
        shape0->getAabb(compound0->getChildTransform(0), min0, max0);
        shape1->getAabb(compound1->getChildTransform(0), min1, max1);
        // Maps object 1's space into object 0's. With no rotation, object 0 at x = 10 and object 1
        // at x = 12 give an offset of 2, so bounds of -1..1 on object 1 are seen at 1..3.
        const btTransform relative = wrap0->getWorldTransform().inverse() * wrap1->getWorldTransform();
        btVector3 seenMin, seenMax;
        btTransformAabb(min1, max1, 0.f, relative, seenMin, seenMax);
        seenMin -= margin;
        seenMax += margin;
        const btTransform world0 = wrap0->getWorldTransform() * compound0->getChildTransform(0);
        const btTransform world1 = wrap1->getWorldTransform() * compound1->getChildTransform(0);
        // Both tests must pass before the shapes are processed: first bounds in object 0's space,
        // then world bounds. For rotated bodies the two can disagree, so dropping either one would
        // change which pairs run.
        if (Intersect(btDbvtAabbMm::FromMM(min0, max0), btDbvtAabbMm::FromMM(seenMin, seenMax)))
        {
            shape0->getAabb(world0, min0, max0);
            shape1->getAabb(world1, min1, max1);
            // Only side 0 is widened here, while the release test at the end widens both sides.
            // With a threshold of 0.02, an algorithm is made up to a gap of 0.02 but kept up to
            // 0.04, so a pair hovering near the limit does not make and free it every step.
            min0 -= margin;
            max0 += margin;
            if (TestAabbAgainstAabb2(min0, max0, min1, max1))
            {
                // The original wrapper becomes the parent, which marks the child as part of
                // something larger: IsWholeActor refuses wrappers that have a parent.
                btCollisionObjectWrapper child0(wrap0, shape0, wrap0->getCollisionObject(), world0, -1, 0);
                btCollisionObjectWrapper child1(wrap1, shape1, wrap1->getCollisionObject(), world1, -1, 0);
                if (m_Shapes == nullptr)
                {
                    btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
                    // No manifold is shared with the new algorithm, so the contacts belong to it
                    // and go when it is freed.
                    ci.m_manifold = nullptr;
                    m_Shapes =
                        m_Configuration.getCollisionAlgorithmCreateFunc(shape0->getShapeType(), shape1->getShapeType())
                            ->CreateCollisionAlgorithm(ci, &child0, &child1);
                }
                // The result must refer to the child wrappers while the shapes are processed, as
                // their transforms include the child pose. The old ones are put back afterwards
                // because child0 and child1 end with this block.
                const btCollisionObjectWrapper* saved0 = result->getBody0Wrap();
                const btCollisionObjectWrapper* saved1 = result->getBody1Wrap();
                result->setBody0Wrap(&child0);
                result->setBody1Wrap(&child1);
                result->setShapeIdentifiersA(-1, 0);
                result->setShapeIdentifiersB(-1, 0);
                m_Shapes->processCollision(&child0, &child1, info, result);
                result->setBody0Wrap(saved0);
                result->setBody1Wrap(saved1);
            }
        }

        // Shapes whose world bounds parted lose their algorithm and points.
        if (m_Shapes != nullptr)
        {
            // The bounds are computed afresh, since min0 to max1 hold local bounds or already
            // widened world bounds depending on how far the tests above got.
            shape0->getAabb(world0, min0, max0);
            shape1->getAabb(world1, min1, max1);
            min0 -= margin;
            max0 += margin;
            min1 -= margin;
            max1 += margin;
            if (!TestAabbAgainstAabb2(min0, max0, min1, max1))
                FreeAlgorithm(m_dispatcher, m_Shapes);
        }
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override
    {
        // A fraction of 1 is the whole step: this pair never shortens the motion.
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override
    {
        if (m_Shapes != nullptr)
            m_Shapes->getAllContactManifolds(manifolds);
    }

private:
    btCollisionConfiguration& m_Configuration;
    // Null until the bounds first meet and again after they part; the contacts live in this
    // algorithm's manifolds, so freeing it drops them.
    btCollisionAlgorithm* m_Shapes = nullptr;
};

// A direct shape against an actor's compound: the compound pair algorithm
// over the direct side's compound, as before.
class CompoundPairAlgorithm : public btCollisionAlgorithm
{
public:
    // The inner algorithm is made here and kept until destruction, so the other methods use
    // m_Compounds without a null check. Both objects must belong to actors, which
    // CompoundPairCreateFunc checks first; otherwise CompoundShapeOf could yield null.
    CompoundPairAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* wrap0,
                          const btCollisionObjectWrapper* wrap1, btCollisionConfiguration& configuration)
        : btCollisionAlgorithm(ci)
    {
        // Only the shape is exchanged. Object, transform, parent and indices stay, because the
        // child's own offset is already in the compound.
        const btCollisionObjectWrapper compound0(wrap0->m_parent, CompoundShapeOf(wrap0), wrap0->getCollisionObject(),
                                                 wrap0->getWorldTransform(), wrap0->m_partId, wrap0->m_index);
        const btCollisionObjectWrapper compound1(wrap1->m_parent, CompoundShapeOf(wrap1), wrap1->getCollisionObject(),
                                                 wrap1->getWorldTransform(), wrap1->m_partId, wrap1->m_index);
        m_Compounds = configuration.getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE)
                          ->CreateCollisionAlgorithm(ci, &compound0, &compound1);
    }
    ~CompoundPairAlgorithm() override { FreeAlgorithm(m_dispatcher, m_Compounds); }

    void processCollision(const btCollisionObjectWrapper* wrap0, const btCollisionObjectWrapper* wrap1,
                          const btDispatcherInfo& info, btManifoldResult* result) override
    {
        // The wrappers are rebuilt on each call from the ones passed in, so the current transforms
        // and compound are used.
        const btCollisionObjectWrapper compound0(wrap0->m_parent, CompoundShapeOf(wrap0), wrap0->getCollisionObject(),
                                                 wrap0->getWorldTransform(), wrap0->m_partId, wrap0->m_index);
        const btCollisionObjectWrapper compound1(wrap1->m_parent, CompoundShapeOf(wrap1), wrap1->getCollisionObject(),
                                                 wrap1->getWorldTransform(), wrap1->m_partId, wrap1->m_index);
        m_Compounds->processCollision(&compound0, &compound1, info, result);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override
    {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override { m_Compounds->getAllContactManifolds(manifolds); }

    // The wrapped object's compound: its own shape when that is one.
    static const btCollisionShape* CompoundShapeOf(const btCollisionObjectWrapper* wrap)
    {
        return wrap->getCollisionShape()->isCompound() ? wrap->getCollisionShape() : CompoundOf(wrap);
    }

private:
    btCollisionAlgorithm* m_Compounds = nullptr;
};

// Whether the wrapped object is an actor's, taken whole (not a compound's
// child, whose pairs compounds make through the same dispatcher), with its
// shape direct or not.
bool IsWholeActor(const btCollisionObjectWrapper* wrap, bool direct)
{
    // The last condition also refuses a wrapper that shows another shape than its object carries,
    // such as a direct actor wrapped with its compound by CompoundPairAlgorithm.
    const PxActorImpl* actor = ActorOf(wrap->getCollisionObject());
    return actor != nullptr && wrap->m_parent == nullptr && actor->direct == direct &&
           wrap->getCollisionShape() == wrap->getCollisionObject()->getCollisionShape();
}

// Goes to the configuration's own table by shape type, so a refused pair gets the stock algorithm
// and cannot come back to the create functions registered here.
btCollisionAlgorithm* CreateDefault(btCollisionConfiguration& configuration, btCollisionAlgorithmConstructionInfo& ci,
                                    const btCollisionObjectWrapper* wrap0, const btCollisionObjectWrapper* wrap1)
{
    return configuration
        .getCollisionAlgorithmCreateFunc(wrap0->getCollisionShape()->getShapeType(),
                                         wrap1->getCollisionShape()->getShapeType())
        ->CreateCollisionAlgorithm(ci, wrap0, wrap1);
}

struct DirectPairCreateFunc : btCollisionAlgorithmCreateFunc
{
    explicit DirectPairCreateFunc(btCollisionConfiguration& configuration) : configuration(configuration) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* wrap0,
                                                   const btCollisionObjectWrapper* wrap1) override
    {
        // Shape types alone do not prove a direct pair: a box inside a compound arrives under the
        // same types, and so may an object that is no actor's.
        if (!IsWholeActor(wrap0, true) || !IsWholeActor(wrap1, true))
            return CreateDefault(configuration, ci, wrap0, wrap1);
        // The memory must come from the dispatcher, because that is where finished algorithms are
        // returned.
        void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(DirectPairAlgorithm));
        return new (memory) DirectPairAlgorithm(ci, configuration);
    }
    btCollisionConfiguration& configuration;
};

struct CompoundPairCreateFunc : btCollisionAlgorithmCreateFunc
{
    explicit CompoundPairCreateFunc(btCollisionConfiguration& configuration) : configuration(configuration) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* wrap0,
                                                   const btCollisionObjectWrapper* wrap1) override
    {
        const bool direct0 = IsWholeActor(wrap0, true), direct1 = IsWholeActor(wrap1, true);
        // Accepts one direct and one non-direct whole actor in either order. The wrappers are
        // passed on unswapped, so body 0 stays body 0.
        if (!(direct0 && IsWholeActor(wrap1, false)) && !(direct1 && IsWholeActor(wrap0, false)))
            return CreateDefault(configuration, ci, wrap0, wrap1);
        void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundPairAlgorithm));
        return new (memory) CompoundPairAlgorithm(ci, wrap0, wrap1, configuration);
    }
    btCollisionConfiguration& configuration;
};
} // namespace

// The dispatcher receives raw pointers, so the caller must keep the vector's entries alive while
// it can still create algorithms.
void RegisterDirectShapePairs(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration,
                              std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>>& functions)
{
    functions.push_back(std::make_unique<DirectPairCreateFunc>(configuration));
    // Taken before the second push_back, yet still valid after it: a growing vector moves the
    // unique_ptr, not the object it owns.
    btCollisionAlgorithmCreateFunc* direct = functions.back().get();
    functions.push_back(std::make_unique<CompoundPairCreateFunc>(configuration));
    btCollisionAlgorithmCreateFunc* compound = functions.back().get();
    // Fills 9 primitive pairs and 6 mixed ones, 15 entries in all. Both orders are registered
    // because the table is looked up by ordered type pair; compound against compound is left as it
    // was.
    for (int a : kDirectShapeTypes)
    {
        for (int b : kDirectShapeTypes)
            dispatcher.registerCollisionCreateFunc(a, b, direct);
        dispatcher.registerCollisionCreateFunc(a, COMPOUND_SHAPE_PROXYTYPE, compound);
        dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, a, compound);
    }
}
} // namespace physx
