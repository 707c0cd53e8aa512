# brx_pack_archive(<target> <id> <source folder> [DEPENDS <files or targets...>])
# Packs the folder into ${CMAKE_BINARY_DIR}/archives/<id>.brxa through the packer
# under Wine, again whenever a file in the folder changes, is added or removed.
# A folder made at build time names what makes it under DEPENDS.
# Sets <target>_FILE in the caller's scope to the archive's path.
function(brx_pack_archive target id source)
	cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
	get_filename_component(source "${source}" ABSOLUTE)
	file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${source}/*")
	set(output_dir ${CMAKE_BINARY_DIR}/archives)
	set(output ${output_dir}/${id}.brxa)

	# Rewritten only when the list changes, so a removed file repacks too.
	set(list_file ${output_dir}/${id}.files)
	list(JOIN files "\n" files_text)
	file(CONFIGURE OUTPUT ${list_file} CONTENT "${files_text}\n" @ONLY)

	# Wine sees the host's root as drive Z:; a path starting with '/' would name
	# an embedded resource to the engine.
	brx_wine_command(wine)
	add_custom_command(OUTPUT ${output}
		COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
		COMMAND ${wine} $<TARGET_FILE:brx_packer> "Z:${source}" "Z:${output}"
		DEPENDS brx_packer ${files} ${list_file} ${ARG_DEPENDS}
		COMMENT "Packing archive ${id} from ${source}"
		VERBATIM)
	add_custom_target(${target} DEPENDS ${output})
	set(${target}_FILE ${output} PARENT_SCOPE)
endfunction()
