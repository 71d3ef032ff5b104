# A generated XML scenario imported with ImportXmlScenario, against
# ReadPackedScenario of the same scenario from the writer library.
add_executable(bench-xml-import ${CMAKE_CURRENT_LIST_DIR}/xml_import.cpp)
target_include_directories(bench-xml-import PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench-xml-import PRIVATE lv6_scenario_writer lv6_model)
set_target_properties(bench-xml-import PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
