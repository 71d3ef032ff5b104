# The panorama facade and its atom containers, over the scripted backend.
kdx_add_test_suite(player_panorama_facade_tests
  SOURCES panorama_test.cpp
  LIBS lv6_toolbox lv6_panorama_test_support lv6_scenario_writer)
