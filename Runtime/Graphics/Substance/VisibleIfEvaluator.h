#pragma once

class ProceduralMaterial;

// Whether an input of the material is visible now: its visibleIf expression
// over the other inputs, evaluated; anything wrong is logged and counts as
// visible.
bool EvaluateVisibleIf(ProceduralMaterial& material, const char* name);
