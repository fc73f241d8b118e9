# The hardware compatibility check before a download to the controller.
set(_check ${CMAKE_CURRENT_LIST_DIR})

corvane_library(imageloader_check
  SOURCES ${_check}/CheckProtocol.cpp ${_check}/CheckDecision.cpp ${_check}/HardwareCheck.cpp
          ${_check}/HardwareCheckThread.cpp ${_check}/CheckStart.cpp ${_check}/CheckNotificationQueue.cpp
  DEPS gateway platform_base)
target_include_directories(imageloader_check PUBLIC ${_check})

corvane_test(imageloader_check_unit_tests
  SOURCES ${_check}/tests/check/CheckDecisionTest.cpp ${_check}/tests/check/CheckProtocolTest.cpp
  LIBS imageloader_check
  LABELS unit)

corvane_test(imageloader_check_e2e_tests
  SOURCES ${_check}/tests/check/HardwareCheckE2eTest.cpp
  LIBS imageloader_check gateway_sim_process
  LABELS e2e
  TIMEOUT 120)
# The simulator is defined later in the tree; the dependency is resolved at generation.
add_dependencies(imageloader_check_e2e_tests gateway-sim)

corvane_fuzzer(imageloader_check_reply_fuzzer
  SOURCES ${_check}/tests/check/check_reply_fuzzer.cpp
  LIBS imageloader_check)

