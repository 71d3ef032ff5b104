# The loaded-media table: slots by media kind, sharing, carry-over between
# screens, preloads and memory flags, objects made and deleted while a
# screen runs, movies of the scripted source.
kdx_add_test_suite(player_loaded_media_tests
  SOURCES
    loaded_media_test.cpp
    loaded_media_screens_test.cpp
    screens_fixture.cpp
  LIBS lv6_runtime lv6_runtime_test_support)
