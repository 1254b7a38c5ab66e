#pragma once

#include "Runtime/core/object/MessageIdentifier.h"

// Messages of the object core itself.
extern MessageIdentifier kOnLayersChanged;
extern MessageIdentifier kOnDidAddComponent;    // data: the added component
extern MessageIdentifier kOnDidRemoveComponent; // data: the removed component
