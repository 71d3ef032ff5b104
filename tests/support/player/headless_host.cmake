target_sources(lv6_runtime_test_support PRIVATE ${CMAKE_CURRENT_LIST_DIR}/headless_host.cpp)
