/*
 * Declares a small tree of component classes that have a place in the hierarchy and a constructor,
 * but no behaviour of their own. One macro writes each class and takes the base twice: once as the
 * name handed to REGISTER_CLASS, once as the C++ type to inherit from. A base has to be declared
 * above the classes built on it, since C++ needs the complete type.
 */
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/Component.h"

// Bare stand-ins for engine component classes whose modules are not part of
// this library, so that the requirement and conflict rules between them can
// be exercised. They carry no state of their own.
#define DAZAZ_COMPONENT_STAND_IN(NAME, BASE, CXX_BASE)                                                                 \
    class NAME : public CXX_BASE                                                                                       \
    {                                                                                                                  \
        REGISTER_CLASS(NAME, BASE);                                                                                    \
                                                                                                                       \
    public:                                                                                                            \
        NAME(MemoryLabel label, ObjectCreationMode mode) : CXX_BASE(label, mode) {}                                    \
    }

// The two base arguments differ here only because the C++ type is written with its namespace. The
// macro stops before the final semicolon, so each use supplies it.
DAZAZ_COMPONENT_STAND_IN(Rigidbody, Component, Dazaz::Component);
DAZAZ_COMPONENT_STAND_IN(Joint, Component, Dazaz::Component);
DAZAZ_COMPONENT_STAND_IN(HingeJoint, Joint, Joint);
DAZAZ_COMPONENT_STAND_IN(Collider, Component, Dazaz::Component);
DAZAZ_COMPONENT_STAND_IN(BoxCollider, Collider, Collider);
DAZAZ_COMPONENT_STAND_IN(MeshCollider, Collider, Collider);
DAZAZ_COMPONENT_STAND_IN(Renderer, Component, Dazaz::Component);
DAZAZ_COMPONENT_STAND_IN(MeshRenderer, Renderer, Renderer);
DAZAZ_COMPONENT_STAND_IN(SpriteRenderer, Renderer, Renderer);
DAZAZ_COMPONENT_STAND_IN(Rigidbody2D, Component, Dazaz::Component);
DAZAZ_COMPONENT_STAND_IN(Joint2D, Behaviour, Behaviour);
DAZAZ_COMPONENT_STAND_IN(AnchoredJoint2D, Joint2D, Joint2D);
// The longest chain in the tree: HingeJoint2D, AnchoredJoint2D, Joint2D, Behaviour.
DAZAZ_COMPONENT_STAND_IN(HingeJoint2D, AnchoredJoint2D, AnchoredJoint2D);
DAZAZ_COMPONENT_STAND_IN(Collider2D, Behaviour, Behaviour);
DAZAZ_COMPONENT_STAND_IN(CircleCollider2D, Collider2D, Collider2D);
DAZAZ_COMPONENT_STAND_IN(Effector2D, Behaviour, Behaviour);
DAZAZ_COMPONENT_STAND_IN(AreaEffector2D, Effector2D, Effector2D);
DAZAZ_COMPONENT_STAND_IN(PointEffector2D, Effector2D, Effector2D);
DAZAZ_COMPONENT_STAND_IN(AudioBehaviour, Behaviour, Behaviour);
DAZAZ_COMPONENT_STAND_IN(AudioSource, AudioBehaviour, AudioBehaviour);
// AudioFilter hangs directly off Behaviour, so AudioLowPassFilter is not an AudioBehaviour, while
// AudioSource is.
DAZAZ_COMPONENT_STAND_IN(AudioFilter, Behaviour, Behaviour);
DAZAZ_COMPONENT_STAND_IN(AudioLowPassFilter, AudioFilter, AudioFilter);
DAZAZ_COMPONENT_STAND_IN(TextMesh, Component, Dazaz::Component);
