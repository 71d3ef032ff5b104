# Path geometry: drawing, bounds and scaling of path figures.
target_sources(lv6_runtime PRIVATE ${CMAKE_CURRENT_LIST_DIR}/path_geometry.cpp)
