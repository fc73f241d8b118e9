# OS file reading of the Download program: Intel HEX records, the information block and the
# memory-card (".osx") form.
corvane_library(download_osfile
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/HexRecord.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HexRecordReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileInfoBlock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OsxFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OsImage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DownloadTargetType.cpp
  DEPS platform_base)
target_include_directories(download_osfile PUBLIC ${CMAKE_CURRENT_LIST_DIR})

corvane_test(download_osfile_unit_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/osfile/hex_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/osfile/hex_record_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/osfile/file_info_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/osfile/os_image_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/osfile/osx_file_test.cpp
  LIBS download_osfile
  LABELS unit)

corvane_fuzzer(download_hex_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/osfile/hex_fuzzer.cpp
  LIBS download_osfile
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/tests/osfile/seeds/with_info.hex
        ${CMAKE_CURRENT_LIST_DIR}/tests/osfile/seeds/plain.h86)
