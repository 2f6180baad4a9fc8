# Areas are folders with their own CMakeLists.txt; tests/<area> mirrors each one.
set(TALVO_AREA_ROOTS platform hostdb core billing edoc printouts sales finance purchasing fiscal_xml integrations)

function(talvo_area_enabled area out)
  if(TALVO_ONLY STREQUAL "")
    set(${out} TRUE PARENT_SCOPE)
  else()
    list(FIND TALVO_ONLY ${area} idx)
    if(idx EQUAL -1)
      set(${out} FALSE PARENT_SCOPE)
    else()
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

function(talvo_add_area area)
  talvo_area_enabled(${area} enabled)
  if(enabled)
    add_subdirectory(${area})
    if(EXISTS ${CMAKE_SOURCE_DIR}/tests/${area}/CMakeLists.txt)
      add_subdirectory(tests/${area})
    endif()
  endif()
endfunction()

if(TALVO_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  # A class of a test file's anonymous namespace lives in a batch, not a header.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# The targets defined in dir and below it.
function(talvo_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    talvo_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The sources of target in batches that cmake/unity_groups.py derives: files whose
# file-local names could meet (one file's helper chosen by a neighbour's call) never
# share a batch. The check runs again before each build of a batched target, so an
# edit that makes two files of one batch clash stops the build until cmake regroups.
function(talvo_unity_group target name mode)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${name})
endfunction()

function(talvo_unity_groups)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  talvo_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(listing "")
  set(batched "")
  set(all_sources "")
  foreach(target ${targets})
    get_target_property(unity ${target} UNITY_BUILD)
    get_target_property(type ${target} TYPE)
    if(NOT unity OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    # An executable takes a static library's objects one by one, and a batch is one object:
    # there a file that runs code as the program loads (an installer) keeps its own.
    set(mode batch)
    if(type STREQUAL "STATIC_LIBRARY")
      set(mode lone-installers)
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      if(source MATCHES "\\.(cpp|cc)$" AND NOT source MATCHES "^\\$<")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} OUTPUT_VARIABLE path)
        # generated sources compile alone: they do not exist before the build
        cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} generated)
        if(NOT generated AND EXISTS ${path})
          string(APPEND listing "${target}\t${path}\t${mode}\t${dir}\n")
          list(APPEND all_sources ${path})
        endif()
      endif()
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
    list(APPEND batched ${target})
  endforeach()
  set(script ${CMAKE_SOURCE_DIR}/cmake/unity_groups.py)
  set(groups ${CMAKE_BINARY_DIR}/unity-groups.cmake)
  file(WRITE ${CMAKE_BINARY_DIR}/unity-sources.txt "${listing}")
  execute_process(COMMAND ${Python3_EXECUTABLE} ${script} derive ${CMAKE_BINARY_DIR}/unity-sources.txt ${groups}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake/unity_groups.py could not group the sources (exit ${rc})")
  endif()
  include(${groups})
  list(REMOVE_DUPLICATES all_sources)
  # What the headers declare in each namespace decides what a using-directive brings in.
  file(GLOB_RECURSE headers ${CMAKE_SOURCE_DIR}/*.h)
  list(FILTER headers EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/(build|\\.)")
  set(stamp ${CMAKE_BINARY_DIR}/unity-groups.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${script} verify ${groups} ${stamp}
    DEPENDS ${script} ${groups} ${all_sources} ${headers}
    COMMENT "Checking that no unity batch lets a file see a neighbour's helpers")
  add_custom_target(unity_check DEPENDS ${stamp})
  add_test(NAME unity_groups_check COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/support/unity_groups_test.py)
  foreach(target ${batched})
    add_dependencies(${target} unity_check)
  endforeach()
endfunction()

function(talvo_add_areas)
  foreach(root ${TALVO_AREA_ROOTS})
    if(EXISTS ${CMAKE_SOURCE_DIR}/${root}/CMakeLists.txt)
      talvo_add_area(${root})
    else()
      file(GLOB subdirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/${root}/*)
      list(SORT subdirs)
      foreach(dir ${subdirs})
        if(EXISTS ${dir}/CMakeLists.txt)
          file(RELATIVE_PATH area ${CMAKE_SOURCE_DIR} ${dir})
          talvo_add_area(${area})
        endif()
      endforeach()
    endif()
  endforeach()
  add_subdirectory(library)
  add_subdirectory(host)
  if(TALVO_UNITY_BUILD)
    talvo_unity_groups()
  endif()
endfunction()

# Headers that nearly every test file reads, compiled once per test program.
set(TALVO_TEST_PCH <gtest/gtest.h> <algorithm> <filesystem> <fstream> <functional> <map> <memory> <sstream>
  <stdexcept> <string> <vector>)
# What the business areas' forms and units read: the controls, queries and messages.
set(TALVO_AREA_PCH <algorithm> <functional> <map> <memory> <optional> <stdexcept> <string> <vector>
  "${CMAKE_SOURCE_DIR}/platform/ui/StdCtrls.h" "${CMAKE_SOURCE_DIR}/platform/ui/ExtCtrls.h"
  "${CMAKE_SOURCE_DIR}/platform/ui/DBGrids.h" "${CMAKE_SOURCE_DIR}/platform/ui/DBCtrls.h"
  "${CMAKE_SOURCE_DIR}/platform/ui/Dialogs.h" "${CMAKE_SOURCE_DIR}/platform/db/Query.h"
  "${CMAKE_SOURCE_DIR}/platform/db/UpdateSQL.h" "${CMAKE_SOURCE_DIR}/platform/db/Errors.h"
  "${CMAKE_SOURCE_DIR}/platform/text/Strings.h" "${CMAKE_SOURCE_DIR}/platform/text/NumberFormat.h"
  "${CMAKE_SOURCE_DIR}/core/U_TALVO.h")
# What the business areas' tests add: the fixtures over the host database and the scripted windows.
set(TALVO_BUSINESS_TEST_PCH "${CMAKE_SOURCE_DIR}/tests/core/CoreFixture.h"
  "${CMAKE_SOURCE_DIR}/platform/ui/ScriptedDriver.h" "${CMAKE_SOURCE_DIR}/platform/db/Errors.h")

# main and the paths the tests read at run time, compiled once for every test program.
function(talvo_test_support)
  if(NOT TARGET talvo_test_support)
    add_library(talvo_test_support STATIC ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp
      ${CMAKE_SOURCE_DIR}/tests/support/TestPaths.cpp)
    target_include_directories(talvo_test_support PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(talvo_test_support PUBLIC platform_os GTest::gtest)
  endif()
endfunction()

# The precompiled headers of the test programs, built once by a target of their own that
# compiles as the test programs do (GCC refuses a header built with other code-generation
# switches, and -Winvalid-pch with -Werror says so): one for the programs that add nothing to
# TALVO_TEST_PCH, one for those that add the business fixtures.
function(talvo_test_headers_owner owner)
  if(NOT TARGET ${owner})
    add_library(${owner} OBJECT ${CMAKE_SOURCE_DIR}/tests/support/PrecompiledHeaders.cpp)
    set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE OFF UNITY_BUILD OFF)
    target_compile_options(${owner} PRIVATE -fPIE -Og)
    target_link_libraries(${owner} PRIVATE talvo_test_support GTest::gtest ${ARGN})
    target_precompile_headers(${owner} PRIVATE ${TALVO_TEST_PCH} ${${owner}_headers})
  endif()
endfunction()
set(talvo_test_pch_headers "")
set(talvo_business_test_pch_headers ${TALVO_BUSINESS_TEST_PCH})

# A test program's precompiled headers: a shared set when it adds none or only the business
# fixtures, else its own.
function(talvo_test_headers name extra)
  if(extra STREQUAL "")
    talvo_test_headers_owner(talvo_test_pch)
    target_precompile_headers(${name} REUSE_FROM talvo_test_pch)
  elseif(extra STREQUAL "${TALVO_BUSINESS_TEST_PCH}")
    talvo_test_headers_owner(talvo_business_test_pch core hostdb)
    target_precompile_headers(${name} REUSE_FROM talvo_business_test_pch)
  else()
    target_precompile_headers(${name} PRIVATE ${TALVO_TEST_PCH} ${extra})
  endif()
endfunction()

# A browser test waits on its page more than it computes (about 40 % of a core),
# a GoogleTest process computes all the time: each of the latter takes this many
# of ctest's slots, one browser test takes one, and scripts/test.sh runs ctest
# with this many slots per core, so that browser tests run side by side without
# crowding out the CPU-bound ones.
set(TALVO_CPU_TEST_SLOTS 3)

# A GoogleTest executable registered with ctest, one ctest test per TEST.
# PRECOMPILE adds headers to the precompiled set; ENVIRONMENT replaces the
# variables its tests get (by default TALVO_SOURCE_DIR, the checkout they read data from).
# Test code builds with -Og: its cost is in the compiler's optimiser, and the
# code under test, in the area libraries, keeps the release flags.
function(talvo_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;PRECOMPILE;ENVIRONMENT" ${ARGN})
  if(NOT T_ENVIRONMENT)
    set(T_ENVIRONMENT "TALVO_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endif()
  talvo_test_support()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} talvo_test_support GTest::gtest GTest::gmock)
  target_compile_options(${name} PRIVATE -Og)
  talvo_test_headers(${name} "${T_PRECOMPILE}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 900 PROCESSORS ${TALVO_CPU_TEST_SLOTS} ENVIRONMENT "${T_ENVIRONMENT}")
endfunction()

# A browser test: node runs SCRIPT (beside the calling CMakeLists.txt) in headless
# Chromium against PROGRAM, a target, on the packages platform_web_e2e_packages
# installs. Each wait of the test ends on what the page shows; ctest's time limit
# only ends a test that hangs, so it is wide enough for a slow or loaded machine.
function(talvo_e2e_test name script program)
  add_test(NAME ${name}
    COMMAND ${TALVO_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/${script} $<TARGET_FILE:${program}>
            ${CMAKE_CURRENT_BINARY_DIR}/e2e/screenshots)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED web_e2e TIMEOUT 900 PROCESSORS 1
    ENVIRONMENT "NODE_PATH=${CMAKE_BINARY_DIR}/tests/platform/web/e2e/node_modules")
endfunction()

# A business area's static library, linked into the shared object. LIBS names every area
# its files call, so that whatever a file calls is linked wherever the area is. HOST_LINKED marks
# an area that talvo-host's own commands link too: it compiles file by file, so that the program
# takes only the objects its commands call. Batched, it would take whole batches of windows with
# their installers, and the library loaded beside it would open the program's copies of them.
# An area's windows and rules spend their time in the database engine and the platform, which
# keep -O2: they compile at -O1, about a quarter faster. ENGINE marks an area whose own code is
# the work measured (the fiscal files' reader, the slip engine): it keeps -O2.
function(talvo_area_library name)
  cmake_parse_arguments(A "HOST_LINKED;ENGINE" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  if(A_HOST_LINKED)
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  endif()
  if(NOT A_ENGINE AND CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${name} PRIVATE -O1)
  endif()
  # What most of an area's files read, parsed once for the area instead: a file that reads
  # little of it is not worth the precompiled header in a small area.
  list(LENGTH A_SOURCES count)
  if(count GREATER_EQUAL 20)
    target_precompile_headers(${name} PRIVATE ${TALVO_AREA_PCH})
    # With the header precompiled GCC 12 inlines std::string concatenations further and
    # warns of bounds its own copies cannot pass (the false positives of -Wrestrict above).
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  set_property(GLOBAL APPEND PROPERTY TALVO_LIBRARY_AREAS ${name})
endfunction()

# A talvo-host subcommand, compiled into the host only when its area is built.
function(talvo_host_command)
  cmake_parse_arguments(H "" "" "SOURCES;LIBS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TALVO_HOST_SOURCES ${H_SOURCES})
  set_property(GLOBAL APPEND PROPERTY TALVO_HOST_LIBS ${H_LIBS})
endfunction()

# A benchmark run once on a small size as a test: it must run and print its
# figures; the figures are not judged, since the machines running the tests are noisy.
function(talvo_benchmark_smoke target)
  add_test(NAME ${target}_smoke COMMAND ${target} ${ARGN})
  set_tests_properties(${target}_smoke PROPERTIES LABELS benchmark TIMEOUT 900 PROCESSORS ${TALVO_CPU_TEST_SLOTS})
endfunction()
