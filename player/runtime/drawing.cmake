# The runtime's copies and zoom, the scene offscreens and object regions.
target_sources(lv6_runtime PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/scene_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_offscreens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_regions.cpp
)
