# Shared helpers for every area's CMakeLists.txt.

function(qelvar_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QELVAR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# qelvar_library(name SOURCES a.cpp b.cpp DEPS lib1 lib2 [PUBLIC_INCLUDE dir])
# Include paths are rooted at the repository, so headers are included as
# "engine/core/Log.h" or "src/rules/Position.h"... see below: areas under src/ are
# included without the "src/" prefix ("rules/Position.h").
function(qelvar_library name)
  cmake_parse_arguments(Q "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${Q_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${Q_DEPS})
  qelvar_warnings(${name})
endfunction()

function(qelvar_executable name)
  cmake_parse_arguments(Q "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${Q_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${Q_DEPS})
  qelvar_warnings(${name})
endfunction()

# qelvar_test(name SOURCES ... DEPS ... [LABELS l1 l2] [TIMEOUT s])
# One executable per area or concept; ctest runs it whole (gtest prints each case).
function(qelvar_test name)
  cmake_parse_arguments(Q "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${Q_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${Q_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  qelvar_warnings(${name})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  if(NOT Q_TIMEOUT)
    set(Q_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${Q_TIMEOUT}
    ENVIRONMENT "QELVAR_RESOURCES=${QELVAR_RESOURCE_DIR};QELVAR_BINARY_DIR=${CMAKE_BINARY_DIR};SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  if(Q_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${Q_LABELS}")
  endif()
  # Label "sanitize": also run in the ASan+UBSan build; label "threads": also in the TSan build.
  if("sanitize" IN_LIST Q_LABELS)
    add_dependencies(sanitize_tests ${name})
  endif()
  if("threads" IN_LIST Q_LABELS)
    add_dependencies(threaded_tests ${name})
  endif()
endfunction()

# qelvar_fuzz(name SOURCE file.cpp DEPS ... CORPUS dir)
# Built only with -DQELVAR_FUZZ=ON and clang; ctest runs each target for QELVAR_FUZZ_SECONDS
# on a copy of its seed corpus, so the committed seeds are never modified.
function(qelvar_fuzz name)
  cmake_parse_arguments(Q "" "SOURCE;CORPUS" "DEPS" ${ARGN})
  if(NOT QELVAR_FUZZ)
    return()
  endif()
  add_executable(${name} ${Q_SOURCE})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
  # The whole fuzz build is instrumented (fuzzer-no-link, ASan, UBSan in the preset's flags);
  # only the fuzz executables link libFuzzer's main.
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_targets ${name})
  target_link_libraries(${name} PRIVATE ${Q_DEPS})
  set(work ${CMAKE_BINARY_DIR}/fuzz-work/${name})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
      sh -c "rm -rf '${work}' && mkdir -p '${work}' && cp -r '${Q_CORPUS}/.' '${work}/' 2>/dev/null; exec '$<TARGET_FILE:${name}>' -max_total_time=${QELVAR_FUZZ_SECONDS} -rss_limit_mb=2048 -print_final_stats=1 '${work}'"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

# Adds every sub-folder of the current folder that holds a CMakeLists.txt: each is its own area.
function(qelvar_add_subareas)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
