# The demonstration scenario of the object and screen statements, played
# with clicks in the headless host; its pictures stay in the build's
# tests/screenshots/player/script_demo folder.
kdx_add_test_suite(player_script_demo_tests
  SOURCES script_demo_test.cpp
  LIBS lv6_script lv6_runtime_test_support lv6_script_demo_maker)
target_compile_definitions(player_script_demo_tests PRIVATE
  LV6_SCRIPT_DEMO_SHOTS="${CMAKE_BINARY_DIR}/tests/screenshots/player/script_demo")
