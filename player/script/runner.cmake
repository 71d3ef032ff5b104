# The runner: lines, statement dispatch, vocabularies, errors, and the
# engine's place in the runtime's and model's services.
target_sources(lv6_script PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/script_runner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statement_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_vocabulary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_services.cpp
)
