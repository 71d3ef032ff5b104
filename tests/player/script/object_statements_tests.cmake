# The statements that change how an object is shown and what state it is in.
kdx_add_test_suite(player_object_statements_tests
  SOURCES object_statements_test.cpp
  LIBS lv6_script lv6_runtime_test_support)
