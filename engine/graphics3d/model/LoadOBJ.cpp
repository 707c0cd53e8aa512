/*
 * Turns one OBJ file into model nodes. LoadOBJ has ParseOBJ fill an ObjFile through tinyobj,
 * converts every MTL material with ToMaterial, then runs DeindexShape on each shape against the
 * attribute arrays all shapes share, so each node gets its own vertex and index lists. Normals are
 * computed for a shape that lacks any, and a node takes the material of its first face. A parse
 * failure ends the load with a logged error and no nodes.
 */
#include "engine/graphics3d/model/LoadOBJ.h"
#include <unordered_map>
#include "engine/core/logger/Logger.h"
#include "engine/core/text/CharacterSet.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/graphics3d/model/ObjParse.h"

namespace brx
{
	namespace detail
	{
		namespace
		{
			// The three indices of one face corner; corners with the same triple become one
			// vertex.
			struct Corner
			{
				int v;
				int vt;
				int vn;

				bool operator==(const Corner&) const noexcept = default;
			};

			struct CornerHash
			{
				size_t operator()(const Corner& c) const noexcept
				{
					uint64 h = static_cast<uint32>(c.v);
					h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32>(c.vt);
					h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32>(c.vn);
					return static_cast<size_t>(h ^ (h >> 29));
				}
			};

			// Element i of an array of tuples of the given width, or null outside it.
			const tinyobj::real_t* At(const std::vector<tinyobj::real_t>& values, const int index, const size_t width)
			{
				// Dividing the size by the width counts only whole tuples, so a trailing partial
				// tuple is out of range; a negative index also gives null, and callers then leave
				// that attribute zero.
				if (index < 0 || static_cast<size_t>(index) >= values.size() / width)
				{
					return nullptr;
				}
				return values.data() + static_cast<size_t>(index) * width;
			}

			Material ToMaterial(const tinyobj::material_t& m, const String& base)
			{
				const auto color = [](const tinyobj::real_t (&c)[3]) {
					return ColorF(static_cast<double>(c[0]), static_cast<double>(c[1]), static_cast<double>(c[2]), 1.0);
				};
				const auto texture = [&base](const std::string& name) {
					// Names are widened and joined to the OBJ's folder; an empty name stays empty,
					// so the material names no texture.
					return name.empty() ? String() : FileSystem::FullPath(base + CharacterSet::Widen(name));
				};
				Material material;
				material.ambient = color(m.ambient);
				material.diffuse = color(m.diffuse);
				material.specular = color(m.specular);
				material.transmittance = color(m.transmittance);
				material.emission = color(m.emission);
				material.shininess = static_cast<float>(m.shininess);
				material.ior = static_cast<float>(m.ior);
				material.dissolve = static_cast<float>(m.dissolve);
				material.illum = m.illum;
				material.name = CharacterSet::Widen(m.name);
				material.ambientTexture = texture(m.ambient_texname);
				material.diffuseTexture = texture(m.diffuse_texname);
				material.specularTexture = texture(m.specular_texname);
				// The loader files "map_Ns" under this name.
				material.normalTexture = texture(m.specular_highlight_texname);
				return material;
			}
		}

		bool ParseOBJ(const std::string& path, const std::string& base, ObjFile& file, std::string& error)
		{
			std::string warning;
			error.clear();
			// The final true asks the loader to triangulate; the warning text is dropped, so only
			// a false return fails.
			if (tinyobj::LoadObj(&file.attrib, &file.shapes, &file.materials, &warning, &error, path.c_str(), base.c_str(), true))
			{
				return true;
			}
			// Trailing line breaks are trimmed for the log line; an error left with no text is
			// given the path instead.
			while (!error.empty() && (error.back() == '\n' || error.back() == '\r'))
			{
				error.pop_back();
			}
			if (error.empty())
			{
				error = "OBJ: " + path;
			}
			return false;
		}

		ShapeMesh DeindexShape(const tinyobj::attrib_t& attrib, const tinyobj::mesh_t& mesh)
		{
			ShapeMesh result;
			MeshData& data = result.data;
			std::unordered_map<Corner, uint32, CornerHash> vertexOf;
			vertexOf.reserve(mesh.indices.size() / 2 + 1);
			// Stays true only when the shape has corners and every new vertex found a normal.
			bool everyNormal = !mesh.indices.empty();
			Array<uint32> corners;
			corners.reserve(mesh.indices.size());
			for (const tinyobj::index_t& index : mesh.indices)
			{
				const Corner corner{ index.vertex_index, index.texcoord_index, index.normal_index };
				// A new triple gets the next vertex number, the current vertex count; a repeat
				// returns its existing number. Either way corners records it, keeping one entry
				// per face corner in file order.
				const auto [it, added] = vertexOf.try_emplace(corner, static_cast<uint32>(data.vertices.size()));
				corners.push_back(it->second);
				if (!added)
				{
					continue;
				}
				MeshVertex vertex{};
				if (const tinyobj::real_t* p = At(attrib.vertices, corner.v, 3))
				{
					vertex.position = Float3(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
				}
				if (const tinyobj::real_t* t = At(attrib.texcoords, corner.vt, 2))
				{
					// V is flipped: a file v of 0.25 becomes 0.75.
					vertex.texcoord = Float2(static_cast<float>(t[0]), 1.0f - static_cast<float>(t[1]));
				}
				if (const tinyobj::real_t* n = At(attrib.normals, corner.vn, 3))
				{
					vertex.normal = Float3(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]));
				}
				else
				{
					everyNormal = false;
				}
				data.vertices.push_back(vertex);
			}

			// Faces are triangles already; anything else is fanned from its first corner.
			size_t offset = 0;
			data.indices.reserve(corners.size());
			for (const unsigned char count : mesh.num_face_vertices)
			{
				// A count running past the recorded corners stops the triangulation; triangles
				// already emitted stay.
				if (offset + count > corners.size())
				{
					break;
				}
				// A face of count c gives c - 2 triangles: a quad with corners 0..3 gives (0, 1,
				// 2) and (0, 2, 3); a count below 3 gives none but still advances the offset.
				for (unsigned k = 2; k < count; ++k)
				{
					data.indices.push_back(corners[offset]);
					data.indices.push_back(corners[offset + k - 1]);
					data.indices.push_back(corners[offset + k]);
				}
				offset += count;
			}
			result.hasNormals = everyNormal;
			return result;
		}
	}

	Array<ModelNode> LoadOBJ(const String& path)
	{
		const String base = FileSystem::ParentPath(path);
		detail::ObjFile file;
		std::string error;
		if (!detail::ParseOBJ(path.narrow(), base.narrow(), file, error))
		{
			Logger::Write(LogLevel::Fail, CharacterSet::Widen(error));
			return {};
		}

		Array<Material> materials;
		materials.reserve(file.materials.size());
		for (const tinyobj::material_t& material : file.materials)
		{
			materials.push_back(detail::ToMaterial(material, base));
		}

		Array<ModelNode> nodes;
		nodes.reserve(file.shapes.size());
		for (const tinyobj::shape_t& shape : file.shapes)
		{
			detail::ShapeMesh mesh = detail::DeindexShape(file.attrib, shape.mesh);
			// One missing normal discards all the file's normals for this shape, so every vertex
			// is zeroed before computeNormals runs over the whole mesh.
			if (!mesh.hasNormals)
			{
				for (MeshVertex& vertex : mesh.data.vertices)
				{
					vertex.normal = Float3();
				}
				// On failure the normals stay zero.
				mesh.data.computeNormals();
			}
			ModelNode node;
			node.name = CharacterSet::Widen(shape.name);
			node.mesh = Mesh(mesh.data);
			const auto& ids = shape.mesh.material_ids;
			// Only the first face's material id serves the whole node; with no materials or no ids
			// the node keeps the default white-diffuse material, and a negative or too-large id
			// logs a failure and keeps it too.
			if (!materials.empty() && !ids.empty())
			{
				const int id = ids.front();
				if (id < 0 || static_cast<size_t>(id) >= materials.size())
				{
					Logger::WriteLiteral(LogLevel::Fail, L"OBJ ファイル: Material が見つかりません。");
				}
				else
				{
					node.material = materials[static_cast<size_t>(id)];
				}
			}
			nodes.push_back(std::move(node));
		}
		return nodes;
	}
}
