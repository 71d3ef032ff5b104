# Data handlers: web transfers on one libcurl multi handle, and local files.
# Kept out of the unity batches so curl's header is parsed only here and in
# the web reads.
target_sources(lv6_toolbox PRIVATE data_handler.cpp)
set_source_files_properties(data_handler.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
