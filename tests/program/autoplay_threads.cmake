# A sweep played on threads of one process writes the very report of the same sweep played in
# child processes: every file byte for byte, and the printed report alike but for the lines that
# tell the time it took and where it ran. Called as
#   cmake -DFPSGAME=PROGRAM -DWORK=FOLDER -P autoplay_threads.cmake
include(${CMAKE_CURRENT_LIST_DIR}/same_files.cmake)
file(REMOVE_RECURSE "${WORK}")
set(sweep autoplay --levels 1-2 --rounds 2 --seed 5 --weapons 0-1)

function(sweep_as isolation jobs)
    execute_process(COMMAND "${FPSGAME}" ${sweep} --jobs ${jobs} --isolation ${isolation}
                            --out "${WORK}/${isolation}"
                    RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT code STREQUAL "0")
        message(FATAL_ERROR "--isolation ${isolation}: exit ${code}:\n${output}${errors}")
    endif()
    # the first line names the jobs, one the wall-clock time, the last the folder
    string(REGEX REPLACE "[^\n]*(on [0-9]+ (processes|threads)|wall-clock|wrote )[^\n]*\n" ""
                         report "${output}")
    set(report_${isolation} "${report}" PARENT_SCOPE)
endfunction()

sweep_as(process 2)
sweep_as(thread 3)
if(NOT report_process STREQUAL report_thread)
    message(FATAL_ERROR "the printed reports differ:\n${report_process}\n---\n${report_thread}")
endif()
if(NOT report_thread MATCHES "level")
    message(FATAL_ERROR "no report was printed:\n${report_thread}")
endif()
expect_same_files("${WORK}/process" "${WORK}/thread" "the rounds on threads against processes"
                  rounds.csv balance.csv weapons.csv sweep.txt balance.png weapons.png
                  heatmaps/Level01.png heatmaps/Level02.png)
file(REMOVE_RECURSE "${WORK}")
