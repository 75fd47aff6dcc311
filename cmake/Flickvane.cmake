# One library target per folder, with the project's warnings applied to our own code only.

include(GNUInstallDirs)

# Warnings stop the build only where asked (the presets and CI do): a compiler's false positive must not stop a
# user's plain `cmake -DCMAKE_BUILD_TYPE=Release` build.
option(FLICKVANE_WERROR "Treat compiler warnings in our own code as errors" OFF)

function(flickvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(FLICKVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# flickvane_library(<name> [SOURCES ...] [DEPS ...] [PRIVATE_DEPS ...])
# Creates flickvane_<name>; the include root is the repository root so headers read as "platform/tasks/Task.h"
# (include/ of an install tree). DEPS reach the target's headers; PRIVATE_DEPS only its sources.
function(flickvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  set(target flickvane_${name})
  set(roots $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}> $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/generated>
            $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  if(ARG_SOURCES)
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${roots})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    target_compile_features(${target} PUBLIC cxx_std_20)
    flickvane_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${roots})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    target_compile_features(${target} INTERFACE cxx_std_20)
  endif()
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  add_library(Flickvane::${name} ALIAS ${target})
endfunction()

# flickvane_test(<name> SOURCES ... DEPS ... [ENVIRONMENT VAR=VALUE ...]): one gtest executable registered
# with ctest; its tests run with the given environment variables set.
function(flickvane_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  flickvane_warnings(${name})
  include(GoogleTest)
  # The label names the executable, so that a preset can run one executable's tests (tsan runs two).
  if(ARG_ENVIRONMENT)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120 LABELS ${name}
                         ENVIRONMENT "${ARG_ENVIRONMENT}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120 LABELS ${name})
  endif()
endfunction()
