#include "Runtime/BaseClasses/tests/ComponentStandIns.h"

#include "Runtime/core/object/ClassRegistration.h"

IMPLEMENT_REGISTER_CLASS(Rigidbody, 54, kClassSealed);
IMPLEMENT_REGISTER_CLASS(Joint, 57, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(HingeJoint, 59, kClassSealed);
IMPLEMENT_REGISTER_CLASS(Collider, 56, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(BoxCollider, 65, kClassSealed);
IMPLEMENT_REGISTER_CLASS(MeshCollider, 64, kClassSealed);
IMPLEMENT_REGISTER_CLASS(Renderer, 25, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(MeshRenderer, 23, kClassSealed);
IMPLEMENT_REGISTER_CLASS(SpriteRenderer, 212, kClassSealed);
IMPLEMENT_REGISTER_CLASS(Rigidbody2D, 50, kClassSealed);
IMPLEMENT_REGISTER_CLASS(Joint2D, 230, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(AnchoredJoint2D, 229, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(HingeJoint2D, 233, kClassSealed);
IMPLEMENT_REGISTER_CLASS(Collider2D, 53, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(CircleCollider2D, 58, kClassSealed);
IMPLEMENT_REGISTER_CLASS(Effector2D, 248, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(AreaEffector2D, 249, kClassSealed);
IMPLEMENT_REGISTER_CLASS(PointEffector2D, 250, kClassSealed);
IMPLEMENT_REGISTER_CLASS(AudioBehaviour, 180, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(AudioSource, 82, kClassFlagNone);
IMPLEMENT_REGISTER_CLASS(AudioFilter, 181, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(AudioLowPassFilter, 169, kClassFlagNone);
IMPLEMENT_REGISTER_CLASS(TextMesh, 102, kClassFlagNone);
