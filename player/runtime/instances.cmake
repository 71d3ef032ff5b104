# The object instances of the current screen: the instance lists, the
# button look, building and releasing a screen's instances, the objects'
# run-start states and the stacking moves.
target_sources(lv6_runtime PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/object_instance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_instances.cpp
)
