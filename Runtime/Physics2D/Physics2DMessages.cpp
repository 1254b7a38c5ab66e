/*
 * Defines the message identifiers of 2D physics as global objects, each built from its name and
 * mostly also a number and a parameter type record, and groups the collision and trigger ones in
 * two pointer tables that share one phase index.
 */
#include "Runtime/Physics2D/Physics2DMessages.h"

#include "Runtime/core/object/EngineClassTable.h"

MessageIdentifier kOnCompositeColliderAdded("OnCompositeColliderAdded", 0, ENGINE_CLASS_RECORD(CompositeCollider2D));
MessageIdentifier kOnCompositeColliderRemoved("OnCompositeColliderRemoved", 0,
                                              ENGINE_CLASS_RECORD(CompositeCollider2D));
MessageIdentifier kOnJointBreak2D("OnJointBreak2D", 1, ENGINE_CLASS_RECORD(Joint2D));
MessageIdentifier kOnCollisionEnter2D("OnCollisionEnter2D", 9, GetPlainTypeRecord(kPlainTypeCollision2D));
MessageIdentifier kOnCollisionExit2D("OnCollisionExit2D", 9, GetPlainTypeRecord(kPlainTypeCollision2D));
MessageIdentifier kOnCollisionStay2D("OnCollisionStay2D", 9, GetPlainTypeRecord(kPlainTypeCollision2D));
MessageIdentifier kOnTriggerEnter2D("OnTriggerEnter2D", 1, ENGINE_CLASS_RECORD(Collider2D));
MessageIdentifier kOnTriggerExit2D("OnTriggerExit2D", 1, ENGINE_CLASS_RECORD(Collider2D));
MessageIdentifier kOnTriggerStay2D("OnTriggerStay2D", 1, ENGINE_CLASS_RECORD(Collider2D));
MessageIdentifier kOnSetPolygon2D("OnSetPolygon2D");

// Index 1 is the exit message in both tables, so a change of order here must be made in the
// trigger table too. Only addresses are stored, so the tables do not depend on the identifiers
// being constructed first.
const MessageIdentifier* const kCollisionMessages2D[3] = {&kOnCollisionEnter2D, &kOnCollisionExit2D,
                                                          &kOnCollisionStay2D};
const MessageIdentifier* const kTriggerMessages2D[3] = {&kOnTriggerEnter2D, &kOnTriggerExit2D, &kOnTriggerStay2D};
