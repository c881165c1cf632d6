# Helpers that let each folder of the tree contribute without editing the top-level file.

# Called from src/<subsystem>/CMakeLists.txt: adds every .cpp below that folder to the engine library.
function(vexor_add_engine_sources)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_sources)
    target_sources(vexor_engine PRIVATE ${_sources})
  endif()
endfunction()

# One GoogleTest executable per folder under tests/, labelled with the folder's name.
function(vexor_add_test_folders)
  file(GLOB _dirs LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/*)
  foreach(_dir IN LISTS _dirs)
    if(NOT IS_DIRECTORY ${_dir})
      continue()
    endif()
    get_filename_component(_name ${_dir} NAME)
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${_dir}/*.cpp)
    if(NOT _sources)
      continue()
    endif()
    set(_target tests_${_name})
    add_executable(${_target} ${_sources})
    target_include_directories(${_target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${_dir})
    target_link_libraries(${_target} PRIVATE vexor_engine_whole vexor_options GTest::gtest GTest::gmock
                                             GTest::gtest_main)
    target_compile_definitions(${_target} PRIVATE
      VEXOR_TEST_DATA_DIR="${_dir}" VEXOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      VEXOR_BINARY_DIR="${PROJECT_BINARY_DIR}")
    # Tests of the command-line host run the built program.
    if(_name STREQUAL "apps" AND TARGET vexor)
      add_dependencies(${_target} vexor)
      target_compile_definitions(${_target} PRIVATE VEXOR_CLI_PATH="$<TARGET_FILE:vexor>")
    endif()
    gtest_discover_tests(${_target} PROPERTIES LABELS ${_name} WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
                         DISCOVERY_TIMEOUT 60)
    if(EXISTS ${_dir}/CMakeLists.txt)
      add_subdirectory(${_dir} ${PROJECT_BINARY_DIR}/tests/${_name}_extra)
    endif()
  endforeach()
endfunction()

# One Google Benchmark program per bench/*.cpp.
function(vexor_add_benchmarks)
  file(GLOB _sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  foreach(_src IN LISTS _sources)
    get_filename_component(_name ${_src} NAME_WE)
    add_executable(bench_${_name} ${_src})
    target_link_libraries(bench_${_name} PRIVATE vexor_engine_whole vexor_options benchmark::benchmark
                                                 benchmark::benchmark_main)
  endforeach()
endfunction()

# One libFuzzer target per fuzz/*.cpp; the corpus seeds are in fuzz/corpus/<name>/.
function(vexor_add_fuzzers)
  file(GLOB _sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*.cpp)
  foreach(_src IN LISTS _sources)
    get_filename_component(_name ${_src} NAME_WE)
    add_executable(fuzz_${_name} ${_src})
    target_link_libraries(fuzz_${_name} PRIVATE vexor_engine_whole vexor_options)
    target_link_options(fuzz_${_name} PRIVATE -fsanitize=fuzzer)
  endforeach()
endfunction()
