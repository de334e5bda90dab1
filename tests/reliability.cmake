# Faults, hostile input and load: the real program under resets, bad targets, soak and wrk, and
# the fuzz corpus replayed through the same request handling the program runs.
add_e2e_suite(reliability_tests 300 e2e/reset_test.cpp e2e/hostile_test.cpp e2e/soak_test.cpp
              e2e/listener_test.cpp)

# The fuzz target, replayed over its seed corpus by a plain main in every build; the same target
# under libFuzzer with the "fuzz" preset (clang, ASan and UBSan), see README "Under faults".
if(NOT WIN32)
  add_executable(fuzz_replay ../fuzz/request_fuzzer.cpp ../fuzz/replay_main.cpp)
  target_link_libraries(fuzz_replay PRIVATE corvelle)
  add_test(NAME fuzz.replay COMMAND fuzz_replay "${PROJECT_SOURCE_DIR}/fuzz/corpus")
  set_tests_properties(fuzz.replay PROPERTIES TIMEOUT 300)
  option(CORVELLE_FUZZER "build the libFuzzer target request_fuzzer (needs clang)" OFF)
  if(CORVELLE_FUZZER)
    add_executable(request_fuzzer ../fuzz/request_fuzzer.cpp)
    target_link_libraries(request_fuzzer PRIVATE corvelle)
    target_link_options(request_fuzzer PRIVATE -fsanitize=fuzzer)
  endif()
endif()
