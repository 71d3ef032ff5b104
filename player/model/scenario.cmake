# The in-memory scenario: the memory stream and packed-block decoder, the
# record lists, the packed scenario reader and the seams to the subsystems
# built on the model.
target_sources(lv6_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/command_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/define_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/id_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memory_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model_lists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/motion_paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/packed_block.cpp
  ${CMAKE_CURRENT_LIST_DIR}/packed_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plain_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenario.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenario_lists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/seams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/snapshot_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_styles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/variables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xml_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xml_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_skin_settings.cpp
)
