# The scenario that shows the object and screen statements at work, laid
# out beside the program as Demos/ScriptDemo.lvp with its Data/; a person
# plays it with LV6Player Demos/ScriptDemo.lvp.
#   lv6-make-script-demo <folder>
add_library(lv6_script_demo_maker STATIC tools/script_demo/script_demo_maker.cpp)
target_link_libraries(lv6_script_demo_maker PUBLIC lv6_scenario_writer lv6_toolbox)
add_executable(lv6-make-script-demo tools/make_script_demo.cpp)
target_link_libraries(lv6-make-script-demo PRIVATE lv6_script_demo_maker)

set(LV6_SCRIPT_DEMO_DIR ${KDX_RUNTIME_DIR}/Demos)
add_custom_command(
  OUTPUT ${LV6_SCRIPT_DEMO_DIR}/ScriptDemo.lvp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${LV6_SCRIPT_DEMO_DIR}/Data
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
    $<TARGET_FILE:lv6-make-script-demo> ${LV6_SCRIPT_DEMO_DIR}
  DEPENDS lv6-make-script-demo
  COMMENT "Making the demonstration scenario Demos/ScriptDemo.lvp")
add_custom_target(lv6_script_demo ALL DEPENDS ${LV6_SCRIPT_DEMO_DIR}/ScriptDemo.lvp)
