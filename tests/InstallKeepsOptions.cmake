# cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder>
#     -DBIN_DIR=<CMAKE_INSTALL_BINDIR> -P InstallKeepsOptions.cmake
#
# Installs the build's options files (component "options") into a prefix
# inside WORK_DIR twice: the first time both files arrive as shipped; options
# saved in between stay through the second installation, and the factory
# file is installed again.
cmake_minimum_required(VERSION 3.25)
foreach(variable BUILD_DIR SOURCE_DIR WORK_DIR BIN_DIR)
    if(NOT ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
set(bin "${prefix}/${BIN_DIR}")
set(shipped "${SOURCE_DIR}/workbench/options")

function(install_build)
    execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --component options
                            --prefix "${prefix}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cmake --install failed:\n${output}")
    endif()
endfunction()

function(expect_same file expected)
    file(READ "${file}" got)
    file(READ "${expected}" wanted)
    if(NOT got STREQUAL wanted)
        message(FATAL_ERROR "${file} differs from ${expected}")
    endif()
endfunction()

install_build()
expect_same("${bin}/Kestrova.INI" "${shipped}/Kestrova.INI")
expect_same("${bin}/original.INI" "${shipped}/original.INI")

set(saved "Options saved by the user\n")
file(WRITE "${bin}/Kestrova.INI" "${saved}")
file(WRITE "${bin}/original.INI" "changed")
install_build()
file(READ "${bin}/Kestrova.INI" kept)
if(NOT kept STREQUAL saved)
    message(FATAL_ERROR "the reinstall replaced the saved options:\n${kept}")
endif()
expect_same("${bin}/original.INI" "${shipped}/original.INI")

file(REMOVE_RECURSE "${WORK_DIR}")
