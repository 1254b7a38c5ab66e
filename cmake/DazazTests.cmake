# dazaz_gtest(<target> [PROPERTIES <name> <value>...])
#
# Registers a GoogleTest executable with CTest in one of two ways, chosen when
# ctest runs (no reconfiguration):
#   - by default each case is its own test, discovered before the tests run
#     (gtest_discover_tests, PRE_TEST), so that `ctest -R Suite.Case` runs
#     one case;
#   - with DAZAZ_TEST_EXECUTABLES=1 in the environment (tools/test.sh and
#     tools/sanitize.sh set it) the executable runs whole in one process, or
#     in the few shards cmake/TestExecutables.txt gives it: starting one
#     process per case costs more CPU than most cases do. Such a test is
#     named after the executable (`ctest -R audio_tests`) and runs through
#     tools/run-test-executable.py, which keeps the whole output in
#     Testing/executables/ and prints only the failed cases, the case a crash
#     or time-out stopped, and any sanitizer report.
# PROPERTIES apply to the per-case tests.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/TestExecutables.txt _dazaz_test_executable_lines REGEX "^[a-z]")
# The system's interpreter where there is one: a version manager's shim in
# front of it costs a start-up per test.
find_program(DAZAZ_TEST_PYTHON python3 PATHS /usr/bin /bin NO_DEFAULT_PATH)
if(NOT DAZAZ_TEST_PYTHON)
  find_package(Python3 COMPONENTS Interpreter QUIET)
  if(Python3_Interpreter_FOUND)
    set(DAZAZ_TEST_PYTHON ${Python3_EXECUTABLE} CACHE FILEPATH "Python that runs the test executables whole" FORCE)
  endif()
endif()

function(dazaz_gtest target)
  cmake_parse_arguments(G "" "" "PROPERTIES" ${ARGN})
  # Every case of a unit-test executable carries the label "unit", so that a
  # stage can leave them out (`ctest -LE unit`: the gcc stage of tools/test.sh
  # runs only the end-to-end tests; the sanitizer stage runs everything).
  set(_properties PROPERTIES LABELS unit ${G_PROPERTIES})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${_properties})
  # The include file gtest_discover_tests just added runs the discovery: it
  # is included only in the per-case way.
  get_property(_includes DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  list(POP_BACK _includes _discovery)
  set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${_includes})

  set(_shards 1)
  set(_cost 1)
  set(_timeout 1200)
  set(_whole TRUE)
  foreach(_line IN LISTS _dazaz_test_executable_lines)
    string(REGEX REPLACE "[ \t]+" ";" _fields "${_line}")
    list(POP_FRONT _fields _name)
    if(NOT _name STREQUAL target)
      continue()
    endif()
    foreach(_field IN LISTS _fields)
      if(_field MATCHES "^shards=([0-9]+)$")
        set(_shards ${CMAKE_MATCH_1})
      elseif(_field MATCHES "^cost=([0-9]+)$")
        set(_cost ${CMAKE_MATCH_1})
      elseif(_field MATCHES "^timeout=([0-9]+)$")
        set(_timeout ${CMAKE_MATCH_1})
      elseif(_field STREQUAL "sanitize-cases")
        if(DAZAZ_SANITIZE)
          set(_whole FALSE)
        endif()
      else()
        message(FATAL_ERROR "cmake/TestExecutables.txt: '${_field}' of ${target} is not understood")
      endif()
    endforeach()
  endforeach()

  set(_dir ${CMAKE_CURRENT_BINARY_DIR})
  set(_logs ${CMAKE_BINARY_DIR}/Testing/executables)
  # The runner stops the executable a little before CTest would, so that
  # it can still name the case that was running.
  math(EXPR _own_timeout "${_timeout} - 15")
  set(_text "include([==[${_discovery}]==])\n")
  if(_whole)
    set(_text "if(NOT \"\$ENV{DAZAZ_TEST_EXECUTABLES}\" STREQUAL \"1\")\n  ${_text}else()\n")
    # Each shard's share of the cost, so that CTest orders the shards among
    # the other tests by what each takes.
    math(EXPR _shard_cost "(${_cost} + ${_shards} - 1) / ${_shards}")
    foreach(_index RANGE 1 ${_shards})
      set(_test ${target})
      set(_environment)
      if(_shards GREATER 1)
        set(_test ${target}.${_index}/${_shards})
        math(EXPR _zero_based "${_index} - 1")
        set(_environment " ENVIRONMENT [==[GTEST_TOTAL_SHARDS=${_shards};GTEST_SHARD_INDEX=${_zero_based}]==]")
      endif()
      string(REPLACE "/" "-of-" _log_name "${_test}")
      set(_command "[==[$<TARGET_FILE:${target}>]==]")
      if(DAZAZ_TEST_PYTHON)
        set(_command "[==[${DAZAZ_TEST_PYTHON}]==] [==[${CMAKE_SOURCE_DIR}/tools/run-test-executable.py]==] --timeout ${_own_timeout} --log [==[${_logs}/${_log_name}.log]==] -- ${_command}")
      endif()
      string(APPEND _text "  add_test([==[${_test}]==] ${_command})\n"
                          "  set_tests_properties([==[${_test}]==] PROPERTIES WORKING_DIRECTORY [==[${_dir}]==] TIMEOUT ${_timeout} COST ${_shard_cost} LABELS unit${_environment})\n")
    endforeach()
    string(APPEND _text "endif()\n")
  endif()
  set(_include ${_dir}/${target}_executable_include.cmake)
  file(GENERATE OUTPUT ${_include} CONTENT "${_text}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()
