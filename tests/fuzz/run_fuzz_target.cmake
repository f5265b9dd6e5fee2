# Runs one fuzz target for a bounded time over a fresh copy of its seeds, so
# that what the run adds stays in the build folder. Fails on any fault, leak,
# hang (10 s on one input) or memory use above 2 GB.
#   cmake -DTARGET=program -DSEEDS=folder -DWORK=folder -DSECONDS=20 -P run_fuzz_target.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
file(COPY ${SEEDS}/ DESTINATION ${WORK}/corpus)
execute_process(
  COMMAND ${TARGET} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -detect_leaks=1
          -print_final_stats=1 -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TARGET} failed (${result}); the input that broke it is in ${WORK}/artifacts")
endif()
