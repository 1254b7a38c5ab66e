#pragma once

#include <string>

#include "tools/StoredShaderWriter/StoredShaderWriter.h"

// The sample project's shader sources ("Shaders/*.shader") compiled into the
// stored shader form the player loads: the parsed passes with their states,
// the GLSL programs in the OpenGL ES 3 blob range and the Metal programs of
// the passes that have one in the Metal range.
//
// One directive a line ("//" starts a comment line outside the programs):
//   Shader <name>                                  the rest of the line
//   Property <name> Color|Vector <x> <y> <z> <w>   a colour or vector property
//   Property <name> Float <value>
//   Property <name> 2D <default texture>           white, black, grey, bump
//   Queue <queue name>                             the sub-shader's "Queue" tag
//   Pass <name>                                    starts a pass
//   LightMode <mode>                               the pass's "LightMode" tag
//   ZTest Never|Less|Equal|LEqual|Greater|NotEqual|GEqual|Always
//   ZWrite On|Off
//   Cull Off|Front|Back
//   Blend <source factor> <destination factor>     One, Zero, SrcAlpha, ...
//                                                  or [property]
//   GLSLPROGRAM ... ENDGLSL                        the pass's program: both
//                                                  stages, between "#ifdef
//                                                  VERTEX" and "#ifdef FRAGMENT"
//   METALPROGRAM ... ENDMETAL                      after a GLSLPROGRAM: the
//                                                  same program in Metal's
//                                                  language, functions "vmain"
//                                                  and "fmain"; constants in
//                                                  struct VGlobals / FGlobals
//                                                  bound at [[buffer(n)]],
//                                                  attributes named as in GLSL,
//                                                  fragment textures (texture2d,
//                                                  depth2d, texturecube) at
//                                                  [[texture(n)]]
//   Variant <keyword>...                           after a pass's program: the
//                                                  program the pass runs while
//                                                  those keywords are on (its
//                                                  GLSLPROGRAM follows)
// Errors name the file and line.
bool CompileSampleShader(const std::string& text, const std::string& file, stored_shader_writer::StoredShader& shader,
                         std::string& error);
