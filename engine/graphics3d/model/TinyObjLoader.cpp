// The OBJ loader's implementation, alone in its object so that a program defining it too
// (the library check under tests/deps) does not pull a second copy from the engine archive.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
