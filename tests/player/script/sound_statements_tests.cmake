# The sound fade and MIDI note statements, on the fake clock over scripted
# sounds and a recording note allocator.
kdx_add_test_suite(player_sound_statements_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sound_statements_test.cpp
  LIBS lv6_script lv6_runtime_test_support)
