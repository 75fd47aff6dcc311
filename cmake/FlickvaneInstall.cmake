# `cmake --install` puts the two CMS client libraries, the platform libraries they stand on, and their headers
# under the prefix, with a package configuration for find_package(Flickvane CONFIG):
#   find_package(Flickvane CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE Flickvane::cms_management Flickvane::cms_content)
include(CMakePackageConfigHelpers)

set(FLICKVANE_INSTALLED_LIBRARIES
    settings platform_tasks platform_text platform_io platform_services platform_engine platform_net platform_json
    platform_api app_records cms_content cms_management)
set(FLICKVANE_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Flickvane)

foreach(name IN LISTS FLICKVANE_INSTALLED_LIBRARIES)
  install(TARGETS flickvane_${name} EXPORT FlickvaneTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  get_target_property(folder flickvane_${name} SOURCE_DIR)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${folder})
  get_filename_component(parent ${relative} DIRECTORY)
  # Every header of the library's folder and its subfolders; the libcurl handles stay inside the net library.
  install(DIRECTORY ${folder} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${parent}
          FILES_MATCHING PATTERN "*.h" PATTERN "CurlHandles.h" EXCLUDE)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/generated/settings/BuildSettings.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/settings)

install(EXPORT FlickvaneTargets NAMESPACE Flickvane:: DESTINATION ${FLICKVANE_CMAKE_INSTALL_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/FlickvaneConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/FlickvaneConfig.cmake
                              INSTALL_DESTINATION ${FLICKVANE_CMAKE_INSTALL_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/FlickvaneConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/FlickvaneConfig.cmake ${PROJECT_BINARY_DIR}/FlickvaneConfigVersion.cmake
        DESTINATION ${FLICKVANE_CMAKE_INSTALL_DIR})
