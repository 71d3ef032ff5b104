# The child-player channel, with a second process as the other player.
add_executable(player_channel_peer ${CMAKE_CURRENT_LIST_DIR}/channel_peer_main.cpp)
target_link_libraries(player_channel_peer PRIVATE lv6_toolbox)
set_target_properties(player_channel_peer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

kdx_add_test_suite(player_channel_tests
  SOURCES child_channel_test.cpp
  LIBS lv6_toolbox lv6_test_support)
target_compile_definitions(player_channel_tests PRIVATE LV6_CHANNEL_PEER="$<TARGET_FILE:player_channel_peer>")
add_dependencies(player_channel_tests player_channel_peer)
