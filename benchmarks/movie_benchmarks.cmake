# A 640 x 480 movie, encoded in the run with the tests' movie writer,
# played through the movie facade into a scene-sized offscreen.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LV6_BENCH_AV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
add_executable(bench-movie-frames movie_frames.cpp ${PROJECT_SOURCE_DIR}/tests/support/player/movie_encoder.cpp)
target_include_directories(bench-movie-frames PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench-movie-frames PRIVATE lv6_toolbox PkgConfig::LV6_BENCH_AV)
set_target_properties(bench-movie-frames PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
