# The object tests, the simple loop and labels.
kdx_add_test_suite(player_object_tests_tests SOURCES object_tests_test.cpp LIBS lv6_script lv6_runtime_test_support)
