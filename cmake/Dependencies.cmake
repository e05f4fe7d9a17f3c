# Every library comes from the system (Debian packages); nothing is vendored.
find_package(PkgConfig REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_package(SDL2 CONFIG REQUIRED)
find_package(OpenAL REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

# Debian ships Dear ImGui's SDL2 and OpenGL 3 backends only as sources: they are built here,
# with OpenGL reached through libepoxy instead of the backend's own loader.
set(IMGUI_BACKENDS_DIR /usr/share/doc/libimgui-dev/examples/backends)
find_file(IMGUI_SDL_BACKEND imgui_impl_sdl.cpp PATHS ${IMGUI_BACKENDS_DIR} NO_DEFAULT_PATH REQUIRED)
find_file(IMGUI_GL3_BACKEND imgui_impl_opengl3.cpp PATHS ${IMGUI_BACKENDS_DIR} NO_DEFAULT_PATH
    REQUIRED)
add_library(imgui_backends STATIC ${IMGUI_SDL_BACKEND} ${IMGUI_GL3_BACKEND})
target_include_directories(imgui_backends PUBLIC /usr/include/imgui/backends)
target_compile_definitions(imgui_backends PRIVATE IMGUI_IMPL_OPENGL_LOADER_CUSTOM)
target_compile_options(imgui_backends PRIVATE -include epoxy/gl.h -w)
target_link_libraries(imgui_backends PUBLIC PkgConfig::IMGUI SDL2::SDL2 PkgConfig::EPOXY)
if(FPS_BUILD_TESTS)
    find_package(GTest CONFIG REQUIRED)
endif()
if(FPS_BUILD_BENCH)
    find_package(benchmark CONFIG REQUIRED)
endif()

# Recast/Detour ship neither a CMake config nor a .pc file. RecastAlloc.h includes
# <RecastAssert.h> by its bare name, so the folder and its parent are both on the include path.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
get_filename_component(RECAST_INCLUDE_PARENT ${RECAST_INCLUDE_DIR} DIRECTORY)
foreach(part Recast Detour DetourCrowd)
    find_library(RECAST_${part}_LIBRARY ${part} REQUIRED)
    add_library(Recast::${part} UNKNOWN IMPORTED)
    set_target_properties(Recast::${part} PROPERTIES
        IMPORTED_LOCATION ${RECAST_${part}_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR};${RECAST_INCLUDE_PARENT}")
endforeach()
set_target_properties(Recast::DetourCrowd PROPERTIES INTERFACE_LINK_LIBRARIES Recast::Detour)
