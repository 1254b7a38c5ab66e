/*
 * Each identifier is one program-wide object built from its message name, so senders and receivers
 * share the same instance.
 */
#include "Runtime/Animation/AnimationMessages.h"

MessageIdentifier kDidModifyMotion("OnDidModifyMotion");
MessageIdentifier kDidDeleteMotion("OnDidDeleteMotion");
MessageIdentifier kDidModifyAnimatorController("OnDidModifyAnimatorController");
MessageIdentifier kDidModifyOverrideClip("OnDidModifyOverrideClip");
MessageIdentifier kDidModifyAvatar("OnDidModifyAvatar");
