# Compiles SOURCE with only ROOT as include root and passes when the compiler stops at the missing
# higher-folder header (not for any other reason).
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only -I${ROOT} ${SOURCE}
                RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
if(status EQUAL 0)
  message(FATAL_ERROR "an include of a higher folder compiled")
endif()
# gcc says "No such file", clang "file not found".
if(NOT errors MATCHES "menus/popup_screen.h(: No such file|' file not found)")
  message(FATAL_ERROR "the compile failed for another reason:\n${errors}")
endif()
message(STATUS "rejected: menus/popup_screen.h is not visible from the catalogue")
