# Shared helpers for every area's CMakeLists.txt.

function(qelvar_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wmissing-declarations)
  if(QELVAR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Each library has its own include folder, ${CMAKE_BINARY_DIR}/include/<library>, holding links
# named after the paths its headers are included by ("rules" -> src/rules, "engine/core" ->
# engine/core). A file sees only the headers of itself and of the libraries it links, so an
# include that crosses a layer the build does not allow fails to compile.
#
# qelvar_expose_headers(target PUBLIC|PRIVATE path...): path is an include prefix ("rules",
# "games/stars/logic", "engine/platform/FileUtils.h"); it names src/<path> when that exists,
# else <repository>/<path>.
function(qelvar_expose_headers target scope)
  set(dir ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${dir})
  foreach(path IN LISTS ARGN)
    if(EXISTS ${CMAKE_SOURCE_DIR}/src/${path})
      set(original ${CMAKE_SOURCE_DIR}/src/${path})
    elseif(EXISTS ${CMAKE_SOURCE_DIR}/${path})
      set(original ${CMAKE_SOURCE_DIR}/${path})
    else()
      message(FATAL_ERROR "${target}: no folder or file for the header path '${path}'")
    endif()
    get_filename_component(parent ${dir}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${original} ${dir}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${dir})
endfunction()

# The default header path of a library: its folder below src/, else below the repository.
function(qelvar_default_header_path out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "^src/" "" rel "${rel}")
  set(${out} ${rel} PARENT_SCOPE)
endfunction()

# Tests, tools and benches are no library: they may include each other's headers by their path
# from the repository ("tests/support/FreePort.h", "tools/xqmatch/MatchBoard.h"), and the headers
# of the libraries they link.
set(QELVAR_TREE_INCLUDE ${CMAKE_BINARY_DIR}/include/qelvar_tree)
file(REMOVE_RECURSE ${QELVAR_TREE_INCLUDE})
file(MAKE_DIRECTORY ${QELVAR_TREE_INCLUDE})
foreach(top tests tools bench)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${top} ${QELVAR_TREE_INCLUDE}/${top} SYMBOLIC)
endforeach()

# qelvar_library(name SOURCES a.cpp b.cpp DEPS lib1 lib2 [HEADERS path...])
# Headers are included by their path as given by HEADERS (default: the folder below src/ or the
# repository, e.g. "rules/PositionStruct.h", "server/rankd/RankServer.h"); see above.
function(qelvar_library name)
  cmake_parse_arguments(Q "" "" "SOURCES;DEPS;HEADERS" ${ARGN})
  add_library(${name} STATIC ${Q_SOURCES})
  if(NOT Q_HEADERS)
    qelvar_default_header_path(Q_HEADERS)
  endif()
  qelvar_expose_headers(${name} PUBLIC ${Q_HEADERS})
  target_link_libraries(${name} PUBLIC ${Q_DEPS})
  qelvar_warnings(${name})
endfunction()

function(qelvar_executable name)
  cmake_parse_arguments(Q "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${Q_SOURCES})
  target_include_directories(${name} PRIVATE ${QELVAR_TREE_INCLUDE})
  target_link_libraries(${name} PRIVATE ${Q_DEPS})
  qelvar_warnings(${name})
endfunction()

# qelvar_needs_resources(target): the target reads the assembled resource folder (and BOOK.DAT).
# The sanitizer builds reuse the release build's folder and build neither.
function(qelvar_needs_resources target)
  if(QELVAR_GENERATE_RESOURCES)
    add_dependencies(${target} resources opening_book)
  endif()
endfunction()

# qelvar_test(name SOURCES ... DEPS ... [LABELS l1 l2] [TIMEOUT s] [SPLIT CASES|SUITES|WHOLE])
# One executable per area or concept; by default (WHOLE) ctest runs it as one entry. SPLIT CASES
# lets ctest see each of its cases as "<name>:<Suite>.<Case>" (listed when ctest starts, see
# QelvarTestCases.cmake), each in its own process with the program's labels, time-out and
# environment, so the cases of a slow end-to-end program spread over the cores; SPLIT SUITES
# does the same per suite (for suites whose shared set-up is dear). A split program's cases run
# side by side, so each keeps its files, folders and ports to itself. Split only programs that
# take a large share of a stage: a process per case costs its start-up each time (the
# application's first launch, ASan's and TSan's set-up), which on two cores outweighs the gain
# for the fast programs, and under the sanitizers for all of them (QELVAR_SPLIT_TESTS is off in
# their presets); the figures are in the commit that made WHOLE the default.
set(QELVAR_TEST_CASES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QelvarTestCases.cmake)
function(qelvar_test name)
  cmake_parse_arguments(Q "" "TIMEOUT;SPLIT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${Q_SOURCES})
  target_include_directories(${name} PRIVATE ${QELVAR_TREE_INCLUDE})
  target_link_libraries(${name} PRIVATE ${Q_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  qelvar_warnings(${name})
  if(NOT Q_TIMEOUT)
    set(Q_TIMEOUT 600)
  endif()
  if(NOT Q_SPLIT)
    set(Q_SPLIT WHOLE)
  elseif(NOT Q_SPLIT MATCHES "^(CASES|SUITES|WHOLE)$")
    message(FATAL_ERROR "qelvar_test(${name}): SPLIT is CASES, SUITES or WHOLE, not '${Q_SPLIT}'")
  endif()
  if(NOT QELVAR_SPLIT_TESTS)
    set(Q_SPLIT WHOLE)
  endif()
  set(env "QELVAR_RESOURCES=${QELVAR_RESOURCE_DIR};QELVAR_BINARY_DIR=${CMAKE_BINARY_DIR};SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${name}_cases_include.cmake)
  file(GENERATE OUTPUT ${include} CONTENT
"set(QC_INCLUDE [==[${include}]==])
set(QC_PROGRAM [==[${name}]==])
set(QC_EXE [==[$<TARGET_FILE:${name}>]==])
set(QC_WORKDIR [==[${CMAKE_BINARY_DIR}]==])
set(QC_CMAKE [==[${CMAKE_COMMAND}]==])
set(QC_LIST [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_cases.cmake]==])
set(QC_SPLIT ${Q_SPLIT})
set(QC_ENV [==[${env}]==])
set(QC_LABELS [==[${Q_LABELS}]==])
set(QC_TIMEOUT ${Q_TIMEOUT})
include([==[${QELVAR_TEST_CASES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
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
    qelvar_optional_sources(${Q_SOURCE})
    return()
  endif()
  add_executable(${name} ${Q_SOURCE})
  target_include_directories(${name} PRIVATE ${QELVAR_TREE_INCLUDE})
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

# Adds the nearest folders below the current one that hold a CMakeLists.txt (src/games/hall,
# src/games/stars/logic, tests/engine/ui): each is its own area. A source left out because its
# folder has no CMakeLists.txt is caught by qelvar_check_every_source_built.
function(qelvar_add_subareas)
  qelvar_add_subareas_below(${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

function(qelvar_add_subareas_below dir)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${dir}/*)
  foreach(child IN LISTS children)
    if(NOT IS_DIRECTORY ${child})
      continue()
    endif()
    if(EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    else()
      qelvar_add_subareas_below(${child})
    endif()
  endforeach()
endfunction()

# qelvar_optional_sources(file...): sources left out on purpose in this configuration (the JNI
# host without a JDK, benchmarks without Google Benchmark, fuzz targets outside the fuzz build).
function(qelvar_optional_sources)
  foreach(f IN LISTS ARGN)
    get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY QELVAR_OPTIONAL_SOURCES ${abs})
  endforeach()
endfunction()

function(qelvar_collect_built_sources dir out)
  set(built ${${out}})
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    get_target_property(tdir ${t} SOURCE_DIR)
    foreach(s IN LISTS srcs)
      get_filename_component(abs ${s} ABSOLUTE BASE_DIR ${tdir})
      list(APPEND built ${abs})
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    qelvar_collect_built_sources(${sub} built)
  endforeach()
  set(${out} ${built} PARENT_SCOPE)
endfunction()

# Every C++ source of the given top folders belongs to some target, or configuring fails: a
# missing or emptied CMakeLists.txt must not drop an area (and its tests) without a word.
function(qelvar_check_every_source_built)
  set(built)
  qelvar_collect_built_sources(${CMAKE_SOURCE_DIR} built)
  get_property(optional GLOBAL PROPERTY QELVAR_OPTIONAL_SOURCES)
  set(globs)
  foreach(top IN LISTS ARGN)
    list(APPEND globs ${CMAKE_SOURCE_DIR}/${top}/*.cpp)
  endforeach()
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${globs})
  set(missing)
  foreach(f IN LISTS all)
    if(NOT f IN_LIST built AND NOT f IN_LIST optional)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
      list(APPEND missing ${rel})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " text)
    message(FATAL_ERROR "These sources belong to no target (a folder's CMakeLists.txt is missing or "
      "does not list them):\n  ${text}")
  endif()
endfunction()
