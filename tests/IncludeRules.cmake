# cmake -DSOURCE_DIR=<repository> -P IncludeRules.cmake
#
# Fails when a source file includes from a folder, or uses an outside library,
# that its folder's README does not allow. The README nearest to a file (its
# own folder's, else its parent's, ...) rules it, through its paragraph
# "May depend on: ...":
#   - a file may include anything inside that README's folder;
#   - every path in backquotes there (from the repository's root:
#     `platform/core`, `link/`, `platform/d2xx/ftd2xx.h`) is allowed too;
#   - an outside library only where it is named in backquotes there (`Qt`,
#     `libjpeg`, `libftdi1`, `libusb`, `umockdev`, `GoogleTest`, `libFuzzer`);
#     "`libftdi1` (only `ftdi/`)" allows it only in that folder (from the
#     README's folder, else from the repository's root);
#   - "everything" there allows everything (and the READMEs below it are data).
# Every source file is read, whatever its extension (.cpp, .cc, .h, .hpp,
# .inl, ...), and every include in it: "quoted" or <angled>, however spaced.
# An include is looked up as the compiler does: a quoted one beside the file,
# then (both forms) in the folders the build puts on the include path. One
# found there is a project header, checked against the folders allowed; any
# other is a library header: the C and C++ standard libraries and the
# system's own headers (POSIX, Linux) are allowed everywhere, an outside
# library's only where allowed, and a header of no known library fails (add
# its library below). A quoted include found nowhere and of no known library
# (a generated file) is not checked; an include through a macro cannot be
# read and fails.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# The folders on the build's include path, and the folders checked (both
# from the repository's root; set them to check another tree).
if(NOT DEFINED INCLUDE_ROOTS)
    set(INCLUDE_ROOTS platform link pictures workbench workbench/forms scope tools/picgen
        tests/support fuzz)
endif()
if(NOT DEFINED TOP_FOLDERS)
    set(TOP_FOLDERS platform link pictures workbench scope tools fuzz tests bench)
endif()
set(include_roots ${INCLUDE_ROOTS})
set(top_folders ${TOP_FOLDERS})

# The extensions of C and C++ sources and headers, and of the pieces they
# include.
set(source_extensions c cc cp cpp cxx c++ C CC CPP h hh hp hpp hxx h++ H HPP inl ipp tcc tpp
    txx inc ixx cppm)

# The outside libraries, each with the headers that belong to it.
set(libraries Qt libjpeg libftdi1 libusb umockdev GoogleTest libFuzzer)
set(headers_Qt "^(Q[A-Za-z0-9]*|Qt[A-Za-z0-9]*/.*|q[a-z0-9_]*\\.h)$")
set(headers_libjpeg "^(jpeglib|jerror|jconfig|jmorecfg|turbojpeg)\\.h$")
set(headers_libftdi1 "^(ftdi\\.h|ftdi\\.hpp|libftdi1/.*)$")
set(headers_libusb "^(libusb\\.h|libusb-1\\.0/.*)$")
set(headers_umockdev "^(umockdev[a-z-]*\\.h|umockdev-1\\.0/.*)$")
set(headers_GoogleTest "^(gtest|gmock)/.*$")
set(headers_libFuzzer "^fuzzer/.*$")
# The C++ standard library's headers (<vector>, <cstdint>), and those of the
# C library and of the system.
set(standard_headers "^[a-z_]+$")
set(system_headers
    "^((sys|linux|asm|arpa|netinet|net|bits)/.*|(assert|complex|ctype|dirent|dlfcn|errno|fcntl|fenv|float|glob|grp|inttypes|iso646|libgen|limits|locale|math|netdb|poll|pthread|pwd|sched|semaphore|setjmp|signal|spawn|stdalign|stdarg|stdatomic|stdbool|stddef|stdint|stdio|stdlib|stdnoreturn|string|strings|syslog|termios|tgmath|threads|time|uchar|unistd|utime|wchar|wctype)\\.h)$")

# True when path lies in folder (or is that file).
function(is_within path folder out)
    string(FIND "${path}/" "${folder}/" at)
    if(at EQUAL 0)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# One fault: named on a line of its own (in one or two pieces of text), and
# counted.
macro(violation)
    message("${ARGV0}${ARGV1}")
    math(EXPR violations "${violations} + 1")
endmacro()

set(violations 0)

# The rules of every README below the root, but not those below a folder that
# allows everything (data).
set(readmes "")
foreach(top IN LISTS top_folders)
    file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${top}/README.md)
    list(APPEND readmes ${found})
endforeach()
set(free_folders "")
foreach(readme IN LISTS readmes)
    file(STRINGS ${SOURCE_DIR}/${readme} free REGEX "^May depend on: everything")
    if(free)
        get_filename_component(folder ${readme} DIRECTORY)
        list(APPEND free_folders ${folder})
    endif()
endforeach()
set(rule_folders "")
foreach(readme IN LISTS readmes)
    get_filename_component(folder ${readme} DIRECTORY)
    set(data FALSE)
    foreach(free IN LISTS free_folders)
        string(FIND "${folder}/" "${free}/" at)
        if(at EQUAL 0 AND NOT folder STREQUAL free)
            set(data TRUE)
        endif()
    endforeach()
    if(data)
        continue()
    endif()
    file(READ ${SOURCE_DIR}/${readme} text)
    # The paragraph that starts with "May depend on:".
    string(REGEX MATCH "(^|\n)May depend on:[^\n]*(\n[^\n]+)*" line "${text}")
    if(NOT line)
        violation("${readme}: no paragraph \"May depend on: ...\"")
        continue()
    endif()
    string(REGEX REPLACE "\n" " " line "${line}")
    list(APPEND rule_folders ${folder})
    set(everything_${folder} FALSE)
    if(folder IN_LIST free_folders)
        set(everything_${folder} TRUE)
    endif()
    string(REGEX MATCHALL "`[^`]+`" quoted "${line}")
    set(allowed "")
    foreach(q IN LISTS quoted)
        string(REGEX REPLACE "^`(.*)`$" "\\1" path "${q}")
        string(REGEX REPLACE "/$" "" path "${path}")
        if(EXISTS ${SOURCE_DIR}/${path})
            list(APPEND allowed ${path})
        endif()
    endforeach()
    set(allowed_${folder} ${allowed})
    # The libraries it names, each anywhere below the README or only in
    # the folders after "(only ...)".
    foreach(library IN LISTS libraries)
        set(library_${folder}_${library} "")
        string(FIND "${line}" "`${library}`" at)
        if(at EQUAL -1)
            continue()
        endif()
        set(library_${folder}_${library} ${folder})
        string(REGEX MATCH "`${library}` *\\(only ([^)]*)\\)" only "${line}")
        if(NOT only)
            continue()
        endif()
        string(REGEX MATCHALL "`[^`]+`" places "${CMAKE_MATCH_1}")
        set(library_${folder}_${library} "")
        foreach(place IN LISTS places)
            string(REGEX REPLACE "^`(.*)`$" "\\1" place "${place}")
            string(REGEX REPLACE "/$" "" place "${place}")
            if(IS_DIRECTORY ${SOURCE_DIR}/${folder}/${place})
                list(APPEND library_${folder}_${library} ${folder}/${place})
            elseif(IS_DIRECTORY ${SOURCE_DIR}/${place})
                list(APPEND library_${folder}_${library} ${place})
            else()
                violation("${readme}: `${library}` (only `${place}`): no such folder")
            endif()
        endforeach()
    endforeach()
endforeach()

foreach(top IN LISTS top_folders)
    set(patterns "")
    foreach(extension IN LISTS source_extensions)
        list(APPEND patterns ${SOURCE_DIR}/${top}/*.${extension})
    endforeach()
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${patterns})
    list(REMOVE_DUPLICATES sources)
    list(SORT sources COMPARE STRING)
    foreach(source IN LISTS sources)
        # The nearest README.
        get_filename_component(folder ${source} DIRECTORY)
        set(rule "")
        while(folder)
            if(folder IN_LIST rule_folders)
                set(rule ${folder})
                break()
            endif()
            get_filename_component(folder ${folder} DIRECTORY)
        endwhile()
        if(NOT rule)
            violation("${source}: no README.md with its dependencies above it")
            continue()
        endif()
        if(everything_${rule})
            continue()
        endif()
        get_filename_component(here ${source} DIRECTORY)
        file(STRINGS ${SOURCE_DIR}/${source} includes
             REGEX "^[ \t]*#[ \t]*include(_next)?([^A-Za-z0-9_]|$)")
        foreach(inc IN LISTS includes)
            string(STRIP "${inc}" inc)
            if(inc MATCHES "^#[ \t]*include(_next)?[ \t]*\"([^\"]+)\"")
                set(name ${CMAKE_MATCH_2})
                set(roots ${here} ${include_roots})
            elseif(inc MATCHES "^#[ \t]*include(_next)?[ \t]*<([^>]+)>")
                set(name ${CMAKE_MATCH_2})
                set(roots ${include_roots})
            else()
                violation("${source}: ${inc}: an include the check cannot read")
                continue()
            endif()
            # A project header: the first one the compiler would find.
            set(found "")
            foreach(root IN LISTS roots)
                get_filename_component(candidate ${SOURCE_DIR}/${root}/${name} ABSOLUTE)
                if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
                    file(RELATIVE_PATH found ${SOURCE_DIR} ${candidate})
                    break()
                endif()
            endforeach()
            if(found MATCHES "^\\.\\./")
                violation("${source}: ${inc}: a header outside the repository")
                continue()
            endif()
            if(found)
                is_within(${found} ${rule} ok)
                foreach(allowed IN LISTS allowed_${rule})
                    if(NOT ok)
                        is_within(${found} ${allowed} ok)
                    endif()
                endforeach()
                if(NOT ok)
                    list(JOIN allowed_${rule} ", " allowed)
                    if(NOT allowed)
                        set(allowed "its own folder only")
                    endif()
                    violation("${source} includes ${found}: ${rule}/README.md does not allow it "
                              "(May depend on: ${allowed})")
                endif()
                continue()
            endif()
            # A library header.
            set(library "")
            foreach(candidate IN LISTS libraries)
                if(name MATCHES "${headers_${candidate}}")
                    set(library ${candidate})
                    break()
                endif()
            endforeach()
            if(library)
                set(ok FALSE)
                foreach(place IN LISTS library_${rule}_${library})
                    if(NOT ok)
                        is_within(${source} ${place} ok)
                    endif()
                endforeach()
                if(NOT ok)
                    if(library_${rule}_${library})
                        list(JOIN library_${rule}_${library} ", " places)
                        violation("${source}: ${inc}: ${rule}/README.md allows ${library} only "
                                  "in ${places}")
                    else()
                        violation("${source}: ${inc}: ${rule}/README.md does not allow "
                                  "${library}")
                    endif()
                endif()
            elseif(NOT inc MATCHES "\"" AND NOT name MATCHES "${standard_headers}"
                   AND NOT name MATCHES "${system_headers}")
                violation("${source}: ${inc}: a header of no known library (name its library "
                          "in tests/IncludeRules.cmake and in the README of the folders using it)")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations GREATER 0)
    message(FATAL_ERROR "${violations} include(s) against the folders' README files")
endif()
