# cmake -DRULES=<IncludeRules.cmake> -DDATA_DIR=<tree> -P IncludeRulesPlanted.cmake
#
# The include check run on a tree of planted faults (DATA_DIR, with the folders
# link, workbench and free): it must fail, name on a line of its own each fault
# that DATA_DIR/expected.txt lists, and count those and no others.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${DATA_DIR} "-DINCLUDE_ROOTS=link\;workbench"
                        "-DTOP_FOLDERS=link\;workbench\;free" -P ${RULES}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(status EQUAL 0)
    message(FATAL_ERROR "the check passed a tree of planted faults")
endif()
string(REPLACE "\n" ";" lines "${out}")
file(STRINGS ${DATA_DIR}/expected.txt expected)
set(missed 0)
foreach(fault IN LISTS expected)
    if(NOT fault IN_LIST lines)
        message("not found: ${fault}")
        math(EXPR missed "${missed} + 1")
    endif()
endforeach()
list(LENGTH expected count)
if(NOT out MATCHES "\n  ${count} include\\(s\\) against")
    message("expected ${count} faults counted, and no others")
    math(EXPR missed "${missed} + 1")
endif()
if(missed GREATER 0)
    message(FATAL_ERROR "${missed} planted fault(s) not caught as expected")
endif()
