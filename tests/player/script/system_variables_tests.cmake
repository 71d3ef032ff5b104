kdx_add_test_suite(player_system_variables_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/properties_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system_variables_test.cpp
  LIBS lv6_script lv6_runtime_test_support)
