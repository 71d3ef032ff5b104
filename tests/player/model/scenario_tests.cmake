# Tests of the in-memory scenario: stream, decoder, record lists.
kdx_add_test_suite(player_scenario_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/memory_stream_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/packed_block_test.cpp
  LIBS lv6_model lv6_test_support)
