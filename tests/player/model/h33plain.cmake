# The plain scenario reader over files of every version written by the
# test-side writer.
kdx_add_test_suite(player_plain_reader_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/plain_reader_test.cpp
  LIBS lv6_model lv6_scenario_test_support)
