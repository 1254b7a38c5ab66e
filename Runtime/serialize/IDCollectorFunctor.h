#pragma once

#include <functional>
#include <set>

#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/serialize/GenerateIDFunctor.h"

class Object;

// An ordered set of instance ids, as dependency collection fills it.
typedef std::set<InstanceID, std::less<InstanceID>, LabelAllocator<InstanceID, kMemSerialization>> InstanceIDSet;

// Collects the objects reachable from a start object through references whose
// fields carry kFollowReferenceMetaFlag. Each object is entered in the
// caller's set once, before its own references are visited, so cycles end.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(InstanceIDSet& collected) : m_Collected(&collected) {}
    ~IDCollectorFunctor() override {}

    // Answers id unchanged; follows it when the flags say so.
    InstanceID GenerateInstanceID(InstanceID id, SInt32 metaFlags) override;

private:
    InstanceIDSet* m_Collected;
};

// Adds the object and every object reachable from it through followed
// references (loading persistent objects that are not in memory yet).
void CollectPPtrs(Object& object, InstanceIDSet& collected);
