/*
 * Defines three messages with no option bits set; the two component messages name Component as
 * their parameter type.
 */
#include "Runtime/core/object/ObjectMessages.h"

#include "Runtime/core/object/EngineClassTable.h"

MessageIdentifier kOnLayersChanged("OnLayersChanged", 0);
MessageIdentifier kOnDidAddComponent("OnDidAddComponent", 0, ENGINE_CLASS_RECORD(Component));
MessageIdentifier kOnDidRemoveComponent("OnDidRemoveComponent", 0, ENGINE_CLASS_RECORD(Component));
