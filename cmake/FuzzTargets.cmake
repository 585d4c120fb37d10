# add_fuzz_target(NAME LIBS lib...): the libFuzzer program fuzz_NAME from fuzz/NAME/fuzz_NAME.cpp,
# fed from its committed seed corpus fuzz/NAME/corpus (and fuzz/NAME/dict when there is one),
# and two ctest entries labelled "fuzz":
#   fuzz_NAME_replay  every corpus input once (what a finding's reproducer becomes)
#   fuzz_NAME_run     fuzzing for FUZZ_SECONDS; new inputs go to the build folder, never the tree
set(FUZZ_SECONDS 25 CACHE STRING "How long each fuzz target runs in its ctest entry")
# A hang is a finding too: no input of these parsers may take seconds.
set(FUZZ_INPUT_TIMEOUT 10)

add_custom_target(fuzz)

function(add_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    set(target fuzz_${name})
    set(seeds ${CMAKE_SOURCE_DIR}/fuzz/${name}/corpus)
    set(work ${CMAKE_BINARY_DIR}/fuzz/${name})
    file(MAKE_DIRECTORY ${work}/corpus)

    add_executable(${target} ${CMAKE_SOURCE_DIR}/fuzz/${name}/${target}.cpp)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${target} PRIVATE fuzzsupport ${ARG_LIBS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz ${target})

    set(options -timeout=${FUZZ_INPUT_TIMEOUT} -artifact_prefix=${work}/)
    if(EXISTS ${CMAKE_SOURCE_DIR}/fuzz/${name}/dict)
        list(APPEND options -dict=${CMAKE_SOURCE_DIR}/fuzz/${name}/dict)
    endif()
    add_test(NAME ${target}_replay COMMAND ${target} ${options} -runs=0 ${seeds})
    add_test(NAME ${target}_run
        COMMAND ${target} ${options} -max_total_time=${FUZZ_SECONDS} -print_final_stats=1
                ${work}/corpus ${seeds})
    set(env "ASAN_OPTIONS=abort_on_error=1"
            "ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer"
            "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp"
            "UBSAN_OPTIONS=print_stacktrace=1 halt_on_error=1")
    math(EXPR run_timeout "${FUZZ_SECONDS} + 120")
    set_tests_properties(${target}_replay PROPERTIES LABELS fuzz ENVIRONMENT "${env}" TIMEOUT 120)
    set_tests_properties(${target}_run PROPERTIES LABELS fuzz ENVIRONMENT "${env}"
                         TIMEOUT ${run_timeout})
endfunction()
