kdx_add_test_suite(player_script_strings_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/assignment_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/string_expressions_test.cpp
  LIBS lv6_script lv6_runtime_test_support
)
