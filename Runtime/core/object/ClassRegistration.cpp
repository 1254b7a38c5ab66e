#include "Runtime/core/object/ClassRegistration.h"

namespace
{
// Constant-initialised, so registrations of any unit's static constructors
// find it ready.
const ClassRegistration* gFirstRegistration = nullptr;
} // namespace

ClassRegistration::ClassRegistration(int engineClassIndex, SInt32 persistentTypeID, DescriptorFunction makeDescriptor)
    : m_EngineClassIndex(engineClassIndex), m_PersistentTypeID(persistentTypeID), m_MakeDescriptor(makeDescriptor),
      m_Next(gFirstRegistration)
{
    gFirstRegistration = this;
}

const ClassRegistration* ClassRegistration::GetFirst()
{
    return gFirstRegistration;
}
