# Sources and dependencies of the catalogue records' JSON reading and writing, for app/catalogue/CMakeLists.txt.
set(FLICKVANE_CATALOGUE_JSON_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CatalogueJson.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CatalogueWriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CatalogueTree.cpp)
set(FLICKVANE_CATALOGUE_JSON_DEPS nlohmann_json::nlohmann_json simdjson::simdjson fmt::fmt)
