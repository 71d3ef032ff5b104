# The HTML placeholder, drawn into worlds.
kdx_add_test_suite(player_html_placeholder_tests
  SOURCES html_placeholder_test.cpp
  LIBS lv6_authoring lv6_scenario_test_support)
