# The media tests load the optional run-time libraries from the deps prefix.
if(NOT TARGET brx_media_test_paths)
	add_library(brx_media_test_paths INTERFACE)
	target_compile_definitions(brx_media_test_paths INTERFACE
		BRX_RUNTIME_DLL_DIR="${BRX_RUNTIME_DLL_DIR}"
		BRX_OPENCV_DATA_DIR="${BRX_OPENCV_DATA_DIR}"
		BRX_VIDEO_FIXTURE_DIR="${CMAKE_CURRENT_BINARY_DIR}/video")
	# Short videos for the player, made by ffmpeg when the machine has it; the player's
	# tests that need them skip without.
	find_program(BRX_FFMPEG ffmpeg)
	if(BRX_FFMPEG)
		set(_brx_video ${CMAKE_CURRENT_BINARY_DIR}/video)
		set(_brx_source -f lavfi -i testsrc=size=160x120:rate=25:duration=1
			-f lavfi -i sine=frequency=440:sample_rate=44100:duration=1)
		add_custom_command(OUTPUT ${_brx_video}/clip.mp4 ${_brx_video}/clip.wmv ${_brx_video}/tone.mp4
			COMMAND ${CMAKE_COMMAND} -E make_directory ${_brx_video}
			COMMAND ${BRX_FFMPEG} -loglevel error -y ${_brx_source} -c:v libx264 -pix_fmt yuv420p -c:a aac ${_brx_video}/clip.mp4
			COMMAND ${BRX_FFMPEG} -loglevel error -y ${_brx_source} -c:v wmv2 -c:a wmav2 ${_brx_video}/clip.wmv
			COMMAND ${BRX_FFMPEG} -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 -c:a aac ${_brx_video}/tone.mp4
			VERBATIM)
		add_custom_target(brx_video_fixtures DEPENDS ${_brx_video}/clip.mp4 ${_brx_video}/clip.wmv ${_brx_video}/tone.mp4)
	endif()
endif()
set(libs brx_media_test_paths mfplat)

# Compressed audio fixtures made on the host by the system's encoder: a one-second
# 440 Hz tone as stereo MP3, mono MP3, AAC in MP4 and WMA. Without the encoder the
# tests that need them are skipped.
if(NOT TARGET brx_media_fixtures)
	set(fixture_dir ${CMAKE_BINARY_DIR}/media-fixtures)
	find_program(BRX_FFMPEG ffmpeg)
	set(fixture_outputs)
	if(BRX_FFMPEG)
		set(tone -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1)
		foreach(fixture "tone.mp3|-ac;2;-c:a;libmp3lame" "tone-mono.mp3|-ac;1;-c:a;libmp3lame" "tone.m4a|-ac;2;-c:a;aac" "tone.wma|-ac;2;-c:a;wmav2")
			string(REPLACE "|" ";" parts "${fixture}")
			list(GET parts 0 name)
			list(SUBLIST parts 1 -1 options)
			add_custom_command(OUTPUT ${fixture_dir}/${name}
				COMMAND ${CMAKE_COMMAND} -E make_directory ${fixture_dir}
				COMMAND ${BRX_FFMPEG} -nostdin -loglevel error -y ${tone} ${options} ${fixture_dir}/${name}
				VERBATIM)
			list(APPEND fixture_outputs ${fixture_dir}/${name})
		endforeach()
	endif()
	add_custom_target(brx_media_fixtures DEPENDS ${fixture_outputs})
	add_library(brx_media_fixture_paths INTERFACE)
	target_compile_definitions(brx_media_fixture_paths INTERFACE BRX_MEDIA_FIXTURE_DIR="${fixture_dir}")
	add_dependencies(brx_media_fixture_paths brx_media_fixtures)
endif()
list(APPEND libs brx_media_fixture_paths)
