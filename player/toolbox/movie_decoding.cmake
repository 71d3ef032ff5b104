# The movie decoder over the system's codecs and the sound output. FFmpeg
# and Qt Multimedia stay private to the layer, and out of its unity batches
# so their headers are parsed only by these files.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LV6_AV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale libswresample)
find_package(Qt6 REQUIRED COMPONENTS Multimedia)
target_sources(lv6_toolbox PRIVATE ffmpeg_source.cpp qt_audio_sink.cpp)
set_source_files_properties(ffmpeg_source.cpp qt_audio_sink.cpp PROPERTIES
  SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
target_link_libraries(lv6_toolbox PRIVATE PkgConfig::LV6_AV Qt6::Multimedia)
