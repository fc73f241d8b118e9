# Serial OS transfer of the Download program: the port, the protocol decisions, the texts, the
# FlashNotice process and the whole transfer with its report to the caller.
corvane_library(download_serial
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/OsTransferProtocol.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OsTransferTexts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OsTransferFlashNotice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SerialOsPort.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OsTransfer.cpp
  DEPS download_osfile platform_serial platform_process platform_base)
target_include_directories(download_serial PUBLIC ${CMAKE_CURRENT_LIST_DIR})

# Test support for the tests that send OS files (os_fixture.h), built once.
corvane_library(download_os_fixture SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/serial/os_fixture.cpp
  DEPS download_serial GTest::gtest)
target_include_directories(download_os_fixture PUBLIC ${CMAKE_CURRENT_LIST_DIR}/tests/serial)

# The simulators are defined later in the tree; their targets resolve at generation.
corvane_test(download_serial_unit_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/serial/recording_observer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/serial/scripted_loader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/serial/protocol_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/serial/transfer_test.cpp
  LIBS download_serial sim_common download_os_fixture
  LABELS unit)

corvane_test(download_serial_e2e_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/serial/recording_observer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/serial/transfer_e2e_test.cpp
  LIBS download_serial test_support download_os_fixture
  LABELS e2e
  TIMEOUT 180)
# Fallback for runs without CORVANE_BIN_DIR in the environment.
target_compile_definitions(download_serial_e2e_tests PRIVATE CORVANE_BUILD_BIN_DIR="${CORVANE_BIN_DIR}")
add_dependencies(download_serial_e2e_tests smallboot-sim)

# Plain program that prints its figures (not a test).
if(CORVANE_BENCHMARKS)
  add_executable(os_transfer_benchmark
    ${CMAKE_CURRENT_LIST_DIR}/tests/serial/transfer_benchmark.cpp)
  target_compile_options(os_transfer_benchmark PRIVATE ${CORVANE_WARNINGS})
  target_compile_definitions(os_transfer_benchmark PRIVATE CORVANE_BUILD_BIN_DIR="${CORVANE_BIN_DIR}")
  target_link_libraries(os_transfer_benchmark PRIVATE download_serial download_os_fixture test_support GTest::gtest)
  add_dependencies(os_transfer_benchmark smallboot-sim)
endif()
