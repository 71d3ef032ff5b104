# The exported player interface: its entry points over the runtime, and a
# host outside the program that loads the shared library and plays a run.
kdx_add_test_suite(player_shell_interface_tests
  SOURCES player_interface_test.cpp
  LIBS lv6_shell lv6_runtime_test_support)

# Links the toolbox alone, as a host of the interface does: the engine
# comes from the library it loads.
add_executable(lv6player_dlopen_host dlopen_host_main.cpp)
target_include_directories(lv6player_dlopen_host PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(lv6player_dlopen_host PRIVATE lv6_toolbox ${CMAKE_DL_LIBS})
target_compile_definitions(lv6player_dlopen_host PRIVATE
  LV6_PLAYER_LIBRARY="$<TARGET_FILE:lv6player>"
  LV6_PLAYER_INTERFACE_MAP="${PROJECT_SOURCE_DIR}/player/shell/player_interface.map")
set_target_properties(lv6player_dlopen_host PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(lv6player_dlopen_host lv6player)
add_test(NAME PlayerInterfaceLibrary.AHostLoadsTheLibraryAndPlaysARun COMMAND lv6player_dlopen_host)
set_tests_properties(PlayerInterfaceLibrary.AHostLoadsTheLibraryAndPlaysARun PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
