# The one GetPropertySheet of the deliverable plug-ins: a plug-in lists it with the file that defines
# its family (ThisPluginFamily), and finds its row of the variant table by its own file name.
set(CORVANE_PLUGIN_ENTRY ${CMAKE_CURRENT_LIST_DIR}/common/src/plugin_entry.cpp)

# corvane_target_page(<name> SOURCES ... [LIBS ...] [OUTPUT_DIRECTORY dir])
# A target-page plug-in: <name>.so (no "lib" prefix) beside the programs in ${CORVANE_BIN_DIR},
# with the shared page code linked in. The window layer, the registry, the process calls and the
# platform base are NOT linked into the plug-in: they come from the program that loads it (corvane-host exports
# them), so that a page and its host share one window system, one thread locale and one module
# registry. LIBS must therefore not pull platform libraries in either.
# GetPropertySheet is the plug-in's only export: hidden visibility for its own code and a version
# script for whatever the linked libraries would otherwise export.
set(CORVANE_PLUGIN_EXPORTS ${CMAKE_CURRENT_LIST_DIR}/plugin_exports.map)
function(corvane_target_page name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_OUTPUT_DIRECTORY)
    set(ARG_OUTPUT_DIRECTORY ${CORVANE_BIN_DIR})
  endif()
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY}
                                           CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                                           LINK_DEPENDS ${CORVANE_PLUGIN_EXPORTS})
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
  target_link_options(${name} PRIVATE "LINKER:--version-script=${CORVANE_PLUGIN_EXPORTS}")
  target_link_libraries(${name} PRIVATE targetpages_common ${ARG_LIBS})
endfunction()

# corvane_host_e2e_test(<name> SOURCES ... PLUGINS <targets> [LIBS ...] [DEFINITIONS ...] [TIMEOUT s]
#                       [PRIVATE_PROCESSES])
# End-to-end tests of plug-ins run by the real corvane-host in an installed layout (see
# common/tests/support/installed_plugin.h): built after the host, the plug-ins and the process
# probe, whose file PROCESS_PROBE names. DEFINITIONS name the plug-in files and fixtures.
# PRIVATE_PROCESSES as for corvane_test.
function(corvane_host_e2e_test name)
  cmake_parse_arguments(ARG "PRIVATE_PROCESSES" "TIMEOUT" "SOURCES;PLUGINS;LIBS;DEFINITIONS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 180)
  endif()
  set(private_processes)
  if(ARG_PRIVATE_PROCESSES)
    set(private_processes PRIVATE_PROCESSES)
  endif()
  corvane_test(${name} SOURCES ${ARG_SOURCES} LIBS targetpages_host_test_support ${ARG_LIBS} LABELS e2e
    TIMEOUT ${ARG_TIMEOUT} ${private_processes})
  # corvane-host and the probe are defined after the target pages; the names resolve at generation.
  add_dependencies(${name} corvane-host process_probe ${ARG_PLUGINS})
  target_compile_definitions(${name} PRIVATE PROCESS_PROBE="$<TARGET_FILE:process_probe>" ${ARG_DEFINITIONS})
endfunction()
