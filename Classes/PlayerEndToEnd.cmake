# Runs the built player on the sample data for a few frames and checks its
# exit status, its lifecycle traces, the sample scripts' log lines (from
# sources and precompiled), among them the rotation a script component gave
# a scene object, and a written PNG frame.
# Called by CTest with -DPLAYER=<player executable> -DWORK=<scratch folder>
# -DPRECOMPILED_BUNDLE=<bundle whose scripts are precompiled>
# -DPRECOMPILED_SCRIPTS=<the build's precompiled forms of the sample's scripts>
# -DJSPRECOMPILE_TOOL=<the script precompiler>
# -DFRAME_CHECK=<the frame statistics tool> -DSAMPLE_DATA_TOOL=<the data
# builder> -DSAMPLE_FOLDER=<the sample project>.
# The scene's lighthouse carries a script object that turns its beacon 15
# degrees about the vertical every frame: after four frames the beam, first
# along +z, points to (sin 60, 0, cos 60).
set(lighthouse "Harbour Lights: the lighthouse lamp turned 60 degrees, its beam now towards x = 0.87, z = 0.50")
# The script's tide, a value of its own, is moved by a tween the script made
# through the binding; a quarter of a second is over well before the last of
# the 62 frames (display-link frames, a sixtieth of a second at least).
set(tide "Harbour Lights: the tide came in, level 10.0")
# Runs the frame statistics tool; its printed words go into the variable.
function(frame_check variable)
  execute_process(COMMAND ${FRAME_CHECK} ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE status)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "dazaz-frame-check ${ARGN} failed with '${status}': ${error}")
  endif()
  string(STRIP "${output}" output)
  separate_arguments(output)
  set(${variable} ${output} PARENT_SCOPE)
endfunction()

# Fails unless the pixel is within 2 of the colour in every channel.
function(expect_pixel frame x y r g b)
  frame_check(pixel pixel ${frame} ${x} ${y})
  set(want ${r} ${g} ${b})
  foreach(channel 0 1 2)
    list(GET pixel ${channel} have)
    list(GET want ${channel} expected)
    math(EXPR delta "${have} - ${expected}")
    if(delta GREATER 2 OR delta LESS -2)
      message(FATAL_ERROR "${frame} at ${x},${y}: expected ${want}, found ${pixel}")
    endif()
  endforeach()
endfunction()

# Fails unless every line after the text occurs in it, in the given order.
function(expect_traces text)
  set(previous -1)
  foreach(line IN LISTS ARGN)
    string(FIND "${text}" "${line}" at)
    if(at LESS 0)
      message(FATAL_ERROR "missing trace '${line}' in:\n${text}")
    endif()
    if(at LESS previous)
      message(FATAL_ERROR "trace '${line}' out of order in:\n${text}")
    endif()
    set(previous ${at})
  endforeach()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${PLAYER} --frames 62 --png-dir ${WORK}/frames --png-every 60
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 100)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "player exited with '${status}'\n${out}\n${err}")
endif()
expect_traces("${out}" "-> applicationDidFinishLaunching()" "-> applicationDidBecomeActive()"
              "Initialize engine version: 5.6.6f2" "JsEngineHost: waking with script sources"
              "Harbour Lights: scripts running, 32 lanterns lit" "Harbour Lights: the boat sets sail from z = -2.0"
              "Harbour Lights: the boat turns, heading 90 degrees, facing x = 1" "${lighthouse}")
# The tide's line comes when the tween completes, which a slow first frame
# may bring before the lighthouse's: it is looked for, not ordered.
string(FIND "${out}" "${tide}" at)
if(at LESS 0)
  message(FATAL_ERROR "missing trace '${tide}' in:\n${out}")
endif()
# The application's delegate is the SDK bridge: the SDK's initialisation
# result is queued for the sample's "_SdkMessageHandler", which notes it.
string(FIND "${out}" "Harbour Lights: the channel SDK answers \"init\" with code" at)
if(at LESS 0)
  message(FATAL_ERROR "the SDK bridge's initialisation event did not reach the sample's handler:\n${out}")
endif()
# The script's start line once; no error lines.
string(REGEX MATCHALL "Harbour Lights: scripts running" starts "${out}")
list(LENGTH starts count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected the script's start line once, found it ${count} times:\n${out}")
endif()
# A clean run finds every class the engine looks up and every message's
# receiver.
foreach(failure "intialization failed" "Internal error" "rror" "xception" "could not be loaded" "Failed"
        "Unable to find" "SendMessage: object")
  string(FIND "${out}${err}" "${failure}" at)
  if(NOT at LESS 0)
    message(FATAL_ERROR "unexpected '${failure}' in:\n${out}\n${err}")
  endif()
endforeach()
# 62 frames are presented, every 60th written: presents 1 and 61, as the
# README's command writes them.
file(GLOB frames ${WORK}/frames/*.png)
list(LENGTH frames count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "expected 2 PNG frames, found ${count}: ${frames}")
endif()
file(READ ${WORK}/frames/frame_00001.png head LIMIT 24 HEX)
# Signature, IHDR length and type, then the 375x667 points screen at scale 2.
if(NOT head STREQUAL "89504e470d0a1a0a0000000d49484452000002ee00000536")
  message(FATAL_ERROR "frame_00001.png is not the expected PNG: ${head}")
endif()

# What a person sees, as pixel statistics. The crate (turned 2 degrees a
# frame by the script) lies within the cube rectangle in both frames, the
# label within the label rectangle; the sun shines from the right.
set(first ${WORK}/frames/frame_00001.png)
set(last ${WORK}/frames/frame_00061.png)
set(cube_rect 210 630 545 970)
set(label_rect 180 385 470 450)
# The keeper's figure, which sets off for the lighthouse when the lamp starts
# (frame 30): where it stands and walks up to frame 61.
set(keeper_rect 555 678 750 990)
# The three crates falling onto the back of the quay (each from its start
# above it to its rest on it) and the sparks the lamp throws above the
# lighthouse from frame 30 on, as the camera projects the scene's boxes.
set(falling_crates_rects 587 433 735 695 489 329 608 637 355 232 457 637)
set(sparks_rect 40 0 300 275)
# The sun's shadows of the turning crate (to its left on the quay) and of the
# falling crates, the embers falling from the tower's gallery onto the quay
# from frame 30 on, and the debug window with its frame number.
set(shadow_rects 0 770 260 990 290 590 640 700)
set(embers_rect 190 280 360 670)
set(debug_window_rect 544 122 740 218)
foreach(frame ${first} ${last})
  foreach(corner "0 0" "749 0" "0 1333" "749 1333")
    separate_arguments(corner)
    expect_pixel(${frame} ${corner} 49 77 121)
  endforeach()
endforeach()
# In the first frame the crate shows its lit right face and its shaded left
# face.
frame_check(lit mean ${first} inside 405 720 515 860)
frame_check(shaded mean ${first} inside 240 720 365 860)
list(GET lit 0 lit_mean)
list(GET shaded 0 shaded_mean)
if(NOT lit_mean GREATER 90 OR NOT shaded_mean LESS 60)
  message(FATAL_ERROR "crate faces: lit mean ${lit_mean}, shaded mean ${shaded_mean} (expected above 90 and below 60)")
endif()
# The crate turned between the frames; nothing else changed but the label,
# the walking keeper,
# the falling crates, the sparks, the shadows, the embers and the debug
# window.
frame_check(inside_cube differ ${first} ${last} inside ${cube_rect})
frame_check(elsewhere differ ${first} ${last} outside ${cube_rect} ${label_rect} ${keeper_rect} ${falling_crates_rects}
                                                 ${sparks_rect} ${shadow_rects} ${embers_rect} ${debug_window_rect})
list(GET inside_cube 0 inside_percent)
list(GET elsewhere 0 elsewhere_percent)
if(NOT inside_percent GREATER 2 OR NOT elsewhere_percent LESS 0.5)
  message(FATAL_ERROR "frames 1 and 61 differ by ${inside_percent}% inside the crate's rectangle (expected more than 2) "
                      "and ${elsewhere_percent}% elsewhere (expected less than 0.5)")
endif()
# The label's cyan glyphs lie inside its rectangle only, and its digits
# changed.
foreach(frame ${first} ${last})
  frame_check(glyphs near ${frame} 77 255 255 60 inside ${label_rect})
  frame_check(strays near ${frame} 77 255 255 60 outside ${label_rect})
  list(GET glyphs 0 glyph_pixels)
  list(GET strays 0 stray_pixels)
  if(glyph_pixels LESS 500 OR NOT stray_pixels EQUAL 0)
    message(FATAL_ERROR "${frame}: ${glyph_pixels} label pixels inside its rectangle (expected 500 or more), "
                        "${stray_pixels} outside (expected none)")
  endif()
endforeach()
frame_check(label_change differ ${first} ${last} inside ${label_rect})
list(GET label_change 0 label_percent)
if(NOT label_percent GREATER 1)
  message(FATAL_ERROR "the label did not change between frames 1 and 61 (${label_percent}% differ)")
endif()

# The same scripts, precompiled, from a second bundle.
execute_process(
  COMMAND ${PLAYER} -bundle ${PRECOMPILED_BUNDLE} --frames 62 --png-dir ${WORK}/precompiled-frames --png-every 60
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 100)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "player on precompiled scripts exited with '${status}'\n${out}\n${err}")
endif()
set(previous -1)
foreach(line "JsEngineHost: waking with precompiled scripts" "Harbour Lights: scripts running, 32 lanterns lit"
             "Harbour Lights: the boat sets sail from z = -2.0"
             "Harbour Lights: the boat turns, heading 90 degrees, facing x = 1" "${lighthouse}")
  string(FIND "${out}" "${line}" at)
  if(at LESS 0 OR at LESS previous)
    message(FATAL_ERROR "trace '${line}' missing or out of order in:\n${out}")
  endif()
  set(previous ${at})
endforeach()
string(FIND "${out}" "${tide}" at)
if(at LESS 0)
  message(FATAL_ERROR "precompiled scripts: missing trace '${tide}' in:\n${out}")
endif()
# Every script of that bundle is a signed form, the scene's settings too.
file(GLOB unsigned_scripts ${PRECOMPILED_BUNDLE}/Data/Scripts/*.js)
if(unsigned_scripts OR NOT EXISTS ${PRECOMPILED_BUNDLE}/Data/Scripts/SceneSettings.jsc)
  message(FATAL_ERROR "the precompiled bundle carries the sources '${unsigned_scripts}' or lacks SceneSettings.jsc")
endif()
# The precompiled script turns the crate too.
frame_check(inside_cube differ ${WORK}/precompiled-frames/frame_00001.png ${WORK}/precompiled-frames/frame_00061.png
            inside ${cube_rect})
list(GET inside_cube 0 inside_percent)
if(NOT inside_percent GREATER 2)
  message(FATAL_ERROR "precompiled scripts: the crate did not turn (${inside_percent}% differ)")
endif()

# A bundle named by a path relative to the current directory.
get_filename_component(precompiled_parent ${PRECOMPILED_BUNDLE} DIRECTORY)
get_filename_component(precompiled_name ${PRECOMPILED_BUNDLE} NAME)
execute_process(
  COMMAND ${PLAYER} -bundle ${precompiled_name} --frames 3 -virtual-time
  WORKING_DIRECTORY ${precompiled_parent}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 100)
string(FIND "${out}" "Harbour Lights: scripts running" at)
if(NOT status STREQUAL "0" OR at LESS 0)
  message(FATAL_ERROR "player on the relative bundle path '${precompiled_name}' exited with '${status}':\n${out}\n${err}")
endif()

# Lifecycle events on the virtual clock: resign and become active again,
# then terminate; each step leaves its trace.
execute_process(
  COMMAND ${PLAYER} -virtual-time -events 0.5:resign 1:active 1.2:memory -run-seconds 2
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 50)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "player with events exited with '${status}'\n${out}\n${err}")
endif()
set(previous -1)
foreach(line "-> applicationDidFinishLaunching()" "Initialize engine version" "-> applicationWillResignActive()"
             "-> applicationDidBecomeActive()" "WARNING -> applicationDidReceiveMemoryWarning()"
             "-> applicationWillTerminate()")
  string(FIND "${out}" "${line}" at REVERSE)
  if(at LESS 0 OR at LESS previous)
    message(FATAL_ERROR "trace '${line}' missing or out of order in:\n${out}")
  endif()
  set(previous ${at})
endforeach()

# A counted run presents exactly its count of frames, one frame too.
foreach(count 1 3)
  execute_process(
    COMMAND ${PLAYER} --frames ${count} -virtual-time --png-dir ${WORK}/counted-${count}
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status
    TIMEOUT 50)
  file(GLOB frames RELATIVE ${WORK}/counted-${count} ${WORK}/counted-${count}/*.png)
  list(SORT frames)
  set(expected frame_00001.png)
  if(count EQUAL 3)
    list(APPEND expected frame_00002.png frame_00003.png)
  endif()
  if(NOT status STREQUAL "0" OR NOT frames STREQUAL expected)
    message(FATAL_ERROR "--frames ${count}: expected status 0 and ${expected}, got '${status}' and ${frames}:\n${out}\n${err}")
  endif()
endforeach()

# A counted run sent to the background for good ends, saying so, as soon as
# no frame can come; brought back, it presents its full count.
execute_process(
  COMMAND ${PLAYER} --frames 300 -virtual-time -events 0.5:background
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 50)
string(FIND "${out}" "of 300 frames were presented, and no frame can come while the application is in the background" at)
if(NOT status STREQUAL "0" OR at LESS 0)
  message(FATAL_ERROR "backgrounded counted run: expected status 0 and the end line, got '${status}':\n${out}\n${err}")
endif()
execute_process(
  COMMAND ${PLAYER} --frames 40 -virtual-time -events 0.2:background 5:foreground --png-dir ${WORK}/foreground
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 50)
file(GLOB frames ${WORK}/foreground/*.png)
list(LENGTH frames presented)
if(NOT status STREQUAL "0" OR NOT presented EQUAL 40)
  message(FATAL_ERROR "counted run back from the background: expected status 0 and 40 frames, got '${status}' and ${presented}:\n${out}\n${err}")
endif()

# A bundle without a data folder: the engine cannot start.
file(MAKE_DIRECTORY ${WORK}/empty-bundle)
execute_process(
  COMMAND ${PLAYER} -bundle ${WORK}/empty-bundle --frames 2
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 50)
string(FIND "${out}" "   engine intialization failed\n" at)
if(NOT status STREQUAL "1" OR at LESS 0)
  message(FATAL_ERROR "expected status 1 and the engine failure, got '${status}':\n${out}\n${err}")
endif()

# Refused options end the run with status 2 and a message naming the option.
file(WRITE ${WORK}/not-a-folder "")
foreach(case "-screen-width 20000 -screen-height 20000 -screen-scale 1|the graphics driver allows at most"
             "-screen-scale nan|Refusing -screen-scale 'nan'" "-run-seconds -|Refusing -run-seconds '-'"
             "--png-dir ${WORK}/not-a-folder|--png-dir '${WORK}/not-a-folder' is not a folder"
             "-events|-events needs a value" "-device-model|-device-model needs a value"
             "-events 1:active -device-model|-device-model needs a value"
             "-device-motion|-device-motion needs a value" "-zzz|unknown option '-zzz'")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 options)
  list(GET parts 1 expected)
  separate_arguments(options)
  execute_process(
    COMMAND ${PLAYER} ${options} --frames 2 -virtual-time
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status
    TIMEOUT 50)
  string(FIND "${out}${err}" "${expected}" at)
  if(NOT status STREQUAL "2" OR at LESS 0)
    message(FATAL_ERROR "options '${options}': expected status 2 and '${expected}', got '${status}':\n${out}\n${err}")
  endif()
endforeach()

# Damaged data folders: the player runs, says which file is wrong and how,
# and shuts down cleanly.
get_filename_component(player_folder ${PLAYER} DIRECTORY)
foreach(case "level0|-1|Failed to load 'level0': the file does not exist."
             "level0|40|Failed to load 'level0': the file is truncated."
             "sharedassets0.assets|12|Failed to load 'sharedassets0.assets': the file is truncated.")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 keep)
  list(GET parts 2 expected)
  set(bundle ${WORK}/damaged-${name}-${keep})
  file(REMOVE_RECURSE ${bundle})
  file(COPY ${player_folder}/Data DESTINATION ${bundle})
  if(keep EQUAL -1)
    file(REMOVE ${bundle}/Data/${name})
  else()
    execute_process(COMMAND truncate -s ${keep} ${bundle}/Data/${name})
  endif()
  execute_process(
    COMMAND ${PLAYER} -bundle ${bundle} --frames 3 -virtual-time
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status
    TIMEOUT 50)
  string(FIND "${out}${err}" "${expected}" at)
  if(NOT status STREQUAL "0" OR at LESS 0)
    message(FATAL_ERROR "damaged ${name}: expected status 0 and '${expected}', got '${status}':\n${out}\n${err}")
  endif()
endforeach()

# Runs the player on a bundle for 62 frames, writing frames 1 and 61; fails
# unless it exits normally, wrote both and printed the expected text. Leaves
# the run's console in damaged_output.
function(run_damaged bundle expected)
  execute_process(
    COMMAND ${PLAYER} -bundle ${bundle} --frames 62 --png-dir ${bundle}/frames --png-every 60
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status
    TIMEOUT 100)
  string(FIND "${out}${err}" "${expected}" at)
  if(NOT status STREQUAL "0" OR at LESS 0)
    message(FATAL_ERROR "${bundle}: expected status 0 and '${expected}', got '${status}':\n${out}\n${err}")
  endif()
  foreach(frame frame_00001.png frame_00061.png)
    if(NOT EXISTS ${bundle}/frames/${frame})
      message(FATAL_ERROR "${bundle}: the player wrote no ${frame}:\n${out}")
    endif()
  endforeach()
  set(damaged_output "${out}${err}" PARENT_SCOPE)
endfunction()

# Fails unless the region's count of pixels near the colour is at least min
# (or, with min -1, zero).
function(expect_colour_count frame r g b min)
  frame_check(found near ${frame} ${r} ${g} ${b} 60 ${ARGN})
  list(GET found 0 pixels)
  if((min EQUAL -1 AND NOT pixels EQUAL 0) OR (NOT min EQUAL -1 AND pixels LESS min))
    message(FATAL_ERROR "${frame}: ${pixels} pixels near ${r},${g},${b} in ${ARGN} (expected at least ${min}, -1: none)")
  endif()
endfunction()

# The data folder of a bundle built by the data builder from the project
# copied into it; the builder's messages go into the variable.
function(build_bundle_data bundle messages)
  execute_process(
    COMMAND ${SAMPLE_DATA_TOOL} --script ${player_folder}/Data/Scripts/JsBindings.js ${bundle}/project/sample
            ${bundle}/Data
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status
    TIMEOUT 100)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "the data builder failed on ${bundle}: '${status}'\n${out}\n${err}")
  endif()
  set(${messages} "${out}${err}" PARENT_SCOPE)
endfunction()

# A fresh copy of the sample project in the bundle's folder.
function(copy_sample bundle)
  file(REMOVE_RECURSE ${bundle})
  file(COPY ${SAMPLE_FOLDER} DESTINATION ${bundle}/project)
endfunction()

# A project built from the sample with some files changed: the data folder
# of a bundle, built by the data builder; its messages go into the variable.
function(build_variant bundle messages)
  copy_sample(${bundle})
  cmake_parse_arguments(V "" "" "REMOVE;WRITE" ${ARGN})
  foreach(name ${V_REMOVE})
    file(REMOVE ${bundle}/project/sample/${name})
  endforeach()
  while(V_WRITE)
    list(POP_FRONT V_WRITE name text)
    file(WRITE ${bundle}/project/sample/${name} "${text}")
  endwhile()
  build_bundle_data(${bundle} out)
  set(${messages} "${out}" PARENT_SCOPE)
endfunction()

# The precompiled road runs no unsigned script, and a script object there
# still takes its setting from its scene line: a copy of the sample with a
# lamp whose period the scene sets, built with its scripts as sources (which
# writes the scene's settings script), then with them precompiled as the
# build makes its precompiled bundle (the build's forms of the scripts the
# copy keeps as they were).
set(bundle ${WORK}/precompiled-settings)
copy_sample(${bundle})
file(APPEND ${bundle}/project/sample/Scenes/level0.txt "SceneLamp 0 0 0 SceneLamp set.period=0.25\n")
file(WRITE ${bundle}/project/sample/Scripts/lamp.js
     "function SceneLamp() {}\n"
     "SceneLamp.prototype = Object.create(DazazEngine.Component.prototype);\n"
     "SceneLamp.prototype.Awake = function () {\n"
     "    GameLog.Log('SceneLamp: blinks every ' + setting(this, 'period', 1) + ' s');\n"
     "};\n"
     "scriptClasses.SceneLamp = SceneLamp;\n")
file(READ ${bundle}/project/sample/ProjectSettings.txt project_settings)
string(REPLACE "startupScripts = JsBindings, main, " "startupScripts = JsBindings, main, lamp, " project_settings
               "${project_settings}")
file(WRITE ${bundle}/project/sample/ProjectSettings.txt "${project_settings}")
build_bundle_data(${bundle} messages)
file(MAKE_DIRECTORY ${bundle}/jsc ${bundle}/precompiled)
set(precompiled_args)
file(GLOB build_forms ${PRECOMPILED_SCRIPTS}/*.jsc)
foreach(form ${build_forms})
  get_filename_component(name ${form} NAME)
  if(NOT name STREQUAL "SceneSettings.jsc")
    list(APPEND precompiled_args --script ${form})
  endif()
endforeach()
foreach(source ${bundle}/project/sample/Scripts/lamp.js ${bundle}/Data/Scripts/SceneSettings.js)
  get_filename_component(name ${source} NAME_WE)
  execute_process(COMMAND ${JSPRECOMPILE_TOOL} ${source} ${bundle}/jsc/${name}.jsc RESULT_VARIABLE status
                  ERROR_VARIABLE err)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "dazaz-jsprecompile ${source} failed with '${status}': ${err}")
  endif()
  list(APPEND precompiled_args --script ${bundle}/jsc/${name}.jsc)
endforeach()
execute_process(
  COMMAND ${SAMPLE_DATA_TOOL} --precompiled-scripts --no-warnings ${precompiled_args} ${bundle}/project/sample
          ${bundle}/precompiled/Data
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 100)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the data builder failed on ${bundle} with precompiled scripts: '${status}'\n${out}\n${err}")
endif()
file(GLOB unsigned_scripts ${bundle}/precompiled/Data/Scripts/*.js)
if(unsigned_scripts OR NOT EXISTS ${bundle}/precompiled/Data/Scripts/SceneSettings.jsc)
  message(FATAL_ERROR "${bundle}: the precompiled data carries the sources '${unsigned_scripts}' "
                      "or lacks SceneSettings.jsc")
endif()
execute_process(
  COMMAND ${PLAYER} -bundle ${bundle}/precompiled --frames 3 -virtual-time
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 100)
foreach(line "JsEngineHost: waking with precompiled scripts" "SceneLamp: blinks every 0.25 s")
  string(FIND "${out}${err}" "${line}" at)
  if(NOT status STREQUAL "0" OR at LESS 0)
    message(FATAL_ERROR "${bundle}: expected status 0 and '${line}', got '${status}':\n${out}\n${err}")
  endif()
endforeach()
string(FIND "${out}${err}" "was refused" refused)
if(NOT refused LESS 0)
  message(FATAL_ERROR "${bundle}: a precompiled script was refused:\n${out}\n${err}")
endif()

# The crate through a flat-colour material: the frame shows the material's
# colour on the crate and the default background at the corners.
build_variant(${WORK}/flat-crate messages WRITE Materials/Crate.txt "shader = Harbour/Flat\n_Color = 1 0.5 0 1\n")
run_damaged(${WORK}/flat-crate "Harbour Lights: scripts running")
expect_pixel(${WORK}/flat-crate/frames/frame_00001.png 376 800 255 128 0)
foreach(corner "0 0" "749 0" "0 1333" "749 1333")
  separate_arguments(corner)
  expect_pixel(${WORK}/flat-crate/frames/frame_00001.png ${corner} 49 77 121)
endforeach()

# A component of the interface library placed in the scene: the build
# stores that library among the scripting manager's assemblies, the player
# opens them, and the component is bound when the scripts ask for it. (The
# additions are appended to the copied project: the variant's texts would
# travel as list items, split at their semicolons.)
set(bundle ${WORK}/interface-library)
copy_sample(${bundle})
file(APPEND ${bundle}/project/sample/Scenes/level0.txt "Events 0 0 0 component=DazazEngine.EventSystems.EventTrigger\n")
file(APPEND ${bundle}/project/sample/Scripts/main.js
     "\nvar triggerAsked = false;\n"
     "onEveryFrame(function () {\n"
     "    if (triggerAsked)\n"
     "        return;\n"
     "    triggerAsked = true;\n"
     "    var trigger = DazazEngine.GameObject.Find('Events').transform"
     ".GetComponent('DazazEngine.EventSystems.EventTrigger');\n"
     "    GameLog.Log('Harbour Lights: the event trigger is ' + (trigger ? 'bound' : 'missing'));\n"
     "});\n")
build_bundle_data(${bundle} messages)
run_damaged(${bundle} "Harbour Lights: the event trigger is bound")

# A scene with a terrain: the player knows the terrain's classes, so the
# scene loads whole (the terrain with its data) and plays on. The data
# carries the terrain engine's shaders: the ground behind the harbour, one
# stone layer rising to the right, is drawn lit where the sky was (its mean
# below 80 there), never in the error shader's magenta.
set(bundle ${WORK}/terrain-scene)
copy_sample(${bundle})
file(APPEND ${bundle}/project/sample/Scenes/level0.txt "Ground -20 -1 0 terrain=40,2 splat=Stones.png\n")
build_bundle_data(${bundle} messages)
run_damaged(${bundle} "Harbour Lights: scripts running")
string(FIND "${damaged_output}" "Could not produce class" unknown)
if(NOT unknown LESS 0)
  message(FATAL_ERROR "${bundle}: a class of the scene is unknown:\n${damaged_output}")
endif()
string(FIND "${damaged_output}" "Unable to find shaders used for the terrain engine" missing)
if(NOT missing LESS 0)
  message(FATAL_ERROR "${bundle}: the terrain's shaders are missing:\n${damaged_output}")
endif()
foreach(frame frame_00001.png frame_00061.png)
  frame_check(ground mean ${bundle}/frames/${frame} inside 400 460 520 530)
  list(GET ground 0 ground_mean)
  if(ground_mean LESS 110)
    message(FATAL_ERROR "${bundle}: ${frame}: the terrain is not drawn (mean ${ground_mean})")
  endif()
  expect_colour_count(${bundle}/frames/${frame} 255 0 255 -1 inside 0 440 750 900)
endforeach()

# A damaged script: the syntax error names the file and line; the scene
# still draws (the crate lit, the label as stored), the crate stays still.
set(bundle ${WORK}/broken-script)
file(REMOVE_RECURSE ${bundle})
file(COPY ${player_folder}/Data DESTINATION ${bundle})
file(READ ${SAMPLE_FOLDER}/Scripts/main.js script)
string(REGEX MATCHALL "\n" script_lines "${script}")
list(LENGTH script_lines script_lines)
# The script's lines, an empty one and the broken one: the parser stops at
# the end of the script, on the line after.
math(EXPR error_line "${script_lines} + 3")
file(APPEND ${bundle}/Data/Scripts/main.js "\nfunction broken( {\n")
run_damaged(${bundle} "main.js:${error_line}: SyntaxError")
frame_check(lit mean ${bundle}/frames/frame_00001.png inside 405 720 515 860)
list(GET lit 0 lit_mean)
if(NOT lit_mean GREATER 90)
  message(FATAL_ERROR "broken script: the crate's lit face is not drawn (mean ${lit_mean})")
endif()
expect_colour_count(${bundle}/frames/frame_00061.png 77 255 255 500 inside ${label_rect})
# Only the crates falling under physics (and their shadows) move and the
# debug window counts frames: no script turns anything.
frame_check(moved differ ${bundle}/frames/frame_00001.png ${bundle}/frames/frame_00061.png outside
            ${falling_crates_rects} ${shadow_rects} ${debug_window_rect})
list(GET moved 0 moved_percent)
if(NOT moved_percent LESS 0.5)
  message(FATAL_ERROR "broken script: frames 1 and 61 differ by ${moved_percent}%")
endif()

# A missing font: the built-in resources are gone; the missing font is
# named, the crate still drawn, the label not.
set(bundle ${WORK}/missing-font)
file(REMOVE_RECURSE ${bundle})
file(COPY ${player_folder}/Data DESTINATION ${bundle})
file(REMOVE "${bundle}/Data/dazaz default resources")
run_damaged(${bundle} "The resource Arial.ttf could not be loaded from the resource file!")
frame_check(lit mean ${bundle}/frames/frame_00001.png inside 405 720 515 860)
list(GET lit 0 lit_mean)
if(NOT lit_mean GREATER 90)
  message(FATAL_ERROR "missing font: the crate's lit face is not drawn (mean ${lit_mean})")
endif()
expect_colour_count(${bundle}/frames/frame_00061.png 77 255 255 -1 inside ${label_rect})

# A missing or a second font shader: the builder says so, naming the files.
build_variant(${WORK}/missing-font-shader messages REMOVE Shaders/Font.shader)
string(FIND "${messages}" "Shaders/Font.shader is missing: the built-in font is written without a material" at)
if(at LESS 0)
  message(FATAL_ERROR "missing font shader: the data builder said nothing:\n${messages}")
endif()
file(READ ${SAMPLE_FOLDER}/Shaders/Font.shader font_shader)
build_variant(${WORK}/second-font-shader messages WRITE Shaders/Text.shader "${font_shader}")
string(FIND "${messages}" "Shaders/Text.shader: declares the shader 'GUI/Text' again; Shaders/Font.shader is used" at)
if(at LESS 0)
  message(FATAL_ERROR "second font shader: the data builder did not name it:\n${messages}")
endif()

# A missing shader: the builder names the material that lost it; the player
# draws those objects with the error shader (magenta) and the label as ever.
build_variant(${WORK}/missing-shader messages REMOVE Shaders/Lit.shader)
string(FIND "${messages}" "Materials/Crate.txt: no shader named 'Harbour/Lit' in Shaders/" at)
if(at LESS 0)
  message(FATAL_ERROR "missing shader: the data builder did not name the material:\n${messages}")
endif()
run_damaged(${WORK}/missing-shader "Harbour Lights: scripts running")
expect_colour_count(${WORK}/missing-shader/frames/frame_00001.png 255 0 255 5000 inside ${cube_rect})
expect_colour_count(${WORK}/missing-shader/frames/frame_00061.png 77 255 255 500 inside ${label_rect})

# The splash screen on: the first frames show the splash background (the
# default colour 34, 44, 54), then the engine logo grows in its middle; the
# scene (the default blue background and the script's label) appears only
# once the splash is over, and no frame before that shows it.
file(READ ${SAMPLE_FOLDER}/ProjectSettings.txt project_settings)
string(REPLACE "showSplashScreen = false" "showSplashScreen = true" project_settings "${project_settings}")
build_variant(${WORK}/splash messages WRITE ProjectSettings.txt "${project_settings}")
execute_process(
  COMMAND ${PLAYER} -bundle ${WORK}/splash --frames 300 -virtual-time --png-dir ${WORK}/splash/frames --png-every 10
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 200)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "splash: the player exited with '${status}'\n${out}\n${err}")
endif()
expect_pixel(${WORK}/splash/frames/frame_00001.png 5 5 34 44 54)
set(logo_seen FALSE)
set(scene_seen FALSE)
foreach(n RANGE 1 291 10)
  string(LENGTH "${n}" digits)
  math(EXPR zeros "5 - ${digits}")
  string(REPEAT "0" ${zeros} pad)
  set(frame ${WORK}/splash/frames/frame_${pad}${n}.png)
  frame_check(corner pixel ${frame} 5 5)
  list(GET corner 0 corner_r)
  if(corner_r GREATER 45)
    set(scene_seen TRUE)
  elseif(scene_seen)
    message(FATAL_ERROR "splash: ${frame} shows the splash again after the scene")
  else()
    frame_check(middle mean ${frame} inside 300 600 450 740)
    list(GET middle 0 middle_mean)
    if(middle_mean GREATER 70)
      set(logo_seen TRUE)
    endif()
  endif()
endforeach()
if(NOT logo_seen OR NOT scene_seen)
  message(FATAL_ERROR "splash: logo shown ${logo_seen}, scene shown afterwards ${scene_seen}")
endif()
expect_pixel(${WORK}/splash/frames/frame_00291.png 5 5 49 77 121)
expect_colour_count(${WORK}/splash/frames/frame_00291.png 77 255 255 500 inside ${label_rect})

# A first scene carrying the bootstrap: the player binds it and its start-up
# road begins beside the scene's own scripts; the sample ships no loading
# screen prefab, so the road stops there with the loading screen's error.
file(READ ${SAMPLE_FOLDER}/Scenes/level0.txt sample_scene)
# Without its comments (indented ones too), whose semicolons would split the
# text as a list.
string(REGEX REPLACE "[ ]*#[^\n]*\n" "" sample_scene "${sample_scene}")
build_variant(${WORK}/bootstrap messages WRITE Scenes/level0.txt
              "${sample_scene}Bootstrap 0 0 0 component=GameBootstrap\n")
# The game keeps its persistent files below HOME: the run's own folder.
file(MAKE_DIRECTORY ${WORK}/bootstrap/home)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK}/bootstrap/home ${PLAYER} -bundle ${WORK}/bootstrap -app-home
          ${WORK}/bootstrap/home --frames 3 -virtual-time
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 100)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "bootstrap: the player exited with '${status}':\n${out}\n${err}")
endif()
expect_traces("${out}${err}" "GameBootstrap: no AppProtection.json; no package file is protected"
              "InvalidOperationException: The loading screen prefab is missing.")
# The scene's own scripts run beside the bootstrap.
expect_traces("${out}" "Harbour Lights: scripts running")
