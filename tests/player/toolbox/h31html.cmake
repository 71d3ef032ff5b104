# Browser panes: the fake's steps, and the text browser in the offscreen
# platform with local pages and pages from a loopback server.
kdx_add_test_suite(player_browser_host_tests
  SOURCES browser_host_test.cpp
  LIBS lv6_toolbox lv6_test_support)
