# The statements that move, size, slide and pulse objects.
kdx_add_test_suite(player_move_statements_tests
  SOURCES move_statements_test.cpp
  LIBS lv6_script lv6_runtime_test_support)
