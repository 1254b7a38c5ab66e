#pragma once

#include <cstdint>

#include "managed/engine/Component.h"

// The script face of the engine projector: its frustum and the material it
// projects, one internal call per accessor.
namespace DazazEngine
{
struct Material;

struct Projector : Behaviour
{
    float get_nearClipPlane();
    void set_nearClipPlane(float value);
    float get_farClipPlane();
    void set_farClipPlane(float value);
    float get_fieldOfView();
    void set_fieldOfView(float value);
    float get_aspectRatio();
    void set_aspectRatio(float value);
    bool get_orthographic();
    void set_orthographic(bool value);
    float get_orthographicSize();
    void set_orthographicSize(float value);
    int32_t get_ignoreLayers();
    void set_ignoreLayers(int32_t value);
    Material* get_material();
    void set_material(Material* value);

    static void DefineClass(ro2ded::ClassBuilder<Projector>& c);
};
} // namespace DazazEngine
