# The engine's compiled shaders: vertex shader i is FILE resource 64700 + i,
# pixel shader i FILE resource 64800 + i. Compiled at build time under Wine.
set(BRX_SHADER_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(BRX_SHADER_OUTPUT_DIR ${CMAKE_BINARY_DIR}/shaders)
file(GLOB BRX_SHADER_INCLUDES CONFIGURE_DEPENDS ${BRX_SHADER_SOURCE_DIR}/*.hlsli)

# id, source, entry point, profile
set(BRX_ENGINE_SHADERS
	64700 sprite2d VS vs_4_0
	64701 fullscreen VS vs_4_0
	64702 deferred VSGeometry vs_4_0
	64703 shadow VS vs_4_0
	64704 deferred VSLight vs_4_0
	64705 forward VSMesh vs_4_0
	64706 forward VSBillboard vs_4_0
	64707 forward VSLine vs_4_0
	64800 sprite2d PSShape ps_4_0
	64801 sprite2d PSShapeStencil ps_4_0
	64802 sprite2d PSTexture ps_4_0
	64803 sprite2d PSTextureStencil ps_4_0
	64804 sprite2d PSAlphaTexture ps_4_0
	64805 fullscreen PSCopy1 ps_4_0
	64806 fullscreen PSCopy2 ps_4_0
	64807 fullscreen PSCopy4 ps_4_0
	64808 fullscreen PSCopyLinear1 ps_4_0
	64809 fullscreen PSCopyLinear2 ps_4_0
	64810 fullscreen PSCopyLinear4 ps_4_0
	64811 deferred PSGeometry ps_4_0
	64812 deferred PSGeometryTexture ps_4_0
	64813 shadow PS ps_4_0
	64814 deferred PSLightNoFog ps_4_0
	64815 deferred PSLightLinearFog ps_4_0
	64816 deferred PSLightExponentialFog ps_4_0
	64817 deferred PSLightExponentialSquaredFog ps_4_0
	64818 deferred PSLightHeightFog ps_4_0
	64819 deferred PSCompose ps_4_0
	64820 forward PSColorFog ps_4_0
	64821 forward PSTextureFog ps_4_0
	64822 forward PSColor ps_4_0
	64823 fullscreen PSCopyDisplay ps_4_0
	64824 fullscreen PSAntiAliasLow ps_4_0
	64825 fullscreen PSAntiAliasMedium ps_4_0
	64826 fullscreen PSAntiAliasHigh ps_4_0
)

brx_wine_command(brx_shader_wine)
set(brx_shader_outputs)
set(brx_shader_list ${BRX_ENGINE_SHADERS})
while(brx_shader_list)
	list(POP_FRONT brx_shader_list id source entry profile)
	set(input ${BRX_SHADER_SOURCE_DIR}/${source}.hlsl)
	set(output ${BRX_SHADER_OUTPUT_DIR}/${id}.cso)
	# Wine sees the host's root as drive Z:.
	add_custom_command(OUTPUT ${output}
		COMMAND ${CMAKE_COMMAND} -E make_directory ${BRX_SHADER_OUTPUT_DIR}
		COMMAND ${brx_shader_wine} ${BRX_SHADERC} "Z:${input}" ${entry} ${profile} "Z:${output}"
		DEPENDS ${input} ${BRX_SHADER_INCLUDES}
		COMMENT "Shader ${id}: ${source}.hlsl ${entry} ${profile}"
		VERBATIM)
	list(APPEND brx_shader_outputs ${output})
	brx_add_file_resource(${id} ${output} TARGET brx_shaders)
endwhile()
add_custom_target(brx_shaders DEPENDS ${brx_shader_outputs})
