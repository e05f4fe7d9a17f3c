# expect_same_files(FIRST SECOND WHAT FILE...): each FILE of folder SECOND equals, byte for byte,
# that of folder FIRST; WHAT names SECOND's side in the failure.
function(expect_same_files first second what)
    foreach(file ${ARGN})
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${first}/${file}"
                        "${second}/${file}" RESULT_VARIABLE differ)
        if(differ)
            message(FATAL_ERROR "${what}: ${file} differs")
        endif()
    endforeach()
endfunction()
