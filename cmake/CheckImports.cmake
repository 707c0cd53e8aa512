# Test step: fails when PROGRAM imports a DLL outside ALLOWED (comma-separated names without
# ".dll"). Each DLL the import table names is mapped, with all it pulls in, before the
# program's first line runs; what the start does not need is delay-loaded instead.
# cmake -DOBJDUMP= -DPROGRAM= -DALLOWED= -P CheckImports.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
	message(FATAL_ERROR "${OBJDUMP} could not read ${PROGRAM}")
endif()
string(TOLOWER "${ALLOWED}" allowed)
string(REPLACE "," ";" allowed "${allowed}")
string(REGEX MATCHALL "DLL Name: [^\n]+" entries "${headers}")
if(NOT entries)
	message(FATAL_ERROR "${PROGRAM} shows no import table")
endif()
set(unexpected)
foreach(entry IN LISTS entries)
	string(REGEX REPLACE "^DLL Name: ([^ \r]+)\\.[dD][lL][lL].*$" "\\1" dll "${entry}")
	string(TOLOWER "${dll}" name)
	if(NOT name IN_LIST allowed)
		list(APPEND unexpected ${dll})
	endif()
endforeach()
if(unexpected)
	list(JOIN unexpected ", " names)
	message(FATAL_ERROR "${PROGRAM} imports ${names} at process start, outside the start's list (${ALLOWED}); "
		"delay-load it (cmake/DelayImports.cmake) or, if the start really needs it, add it to BRX_STARTUP_IMPORTS")
endif()
