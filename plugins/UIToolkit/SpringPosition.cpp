#include "plugins/UIToolkit/SpringPosition.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

SpringPosition* SpringPosition::Begin(DazazEngine::GameObject* go, DazazEngine::Vector3 pos, float strength)
{
    SpringPosition* sp = UITools::AddMissingComponent<SpringPosition>(go);
    sp->target = pos;
    sp->strength = strength;
    if (!sp->get_enabled())
        sp->set_enabled(true);
    return sp;
}

void SpringPosition::DefineClass(ro2ded::ClassBuilder<SpringPosition>& c)
{
    c.Name(uitoolkit::kAssembly, "", "SpringPosition")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("target", &SpringPosition::target)
        .Field("strength", &SpringPosition::strength)
        .Field("worldSpace", &SpringPosition::worldSpace)
        .Field("ignoreTimeScale", &SpringPosition::ignoreTimeScale)
        .Method("Begin", &SpringPosition::Begin);
}
