// Engine component classes the toolkit's tests need but whose modules are
// not linked here (the animation module comes with the sample data builder):
// bare native classes, so that the managed
// classes of the same names are added and found like any engine component.
// Their members are the fakes of FakeComponentNatives.h.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/core/object/ClassRegistration.h"

#define TOOLKIT_COMPONENT_STAND_IN(NAME, BASE)                                                                         \
    class NAME : public BASE                                                                                           \
    {                                                                                                                  \
        REGISTER_CLASS(NAME, BASE);                                                                                    \
                                                                                                                       \
    public:                                                                                                            \
        NAME(MemoryLabel label, ObjectCreationMode mode) : BASE(label, mode) {}                                        \
    }

TOOLKIT_COMPONENT_STAND_IN(AudioBehaviour, Behaviour);
TOOLKIT_COMPONENT_STAND_IN(AudioSource, AudioBehaviour);
#undef TOOLKIT_COMPONENT_STAND_IN

IMPLEMENT_REGISTER_CLASS(AudioBehaviour, 180, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(AudioSource, 82, kClassFlagNone);
