# dazaz_module(<name>
#   [DIRS <dir>...]          source folders, relative to this CMakeLists (default: .)
#   [EXCLUDE <dir>...]       folders under DIRS that hold another module
#   [DEPS <target>...]       modules and libraries this module uses (public)
#   [PRIVATE_DEPS <target>...]
#   [TEST_DEPS <target>...]  extra libraries for the module's tests
#   [TEST_USED_BY <module>...] modules of a higher layer that use this one and
#                            that its tests link too: linked ahead of it, so
#                            that it comes once on the link line, after them;
#                            listed users first, each before what it uses)
#
# Declares the static library <name> from every .cpp/.c under DIRS, leaving out
# tests/ folders. Every tests/*.cpp under DIRS goes into one GoogleTest
# executable <name>_tests, registered with CTest by dazaz_gtest
# (cmake/DazazTests.cmake: one test per case, or the executable whole).
# Includes are written from the repository root ("Runtime/core/..."). Every
# module has a layer in ModuleLayers.txt beside this file, and uses no module
# of a higher layer.
function(dazaz_module name)
  cmake_parse_arguments(M "" "" "DIRS;EXCLUDE;DEPS;PRIVATE_DEPS;TEST_DEPS;TEST_USED_BY" ${ARGN})
  if(NOT M_DIRS)
    set(M_DIRS .)
  endif()
  set(_sources)
  set(_tests)
  foreach(_dir IN LISTS M_DIRS)
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/*.c)
    foreach(_excluded IN LISTS M_EXCLUDE)
      list(FILTER _found EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/(\\./)?${_excluded}/")
    endforeach()
    foreach(_f IN LISTS _found)
      if(_f MATCHES "/tests/")
        list(APPEND _tests ${_f})
      else()
        list(APPEND _sources ${_f})
      endif()
    endforeach()
  endforeach()
  list(SORT _sources)
  dazaz_jumbo(_sources ${name} ${DAZAZ_UNITY_BATCH_SIZE} ${_sources})
  add_library(${name} STATIC ${_sources})
  set_property(GLOBAL APPEND PROPERTY DAZAZ_MODULES ${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  if(_tests AND DAZAZ_BUILD_TESTS)
    list(SORT _tests)
    dazaz_jumbo(_tests ${name}_tests ${DAZAZ_TEST_UNITY_BATCH_SIZE} ${_tests})
    add_executable(${name}_tests ${_tests})
    target_link_libraries(${name}_tests PRIVATE ${M_TEST_USED_BY} ${name} ${M_TEST_DEPS} testsupport GTest::gtest GTest::gmock GTest::gtest_main)
    dazaz_test_target(${name}_tests)
    dazaz_gtest(${name}_tests)
    set_property(GLOBAL APPEND PROPERTY DAZAZ_LINKED_EXECUTABLES ${name}_tests)
  endif()
endfunction()

# dazaz_executable(<name> SOURCES <file>... DEPS <target>...)
function(dazaz_executable name)
  cmake_parse_arguments(E "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${E_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${E_DEPS})
  set_property(GLOBAL APPEND PROPERTY DAZAZ_LINKED_EXECUTABLES ${name})
endfunction()

# Engine units register themselves from file-scope objects (classes, internal
# calls, init/clean-up entries). A static-library member that nothing
# references would be dropped by the linker together with its registration, so
# every executable links each module library whole. Called once, after all
# modules are declared.
function(dazaz_link_modules_whole)
  get_property(_modules GLOBAL PROPERTY DAZAZ_MODULES)
  get_property(_executables GLOBAL PROPERTY DAZAZ_LINKED_EXECUTABLES)
  foreach(_exe IN LISTS _executables)
    foreach(_module IN LISTS _modules)
      set_property(TARGET ${_exe} PROPERTY LINK_LIBRARY_OVERRIDE_${_module} WHOLE_ARCHIVE)
    endforeach()
  endforeach()
endfunction()

# dazaz_calls_by_managed_signature(<test-target>): the target's tests call
# internal-call bodies directly through the managed-side signatures, which
# match the bodies in layout but not in C++ type (as ro2ded::InternalCall's
# own call does); clang's exact-type check of indirect calls is off for them.
function(dazaz_calls_by_managed_signature target)
  if(DAZAZ_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND TARGET ${target})
    target_compile_options(${target} PRIVATE -fno-sanitize=function)
  endif()
endfunction()

# Appends to <list> what <target> links, by both link properties.
macro(_dazaz_append_links list target)
  foreach(_property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(_libraries ${target} ${_property})
    if(_libraries)
      list(APPEND ${list} ${_libraries})
    endif()
  endforeach()
endmacro()

# dazaz_link_closure(<out> <target>...): every target that the given ones
# link, directly or through the ones they link (both link properties, an alias
# named by the target it aliases). A given target is in the result only when
# another given one links it.
function(dazaz_link_closure out)
  set(_reached)
  set(_pending)
  foreach(_target IN LISTS ARGN)
    if(TARGET ${_target})
      _dazaz_append_links(_pending ${_target})
    endif()
  endforeach()
  while(_pending)
    list(POP_FRONT _pending _target)
    string(REGEX REPLACE "^\\$<LINK_ONLY:([^>]*)>$" "\\1" _target "${_target}")
    if(NOT TARGET ${_target})
      continue()
    endif()
    get_target_property(_aliased ${_target} ALIASED_TARGET)
    if(_aliased)
      set(_target ${_aliased})
    endif()
    if(_target IN_LIST _reached)
      continue()
    endif()
    list(APPEND _reached ${_target})
    _dazaz_append_links(_pending ${_target})
  endwhile()
  set(${out} ${_reached} PARENT_SCOPE)
endfunction()

# dazaz_syntax_only(): in a tree configured with -DDAZAZ_SYNTAX_ONLY=ON
# (tools/gcc-check.sh), every target's units are compiled without generating
# code (tools/syntax-only-compile.sh launches each compile): what the
# compiler refuses shows, in a fraction of a build's time. Built whole, with
# what they link: the tools the build runs to write sources and data (the
# script binding's generator, the data builder, the script precompiler, the
# code signing key's tool) and the player the README builds, so that the
# check links and plays it.
# Called once, after all targets are declared.
function(dazaz_syntax_only)
  set(_whole)
  foreach(_tool IN ITEMS dazaz-jsbindgen dazaz-sample-data dazaz-jsprecompile dazaz-code-key dazaz-player)
    if(TARGET ${_tool})
      dazaz_link_closure(_closure ${_tool})
      list(APPEND _whole ${_tool} ${_closure})
    endif()
  endforeach()
  # The test executables' own precompiled header is generated, not checked.
  if(TARGET dazaz_test_pch)
    list(APPEND _whole dazaz_test_pch)
  endif()
  list(REMOVE_DUPLICATES _whole)
  # With gcc the standard library's headers that most units include are
  # parsed once, into a precompiled header every checked target reuses: where
  # no code is generated, parsing them is a fifth of the check's time. (A unit
  # that lacks one of their includes is not caught here; the sanitizer tree,
  # which has no such header for engine code, still sees it.)
  set(_pch)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(_pch dazaz_check_pch)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/check-pch/CheckPrecompiledHeaders.cpp
         CONTENT "// Carries the precompiled header of the compile check.\n" @ONLY)
    add_library(${_pch} OBJECT ${CMAKE_BINARY_DIR}/check-pch/CheckPrecompiledHeaders.cpp)
    set(_headers)
    foreach(_header IN ITEMS algorithm atomic chrono climits cmath cstddef cstdint cstdio cstdlib cstring
                             filesystem fstream functional iterator limits map memory mutex new random set
                             sstream string thread type_traits unordered_map utility vector)
      list(APPEND _headers "$<$<COMPILE_LANGUAGE:CXX>:<${_header}$<ANGLE-R>>")
    endforeach()
    target_precompile_headers(${_pch} PRIVATE ${_headers})
    list(APPEND _whole ${_pch})
  endif()
  set(_launcher ${CMAKE_SOURCE_DIR}/tools/syntax-only-compile.sh)
  set(_directories ${CMAKE_SOURCE_DIR})
  while(_directories)
    list(POP_FRONT _directories _directory)
    get_property(_subdirectories DIRECTORY ${_directory} PROPERTY SUBDIRECTORIES)
    list(APPEND _directories ${_subdirectories})
    get_property(_targets DIRECTORY ${_directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_target IN LISTS _targets)
      get_target_property(_type ${_target} TYPE)
      if(_type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" AND NOT _target IN_LIST _whole)
        set_target_properties(${_target} PROPERTIES C_COMPILER_LAUNCHER ${_launcher} CXX_COMPILER_LAUNCHER ${_launcher})
        get_target_property(_reused ${_target} PRECOMPILE_HEADERS_REUSE_FROM)
        if(_pch AND NOT _reused)
          target_precompile_headers(${_target} REUSE_FROM ${_pch})
          # A unit whose options do not fit the header parses the headers
          # itself; the warning says which.
          target_compile_options(${_target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
        endif()
      endif()
    endforeach()
  endwhile()
endfunction()
