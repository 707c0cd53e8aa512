set(libs)

# The forward test scene is a program of its own: its sources stay out of the test executable.
set(brx_forward_scene_sources ${CMAKE_CURRENT_SOURCE_DIR}/graphics3d/scene/ForwardScene.cpp)
list(REMOVE_ITEM sources ${brx_forward_scene_sources})
add_executable(brx_forward_scene WIN32 ${brx_forward_scene_sources} ${PROJECT_SOURCE_DIR}/engine/core/entry/WinMain.cpp)
target_link_libraries(brx_forward_scene PRIVATE brx_test_support brix brx_resources)
target_link_options(brx_forward_scene PRIVATE -municode)

# The model scene shows an OBJ model and turns a post effect on and off: a program of its own too.
set(brx_model_scene_sources ${CMAKE_CURRENT_SOURCE_DIR}/graphics3d/scene/ModelScene.cpp)
list(REMOVE_ITEM sources ${brx_model_scene_sources})

# Post-effect pixel shaders, compiled at build time as the engine's are.
set(brx_posteffect_source ${CMAKE_CURRENT_SOURCE_DIR}/graphics3d/posteffect/posteffects.hlsl)
set(brx_posteffect_dir ${CMAKE_CURRENT_BINARY_DIR}/posteffect)
set(brx_posteffect_outputs)
brx_wine_command(brx_posteffect_wine)
foreach(entry PSInvert PSOldFilm)
	set(output ${brx_posteffect_dir}/${entry}.cso)
	add_custom_command(OUTPUT ${output}
		COMMAND ${CMAKE_COMMAND} -E make_directory ${brx_posteffect_dir}
		COMMAND ${brx_posteffect_wine} ${BRX_SHADERC} "Z:${brx_posteffect_source}" ${entry} ps_4_0 "Z:${output}"
		DEPENDS ${brx_posteffect_source}
		COMMENT "Post-effect shader ${entry}"
		VERBATIM)
	list(APPEND brx_posteffect_outputs ${output})
endforeach()
# Listed as sources, so the test program and the scene wait for them.
list(APPEND sources ${brx_posteffect_outputs})
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/graphics3d/posteffect/PostEffectTest.cpp ${brx_model_scene_sources}
	APPEND PROPERTY COMPILE_DEFINITIONS BRX_POSTEFFECT_DIR="Z:${brx_posteffect_dir}/")

add_executable(brx_model_scene WIN32 ${brx_model_scene_sources} ${brx_posteffect_outputs} ${PROJECT_SOURCE_DIR}/engine/core/entry/WinMain.cpp)
target_link_libraries(brx_model_scene PRIVATE brx_test_support brix brx_resources)
target_link_options(brx_model_scene PRIVATE -municode)
target_compile_definitions(brx_model_scene PRIVATE BRX_MODEL_SCENE_DIR="Z:${CMAKE_CURRENT_SOURCE_DIR}/graphics3d/scene/model/")
