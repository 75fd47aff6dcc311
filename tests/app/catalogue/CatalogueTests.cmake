# Tests of the catalogue records' JSON reading and writing; the sample catalogue is read from the source tree.
flickvane_test(catalogue_json_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CatalogueJsonTest.cpp
  DEPS flickvane_app_records)
target_compile_definitions(catalogue_json_test PRIVATE FLICKVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
