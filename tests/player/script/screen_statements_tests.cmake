# The screen navigation and screen-making statements.
kdx_add_test_suite(player_screen_statements_tests
  SOURCES screen_statements_test.cpp
  LIBS lv6_script lv6_runtime_test_support)
