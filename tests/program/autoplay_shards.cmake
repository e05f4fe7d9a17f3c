# A sweep played whole and as two shards merged gives the same report, byte for byte; the merge
# compared with the whole run as a baseline finds nothing moved, while a build that cannot win
# level 2 in time fails against it under --fail-on-change; an incomplete set of shards is
# refused. Called as
#   cmake -DFPSGAME=PROGRAM -DWORK=FOLDER -P autoplay_shards.cmake
include(${CMAKE_CURRENT_LIST_DIR}/same_files.cmake)
file(REMOVE_RECURSE "${WORK}")
set(sweep autoplay --levels 1-2 --rounds 2 --seed 3)

function(run expected_code pattern)
    execute_process(COMMAND "${FPSGAME}" ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)
    if(NOT code STREQUAL "${expected_code}")
        message(FATAL_ERROR "${ARGN}: exit ${code}, not ${expected_code}:\n${output}")
    endif()
    if(NOT output MATCHES "${pattern}")
        message(FATAL_ERROR "${ARGN}: the output does not match \"${pattern}\":\n${output}")
    endif()
endfunction()

run(0 "wrote .*heatmaps" ${sweep} --jobs 2 --out "${WORK}/whole")
run(0 "shard 1/2" ${sweep} --jobs 1 --shard 1/2 --out "${WORK}/one")
run(0 "shard 2/2" ${sweep} --jobs 1 --shard 2/2 --out "${WORK}/two")
run(0 "0 of 2 levels moved beyond chance" autoplay merge --out "${WORK}/merged"
    --baseline "${WORK}/whole" --fail-on-change "${WORK}/two" "${WORK}/one")
expect_same_files("${WORK}/whole" "${WORK}/merged" "the merge against the whole run"
                  rounds.csv balance.csv weapons.csv sweep.txt)
foreach(picture balance.png weapons.png heatmaps/Level01.png heatmaps/Level02.png)
    if(NOT EXISTS "${WORK}/merged/${picture}")
        message(FATAL_ERROR "the merge wrote no ${picture}")
    endif()
endforeach()
run(2 "missing: 2" autoplay merge --out "${WORK}/part" "${WORK}/one")
run(3 "CHANGED: harder.*failing as --fail-on-change asks" ${sweep} --jobs 2 --max-seconds 5
    --baseline "${WORK}/whole" --fail-on-change --out "${WORK}/slow")
file(REMOVE_RECURSE "${WORK}")
