# Build step: writes a .def of every function the import library IMPORT_LIBRARY names
# and makes from it the delay-import library OUTPUT for DLL.
# On i686 it also writes KEEP, a linker script that makes every thunk part of the link: there
# ld leaves out a thunk only __imp_ names, and its delay-import slot would then hold 0.
# cmake -DNM= -DDLLTOOL= -DARCH= -DIMPORT_LIBRARY= -DDLL= -DDEF= -DOUTPUT= [-DKEEP=] -P DelayImportLibrary.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${NM} ${IMPORT_LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
	message(FATAL_ERROR "${NM} could not read ${IMPORT_LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
# A function has a thunk (T) beside its import slot (I); data has only the slot and cannot
# be delay-loaded. 32-bit names carry the C underscore, which the .def leaves out.
set(functions)
set(kept)
set(thunks)
foreach(line IN LISTS lines)
	if(line MATCHES " T ([^ ]+)$")
		list(APPEND thunks ${CMAKE_MATCH_1})
	endif()
endforeach()
foreach(line IN LISTS lines)
	if(line MATCHES " I __imp_([^ ]+)$")
		set(symbol ${CMAKE_MATCH_1})
		if(symbol IN_LIST thunks)
			list(APPEND kept "\"${symbol}\"")
			# Only the one C underscore: a regex replace anchored at ^ would go on to eat the
			# underscores a name starts with (___WSAFDIsSet@8 is __WSAFDIsSet@8 in the DLL).
			if(ARCH STREQUAL "i686" AND symbol MATCHES "^_")
				string(SUBSTRING ${symbol} 1 -1 symbol)
			endif()
			list(APPEND functions ${symbol})
		endif()
	endif()
endforeach()
if(NOT functions)
	message(FATAL_ERROR "${IMPORT_LIBRARY} names no functions")
endif()
list(REMOVE_DUPLICATES functions)
if(KEEP)
	# A slot starts out holding its thunk's loading half; code calls through the slot.
	list(REMOVE_DUPLICATES kept)
	list(JOIN kept "\n" body)
	file(WRITE ${KEEP} "EXTERN(\n${body}\n)\n")
endif()
list(SORT functions)
list(JOIN functions "\n" body)
file(WRITE ${DEF} "LIBRARY ${DLL}\nEXPORTS\n${body}\n")
# 32-bit stdcall names keep their @n in the linked symbol but are imported without it.
set(killAt)
if(ARCH STREQUAL "i686")
	set(killAt --kill-at)
endif()
execute_process(COMMAND ${DLLTOOL} ${killAt} --input-def ${DEF} --dllname ${DLL} --output-delaylib ${OUTPUT}
	RESULT_VARIABLE status)
if(NOT status EQUAL 0)
	message(FATAL_ERROR "${DLLTOOL} could not make ${OUTPUT}")
endif()
