// The engine's audio and particle modules are not linked into the loader's
// tests (the legacy emitter is not built at all): bare native classes of
// their component names, so that the managed audio source, particle system,
// emitter and animator are added and found like any engine component. The pool tests fake their members.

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
LOADER_COMPONENT_STAND_IN(ParticleSystem, Dazaz::Component);
LOADER_COMPONENT_STAND_IN(ParticleEmitter, Dazaz::Component);
LOADER_COMPONENT_STAND_IN(EllipsoidParticleEmitter, ParticleEmitter);
LOADER_COMPONENT_STAND_IN(ParticleAnimator, Dazaz::Component);
#undef LOADER_COMPONENT_STAND_IN

IMPLEMENT_REGISTER_CLASS(AudioBehaviour, 180, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(AudioSource, 82, kClassFlagNone);
IMPLEMENT_REGISTER_CLASS(ParticleSystem, 198, kClassSealed);
IMPLEMENT_REGISTER_CLASS(ParticleEmitter, 88, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(EllipsoidParticleEmitter, 15, kClassFlagNone);
IMPLEMENT_REGISTER_CLASS(ParticleAnimator, 12, kClassFlagNone);
