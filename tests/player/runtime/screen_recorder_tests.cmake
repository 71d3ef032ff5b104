# The screen recorder over the headless host and the fake clock; its movies
# read back with the system's demuxer and decoders.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LV6_RECORDED_MOVIE_AV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
kdx_add_test_suite(player_screen_recorder_tests
  SOURCES
    screen_recorder_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/player/written_movie_reader.cpp
  LIBS lv6_runtime_test_support lv6_test_support PkgConfig::LV6_RECORDED_MOVIE_AV)
set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/support/player/written_movie_reader.cpp
  TARGET_DIRECTORY player_screen_recorder_tests PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
