#pragma once

#include <cstdint>

#include "managed/engine/Component.h"

// A component that only holds three numbers for scripts to read and write;
// nothing in the program reads them.
struct NumericSettingsBehaviour : DazazEngine::MonoBehaviour
{
    float factor = 1.0f;
    int32_t count = 2;
    int32_t limit = 3;

    // Empty by design; not exported to scripts.
    void Apply() {}
    void Release() {}

    static void DefineClass(ro2ded::ClassBuilder<NumericSettingsBehaviour>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "NumericSettingsBehaviour")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("factor", &NumericSettingsBehaviour::factor)
            .Field("count", &NumericSettingsBehaviour::count)
            .Field("limit", &NumericSettingsBehaviour::limit)
            .Constructor<>()
            .Method("Apply", &NumericSettingsBehaviour::Apply)
            .Method("Release", &NumericSettingsBehaviour::Release);
    }
};
