# What keeps a cold build cheap. Every target declared through
# cmake/DazazModule.cmake (libraries, their tests, the tools) gets these
# without asking; see tools/README.md, "Build cost".

# Jumbo builds: the sources of a target are compiled a batch at a time as one
# translation unit, so shared headers are parsed and their templates
# instantiated once per batch instead of once per file. Every .cpp must
# therefore be safe next to any other .cpp of its target: no file-local names
# (anonymous-namespace or static helpers, file-scope using-directives, macros
# left defined) that clash with another file's. The units are written here
# rather than by CMake's UNITY_BUILD, whose units name their sources by
# absolute path: ours name them from the repository root, so that a unit reads
# the same in every checkout and ccache shares its object.
# Batches of 16 rather than 8 cost 8-10% less CPU in the libraries, 26% less
# in the clang tree's test executables and 14% less in gcc's. Test files share
# far more (GoogleTest's templates, the fixtures' engine headers) than engine
# files do: their batches of 32 cost another 12-30% less than 16, where the
# libraries' gain 2-11% and would recompile twice the code for each edit.
#
# In the sanitizer tree the balance differs: there the backend's work is most
# of a unit's cost (instrumenting and optimising, 85% of an engine unit's
# time, against 15% parsing), and every inline function and template a unit
# uses is instrumented, optimised and emitted again in each unit that uses
# it. Batches of 32 and 64 there cost 22% less CPU in the units that share
# the most (game utilities, a test executable's units), nothing more in those
# that share little (the managed engine's), and a tree is built cold far
# more often than it is edited.
option(DAZAZ_UNITY_BUILD "Compile each target's sources in batches (jumbo build)" ON)
if(DAZAZ_SANITIZE)
  set(_library_batch 32)
  set(_test_batch 64)
else()
  set(_library_batch 16)
  set(_test_batch 32)
endif()
set(DAZAZ_UNITY_BATCH_SIZE ${_library_batch} CACHE STRING "Sources per jumbo unit in engine libraries")
set(DAZAZ_TEST_UNITY_BATCH_SIZE ${_test_batch} CACHE STRING "Sources per jumbo unit in test executables")

# dazaz_jumbo(<out-var> <target> <batch-size> <source>...): the target's
# sources with its .cpp files gathered into jumbo units (the .cpp files stay
# listed, as headers, for editors). C sources pass through.
function(dazaz_jumbo out target batch)
  set(_cxx)
  set(_other)
  foreach(_source IN LISTS ARGN)
    if(_source MATCHES "\\.cpp$")
      list(APPEND _cxx ${_source})
    else()
      list(APPEND _other ${_source})
    endif()
  endforeach()
  list(LENGTH _cxx _count)
  if(NOT DAZAZ_UNITY_BUILD OR batch LESS 2 OR _count LESS 2)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(_units)
  set(_text "")
  set(_in_unit 0)
  set(_seen 0)
  foreach(_source IN LISTS _cxx)
    file(RELATIVE_PATH _relative ${CMAKE_SOURCE_DIR} ${_source})
    string(APPEND _text "#include \"${_relative}\"\n")
    math(EXPR _in_unit "${_in_unit} + 1")
    math(EXPR _seen "${_seen} + 1")
    if(_in_unit EQUAL batch OR _seen EQUAL _count)
      list(LENGTH _units _index)
      set(_unit ${CMAKE_CURRENT_BINARY_DIR}/jumbo/${target}_${_index}.cpp)
      # Rewritten only when its text changes, so that a re-run of CMake
      # rebuilds nothing.
      file(CONFIGURE OUTPUT ${_unit} CONTENT "// Jumbo unit of ${target}.\n${_text}" @ONLY)
      list(APPEND _units ${_unit})
      set(_text "")
      set(_in_unit 0)
    endif()
  endforeach()
  set_source_files_properties(${_cxx} PROPERTIES HEADER_FILE_ONLY ON)
  # gcc takes an included .cpp file's anonymous namespace for a header's and
  # warns of every type that uses it (test fixtures, their cases); here it is
  # the unit's own.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND target MATCHES "_tests$")
    set_source_files_properties(${_units} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
  set(${out} ${_units} ${_other} ${_cxx} PARENT_SCOPE)
endfunction()

# Tests and benchmarks are compiled for build speed, the engine for run
# speed: the libraries are optimised (DAZAZ_ENGINE_OPTIMIZE below), the test
# code gets no optimisation and no debug information (most of a test unit's
# compile time is optimising and describing GoogleTest's templates; gcc's -Og
# costs 15% more than -O0 there, and the suites' time is the engine's).
# Benchmarks keep the optimisation in Release trees, since they measure the
# code in their own units too, and drop the debug information.
#
# The libraries' debug information is line tables only: enough for the
# sanitizers' and a crash's stack traces with file and line, at a fraction of
# the cost of full descriptions of every type, which only a debugger reads.
# -DDAZAZ_DEBUG_INFO_OPTIONS=-g brings those back.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(_line_tables -gline-tables-only)
else()
  set(_line_tables -g1)
endif()
set(DAZAZ_DEBUG_INFO_OPTIONS "${_line_tables}" CACHE STRING "Debug information options of RelWithDebInfo builds")
add_compile_options("$<$<CONFIG:RelWithDebInfo>:${DAZAZ_DEBUG_INFO_OPTIONS}>")

# The engine's optimisation in the test tree (RelWithDebInfo, the tree the
# suite and the player run from; the sanitizer tree has its own setting):
# -O1 compiles the engine in 22% less CPU time than the build type's -O2 and
# computes the same results (no -O2 pass reorders floating-point arithmetic
# here). Figures are measured in a Release tree (tools/bench.sh), which keeps
# -O3.
if(NOT DAZAZ_SANITIZE)
  set(DAZAZ_ENGINE_OPTIMIZE -O1 CACHE STRING "Optimisation of the engine code in RelWithDebInfo builds")
  add_compile_options("$<$<CONFIG:RelWithDebInfo>:${DAZAZ_ENGINE_OPTIMIZE}>")
endif()

# In the clang sanitizer tree, test code is compiled without optimisation
# (clang's -Og is -O1, which under the sanitizers costs twice the compile time
# of -O0; the engine code there has DAZAZ_SANITIZE_OPTIMIZE), without
# libFuzzer's coverage, which only the objects the fuzz targets link need,
# and without the undefined-behaviour checks, which are for the engine code
# the tests call (a test unit compiles in 23% less CPU time without them; the
# address checks stay, so that a test reading past what the engine gave it
# is caught there too).
if(DAZAZ_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(_test_options -O0 -g0 -fno-sanitize=fuzzer-no-link -fno-sanitize=undefined)
else()
  set(_test_options -O0 -g0)
endif()
set(DAZAZ_TEST_COMPILE_OPTIONS "${_test_options}" CACHE STRING "Compile options of test executables")
# Benchmarks measure only in a Release tree; elsewhere they are built to show
# that they still compile, so their own code gets no optimisation (44% less
# CPU time).
# (A compile check generates no code, and keeps the engine's -O1 there so
# that they reuse its precompiled header: see dazaz_syntax_only.)
if(DAZAZ_SYNTAX_ONLY)
  set(_bench_options -g0)
else()
  set(_bench_options "-g0;$<$<NOT:$<CONFIG:Release>>:-O0>")
endif()
set(DAZAZ_BENCH_COMPILE_OPTIONS "${_bench_options}" CACHE STRING "Compile options of benchmark executables")

# A faster linker where one is installed: lld links the test executables in a
# fraction of the time of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld DAZAZ_HAVE_LLD)
if(DAZAZ_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# GoogleTest's header, with the standard headers it brings, is parsed in
# every test unit: it is precompiled once per tree, in a target of its own
# whose compile options are the test code's, and every test executable reuses
# that one header. ccache caches units that use it only with the sloppiness
# tools/build.sh and tools/sanitize.sh set (pch_defines,time_macros); clang's
# header is written without the files' times, so that a copy ccache made in
# another checkout is valid here too.
option(DAZAZ_TEST_PCH "Precompile GoogleTest's header for the test executables" ON)
if(DAZAZ_TEST_PCH AND DAZAZ_BUILD_TESTS)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/test-pch/TestPrecompiledHeaders.cpp
       CONTENT "// Carries the precompiled header of the test executables.\n" @ONLY)
  add_library(dazaz_test_pch OBJECT ${CMAKE_BINARY_DIR}/test-pch/TestPrecompiledHeaders.cpp)
  target_link_libraries(dazaz_test_pch PRIVATE GTest::gtest)
  target_compile_options(dazaz_test_pch PRIVATE ${DAZAZ_TEST_COMPILE_OPTIONS})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(dazaz_test_pch PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  target_precompile_headers(dazaz_test_pch PRIVATE $<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h$<ANGLE-R>>)
endif()

# dazaz_test_target(<target> [OPTIMIZED]): test-code compile options and the
# shared precompiled header. Test executables are linked at a fixed address:
# CTest starts one process for each case, and a position-independent
# executable of this size makes the loader apply millions of relocations at
# every start. OPTIMIZED is for test code that does the heavy work itself
# (scanning every pixel of many frames): it is compiled at -O1, without the
# precompiled header, which is built unoptimised.
function(dazaz_test_target target)
  cmake_parse_arguments(T "OPTIMIZED" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE ${DAZAZ_TEST_COMPILE_OPTIONS})
  target_link_options(${target} PRIVATE -no-pie)
  if(T_OPTIMIZED)
    # SHELL: keeps the flag where it stands: CMake drops a repeated plain
    # option (the sanitizer tree's engine -O1 comes first), and -O0 before it
    # would then win.
    target_compile_options(${target} PRIVATE "SHELL:-O1")
  elseif(TARGET dazaz_test_pch)
    target_precompile_headers(${target} REUSE_FROM dazaz_test_pch)
  endif()
endfunction()
