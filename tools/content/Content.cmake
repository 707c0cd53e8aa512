# brx_generate_content(<target> <output folder>)
# Runs the content generator under Wine into <output folder>/Texture,
# <output folder>/Sound and the sample stages into <output folder>/Stage, again whenever the generator changes, and copies the
# cut-in digit font from the system's fonts-dseg package into <output folder>/Font.
# Sets <target>_STAMP in the caller's scope to a file that changes with the output.
function(brx_generate_content target output)
	set(stamp ${output}/content.stamp)
	brx_wine_command(wine)
	add_custom_command(OUTPUT ${stamp}
		COMMAND ${CMAKE_COMMAND} -E rm -rf ${output}/Texture ${output}/Sound ${output}/Stage
		COMMAND ${CMAKE_COMMAND} -E make_directory ${output}
		COMMAND ${wine} $<TARGET_FILE:brx_content> "Z:${output}"
		COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
		DEPENDS brx_content
		COMMENT "Generating textures and sounds into ${output}"
		VERBATIM)

	set(font_source /usr/share/fonts/truetype/dseg/DSEG14Modern-Italic.ttf)
	if(NOT EXISTS ${font_source})
		message(FATAL_ERROR "${font_source} is missing: install the Debian package fonts-dseg (tools/setup)")
	endif()
	set(font ${output}/Font/DSEG14Modern-Italic.ttf)
	add_custom_command(OUTPUT ${font}
		COMMAND ${CMAKE_COMMAND} -E copy ${font_source} ${font}
		DEPENDS ${font_source}
		VERBATIM)

	add_custom_target(${target} DEPENDS ${stamp} ${font})
	set(${target}_STAMP ${stamp} PARENT_SCOPE)
	set(${target}_FONT ${font} PARENT_SCOPE)
endfunction()
