#pragma once

// The service of the animation module for code that must not depend on it
// (transforms, renderers and meshes, textures, lighting, animation, particles
// and scripting). The module installs its OssiraAnimation at start-up and
// clears the slot at shutdown; users ask the getter every time and skip the
// call when it answers null (module absent). The operations are added here by
// the module that implements them.
class IAnimationBinding;
struct TypeRecord;

class IAnimation
{
public:
    virtual ~IAnimation() {}
    // Installs (or, with null, removes) the custom binding of a class under
    // its custom-binding type.
    virtual void RegisterCustomBinding(int customType, IAnimationBinding* binding) { (void)customType, (void)binding; }
    // The same for the curves on objects of a class (and its subclasses): the
    // binding also names the attributes of that class's curves.
    virtual void RegisterCustomBinding(const TypeRecord* type, int customType, IAnimationBinding* binding)
    {
        (void)type;
        RegisterCustomBinding(customType, binding);
    }
};

// Null while the module is absent.
IAnimation* GetAnimationModule();
void SetAnimationModule(IAnimation* module);
