# The sound, movie, panorama, image-strip, pointer, input, script,
# information and stacking commands, run through the dispatcher on a small
# scene with scripted movies and sounds.
kdx_add_test_suite(player_media_commands_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/media_commands_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support)
