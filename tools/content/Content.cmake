# brx_generate_content(<target> <output folder>)
# Runs the content generator under Wine into <output folder>/Texture,
# <output folder>/Sound and the sample stages into <output folder>/Stage and the editor's
# starting stage into <output folder>/Editor, again
# whenever the generator changes, encodes its two music loops (written as WAV under
# <output folder>/Music) to MP3 with Debian's lame, and copies the cut-in digit font
# from the system's fonts-dseg package into <output folder>/Font.
# Sets <target>_STAMP in the caller's scope to a file that changes with the output.
function(brx_generate_content target output)
	set(stamp ${output}/content.stamp)
	brx_wine_command(wine)
	find_program(BRX_LAME lame)
	if(NOT BRX_LAME)
		message(FATAL_ERROR "lame is missing: install the Debian package lame (tools/setup)")
	endif()
	# An ID3 tag in front, so the decoder knows the file by its first bytes; the encoder's
	# info frame lets it drop the encoder's delay and padding, so the loop stays seamless.
	set(encode_music)
	foreach(tune Zakka_Steps Zakka_RainyDance)
		list(APPEND encode_music
			COMMAND ${BRX_LAME} --quiet -b 192 --add-id3v2 --tt ${tune} --ta Kestrova
				${output}/Music/${tune}.wav ${output}/Sound/BGM/${tune}.mp3)
	endforeach()
	add_custom_command(OUTPUT ${stamp}
		COMMAND ${CMAKE_COMMAND} -E rm -rf ${output}/Texture ${output}/Sound ${output}/Music ${output}/Stage ${output}/Editor
		COMMAND ${CMAKE_COMMAND} -E make_directory ${output}
		COMMAND ${wine} $<TARGET_FILE:brx_content> "Z:${output}"
		COMMAND ${CMAKE_COMMAND} -E make_directory ${output}/Sound/BGM
		${encode_music}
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
