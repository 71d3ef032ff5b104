# Movies and GIFs written at test time with the system's encoders, for the
# decoder's suites, the end-to-end checks and the movie benchmark.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LV6_ENCODER_AV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
add_library(lv6_movie_encoder STATIC movie_encoder.cpp)
target_include_directories(lv6_movie_encoder PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lv6_movie_encoder PRIVATE PkgConfig::LV6_ENCODER_AV)
# Its FFmpeg headers stay out of the shared test header's batches.
set_target_properties(lv6_movie_encoder PROPERTIES UNITY_BUILD OFF)
