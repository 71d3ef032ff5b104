# The object, screen, message, variable and media commands, and moving
# objects with those attached to them, played on written scenarios.
kdx_add_test_suite(player_object_commands_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/object_commands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens_fixture.cpp
  LIBS lv6_runtime lv6_runtime_test_support lv6_script)
