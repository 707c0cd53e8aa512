# The engine's built-in font archives, packed at build time from the system's
# font packages (tools/setup installs them): each ZIP holds one TrueType file
# that the font component installs into the per-user engine folder.
#   64600: "UmePlus P Gothic", as packaged.
#   64604: "M+ 1p medium", made from the packaged M PLUS 1 Medium, converted to
#          TrueType outlines and given the family name the engine asks for.
# The system's interpreter, which sees the packaged font tools.
find_program(BRX_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(brx_font_packer ${PROJECT_SOURCE_DIR}/tools/builtin_fonts/pack_builtin_font.py)
set(brx_font_archive_dir ${CMAKE_BINARY_DIR}/archives)

# brx_builtin_font(<resource id> <stem> <source file> [FAMILY <name>])
function(brx_builtin_font id stem source)
	cmake_parse_arguments(ARG "" "FAMILY" "" ${ARGN})
	if(NOT EXISTS ${source})
		message(FATAL_ERROR "built-in font ${stem}: ${source} is missing; run tools/setup")
	endif()
	set(output ${brx_font_archive_dir}/${id}.zip)
	set(family)
	if(ARG_FAMILY)
		set(family --family ${ARG_FAMILY})
	endif()
	add_custom_command(OUTPUT ${output}
		COMMAND ${CMAKE_COMMAND} -E make_directory ${brx_font_archive_dir}
		COMMAND ${BRX_SYSTEM_PYTHON} ${brx_font_packer} --source ${source} --stem ${stem} ${family} --output ${output}
		DEPENDS ${brx_font_packer} ${source}
		COMMENT "Packing built-in font ${stem} into FILE resource ${id}"
		VERBATIM)
	add_custom_target(brx_builtin_font_${id} DEPENDS ${output})
	brx_add_file_resource(${id} ${output} TARGET brx_builtin_font_${id})
endfunction()

brx_builtin_font(64600 umeplus-p-gothic /usr/share/fonts/truetype/umeplus/umeplus-p-gothic.ttf)
brx_builtin_font(64604 mplus-1p-medium /usr/share/fonts/opentype/mplus/Mplus1-Medium.otf FAMILY "M+ 1p medium")
