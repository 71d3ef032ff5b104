# The player's run-time resources, laid out under Modules/ beside every
# program that plays scenarios (LV6Player, and the bench's presentation in
# its own folder): paths relative to player/data.

# The message table and the script help.
set(LV6_MODULE_FILES
  Modules/Text/messages-en.txt
  Modules/Text/script-help-en.xml
)

# Interface pictures and theme colours (PNG content under the names the
# interface loads), drawn by tools/make_interface_pictures.cpp:
#   lv6-make-interface-pictures player/data/Modules/Interface
set(LV6_INTERFACE_FILES
  Modules/Interface/TeskBackdrop0.pct
  Modules/Interface/TeskBackdrop1.pct
  Modules/Interface/TeskButton.pct
  Modules/Interface/TeskCheckBox.pct
  Modules/Interface/TeskImages.pct
  Modules/Interface/TeskPatternOne.pct
  Modules/Interface/TeskPatternThree.pct
  Modules/Interface/TeskPatternTwo.pct
  Modules/Interface/TeskPictButton.pct
  Modules/Interface/TeskPictCheckBox.pct
  Modules/Interface/TeskPopupMenu.pct
  Modules/Interface/TeskRadioButton.pct
  Modules/Interface/TeskRulerH.pct
  Modules/Interface/TeskRulerV.pct
  Modules/Interface/TeskScrollHTrack.pct
  Modules/Interface/TeskScrollParts.pct
  Modules/Interface/TeskScrollVTrack.pct
  Modules/Interface/TeskSlidArrows.pct
  Modules/Interface/TeskSlidTabFrame.pct
  Modules/Interface/TeskSlider.pct
  Modules/Interface/TeskTabStrip.pct
  Modules/Interface/TeskThemeColors.pct
  Modules/Interface/TeskThumbFrame.pct
  Modules/Interface/TeskToolButton.pct
  Modules/Interface/TeskToolCheckBox.pct
  Modules/Interface/TeskTriangle.pct
  Modules/Interface/Tesk_DBF_Media.pct
  Modules/Interface/Tesk_Effect_Media.pct
  Modules/Interface/Tesk_Filter_Media.pct
  Modules/Interface/Tesk_HTML_Media.pct
  Modules/Interface/Tesk_Sound_Media.pct
  Modules/Interface/Tesk_Text_Media.pct
)

# lv6_lay_out_modules(folder): copies every run-time resource into
# folder/Modules/ (again when a source changes, at the next configure).
function(lv6_lay_out_modules folder)
  foreach(file ${LV6_MODULE_FILES} ${LV6_INTERFACE_FILES})
    configure_file(${PROJECT_SOURCE_DIR}/player/data/${file} ${folder}/${file} COPYONLY)
  endforeach()
endfunction()
