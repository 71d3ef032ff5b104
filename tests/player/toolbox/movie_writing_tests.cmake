# The movie writer, read back with the system's demuxer and decoders.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LV6_WRITTEN_MOVIE_AV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
kdx_add_test_suite(player_movie_writing_tests
  SOURCES
    movie_writer_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/player/written_movie_reader.cpp
  LIBS lv6_toolbox lv6_test_support PkgConfig::LV6_WRITTEN_MOVIE_AV)
set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/support/player/written_movie_reader.cpp
  TARGET_DIRECTORY player_movie_writing_tests PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# The compression settings dialog in a real window under a virtual X
# display (skipped where xvfb-run is not installed); its picture is left in
# the build's tests folder.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(player_compression_dialog_check compression_dialog_check.cpp)
target_link_libraries(player_compression_dialog_check PRIVATE lv6_toolbox Qt6::Widgets GTest::gtest Threads::Threads)
target_include_directories(player_compression_dialog_check PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(player_compression_dialog_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME player_compression_dialog_xvfb
  COMMAND sh -c "command -v xvfb-run >/dev/null 2>&1 || exit 77; exec xvfb-run -a -s '-screen 0 1024x768x24' \"$0\" \"$1\""
          $<TARGET_FILE:player_compression_dialog_check> ${CMAKE_BINARY_DIR}/tests)
set_tests_properties(player_compression_dialog_xvfb PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=xcb")
