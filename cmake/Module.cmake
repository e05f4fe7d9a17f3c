# fps_module(NAME [DIR dir] [FILES file...] DEPENDS ... PRIVATE_DEPENDS ...)
#
# One static library per source folder (DIR, by default the current one). Sources are picked up
# from the folder and its subfolders, so adding a file needs no edit here; FILES takes only the
# named files of the folder instead (the files at the top of platform/).
#
# A target sees only its own headers and those of what it links: its include root in the build
# tree holds a link to its own folder alone (build/include/NAME/platform/core -> src/platform/core),
# and the root passes to whatever links the target. A header of a target that is not linked is
# therefore not found, and a wrong-way include fails to compile.
function(fps_module name)
    cmake_parse_arguments(ARG "" "DIR" "FILES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR}/src ${ARG_DIR})
    set(root ${CMAKE_BINARY_DIR}/include/${name})
    file(REMOVE_RECURSE ${root})
    if(ARG_FILES)
        set(files)
        foreach(file ${ARG_FILES})
            list(APPEND files ${ARG_DIR}/${file})
            fps_link_into_root(${ARG_DIR}/${file} ${root}/${path}/${file})
        endforeach()
        set(sources ${files})
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        set(headers ${files})
        list(FILTER headers INCLUDE REGEX "\\.h$")
    else()
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
        file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${ARG_DIR}/*.h)
        fps_link_into_root(${ARG_DIR} ${root}/${path})
    endif()
    if(NOT sources)
        # a subsystem with no code yet still takes its place in the chain
        add_library(${name} INTERFACE ${headers})
        target_include_directories(${name} INTERFACE ${root})
        target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    else()
        add_library(${name} STATIC ${sources} ${headers})
        target_include_directories(${name} PUBLIC ${root})
        target_compile_options(${name} PRIVATE -Wall -Wextra)
        target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
    endif()
    fps_check_headers(${name} "${headers}" ${ARG_PRIVATE_DEPENDS})
endfunction()

# Compiles every header of a target on its own with what the target sees: a header that only
# files of higher targets include is checked against its own target too, and each header
# carries its own includes.
function(fps_check_headers name headers)
    if(NOT headers)
        return()
    endif()
    set(checks)
    foreach(header ${headers})
        file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR}/src ${header})
        set(check ${CMAKE_CURRENT_BINARY_DIR}/header_checks/${name}/${path}.cpp)
        file(GENERATE OUTPUT ${check} CONTENT "#include \"${path}\"\n")
        list(APPEND checks ${check})
    endforeach()
    add_library(${name}_headers OBJECT ${checks})
    target_compile_options(${name}_headers PRIVATE -Wall -Wextra)
    target_link_libraries(${name}_headers PRIVATE ${name} ${ARGN})
endfunction()

function(fps_link_into_root source link)
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source} ${link} SYMBOLIC)
endfunction()

# fps_test(NAME DIR DEPENDS ...): one GoogleTest program per test folder.
function(fps_test name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} fps_test_support GTest::gtest_main
        GTest::gmock)
    target_compile_definitions(${name} PRIVATE FPS_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
