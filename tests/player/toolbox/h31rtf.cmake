# The RTF reader, on documents in the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Gui)
kdx_add_test_suite(player_rtf_reader_tests
  SOURCES rtf_reader_test.cpp
  LIBS lv6_toolbox Qt6::Gui)
