# Faults, hostile input and load: the real program under resets, bad targets, soak and wrk, and
# the fuzz corpus replayed through the same request handling the program runs.
add_executable(reliability_tests e2e/harness.cpp e2e/reset_test.cpp e2e/hostile_test.cpp)
target_link_libraries(reliability_tests PRIVATE GTest::gtest_main Threads::Threads)
target_compile_definitions(reliability_tests PRIVATE
  "PLAYER_BIN_DEFAULT=\"$<TARGET_FILE:player-148-corvelle>\""
  "PAGE_FILLED=\"${EMBEDDED_CPP}.page.html\""
  "PHOTO_FILE=\"${PROJECT_SOURCE_DIR}/assets/carbon-03.jpg\""
  "REMOTE_ORIGIN=\"${REMOTE_BASE_URL}\"")
add_dependencies(reliability_tests player-148-corvelle)
gtest_discover_tests(reliability_tests PROPERTIES TIMEOUT 300)
