# The launch, media-document and mail commands and the launch operations,
# against the recording process and shell backends.
kdx_add_test_suite(player_launch_commands_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/launch_commands_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support)
