#pragma once

#include "Runtime/core/object/MessageIdentifier.h"

// The messages of 2D physics, registered at static initialisation.
extern MessageIdentifier kOnCompositeColliderAdded;
extern MessageIdentifier kOnJointBreak2D;
extern MessageIdentifier kOnCompositeColliderRemoved;
extern MessageIdentifier kOnCollisionEnter2D;
extern MessageIdentifier kOnCollisionExit2D;
extern MessageIdentifier kOnCollisionStay2D;
extern MessageIdentifier kOnTriggerEnter2D;
extern MessageIdentifier kOnTriggerExit2D;
extern MessageIdentifier kOnTriggerStay2D;
// Carries a Polygon2D to fit a collider to (no parameter type: not an engine
// object).
extern MessageIdentifier kOnSetPolygon2D;

// Enter, exit, stay.
extern const MessageIdentifier* const kCollisionMessages2D[3];
extern const MessageIdentifier* const kTriggerMessages2D[3];
