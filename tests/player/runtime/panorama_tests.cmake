# Panoramas' named events and views, over the scripted backend.
kdx_add_test_suite(player_panorama_tests
  SOURCES panoramas_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support lv6_panorama_test_support)
