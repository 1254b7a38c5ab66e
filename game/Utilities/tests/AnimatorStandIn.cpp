// The engine's animator component is not built yet: a bare native class of
// that name, so that the managed animator is added and found like any engine
// component. The helpers' tests fake its members.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/core/object/ClassRegistration.h"

class Animator : public Behaviour
{
    REGISTER_CLASS(Animator, Behaviour);

public:
    Animator(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
};

IMPLEMENT_REGISTER_CLASS(Animator, 95, kClassFlagNone);
