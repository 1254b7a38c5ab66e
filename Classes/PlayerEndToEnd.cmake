# Runs the built player on the sample data for a few frames and checks its
# exit status, its lifecycle traces, the sample scripts' log lines (from
# sources and precompiled), among them the rotation a script component gave
# a scene object, and a written PNG frame.
# Called by CTest with -DPLAYER=<player executable> -DWORK=<scratch folder>
# -DPRECOMPILED_BUNDLE=<bundle whose scripts are precompiled>
# -DFRAME_CHECK=<the frame statistics tool>.
# The scene's lighthouse carries a script object that turns it 15 degrees
# about the world's z axis every frame: after four frames its beacon (local
# offset -6, 12, 10) has swung from (-12, 12) to (-6 - 6 cos 60 - 12 sin 60,
# -6 sin 60 + 12 cos 60).
set(lighthouse "Harbour Lights: the lighthouse turned 60 degrees, its beacon now at x = -19.39, y = 0.80")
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

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${PLAYER} --frames 6 --png-dir ${WORK}/frames --png-every 2
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 50)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "player exited with '${status}'\n${out}\n${err}")
endif()
set(previous -1)
foreach(line "-> applicationDidFinishLaunching()" "-> applicationDidBecomeActive()"
             "Initialize engine version: 5.6.6f2" "JsEngineHost: waking with script sources"
             "Harbour Lights: scripts running, 32 lanterns lit" "Harbour Lights: the boat sails, now at z = -1"
             "Harbour Lights: the boat turns, heading 90 degrees, facing x = 1" "${lighthouse}")
  string(FIND "${out}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "missing trace '${line}' in:\n${out}")
  endif()
  if(at LESS previous)
    message(FATAL_ERROR "trace '${line}' out of order in:\n${out}")
  endif()
  set(previous ${at})
endforeach()
foreach(failure "intialization failed" "Internal error")
  string(FIND "${out}" "${failure}" at)
  if(NOT at LESS 0)
    message(FATAL_ERROR "unexpected '${failure}' in:\n${out}")
  endif()
endforeach()
# Frames 2 to 6 are presented (the first is not), every second one written:
# presents 1, 3 and 5.
file(GLOB frames ${WORK}/frames/*.png)
list(LENGTH frames count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "expected 3 PNG frames, found ${count}: ${frames}")
endif()
file(READ ${WORK}/frames/frame_00001.png head LIMIT 24 HEX)
# Signature, IHDR length and type, then the 375x667 points screen at scale 2.
if(NOT head STREQUAL "89504e470d0a1a0a0000000d49484452000002ee00000536")
  message(FATAL_ERROR "frame_00001.png is not the expected PNG: ${head}")
endif()
# The scene's camera clears to the default background and draws the crate
# through its flat-colour material in the middle of the screen.
expect_pixel(${WORK}/frames/frame_00005.png 375 667 255 128 0)
foreach(corner "0 0" "749 0" "0 1333" "749 1333")
  separate_arguments(corner)
  expect_pixel(${WORK}/frames/frame_00005.png ${corner} 49 77 121)
endforeach()

# The same scripts, precompiled, from a second bundle.
execute_process(
  COMMAND ${PLAYER} -bundle ${PRECOMPILED_BUNDLE} --frames 4
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 50)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "player on precompiled scripts exited with '${status}'\n${out}\n${err}")
endif()
set(previous -1)
foreach(line "JsEngineHost: waking with precompiled scripts" "Harbour Lights: scripts running, 32 lanterns lit"
             "Harbour Lights: the boat sails, now at z = -1"
             "Harbour Lights: the boat turns, heading 90 degrees, facing x = 1" "${lighthouse}")
  string(FIND "${out}" "${line}" at)
  if(at LESS 0 OR at LESS previous)
    message(FATAL_ERROR "trace '${line}' missing or out of order in:\n${out}")
  endif()
  set(previous ${at})
endforeach()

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
             "--png-dir ${WORK}/not-a-folder|--png-dir '${WORK}/not-a-folder' is not a folder")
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
