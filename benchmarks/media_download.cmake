# A 50 MB media through the download queue from the tests' loopback web
# server, its progress drawn into a slot of a 640 x 480 scene, against a
# libcurl easy fetch of the file in the same run.
find_package(CURL REQUIRED)
add_executable(bench-media-download ${CMAKE_CURRENT_LIST_DIR}/media_download.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/player/loopback_http_server.cpp)
target_include_directories(bench-media-download PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench-media-download PRIVATE lv6_runtime CURL::libcurl Threads::Threads)
set_target_properties(bench-media-download PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
