# Shared build settings: warnings for our own code, sanitizers, tests and fuzz targets.

set(CORVANE_WARNINGS -Wall -Wextra -Wshadow)

if(CORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

set(CORVANE_FUZZ OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(CORVANE_FUZZ ON)
endif()
if(CORVANE_FUZZ AND CORVANE_SANITIZE)
  # Coverage of our own code, not only of the fuzz targets' entry functions: without it libFuzzer
  # sees no new paths in the code under test and mutates blindly. The sanitizer runtime answers
  # the coverage calls in every program that is not a fuzz target.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# corvane_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A static library with its include/ folder public and our warnings on.
function(corvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# corvane_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [RESOURCE_LOCK name]
#              [PRIVATE_PROCESSES])
# A GoogleTest executable; each test case becomes a ctest test with the given labels. Tests that
# name the same resource lock never run at the same time as one another. PRIVATE_PROCESSES is for
# tests that look for processes by name: each case runs where it sees, and can end, only the
# processes it starts (run_with_private_processes.sh; the test checks it with
# RunsOnPrivateProcesses() from the private_processes library).
function(corvane_test name)
  cmake_parse_arguments(ARG "PRIVATE_PROCESSES" "TIMEOUT;RESOURCE_LOCK" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CORVANE_TEST_DIR})
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(ARG_PRIVATE_PROCESSES)
    # gtest_discover_tests puts the emulator before the program in every test it adds (CMake 3.25
    # has no TEST_LAUNCHER yet).
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run_with_private_processes.sh)
    target_link_libraries(${name} PRIVATE private_processes)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_LIST ${name}_TESTS)
  # Properties that are lists (labels, environment) do not survive gtest_discover_tests'
  # PROPERTIES; set them on the discovered tests from an include file of our own instead.
  set(environment "QT_QPA_PLATFORM=offscreen" "CORVANE_BIN_DIR=${CORVANE_BIN_DIR}"
                  "CORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "CORVANE_TEST_DIR=${CORVANE_TEST_DIR}")
  if(CORVANE_SANITIZE)
    # Leaks inside system libraries (fontconfig, Qt) are not ours; the list lives with the scripts.
    list(APPEND environment "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0"
                            "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    if("realx" IN_LIST ARG_LABELS)
      # The X keyboard library copies atom names with strndup from buffers without a NUL, which
      # strict string checks report; the real-window tests run without them.
      list(APPEND environment "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=0")
    endif()
  endif()
  set(props_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${props_file}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\" TIMEOUT ${ARG_TIMEOUT}\n"
    "    ENVIRONMENT \"${environment}\")\n"
    "endif()\n")
  if(ARG_RESOURCE_LOCK)
    file(APPEND ${props_file}
      "if(${name}_TESTS)\n"
      "  set_tests_properties(\${${name}_TESTS} PROPERTIES RESOURCE_LOCK ${ARG_RESOURCE_LOCK})\n"
      "endif()\n")
  endif()
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props_file})
endfunction()

# corvane_fuzzer(<name> SOURCES ... LIBS ... [LOADS_PLUGINS])
# A libFuzzer target (clang builds only) with its corpus kept in fuzz/corpus/<name>, also run
# briefly as a ctest test labelled "fuzz": the corpus, then a short run. libFuzzer writes new
# inputs only into the first folder it is given, so that is a fresh folder of the build; the
# source tree is only read.
function(corvane_fuzzer name)
  cmake_parse_arguments(ARG "LOADS_PLUGINS" "" "SOURCES;LIBS" ${ARGN})
  if(NOT CORVANE_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CORVANE_TEST_DIR})
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS} -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(ARG_LOADS_PLUGINS)
    corvane_loads_plugins(${name})
    target_include_directories(${name} PRIVATE ${CMAKE_BINARY_DIR}/targetpages)
    add_dependencies(${name} ${CORVANE_PLUGINS})
  endif()
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  if(NOT IS_DIRECTORY ${corpus})
    message(FATAL_ERROR "fuzz target ${name} has no corpus folder ${corpus}")
  endif()
  set(scratch ${CMAKE_BINARY_DIR}/fuzz/${name})
  add_test(NAME ${name}.smoke
    COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && exec \"$2\" -runs=20000 -max_total_time=60 \
                   -artifact_prefix=\"$1/\" \"$1\" \"$3\"" smoke ${scratch} $<TARGET_FILE:${name}> ${corpus})
  set(environment "QT_QPA_PLATFORM=offscreen")
  if(CORVANE_SANITIZE)
    list(APPEND environment "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0"
                            "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  set_tests_properties(${name}.smoke PROPERTIES LABELS "fuzz" TIMEOUT 120 ENVIRONMENT "${environment}")
endfunction()

# corvane_loads_plugins(<target>)
# A program that loads the page plug-ins. A plug-in resolves the window layer with its resource
# scripts, the registry, the process calls and the platform base from the program that loads it,
# so that there is one resource registry and one user-interface thread per process: the program
# exports all of them, whole.
function(corvane_loads_plugins name)
  target_link_libraries(${name} PRIVATE platform_ui platform_resource_script platform_registry platform_process
                                        platform_base)
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  target_link_options(${name} PRIVATE "LINKER:--whole-archive" $<TARGET_FILE:platform_ui>
                      $<TARGET_FILE:platform_resource_script> $<TARGET_FILE:platform_registry>
                      $<TARGET_FILE:platform_process> $<TARGET_FILE:platform_base> "LINKER:--no-whole-archive")
endfunction()
