# The RTF reader of text media, its document laid out after each read.
# Seeds and a dictionary of its words:
#   build-fuzz/fuzz/fuzz-rtf-reader -dict=tests/fuzz/rtf_reader.dict corpus/
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_executable(fuzz-rtf-reader rtf_reader_fuzzer.cpp)
target_include_directories(fuzz-rtf-reader PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(fuzz-rtf-reader PRIVATE -fsanitize=fuzzer)
target_link_libraries(fuzz-rtf-reader PRIVATE lv6_toolbox Qt6::Gui -fsanitize=fuzzer)
set_target_properties(fuzz-rtf-reader PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
