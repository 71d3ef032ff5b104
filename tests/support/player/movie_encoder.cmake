# Movies, GIFs, panorama movies, movies declaring another picture size than
# their frames code, and sound files written at test time with the system's
# encoders, for the decoder's and the audio suites, the
# end-to-end checks and the movie, audio and panorama benchmarks; and the
# movies the player writes, read back with the system's demuxer and
# decoders. The benchmarks include this file themselves in a build without
# the tests.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LV6_ENCODER_AV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
add_library(lv6_movie_encoder STATIC
  ${CMAKE_CURRENT_LIST_DIR}/movie_encoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_encoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/written_movie_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panorama_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recoded_tiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/misdeclared_movie.cpp)
target_include_directories(lv6_movie_encoder PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(lv6_movie_encoder PRIVATE PkgConfig::LV6_ENCODER_AV lv6_scenario_writer)
# Its FFmpeg headers stay out of the shared test header's batches.
set_target_properties(lv6_movie_encoder PROPERTIES UNITY_BUILD OFF)
