# cmake -DEXECUTABLES=<exe>|<exe>|... -P TestNames.cmake
#
# Fails when a parameterised case of a GoogleTest executable is named by its
# index (`Suite/Test.Name/3`): without a name generator the CTest name says
# nothing of the case, and `ctest -R` cannot pick it.
cmake_minimum_required(VERSION 3.25)
if(NOT EXECUTABLES)
    message(FATAL_ERROR "EXECUTABLES is not set")
endif()
string(REPLACE "|" ";" executables "${EXECUTABLES}")

set(unnamed 0)
foreach(exe IN LISTS executables)
    execute_process(COMMAND ${exe} --gtest_list_tests OUTPUT_VARIABLE listing
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(SEND_ERROR "${exe} --gtest_list_tests failed (${status})")
        math(EXPR unnamed "${unnamed} + 1")
        continue()
    endif()
    string(REPLACE "\n" ";" lines "${listing}")
    set(suite "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ ][^ ]*)\\.")
            set(suite ${CMAKE_MATCH_1})
        elseif(line MATCHES "^  ([^ ]+/[0-9]+)( |$)")
            get_filename_component(file ${exe} NAME)
            message(SEND_ERROR "${file}: ${suite}.${CMAKE_MATCH_1} is named by its index: "
                               "give its INSTANTIATE_TEST_SUITE_P a name generator")
            math(EXPR unnamed "${unnamed} + 1")
        endif()
    endforeach()
endforeach()

if(unnamed GREATER 0)
    message(FATAL_ERROR "${unnamed} case(s) named by their index")
endif()
