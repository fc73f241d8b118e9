# Memory-card upload over FTP, ImageLoader's command line and settings, and its log texts.
find_package(CURL REQUIRED)
set(_card ${CMAKE_CURRENT_LIST_DIR})

corvane_library(imageloader_card
  SOURCES ${_card}/LogTexts.cpp ${_card}/CmdLine.cpp ${_card}/Settings.cpp ${_card}/CardAddress.cpp
          ${_card}/CardDirectory.cpp ${_card}/CardFtpClient.cpp ${_card}/CardFtpCurl.cpp ${_card}/CardUpload.cpp
          ${_card}/CardUploadLog.cpp
  DEPS platform_base
  PRIVATE_DEPS platform_registry CURL::libcurl)
target_include_directories(imageloader_card PUBLIC ${_card})

corvane_test(imageloader_card_tests
  SOURCES ${_card}/tests/card/CmdLineTest.cpp ${_card}/tests/card/CardDirectoryTest.cpp ${_card}/tests/card/CardAddressTest.cpp
          ${_card}/tests/card/LogTextsTest.cpp ${_card}/tests/card/SettingsTest.cpp ${_card}/tests/card/CardFtpReplyTest.cpp
          ${_card}/tests/card/CardUploadTest.cpp
  LIBS imageloader_card
  LABELS unit)

corvane_test(imageloader_card_ftp_tests
  SOURCES ${_card}/tests/card/CardUploadFtpTest.cpp
  LIBS imageloader_card ftp_test_server
  LABELS ftp
  TIMEOUT 120)
