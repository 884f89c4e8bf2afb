# The application folders form a one-way chain: session -> common -> each module -> shell. Each folder is a static
# library that links only the layers below it, and vn_check_layer refuses, at configure time, a source that includes
# a header of a folder it may not reach (linking alone would let header-only uses through).
set(VN_PLATFORM_FOLDERS base db ui rtf report pivot transfer)

# vn_check_layer(target FOLDERS allowed...): every #include "folder/..." of the target's sources names an allowed
# folder, a platform folder, or the target's own folder.
function(vn_check_layer target)
    cmake_parse_arguments(ARG "" "" "FOLDERS" ${ARGN})
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_filename_component(own ${source_dir} NAME)
    set(allowed ${own} ${ARG_FOLDERS} ${VN_PLATFORM_FOLDERS})
    foreach(source ${sources})
        if(NOT IS_ABSOLUTE ${source})
            set(source ${source_dir}/${source})
        endif()
        if(NOT source MATCHES "\\.(h|cpp)$" OR NOT EXISTS ${source})
            continue()
        endif()
        file(STRINGS ${source} includes REGEX "^#include \"[a-z]+/")
        foreach(line ${includes})
            string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" folder "${line}")
            if(NOT folder IN_LIST allowed)
                message(FATAL_ERROR "${source} includes \"${folder}/\", which ${target} may not reach "
                                    "(it reaches: ${allowed})")
            endif()
        endforeach()
    endforeach()
endfunction()

# vn_add_app_library(NAME FOLDERS below... LIBS libs...): the folder's sources as one static library over `LIBS`,
# checked against the folders below it.
function(vn_add_app_library name)
    cmake_parse_arguments(ARG "" "" "FOLDERS;LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE vn_warnings)
    vn_check_layer(${name} FOLDERS ${ARG_FOLDERS})
endfunction()
