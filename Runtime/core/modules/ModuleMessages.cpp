/*
 * Constructs the global message identifiers during static initialisation and defines a constant
 * table of signs. Where a third argument is given, it is the address of a TypeRecord describing a
 * type. Taking that address reads nothing from the record, so these constructors may run before
 * the records are filled.
 */
#include "Runtime/core/modules/ModuleMessages.h"

#include "Runtime/core/object/EngineClassTable.h"

MessageIdentifier kOnAnimatorMove("OnAnimatorMove", 13);
MessageIdentifier kOnAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", 0, GetPlainTypeRecord(kPlainTypeRootMotionData));
MessageIdentifier kOnAnimatorIK("OnAnimatorIK", 13, GetPlainTypeRecord(kPlainTypeInt));
MessageIdentifier kOnParticleCollision("OnParticleCollision", 1, ENGINE_CLASS_RECORD(GameObject));
MessageIdentifier kOnParticleTrigger("OnParticleTrigger", 1);
MessageIdentifier kOnTriggerEnter("OnTriggerEnter", 1, ENGINE_CLASS_RECORD(Collider));
MessageIdentifier kOnTriggerExit("OnTriggerExit", 1, ENGINE_CLASS_RECORD(Collider));
MessageIdentifier kOnTriggerStay("OnTriggerStay", 9, ENGINE_CLASS_RECORD(Collider));
MessageIdentifier kOnCollisionEnter("OnCollisionEnter", 9, GetPlainTypeRecord(kPlainTypeCollision));
MessageIdentifier kOnCollisionExit("OnCollisionExit", 9, GetPlainTypeRecord(kPlainTypeCollision));
MessageIdentifier kOnCollisionStay("OnCollisionStay", 9, GetPlainTypeRecord(kPlainTypeCollision));
MessageIdentifier kOnJointBreak("OnJointBreak", 1, GetPlainTypeRecord(kPlainTypeFloat));
MessageIdentifier kOnDidVelocityChange("OnDidVelocityChange", 12, GetPlainTypeRecord(kPlainTypeVector3f));
// Not a mask message: the mask messages keep their bits.
MessageIdentifier kForceRecreateCollider("ForceRecreateCollider");

// The row count is fixed by the header: with a row removed, the last one would be filled with
// zeros, which are not signs, and the code would still compile. Equal rows, such as 0, 2 and 6,
// are therefore not spare.
const float kModuleSignPatterns[kModuleSignPatternCount][4] = {
    {1, 1, 1, 1}, {-1, 1, -1, 1}, {1, 1, 1, 1},  {1, 1, -1, -1}, {1, -1, 1, 1}, {-1, 1, 1, 1},
    {1, 1, 1, 1}, {-1, 1, 1, -1}, {1, -1, 1, 1}, {1, 1, -1, 1},  {1, -1, 1, 1}, {1, 1, 1, -1},
};
