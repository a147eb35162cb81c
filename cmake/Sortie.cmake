# Shared build helpers for every module.

# Warnings for our own targets (not for third-party headers, which come in as SYSTEM).
function(sortie_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter
                                          -Wno-missing-field-initializers)
endfunction()

# sortie_module(NAME <name> SOURCES ... [DEPS ...])
# Declares the static library sortie_<name> for engine/<name>, with the repo root on
# its include path so that code includes "engine/core/object.h".
# Sources compile in unity batches of 8: each one instantiates the field visitors of every
# component type it adds or registers, which a batch does once. Names at file scope in a
# source's anonymous namespace must therefore be unique in its library (or the source is
# marked SKIP_UNITY_BUILD_INCLUSION).
function(sortie_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(sortie_${M_NAME} STATIC ${M_SOURCES})
  target_include_directories(sortie_${M_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(sortie_${M_NAME} PUBLIC ${M_DEPS})
  sortie_warnings(sortie_${M_NAME})
  set_target_properties(sortie_${M_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# A test batch takes up to about 2.5 GB to compile, so test compiles share a Ninja pool sized
# by the machine's memory: a build at -j(cores) on a many-core machine does not run out.
cmake_host_system_information(RESULT SORTIE_MEMORY_MB QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR SORTIE_TEST_COMPILE_JOBS "${SORTIE_MEMORY_MB} / 3000")
if(SORTIE_TEST_COMPILE_JOBS LESS 1)
  set(SORTIE_TEST_COMPILE_JOBS 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS sortie_test_compile=${SORTIE_TEST_COMPILE_JOBS})

# sortie_test(NAME <name> SOURCES ... [DEPS ...])
# One GoogleTest executable per module; every TEST becomes a CTest case.
function(sortie_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(test_${T_NAME} ${T_SOURCES})
  target_link_libraries(test_${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main)
  sortie_warnings(test_${T_NAME})
  # Test files share one translation unit per batch of 16: most of a test file's compile time is
  # instantiating the same header templates (the field visitors of the component types it
  # adds, json, the standard library), paid once a batch; 16 keeps most test executables in one.
  # Names at file scope in a test's anonymous namespace must therefore be unique in its target.
  set_target_properties(test_${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                        UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16
                        JOB_POOL_COMPILE sortie_test_compile)
  gtest_discover_tests(test_${T_NAME}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "SORTIE_BUILD_CONTENT=${CMAKE_BINARY_DIR}/content"
               LABELS "${T_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# sortie_bench(SOURCES ... DEPS ...)
# Adds sources to the one benchmark binary sortie-bench (built in bench/).
function(sortie_bench)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY SORTIE_BENCH_SOURCES ${B_SOURCES})
  set_property(GLOBAL APPEND PROPERTY SORTIE_BENCH_DEPS ${B_DEPS})
endfunction()

# sortie_fuzz_target(NAME <name> SOURCES ... DEPS ... SEEDS <dir>...)
# A libFuzzer executable fuzz_<name> (SORTIE_FUZZ builds only) and the CTest case
# Fuzz.<name>: a run bounded in time (SORTIE_FUZZ_SECONDS) that fails on any crash, leak,
# sanitizer report or timeout. New inputs go to a corpus in the build tree; seeds are only read.
function(sortie_fuzz_target)
  cmake_parse_arguments(F "" "NAME" "SOURCES;DEPS;SEEDS" ${ARGN})
  add_executable(fuzz_${F_NAME} ${F_SOURCES})
  target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_DEPS})
  target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(fuzz_${F_NAME} PRIVATE SORTIE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  sortie_warnings(fuzz_${F_NAME})
  set_target_properties(fuzz_${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzz_targets fuzz_${F_NAME})
  set(corpus ${CMAKE_BINARY_DIR}/fuzz/corpus_${F_NAME})
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME Fuzz.${F_NAME}
           COMMAND fuzz_${F_NAME} -max_total_time=${SORTIE_FUZZ_SECONDS} -timeout=10
                   -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
                   -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz/${F_NAME}- ${corpus} ${F_SEEDS})
  set_tests_properties(Fuzz.${F_NAME} PROPERTIES LABELS fuzz
                       TIMEOUT 300 WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
endfunction()
