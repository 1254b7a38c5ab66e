#pragma once

#include "Runtime/core/object/MessageIdentifier.h"

// Messages that the optional modules send to game objects. Declared here so
// that core code and every module can name them without depending on the
// module that sends them.
extern MessageIdentifier kOnAnimatorMove;
extern MessageIdentifier kOnAnimatorMoveBuiltin;
extern MessageIdentifier kOnAnimatorIK;
extern MessageIdentifier kOnParticleCollision;
extern MessageIdentifier kOnParticleTrigger;
extern MessageIdentifier kOnTriggerEnter;
extern MessageIdentifier kOnTriggerExit;
extern MessageIdentifier kOnTriggerStay;
extern MessageIdentifier kOnCollisionEnter;
extern MessageIdentifier kOnCollisionExit;
extern MessageIdentifier kOnCollisionStay;
extern MessageIdentifier kOnJointBreak;
extern MessageIdentifier kOnDidVelocityChange;
extern MessageIdentifier kForceRecreateCollider; // colliders re-create their shape

// Sign patterns of four floats that the particle code reads.
const int kModuleSignPatternCount = 12;
extern const float kModuleSignPatterns[kModuleSignPatternCount][4];
