# The panorama facade and its atom containers; compiled on its own, as its
# file-local helpers have short names.
target_sources(lv6_toolbox PRIVATE panorama.cpp)
set_source_files_properties(panorama.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
