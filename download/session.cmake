# The controller session of the Download program over the gateway: device lookup, login, stop,
# device information, type check, reset, then the update command or the memory-card file.
set(_session ${CMAKE_CURRENT_LIST_DIR})

corvane_library(download_session
  SOURCES ${_session}/SessionProtocol.cpp ${_session}/ControllerMatch.cpp ${_session}/SessionTexts.cpp
          ${_session}/SessionLookup.cpp ${_session}/SessionCardTransfer.cpp ${_session}/SessionMachine.cpp
          ${_session}/ControllerSession.cpp ${_session}/SessionNotifySink.cpp
  DEPS download_osfile gateway platform_base)
target_include_directories(download_session PUBLIC ${_session})

corvane_test(download_session_unit_tests
  SOURCES ${_session}/tests/session/session_protocol_test.cpp ${_session}/tests/session/controller_match_test.cpp
          ${_session}/tests/session/card_transfer_test.cpp
  LIBS download_session
  LABELS unit)

corvane_test(download_session_e2e_tests
  SOURCES ${_session}/tests/session/session_e2e_test.cpp
  LIBS download_session test_support gateway_sim_process
  LABELS e2e
  TIMEOUT 120)
# The simulators are defined later in the tree; the dependencies are resolved at generation.
add_dependencies(download_session_e2e_tests gateway-sim)
add_dependencies(download_session_e2e_tests smallboot-sim)

corvane_fuzzer(download_session_reply_fuzzer
  SOURCES ${_session}/tests/session/session_reply_fuzzer.cpp
  LIBS download_session)

if(CORVANE_BENCHMARKS)
  add_executable(download_session_card_bench ${_session}/tests/session/session_card_bench.cpp)
  target_compile_options(download_session_card_bench PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(download_session_card_bench PRIVATE download_session gateway_sim_process)
  add_dependencies(download_session_card_bench gateway-sim)
endif()
