# Test and tool programs run under Wine with a private prefix and home folder
# inside the build tree, so tests never touch the user's own Wine set-up.
set(BRX_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine/prefix)
set(BRX_WINE_HOME ${CMAKE_BINARY_DIR}/wine/home)
set(BRX_WINE_EXEC ${CMAKE_SOURCE_DIR}/tools/wine-exec)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BRX_WINE_EXEC})

set(BRX_WINE_ENVIRONMENT
	"WINEPREFIX=${BRX_WINE_PREFIX}"
	"BRX_WINE_HOME=${BRX_WINE_HOME}"
	"BRX_ARCH=${BRX_ARCH}"
)

# Runs a Windows program at build time (shader compiler, packer) under Wine.
function(brx_wine_command out_var)
	set(${out_var} ${CMAKE_COMMAND} -E env ${BRX_WINE_ENVIRONMENT} ${BRX_WINE_EXEC} PARENT_SCOPE)
endfunction()
