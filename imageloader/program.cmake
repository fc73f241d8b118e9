# The ImageLoader program: its dialogs, resources and application object in `imageloader_app`,
# which the program and its tests link alike, and the program itself.
set(_app ${CMAKE_CURRENT_LIST_DIR})

# The workflow's transition table needs no window, so its tests build without the UI layer.
corvane_library(imageloader_states SOURCES ${_app}/StateTransitions.cpp DEPS platform_base)
target_include_directories(imageloader_states PUBLIC ${_app})

corvane_test(imageloader_states_tests
  SOURCES ${_app}/tests/app/StateTransitionsTest.cpp
  LIBS imageloader_states
  LABELS unit)

corvane_library(imageloader_app
  SOURCES
    ${_app}/DownloadDlg.cpp ${_app}/ImageLoaderApp.cpp ${_app}/AboutDlg.cpp ${_app}/NoteDlgs.cpp
    ${_app}/IPAddressDlg.cpp ${_app}/Resources.cpp ${_app}/ResourcesDialogs.cpp
  DEPS imageloader_states imageloader_link imageloader_card imageloader_check platform_ui platform_base)
corvane_embed_files(imageloader_app FILES
  ${_app}/res/program_icon.svg
  ${_app}/res/important_note_en.svg ${_app}/res/important_note_de.svg
  ${_app}/res/card_note_en.svg ${_app}/res/card_note_de.svg)

add_executable(ImageLoader ${_app}/main.cpp)
target_compile_options(ImageLoader PRIVATE ${CORVANE_WARNINGS})
target_link_libraries(ImageLoader PRIVATE imageloader_app program_info)

corvane_test(imageloader_app_gui_tests
  SOURCES ${_app}/tests/app/AppStartupTest.cpp ${_app}/tests/app/RenderDialogsTest.cpp ${_app}/tests/app/DialogDriver.cpp
  LIBS imageloader_app
  LABELS gui)
corvane_test(imageloader_app_e2e_tests
  SOURCES ${_app}/tests/app/DownloadDlgTest.cpp ${_app}/tests/app/HardwareCheckDlgTest.cpp ${_app}/tests/app/DialogStartTest.cpp
          ${_app}/tests/app/DialogDriver.cpp
  LIBS imageloader_app ftp_test_server test_support gateway_sim_process rq700_sim_process
  LABELS e2e
  TIMEOUT 300)
target_compile_definitions(imageloader_app_e2e_tests PRIVATE CORVANE_BUILD_BIN_DIR="${CORVANE_BIN_DIR}")
# The simulators are defined later in the tree; the dependencies are resolved at generation.
add_dependencies(imageloader_app_e2e_tests rq700-sim gateway-sim)
add_dependencies(imageloader_app_gui_tests ImageLoader)

# The real program in a real X server with real input.
corvane_test(imageloader_realx_tests
  SOURCES ${_app}/tests/realx/ImageLoaderRealWindowTest.cpp
  LIBS imageloader_app realx_support
  LABELS realx
  TIMEOUT 300)
add_dependencies(imageloader_realx_tests ImageLoader)
