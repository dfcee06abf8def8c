# The include check: a target may include <lib/...> only from a library it
# links (its own links, and what those publish). At the end of the
# configure step, every target of the project's folders is written to
# include-rules.txt as "source|allowed prefixes", which
# tests/check_includes.sh reads (CTest: include_rules).

# The project's libraries and the folder their headers are included by.
set(FRETMARA_HEADER_FOLDERS core=core catalogue=catalogue settings=settings forms=forms unit1=app)

# The libraries whose headers target may include.
function(fretmara_usable_libraries target out)
    get_target_property(direct ${target} LINK_LIBRARIES)
    set(usable ${target})
    set(queue ${direct})
    while(queue)
        list(POP_FRONT queue lib)
        if(NOT TARGET ${lib} OR lib IN_LIST usable)
            continue()
        endif()
        list(APPEND usable ${lib})
        # What a library links PUBLIC is usable through it; its PRIVATE links
        # (LINK_ONLY, for a static library) are not.
        get_target_property(published ${lib} INTERFACE_LINK_LIBRARIES)
        foreach(next IN LISTS published)
            if(next AND NOT next MATCHES "LINK_ONLY")
                list(APPEND queue ${next})
            endif()
        endforeach()
    endwhile()
    set(${out} ${usable} PARENT_SCOPE)
endfunction()

function(fretmara_write_include_rules)
    get_property(targets GLOBAL PROPERTY FRETMARA_CHECKED_TARGETS)
    set(lines "")
    foreach(target IN LISTS targets)
        fretmara_usable_libraries(${target} usable)
        set(prefixes "")
        foreach(pair IN LISTS FRETMARA_HEADER_FOLDERS)
            string(REPLACE "=" ";" pair ${pair})
            list(GET pair 0 lib)
            list(GET pair 1 folder)
            if(lib IN_LIST usable)
                list(APPEND prefixes ${folder})
            endif()
        endforeach()
        list(JOIN prefixes " " prefixes)
        get_target_property(sources ${target} SOURCES)
        get_target_property(dir ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            if(source MATCHES "\\.(cpp|h)$")
                cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
                string(APPEND lines "${source}|${prefixes}\n")
                # A .cpp's header beside it is checked with it.
                string(REGEX REPLACE "\\.cpp$" ".h" header ${source})
                if(NOT header STREQUAL source AND EXISTS ${header})
                    string(APPEND lines "${header}|${prefixes}\n")
                endif()
            endif()
        endforeach()
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/include-rules.txt "${lines}")
endfunction()

# Marks targets for the check.
function(fretmara_check_includes)
    set_property(GLOBAL APPEND PROPERTY FRETMARA_CHECKED_TARGETS ${ARGN})
endfunction()
