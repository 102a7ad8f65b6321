# Shared compile settings: warnings as errors for project code, optional sanitizers.
add_library(velm_warnings INTERFACE)
target_compile_options(velm_warnings INTERFACE -Wall -Wextra -Werror -Wno-unused-parameter)

if(VELM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VELM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELM_FUZZ needs clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The genuine third-party files that the readers' tests read; tests that need them skip, naming
# the folder, where it is absent (a clone on its own).
set(VELM_THIRDPARTY_DIR "${PROJECT_SOURCE_DIR}/../shared/thirdparty" CACHE PATH
  "Genuine third-party files of the formats the game reads (tests skip where absent)")

# velm_library(NAME [FAMILIES dir...] [DEPS ...] [PRIVATE_DEPS ...]): one static library per source
# folder, built from every .cpp in it and in the family subfolders it names; dependencies point one
# way (host <- velm <- game).
function(velm_library name)
  cmake_parse_arguments(ARG "" "" "FAMILIES;DEPS;PRIVATE_DEPS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(family ${ARG_FAMILIES})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${family}/*.cpp)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE velm_warnings ${ARG_PRIVATE_DEPS})
endfunction()

# velm_test(NAME DIR DEPS...): one GoogleTest executable from every *_test.cpp and *_support.cpp
# in DIR and its subfolders (which mirror a library's family folders).
# EXCLUDE SUB... at the end leaves out subfolders that have a test executable of their own.
function(velm_test name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*_test.cpp ${dir}/*_support.cpp)
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${dir}/${sub}/")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock GTest::gtest_main velm_warnings)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    VELM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VELM_THIRDPARTY_DIR="${VELM_THIRDPARTY_DIR}"
    VELM_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()
