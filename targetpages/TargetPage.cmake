# corvane_target_page(<name> SOURCES ... [LIBS ...] [OUTPUT_DIRECTORY dir])
# A target-page plug-in: <name>.so (no "lib" prefix) beside the programs in ${CORVANE_BIN_DIR},
# with the shared page code linked in. The window layer, the registry, the process calls and the
# platform base are NOT linked into the plug-in: they come from the program that loads it (corvane-host exports
# them), so that a page and its host share one window system, one thread locale and one module
# registry. LIBS must therefore not pull platform libraries in either.
function(corvane_target_page name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_OUTPUT_DIRECTORY)
    set(ARG_OUTPUT_DIRECTORY ${CORVANE_BIN_DIR})
  endif()
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY}
                                           CXX_VISIBILITY_PRESET hidden)
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(${name} PRIVATE targetpages_common ${ARG_LIBS})
endfunction()
