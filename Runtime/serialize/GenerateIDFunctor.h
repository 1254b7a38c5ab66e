#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/object/InstanceID.h"

// Answers, for every reference the remapping pass visits, the id the
// reference should hold (or simply observes it).
class GenerateIDFunctor
{
public:
    virtual InstanceID GenerateInstanceID(InstanceID id, SInt32 metaFlags) = 0;
    virtual ~GenerateIDFunctor() {}
};
