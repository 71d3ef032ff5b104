# Printing: the system's print dialog and printers through Qt, and the PDF
# printers of the tests.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
target_sources(lv6_toolbox PRIVATE printing.cpp qt_printing.cpp)
# The printing headers stay out of the other files' batches.
set_source_files_properties(printing.cpp qt_printing.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
target_link_libraries(lv6_toolbox PRIVATE Qt6::PrintSupport)
