# The browser windows of HTML objects over the browser fake, with the
# placeholder drawn where none could be made.
kdx_add_test_suite(player_html_objects_tests
  SOURCES html_objects_test.cpp
  LIBS lv6_authoring lv6_runtime lv6_runtime_test_support lv6_scenario_writer)
