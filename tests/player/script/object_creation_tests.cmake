# The statements that make, copy and delete objects while playing.
kdx_add_test_suite(player_object_creation_tests
  SOURCES object_creation_test.cpp
  LIBS lv6_script lv6_runtime_test_support)
