# Conditions and comparisons, and the block statements.
kdx_add_test_suite(player_conditions_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/blocks_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/conditions_test.cpp
  LIBS lv6_script lv6_runtime_test_support)
