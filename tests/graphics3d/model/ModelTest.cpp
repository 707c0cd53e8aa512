/*
 * Checks LoadOBJ on fixture files and the CModel registry built on it. Loader tests read each
 * node's GPU mesh back with test::ReadMesh and compare counts, normals, texture coordinates,
 * materials and log lines. The texture tests follow CModel's count per diffuse path: create
 * registers nothing, and a model's first loadTextures adds one per node using the path.
 * releaseTextures and release take back only what that model loaded, and the asset registration
 * lasts while the count is above zero.
 */
#include <gtest/gtest.h>
#include <string>
#include "engine/core/asset/IBrixAsset.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/texture/TextureAsset.h"
#include "engine/graphics3d/model/CModel.h"
#include "engine/graphics3d/model/LoadOBJ.h"
#include "tests/graphics2d/StartedEngine.h"
#include "tests/graphics3d/mesh/MeshReadBack.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	namespace
	{
		// The expected texture paths are built from this prefix too, since loaded materials carry
		// full paths.
		const String Fixtures(L"Z:" BRX_TEST_SOURCE_DIR L"/graphics3d/model/fixtures/");

		const String WoodTexture = Fixtures + L"tex/wood.png";

		// The exact line LoadOBJ logs for a shape with no material; CountLines matches whole lines
		// only.
		const String MissingMaterial(L"OBJ ファイル: Material が見つかりません。");

		class ModelFiles : public test::StartedEngine
		{
		protected:
			// Holds only while BrixEngine::GetModel returns a CModel; needed for textureCount and
			// the texture members.
			[[nodiscard]] CModel& models() const
			{
				return *static_cast<CModel*>(BrixEngine::GetModel());
			}

			// Asks the asset service itself, so CModel's count and the real registration are
			// checked apart.
			[[nodiscard]] static bool Registered(const String& path)
			{
				return BrixEngine::GetAsset()->isRegistered(TextureAsset::TypeName(), path);
			}
		};

		void ExpectVector(const Float3& actual, const Float3& expected, const std::string& what)
		{
			EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
			EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
			EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
		}

		size_t CountLines(const test::LogCapture& log, const String& text)
		{
			size_t count = 0;
			for (const auto& line : log.lines())
			{
				count += (line.text == text) ? 1 : 0;
			}
			return count;
		}
	}

	// Per file: the vertices the node's GPU mesh holds.
	TEST_F(ModelFiles, VerticesGetTexturesFlippedAndNormalsWhereTheFileHasNone)
	{
		const struct
		{
			const wchar_t* file;
			size_t vertexCount;
			size_t indexCount;
			Float3 normal;
		} cases[] = {
			// No "vt", no "vn": texture (0, 0) and the face's own normal.
			{ L"triangle.obj", 3, 3, Float3(0, 0, 1) },
			// The file's normal is kept as it is.
			{ L"texcoord.obj", 3, 3, Float3(0, 0, -1) },
			// A quad split into two triangles over four shared corners, facing -z.
			{ L"quad_no_normals.obj", 4, 6, Float3(0, 0, -1) },
		};
		// A new LogCapture per case, so an empty log means this file loaded without warnings.
		for (const auto& c : cases)
		{
			const std::string name(String(c.file).narrow());
			test::LogCapture log;
			const Array<ModelNode> nodes = LoadOBJ(Fixtures + c.file);
			ASSERT_EQ(nodes.size(), 1u) << name;
			EXPECT_TRUE(log.lines().empty()) << name;
			// Id 0 means no GPU mesh was made, so there is nothing to read back.
			ASSERT_NE(nodes[0].mesh.id(), 0u) << name;
			const MeshData mesh = test::ReadMesh(nodes[0].mesh.id());
			EXPECT_EQ(mesh.vertices.size(), c.vertexCount) << name;
			EXPECT_EQ(mesh.indices.size(), c.indexCount) << name;
			for (const MeshVertex& v : mesh.vertices)
			{
				ExpectVector(v.normal, c.normal, name + " normal");
			}
		}

		// triangle.obj has no vt lines, so every corner reads (0, 0).
		const MeshData plain = test::ReadMesh(LoadOBJ(Fixtures + L"triangle.obj")[0].mesh.id());
		for (const MeshVertex& v : plain.vertices)
		{
			EXPECT_EQ(v.texcoord.x, 0.0f);
			EXPECT_EQ(v.texcoord.y, 0.0f);
		}
		const MeshData uv = test::ReadMesh(LoadOBJ(Fixtures + L"texcoord.obj")[0].mesh.id());
		ASSERT_EQ(uv.vertices.size(), 3u);
		// "vt 0.25 0.0" at the corner on the origin.
		bool found = false;
		for (const MeshVertex& v : uv.vertices)
		{
			if (v.position.x == 0.0f && v.position.y == 0.0f)
			{
				found = true;
				EXPECT_FLOAT_EQ(v.texcoord.x, 0.25f);
				// The file's v of 0.0 reads back as 1.0, as when v becomes 1 - v; u is kept as it
				// is.
				EXPECT_FLOAT_EQ(v.texcoord.y, 1.0f);
			}
		}
		EXPECT_TRUE(found);
	}

	// Nodes come in file order, and each takes the material of its shape's first face, which for
	// mixed is wood.
	TEST_F(ModelFiles, MaterialsComeFromTheFirstFaceWithFullTexturePaths)
	{
		test::LogCapture log;
		const Array<ModelNode> nodes = LoadOBJ(Fixtures + L"materials.obj");
		ASSERT_EQ(nodes.size(), 3u);
		EXPECT_EQ(nodes[0].name, String(L"bare"));
		EXPECT_EQ(nodes[1].name, String(L"mixed"));
		EXPECT_EQ(nodes[2].name, String(L"stone"));

		// Only the shape without a material says so, once.
		EXPECT_EQ(log.lines().size(), 1u);
		EXPECT_EQ(CountLines(log, MissingMaterial), 1u);
		// Logged at Fail level, yet the node is still kept, with an empty material.
		EXPECT_EQ(log.lines().front().level, LogLevel::Fail);
		EXPECT_TRUE(nodes[0].material.name.empty());
		EXPECT_TRUE(nodes[0].material.diffuseTexture.empty());

		// Colours come back with alpha 1, and every texture map, not only the diffuse one, gets a
		// full path.
		const Material& wood = nodes[1].material;
		EXPECT_EQ(wood.name, String(L"wood"));
		EXPECT_EQ(wood.diffuse, ColorF(0.5, 0.5, 0.5, 1.0));
		EXPECT_NEAR(wood.ambient.b, 0.3, 1e-6);
		EXPECT_EQ(wood.ambient.a, 1.0);
		EXPECT_NEAR(wood.transmittance.r, 0.9, 1e-6);
		EXPECT_NEAR(wood.emission.r, 0.05, 1e-6);
		EXPECT_FLOAT_EQ(wood.shininess, 20.0f);
		EXPECT_FLOAT_EQ(wood.ior, 1.5f);
		EXPECT_FLOAT_EQ(wood.dissolve, 0.75f);
		EXPECT_EQ(wood.illum, 2);
		EXPECT_EQ(wood.diffuseTexture, WoodTexture);
		EXPECT_EQ(wood.ambientTexture, Fixtures + L"tex/wood_ao.png");
		EXPECT_EQ(wood.specularTexture, Fixtures + L"tex/wood_spec.png");
		EXPECT_EQ(wood.normalTexture, Fixtures + L"tex/wood_normal.png");

		EXPECT_EQ(nodes[2].material.name, String(L"stone"));
		EXPECT_TRUE(nodes[2].material.diffuseTexture.empty());
	}

	TEST_F(ModelFiles, FailuresAndIndicesPastTheFilesArrays)
	{
		{
			test::LogCapture log;
			// A missing file gives no nodes and exactly one Fail line.
			EXPECT_TRUE(LoadOBJ(Fixtures + L"missing.obj").empty());
			ASSERT_EQ(log.lines().size(), 1u);
			EXPECT_EQ(log.lines().front().level, LogLevel::Fail);
		}
		{
			// Corners naming vertices the file does not have read as zeros instead of past the arrays.
			test::LogCapture log;
			const Array<ModelNode> nodes = LoadOBJ(Fixtures + L"bad_indices.obj");
			ASSERT_EQ(nodes.size(), 1u);
			const MeshData mesh = test::ReadMesh(nodes[0].mesh.id());
			EXPECT_EQ(mesh.indices.size(), 6u);
			for (const MeshVertex& v : mesh.vertices)
			{
				// Zero passes both bounds, as do the file's own values; only a value from outside
				// the file's arrays could fail.
				EXPECT_LE(v.position.x, 1.0f);
				EXPECT_GE(v.texcoord.x, 0.0f);
			}
		}
		{
			test::LogCapture log;
			EXPECT_EQ(models().create(String()), 0u);
			EXPECT_EQ(log.texts(), std::vector<String>{ String(L"CModel: 空のファイルパスです。") });
		}
		{
			test::LogCapture log;
			// LoadOBJ logs its own Fail line first, so only the last line is compared.
			EXPECT_EQ(models().create(Fixtures + L"missing.obj"), 0u);
			ASSERT_FALSE(log.lines().empty());
			EXPECT_EQ(log.lines().back().text, String(L"CModel: Model の作成に失敗しました。"));
		}
		// Id 0 answers as the null model, and releasing it changes nothing.
		EXPECT_TRUE(models().data(0).nodes.empty());
		EXPECT_FALSE(models().data(0).valid);
		models().release(0);
		EXPECT_TRUE(models().data(0).nodes.empty());
	}

	// The diffuse textures of loaded models are registered once per path, and only the models
	// that loaded them give them back.
	TEST_F(ModelFiles, TexturesAreRegisteredOnceHoweverManyModelsShareThem)
	{
		// shared.obj has four nodes, three of them on the wood path, so it counts three.
		CModel& m = models();
		const uint32 a = m.create(Fixtures + L"materials.obj");
		const uint32 b = m.create(Fixtures + L"materials.obj");
		const uint32 shared = m.create(Fixtures + L"shared.obj");
		ASSERT_NE(a, 0u);
		ASSERT_NE(b, 0u);
		ASSERT_NE(shared, 0u);
		ASSERT_EQ(m.data(shared).nodes.size(), 4u);
		EXPECT_TRUE(m.data(a).valid);
		EXPECT_FALSE(Registered(WoodTexture)) << "create leaves textures alone";

		// Each step runs one member on one model, then gives the wood count and registration
		// expected. Traced: a gives 1, b gives 2, b again stays 2, shared adds 3 for 5; a gives
		// back to 4, and again stays 4; shared gives back 3 to reach 1; releasing b ends at 0 and
		// unregisters; a gives nothing; shared loads 3 again, and its release ends at 0.
		const struct
		{
			const char* step;
			void (CModel::*operation)(uint32);
			uint32 id;
			int32 count;
			bool registered;
		} steps[] = {
			{ "first model loads", &CModel::loadTextures, a, 1, true },
			{ "second model on the same path", &CModel::loadTextures, b, 2, true },
			{ "a second load of the same model changes nothing", &CModel::loadTextures, b, 2, true },
			{ "three nodes on one path count three", &CModel::loadTextures, shared, 5, true },
			{ "the first model gives back", &CModel::releaseTextures, a, 4, true },
			{ "giving back again changes nothing", &CModel::releaseTextures, a, 4, true },
			{ "three nodes give back three", &CModel::releaseTextures, shared, 1, true },
			{ "the last holder unregisters", &CModel::release, b, 0, false },
			{ "a model that never loaded gives nothing back", &CModel::release, a, 0, false },
			{ "a later first load registers again", &CModel::loadTextures, shared, 3, true },
			{ "release gives back what the model loaded", &CModel::release, shared, 0, false },
		};
		for (const auto& s : steps)
		{
			(m.*s.operation)(s.id);
			EXPECT_EQ(m.textureCount(WoodTexture), s.count) << s.step;
			EXPECT_EQ(Registered(WoodTexture), s.registered) << s.step;
			EXPECT_EQ(m.textureCount(String()), 0) << s.step << ": a node without a diffuse texture is skipped";
		}
		// a was released in the steps, so it now reads as the null model.
		EXPECT_TRUE(m.data(a).nodes.empty()) << "a released id answers as the null model";
	}

	// The fault this guards: with release giving back unloaded textures, the count went below the
	// loads and a model that still used the texture lost its registration.
	TEST_F(ModelFiles, ReleasingAModelThatNeverLoadedKeepsAnotherModelsTexture)
	{
		// bystander never loaded, so its release must leave holder's single count in place.
		CModel& m = models();
		const uint32 holder = m.create(Fixtures + L"materials.obj");
		const uint32 bystander = m.create(Fixtures + L"materials.obj");
		m.loadTextures(holder);
		m.release(bystander);
		EXPECT_TRUE(Registered(WoodTexture));
		EXPECT_EQ(m.textureCount(WoodTexture), 1);
		m.release(holder);
		EXPECT_FALSE(Registered(WoodTexture));
	}
}
