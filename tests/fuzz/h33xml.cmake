# The XML reader and the XML scenario import over outside text:
#   cmake --build build-fuzz --target fuzz-xml-reader fuzz-xml-import
#   build-fuzz/fuzz/fuzz-xml-reader -dict=tests/fuzz/xml_import.dict -max_total_time=300 corpus-xml/
#   build-fuzz/fuzz/fuzz-xml-import -dict=tests/fuzz/xml_import.dict -max_total_time=300 corpus-xml-import/
foreach(_target fuzz-xml-reader fuzz-xml-import)
  string(REPLACE "fuzz-xml-" "xml_" _source ${_target})
  add_executable(${_target} ${CMAKE_CURRENT_LIST_DIR}/${_source}_fuzzer.cpp)
  target_include_directories(${_target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${_target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${_target} PRIVATE lv6_model -fsanitize=fuzzer)
  set_target_properties(${_target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endforeach()
