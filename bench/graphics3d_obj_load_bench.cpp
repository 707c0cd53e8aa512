// Loading a generated OBJ of about 200,000 triangles without normals, in its three steps:
// the loader's parse, turning its shared attribute arrays into per-vertex data (de-indexing),
// and the computed normals (also as vertices per second). Medians of several runs.
// Run by hand: wine brx_graphics3d_obj_load_bench.exe [runs]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>
#include "engine/core/time/Time.h"
#include "engine/graphics3d/model/ObjParse.h"

namespace
{
	// With Side 317 the grid has 318 x 318 = 101,124 shared vertices and 317 x 317 = 100,489
	// quads, so 200,978 triangles.
	constexpr int Side = 317;

	// Takes a copy and sorts it; for an even count it returns the upper of the two middle values,
	// e.g. the third smallest of four.
	[[nodiscard]] double Median(std::vector<double> values)
	{
		std::sort(values.begin(), values.end());
		return values[values.size() / 2];
	}

	// A rolling terrain of Side x Side quads (two triangles each) with texture coordinates.
	std::string WriteTerrain()
	{
		char folder[MAX_PATH] = {};
		::GetTempPathA(MAX_PATH, folder);
		const std::string path = std::string(folder) + "brx_obj_load_bench.obj";
		FILE* file = std::fopen(path.c_str(), "wb");
		if (!file)
		{
			// An empty path tells main the file could not be written.
			return {};
		}
		std::fprintf(file, "o terrain\n");
		// Vertices are written row by row (z outer, x inner), so vertex (x, z) is number z * (Side
		// + 1) + x counting from zero, which is what id below relies on.
		for (int z = 0; z <= Side; ++z)
		{
			for (int x = 0; x <= Side; ++x)
			{
				// Two sine terms, bounded by 0.6 + 0.2 = 0.8, make the surface roll rather than
				// lie flat, so the computed normals differ from vertex to vertex.
				const double h = 0.6 * std::sin(x * 0.07) * std::cos(z * 0.05) + 0.2 * std::sin((x + z) * 0.21);
				std::fprintf(file, "v %.4f %.4f %.4f\n", x * 0.1, h, z * 0.1);
			}
		}
		for (int z = 0; z <= Side; ++z)
		{
			for (int x = 0; x <= Side; ++x)
			{
				// One texture coordinate per vertex in the same order, so each face corner can use
				// one index for both; u and v run from 0 to 1.
				std::fprintf(file, "vt %.4f %.4f\n", x / static_cast<double>(Side), z / static_cast<double>(Side));
			}
		}
		// OBJ indices count from 1, hence the + 1: id(0, 0) is 1 and id(1, 1) is 319.
		const auto id = [](const int x, const int z) { return z * (Side + 1) + x + 1; };
		for (int z = 0; z < Side; ++z)
		{
			for (int x = 0; x < Side; ++x)
			{
				// The quad's two triangles a-b-c and a-c-d share the diagonal a-c; faces give only
				// position/texcoord pairs, so the mesh has no normals until computeNormals.
				const int a = id(x, z + 1), b = id(x + 1, z + 1), c = id(x + 1, z), d = id(x, z);
				std::fprintf(file, "f %d/%d %d/%d %d/%d\nf %d/%d %d/%d %d/%d\n", a, a, b, b, c, c, a, a, c, c, d, d);
			}
		}
		std::fclose(file);
		return path;
	}
}

int main(int argc, char** argv)
{
	using namespace brx;
	// At least one run, so every Median call below has a value.
	const int runs = (argc > 1) ? std::max(1, std::atoi(argv[1])) : 5;
	const std::string path = WriteTerrain();
	if (path.empty())
	{
		std::printf("cannot write the OBJ file\n");
		return 1;
	}
	std::vector<double> parse, deindex, normals;
	size_t triangles = 0;
	size_t vertices = 0;
	for (int run = 0; run < runs; ++run)
	{
		// A fresh ObjFile each run, so every parse starts from empty.
		detail::ObjFile file;
		std::string error;
		const uint64 t0 = Time::GetNanosec();
		if (!detail::ParseOBJ(path, "", file, error) || file.shapes.empty())
		{
			std::printf("parse failed: %s\n", error.c_str());
			return 1;
		}
		const uint64 t1 = Time::GetNanosec();
		detail::ShapeMesh mesh = detail::DeindexShape(file.attrib, file.shapes[0].mesh);
		const uint64 t2 = Time::GetNanosec();
		if (!mesh.data.computeNormals())
		{
			std::printf("normals failed\n");
			return 1;
		}
		const uint64 t3 = Time::GetNanosec();
		// Nanosecond differences become milliseconds.
		parse.push_back((t1 - t0) / 1e6);
		deindex.push_back((t2 - t1) / 1e6);
		normals.push_back((t3 - t2) / 1e6);
		triangles = mesh.data.indices.size() / 3;
		vertices = mesh.data.vertices.size();
	}
	::DeleteFileA(path.c_str());
	const double n = Median(normals);
	std::printf("%zu triangles, %zu vertices, median of %d runs\n", triangles, vertices, runs);
	std::printf("%-28s %9.1f ms\n", "parse", Median(parse));
	std::printf("%-28s %9.1f ms (%.0f%% of the parse)\n", "de-indexing", Median(deindex), 100.0 * Median(deindex) / Median(parse));
	// n is in milliseconds, so vertices / (n * 1e3) is millions per second: 600,000 vertices in 60
	// ms gives 10.
	std::printf("%-28s %9.1f ms (%.1f million vertices/s)\n", "normals", n, vertices / (n * 1e3));
	return 0;
}
