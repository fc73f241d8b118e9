# The FTP server fixture for tests: link `ftp_test_server` and include <FtpTestServer.h>.
if(NOT TARGET ftp_test_server)
  add_library(ftp_test_server INTERFACE)
  target_include_directories(ftp_test_server INTERFACE ${CMAKE_CURRENT_LIST_DIR})
  target_compile_definitions(ftp_test_server INTERFACE
    CORVANE_FTP_SERVER_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/ftp_server.py")
endif()
