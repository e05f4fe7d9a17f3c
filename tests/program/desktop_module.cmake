# The program loads none of the desktop's libraries (SDL2, OpenGL, OpenAL Soft) until it opens a
# window or a sound card, and its desktop module fits it: every symbol the module leaves to the
# program is bound when the module is preloaded with all bindings made at once. Called as
#   cmake -DFPSGAME=PROGRAM -DMODULE=MODULE -P desktop_module.cmake
execute_process(COMMAND readelf --dynamic "${FPSGAME}" RESULT_VARIABLE code
                OUTPUT_VARIABLE dynamic ERROR_VARIABLE errors)
if(NOT code STREQUAL "0")
    message(FATAL_ERROR "readelf could not read ${FPSGAME}: ${errors}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
if(NOT needed)
    message(FATAL_ERROR "the program names no shared libraries:\n${dynamic}")
endif()
foreach(library SDL2 openal epoxy GL imgui)
    if(needed MATCHES "\\[lib${library}[.-]")
        message(FATAL_ERROR "the program itself loads lib${library}: ${needed}")
    endif()
endforeach()

# a sanitizer's runtime then comes after the module in the list of libraries: let it
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_BIND_NOW=1 "LD_PRELOAD=${MODULE}"
                        ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0
                        "${FPSGAME}" --version
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code STREQUAL "0" OR NOT output MATCHES "^fpsgame ")
    message(FATAL_ERROR "the desktop module does not fit the program (exit ${code}):\n"
                        "${output}${errors}")
endif()
