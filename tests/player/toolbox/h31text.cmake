# The rich-edit text control model and its Qt view.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
kdx_add_test_suite(player_text_control_tests
  SOURCES text_control_test.cpp
  LIBS lv6_toolbox Qt6::Widgets)
