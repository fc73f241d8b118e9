# Image file, serial channel and download link of the image loader.
find_package(ZLIB REQUIRED)

corvane_library(imageloader_link
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/LinkFrame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImageFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SerialCom.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Transfer.cpp
  DEPS platform_serial platform_base ZLIB::ZLIB)
target_include_directories(imageloader_link PUBLIC ${CMAKE_CURRENT_LIST_DIR})

corvane_test(imageloader_link_unit_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/link/link_frame_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/link/image_file_test.cpp
  LIBS imageloader_link
  LABELS unit)

# Test support for every test that runs the real rq700-sim (sim_process.h).
corvane_library(rq700_sim_process SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/link/sim_process.cpp DEPS test_support)
target_include_directories(rq700_sim_process PUBLIC ${CMAKE_CURRENT_LIST_DIR}/tests/link)
# Found by CORVANE_BIN_DIR, or where this build puts it.
target_compile_definitions(rq700_sim_process PRIVATE CORVANE_BUILD_BIN_DIR="${CORVANE_BIN_DIR}")

corvane_test(imageloader_link_e2e_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/link/transfer_e2e_test.cpp
  LIBS imageloader_link test_support rq700_sim_process
  LABELS e2e
  TIMEOUT 120)
# Fallback for runs without CORVANE_BIN_DIR in the environment.
target_compile_definitions(imageloader_link_e2e_tests PRIVATE CORVANE_BUILD_BIN_DIR="${CORVANE_BIN_DIR}")
# The simulator is defined later in the tree; the dependency is resolved at generation.
add_dependencies(imageloader_link_e2e_tests rq700-sim)

corvane_fuzzer(imageloader_nbk_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/link/nbk_fuzzer.cpp
  LIBS imageloader_link)
corvane_fuzzer(imageloader_frame_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/link/frame_fuzzer.cpp
  LIBS imageloader_link)
