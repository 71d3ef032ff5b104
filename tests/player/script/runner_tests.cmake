# Tests of the script runner, its vocabularies and its errors.
kdx_add_test_suite(player_script_runner_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/runner_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runner_refresh_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vocabulary_test.cpp
  LIBS lv6_script lv6_runtime_test_support
)
