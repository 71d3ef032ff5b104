# Sound channels over scripted movies on the fake clock and over tone files
# mixed to the null sink, and MIDI notes over a recording note allocator
# and the synthesizer.
kdx_add_test_suite(player_sound_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sound_channels_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midi_notes_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support lv6_movie_encoder)
