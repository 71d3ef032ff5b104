# What this system can do, stated once.
target_sources(lv6_toolbox PRIVATE ${CMAKE_CURRENT_LIST_DIR}/capabilities.cpp)
