# Runs a program and passes only when it exits with 0 and its output matches a pattern, so that a
# crash after the expected lines still fails. Called as
#   cmake -DPATTERN=REGEX -P expect_output.cmake -- PROGRAM ARG...
set(command "")
set(seen_separator FALSE)
foreach(i RANGE ${CMAKE_ARGC})
    if(seen_separator)
        list(APPEND command "${CMAKE_ARGV${i}}")
    elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
        set(seen_separator TRUE)
    endif()
endforeach()
if(NOT command)
    message(FATAL_ERROR "expect_output: no program given after --")
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE exit_code OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
message("${output}")
if(NOT exit_code STREQUAL "0")
    message(FATAL_ERROR "expect_output: the program ended with ${exit_code}, not 0")
endif()
if(NOT output MATCHES "${PATTERN}")
    message(FATAL_ERROR "expect_output: the output does not match \"${PATTERN}\"")
endif()
