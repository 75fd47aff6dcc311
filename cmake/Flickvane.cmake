# One library target per folder, with the project's warnings applied to our own code only.

# Warnings stop the build only where asked (the presets and CI do): a compiler's false positive must not stop a
# user's plain `cmake -DCMAKE_BUILD_TYPE=Release` build.
option(FLICKVANE_WERROR "Treat compiler warnings in our own code as errors" OFF)

function(flickvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(FLICKVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# flickvane_library(<name> [SOURCES ...] [DEPS ...])
# Creates flickvane_<name>; the include root is the repository root so headers read as "platform/tasks/Task.h".
function(flickvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(target flickvane_${name})
  if(ARG_SOURCES)
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    flickvane_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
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
