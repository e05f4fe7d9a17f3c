# The bot's headless game recorded by the program and played back by it without the bot: every
# state hash as recorded. Called as
#   cmake -DFPSGAME=PROGRAM -DWORK=FOLDER -P record_bot_game.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(file "${WORK}/bot.rec")

function(run what pattern)
    execute_process(COMMAND "${FPSGAME}" ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE output
                    ERROR_VARIABLE errors)
    if(NOT code STREQUAL "0" OR NOT output MATCHES "${pattern}")
        message(FATAL_ERROR "${what}: exit ${code}, expected '${pattern}':\n${output}${errors}")
    endif()
endfunction()

run("the recorded game" "the bot plays level 1.*recorded [0-9]+ frames to"
    --seed 3 play --headless --level 1 --seconds 8 --record "${file}")
run("its replay" "the same game, every state hash as recorded" replay "${file}")
file(REMOVE_RECURSE "${WORK}")
