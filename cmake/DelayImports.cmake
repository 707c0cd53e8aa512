# System libraries the program needs only for a feature it may never use (dialogs, video
# files, HTTP, the network) are delay-loaded: the loader maps them at the first call
# instead of at process start, where Wine spends several milliseconds on each and on
# everything each one pulls in.
#
# brx_delay_import(<name>) defines the target brx_delay::<name>, linked in place of
# <name> (a toolchain import library such as winhttp). Its delay-import library is made
# by the build from the toolchain's own import library, so it names every export the
# same way. Code must make sure the library loads before its first call (see
# engine/core/library/SystemLibrary.h): a failed delay load cannot be reported.
function(brx_delay_import name)
	find_file(_brx_import_library lib${name}.a
		PATHS ${CMAKE_FIND_ROOT_PATH}/lib
		NO_DEFAULT_PATH NO_CACHE REQUIRED)
	set(dir ${CMAKE_BINARY_DIR}/delayimp)
	set(output ${dir}/lib${name}_delay.a)
	# 32-bit ld drops a thunk that only its __imp_ slot names, which leaves the slot 0: a
	# linker script keeps them all.
	set(keep)
	if(BRX_ARCH STREQUAL "i686")
		set(keep ${dir}/${name}_delay_thunks.ld)
	endif()
	add_custom_command(OUTPUT ${output} ${keep}
		COMMAND ${CMAKE_COMMAND}
			-DNM=${CMAKE_NM} -DDLLTOOL=${CMAKE_DLLTOOL} -DARCH=${BRX_ARCH}
			-DIMPORT_LIBRARY=${_brx_import_library} -DDLL=${name}.dll
			-DDEF=${dir}/${name}.def -DOUTPUT=${output} -DKEEP=${keep}
			-P ${PROJECT_SOURCE_DIR}/cmake/DelayImportLibrary.cmake
		DEPENDS ${_brx_import_library} ${PROJECT_SOURCE_DIR}/cmake/DelayImportLibrary.cmake
		VERBATIM)
	add_custom_target(brx_delay_${name}_library DEPENDS ${output})
	add_library(brx_delay_${name} STATIC IMPORTED GLOBAL)
	set_target_properties(brx_delay_${name} PROPERTIES IMPORTED_LOCATION ${output})
	if(keep)
		# Among the options, so ld reads it before the library.
		set_target_properties(brx_delay_${name} PROPERTIES INTERFACE_LINK_OPTIONS ${keep})
	endif()
	add_dependencies(brx_delay_${name} brx_delay_${name}_library)
	add_library(brx_delay::${name} ALIAS brx_delay_${name})
endfunction()
