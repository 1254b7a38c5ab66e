# Option sets the data tool must refuse with its usage text and exit code 2,
# before it reads or writes anything:
#   cmake -DSAMPLE_DATA_TOOL=<tool> -DWORK=<folder> -P SampleDataUsage.cmake
set(cases
    "--content-host|127.0.0.1:1|sample|data"
    "--road|road|sample|data"
    "--content|content|sample|data"
    "--content-host|127.0.0.1:1|--content|content|sample|data"
    "sample")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" arguments "${case}")
  execute_process(COMMAND ${SAMPLE_DATA_TOOL} ${arguments} WORKING_DIRECTORY ${WORK}
                  OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE status)
  if(NOT status EQUAL 2 OR NOT error MATCHES "^usage: ")
    message(FATAL_ERROR "'${arguments}': exit ${status}, expected 2 with the usage text; said: ${error}")
  endif()
endforeach()
message(STATUS "every refused option set gave the usage text and exit code 2")
