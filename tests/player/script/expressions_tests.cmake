kdx_add_test_suite(player_script_expressions_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/script_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/expressions_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/variables_test.cpp
  LIBS lv6_script lv6_runtime_test_support
)
