# The Download program: its decisions in `download_rules` (no windows), its dialog, resources
# and application object in `download_app`, which the program and its tests link alike, and
# the program itself.
set(_dl ${CMAKE_CURRENT_LIST_DIR})

# Test support of the program's tests (DownloadFixtures.h: HEX texts, folders, settings), built once.
corvane_library(download_program_fixtures SOURCES ${_dl}/tests/program/DownloadFixtures.cpp DEPS platform_base)
target_include_directories(download_program_fixtures PUBLIC ${_dl}/tests/program)

corvane_library(download_rules
  SOURCES ${_dl}/DownloadRules.cpp ${_dl}/DownloadStrings.cpp
  DEPS download_osfile platform_base)
target_include_directories(download_rules PUBLIC ${_dl})

corvane_test(download_rules_unit_tests
  SOURCES ${_dl}/tests/program/DownloadRulesTest.cpp ${_dl}/tests/program/DownloadStringsTest.cpp
  LIBS download_rules
  LABELS unit)

find_package(Qt6 REQUIRED COMPONENTS Gui)
corvane_library(download_app
  SOURCES
    ${_dl}/DownloadApp.cpp ${_dl}/DownloadDlg.cpp ${_dl}/DownloadArrowButton.cpp ${_dl}/DownloadBackends.cpp
    ${_dl}/DownloadSessionAdapter.cpp ${_dl}/DownloadSerialAdapter.cpp
    ${_dl}/DownloadResources.cpp ${_dl}/DownloadAutomation.cpp
  DEPS download_rules download_progress download_serial download_session
       platform_framework platform_ui platform_process platform_base)
corvane_embed_files(download_app FILES
  ${_dl}/res/program_icon.svg ${_dl}/res/pending.svg ${_dl}/res/done.svg ${_dl}/res/failed.svg
  ${_dl}/res/flashing.svg)

add_executable(Download ${_dl}/main.cpp)
target_compile_options(Download PRIVATE ${CORVANE_WARNINGS})
target_link_libraries(Download PRIVATE download_app program_info)

# In-process: the dialog through the scripted user, with recording stand-ins for the session
# and the transfer.
corvane_test(download_app_gui_tests
  SOURCES
    ${_dl}/tests/program/DownloadDlgDriver.cpp
    ${_dl}/tests/program/DownloadDlgStartTest.cpp
    ${_dl}/tests/program/DownloadDlgFileTest.cpp ${_dl}/tests/program/DownloadDlgTransferTest.cpp
  LIBS download_app Qt6::Gui download_program_fixtures
  LABELS gui)
target_compile_definitions(download_app_gui_tests PRIVATE
  DOWNLOAD_PICTURE_DIR="${CMAKE_CURRENT_BINARY_DIR}/download-pictures")

# The real program as a process: scripted runs offscreen, the render command, FlashNotice.
corvane_test(download_app_e2e_tests
  SOURCES ${_dl}/tests/program/DownloadProcessTest.cpp ${_dl}/tests/program/DownloadProgramRun.cpp
  LIBS download_app platform_process Qt6::Gui download_program_fixtures
  LABELS e2e
  TIMEOUT 240)
target_compile_definitions(download_app_e2e_tests PRIVATE
  DOWNLOAD_PICTURE_DIR="${CMAKE_CURRENT_BINARY_DIR}/download-pictures")
add_dependencies(download_app_e2e_tests Download)
add_dependencies(download_app_e2e_tests FlashNotice)

# The real program against gateway-sim and smallboot-sim processes: the device path down to the
# flashed records, the memory-card path, a controller already in its boot loader.
corvane_test(download_gateway_e2e_tests
  SOURCES ${_dl}/tests/wired/DownloadGatewayE2ETest.cpp ${_dl}/tests/program/DownloadProgramRun.cpp
  LIBS download_osfile gateway test_support gateway_sim_process download_program_fixtures
  LABELS e2e
  TIMEOUT 300)
# The simulators are defined later in the tree; the dependencies are resolved at generation.
add_dependencies(download_gateway_e2e_tests Download gateway-sim smallboot-sim)
add_dependencies(download_gateway_e2e_tests FlashNotice)

# The real program in a real X server with real input: its file dialog, error box, about box
# and the screen during the flash phase.
corvane_test(download_realx_tests
  SOURCES ${_dl}/tests/realx/DownloadRealWindowTest.cpp
  LIBS download_app gateway realx_support Qt6::Gui gateway_sim_process download_program_fixtures
  LABELS realx
  TIMEOUT 300
  # Its tests photograph timed phases of a transfer; one at a time keeps the machine free enough.
  RESOURCE_LOCK download_realx)
add_dependencies(download_realx_tests Download gateway-sim smallboot-sim)
add_dependencies(download_realx_tests FlashNotice)
