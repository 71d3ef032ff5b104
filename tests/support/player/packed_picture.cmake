# Writer of packed picture files for the media loading tests, on the writer
# library's block encoder.
add_library(lv6_packed_picture_writer STATIC ${CMAKE_CURRENT_LIST_DIR}/packed_picture_writer.cpp)
target_link_libraries(lv6_packed_picture_writer PUBLIC lv6_test_support lv6_scenario_writer)
kdx_test_code(lv6_packed_picture_writer)
