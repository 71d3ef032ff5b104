# The command conventions and assignment commands, the script lists and the
# built-in functions.
kdx_add_test_suite(player_conventions_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/conventions_args_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/conventions_functions_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/conventions_lists_test.cpp
  LIBS lv6_script lv6_runtime_test_support)
