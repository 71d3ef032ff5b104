# Writing movies with FFmpeg's encoders and its mov muxer, and the
# compression settings dialog that chooses the codec, quality and rate.
target_sources(lv6_toolbox PRIVATE compression_dialog.cpp movie_writer.cpp)
set_source_files_properties(movie_writer.cpp PROPERTIES
  SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
set_source_files_properties(compression_dialog.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
