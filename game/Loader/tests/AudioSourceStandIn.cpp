// The engine's audio module is not linked into the loader's tests: bare
// native classes of its component names, so that the managed audio source
// is added and found like any engine component. The pool tests fake its
// members.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/core/object/ClassRegistration.h"

#define LOADER_COMPONENT_STAND_IN(NAME, BASE)                                                                          \
    class NAME : public BASE                                                                                           \
    {                                                                                                                  \
        REGISTER_CLASS(NAME, BASE);                                                                                    \
                                                                                                                       \
    public:                                                                                                            \
        NAME(MemoryLabel label, ObjectCreationMode mode) : BASE(label, mode) {}                                        \
    }

LOADER_COMPONENT_STAND_IN(AudioBehaviour, Behaviour);
LOADER_COMPONENT_STAND_IN(AudioSource, AudioBehaviour);
#undef LOADER_COMPONENT_STAND_IN

IMPLEMENT_REGISTER_CLASS(AudioBehaviour, 180, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(AudioSource, 82, kClassFlagNone);
