# A text object's control made from a 200 KB RTF file with its links
# marked, against QTextDocument::setHtml of the same text in the same run.
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_executable(bench-rich-text-load rich_text_load.cpp)
target_include_directories(bench-rich-text-load PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench-rich-text-load PRIVATE lv6_runtime Qt6::Gui)
set_target_properties(bench-rich-text-load PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
