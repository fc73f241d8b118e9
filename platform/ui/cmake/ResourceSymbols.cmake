# corvane_resource_symbols(<target> NAME <identifier> HEADERS <header> ...)
# Gives a resource script the module's own ids by name, so that no number is written twice:
# every integer constant "constexpr <type> NAME = ..." of the headers becomes a row of
# `extern const std::span<const ResourceSymbol> <identifier>;`, declared in the generated
# header "<identifier>.h" (see <platform/ui/resource_script.h>).
function(corvane_resource_symbols target)
  cmake_parse_arguments(ARG "" "NAME" "HEADERS" ${ARGN})
  set(outDir ${CMAKE_CURRENT_BINARY_DIR}/symbols_${ARG_NAME})
  set(includes "")
  set(rows "")
  foreach(header ${ARG_HEADERS})
    get_filename_component(abs ${header} ABSOLUTE)
    file(READ ${abs} content)
    string(REGEX MATCHALL "constexpr[ \t]+(int|UINT|WORD|DWORD|LANGID|short|long)[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*="
           declarations "${content}")
    foreach(declaration ${declarations})
      string(REGEX REPLACE ".*[ \t]([A-Za-z_][A-Za-z0-9_]*)[ \t]*=$" "\\1" symbol "${declaration}")
      string(APPEND rows "    {\"${symbol}\", static_cast<long>(${symbol})},\n")
    endforeach()
    string(APPEND includes "#include \"${abs}\"\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${abs})
  endforeach()
  file(CONFIGURE OUTPUT ${outDir}/${ARG_NAME}.h CONTENT
       "// Generated: the resource ids of ${target} by name.\n#pragma once\n#include <platform/ui/resource_script.h>\nextern const std::span<const ResourceSymbol> ${ARG_NAME};\n" @ONLY)
  file(CONFIGURE OUTPUT ${outDir}/${ARG_NAME}.cpp CONTENT
       "// Generated from ${ARG_HEADERS}.\n#include \"${ARG_NAME}.h\"\n${includes}\nstatic const ResourceSymbol ${ARG_NAME}_rows[] = {\n${rows}};\nconst std::span<const ResourceSymbol> ${ARG_NAME}{${ARG_NAME}_rows};\n" @ONLY)
  target_sources(${target} PRIVATE ${outDir}/${ARG_NAME}.cpp)
  target_include_directories(${target} PRIVATE ${outDir})
endfunction()
