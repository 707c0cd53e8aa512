#pragma once
#include <string>
#include <vector>
#include <tiny_obj_loader.h>
#include "engine/graphics3d/mesh/MeshData.h"

namespace brx::detail
{
	// The loader's output for one OBJ file: attribute arrays shared by every shape, and per
	// shape (position, texture coordinate, normal) index triples.
	struct ObjFile
	{
		tinyobj::attrib_t attrib;

		std::vector<tinyobj::shape_t> shapes;

		std::vector<tinyobj::material_t> materials;
	};

	// Paths in the ANSI code page; base is the folder the MTL library is looked for in.
	// False with the loader's error text; warnings are not failures.
	[[nodiscard]] bool ParseOBJ(const std::string& path, const std::string& base, ObjFile& file, std::string& error);

	// One vertex per distinct index triple of the shape, so corners that share a triple share a
	// vertex (and a smoothed normal). Texture v is flipped to run downward. An index outside its
	// array reads zeros.
	struct ShapeMesh
	{
		MeshData data;

		bool hasNormals = false;
	};

	[[nodiscard]] ShapeMesh DeindexShape(const tinyobj::attrib_t& attrib, const tinyobj::mesh_t& mesh);
}
