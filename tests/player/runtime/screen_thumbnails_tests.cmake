# The screens' cached pictures of the editing windows.
kdx_add_test_suite(player_screen_thumbnails_tests
  SOURCES screen_thumbnails_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support)
