#pragma once

namespace DazazEngine::UI
{
// The class records of the canvas update, clipping, layout and mesh
// building classes, made when the UI assembly opens.
void DefineUICoreClasses();
} // namespace DazazEngine::UI
