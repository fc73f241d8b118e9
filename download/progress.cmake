# The Download dialog's two-colour progress bar.
corvane_library(download_progress
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MyProgress.cpp ${CMAKE_CURRENT_LIST_DIR}/MyProgress.h
  DEPS platform_framework)
target_include_directories(download_progress PUBLIC ${CMAKE_CURRENT_LIST_DIR})

corvane_test(download_progress_gui_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/progress/progress_dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/tests/progress/geometry_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/progress/painting_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/progress/paint_pump_test.cpp
  LIBS download_progress
  LABELS gui)
target_compile_definitions(download_progress_gui_tests PRIVATE
  CORVANE_PROGRESS_PICTURES="${CMAKE_CURRENT_BINARY_DIR}/progress-pictures")
