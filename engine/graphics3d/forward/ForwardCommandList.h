#pragma once
#include <array>
#include "engine/core/geometry/Float4.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/types/Array.h"
#include "engine/graphics2d/renderstate/RenderState.h"
#include "engine/graphics2d/shader/ConstantBuffer.h"
#include "engine/graphics2d/shader/Shader.h"
#include "engine/graphics2d/texture/Texture.h"
#include "engine/graphics3d/camera/Camera.h"
#include "engine/graphics3d/light/Light.h"
#include "engine/graphics3d/mesh/Mesh.h"
#include "engine/graphics3d/stream/StateCommandList.h"

namespace brx
{
	enum class ForwardCommandKind : int32
	{
		None = 0,
		UploadInstances = 1,
		UploadLines = 2,
		Camera = 3,
		Ambient = 4,
		Light = 5,
		Fog = 6,
		InputLayout = 7,
		Mesh = 8,
		Draw = 9,
		DrawLines = 10,
		Blend = 11,
		Rasterizer = 12,
		DepthStencil = 13,
		StencilValue = 14,
		Scissor = 15,
		VSSampler = 16,
		PSSampler = 17,
		VSTexture = 18,
		PSTexture = 19,
		VSMode = 20,
		PSMode = 21,
		CustomVS = 22,
		CustomPS = 23,
		Constants = 24,
		Viewport = 25,
	};

	// Vertex variants: 0 lit mesh, 1 billboard, 2 line; pixel variants: 0 colour, 1 texture, 2 line.
	namespace ForwardShaderMode
	{
		inline constexpr int32 Mesh = 0;
		inline constexpr int32 Billboard = 1;
		inline constexpr int32 Line = 2;
		inline constexpr int32 Color = 0;
		inline constexpr int32 Texture = 1;
		inline constexpr int32 Custom = 3;
		inline constexpr int32 Unset = 4;
	}

	namespace ForwardInputLayout
	{
		inline constexpr int32 None = 0;
		inline constexpr int32 Mesh = 1;
		inline constexpr int32 Line = 2;
	}

	// One element of the shaders' light array (48 bytes).
	struct ShaderLight
	{
		float position[3] = {};

		// Non-zero for a point light.
		uint32 type = 0;

		float diffuseColor[4] = {};

		float attenuation[4] = {};

		[[nodiscard]] static ShaderLight From(const Light& light);
	};

	static_assert(sizeof(ShaderLight) == 48);

	// The forward renderer's frame: records, the values last recorded for every state, and
	// references to every resource a record names until the next reset.
	class ForwardCommandList : public StateCommandList<ForwardCommandKind>
	{
	public:
		static constexpr uint32 LightSlots = 4;

		static constexpr uint32 MaxConstantRows = 4096;

		ForwardCommandList();

		// Starts a frame with the opening records; states, lights, the ambient colour, the last camera and fog carry over.
		void reset(const Size& sceneSize);

		void setInputLayout(int32 layout);

		// Merges with the draw before when nothing was recorded in between and the range is the same.
		void pushDraw(uint32 startIndex, uint32 indexCount, int32 vsVariant, int32 psVariant);

		void pushLineDraw(uint32 indexCount, int32 vsVariant, int32 psVariant);

		void pushBillboardDraw(uint32 count, int32 vsVariant, int32 psVariant);

		// False, recording nothing, while a custom shader of that stage is active.
		bool beginVS(const VertexShader& shader);

		void endVS();

		bool beginPS(const PixelShader& shader);

		void endPS();

		void setConstants(uint32 stage, uint32 slot, const ConstantBufferBase& buffer, const Float4* rows, uint32 rowCount);

		void addCamera(const Camera& camera);

		void addFog(const Fog& fog);

		// Linear colour; recorded only on change.
		void setAmbientColor(const Float4& color);

		void setLight(uint32 slot, const ShaderLight& light);

		// Recorded only on change.
		void setViewport(const Rect& viewport);

		[[nodiscard]] const Camera& lastCamera() const noexcept { return m_cameras.back(); }

		[[nodiscard]] const Fog& lastFog() const noexcept { return m_fogs.back(); }

		[[nodiscard]] const Array<Camera>& cameras() const noexcept { return m_cameras; }

		[[nodiscard]] const Array<Fog>& fogs() const noexcept { return m_fogs; }

		[[nodiscard]] const Array<ShaderLight>& lights() const noexcept { return m_lights; }

		[[nodiscard]] const Float4& getAmbientColor() const noexcept { return m_ambient; }

		[[nodiscard]] Rect getViewport() const noexcept { return m_viewport; }

		[[nodiscard]] int32 getVSMode() const noexcept { return m_vsMode; }

		[[nodiscard]] int32 getPSMode() const noexcept { return m_psMode; }

		[[nodiscard]] const Array<Float4>& constantRows() const noexcept { return m_constantRows; }

		[[nodiscard]] const Array<ConstantBufferBase>& constantBuffers() const noexcept { return m_keptConstantBuffers; }

	private:
		int32 m_vsMode = ForwardShaderMode::Unset;

		int32 m_psMode = ForwardShaderMode::Unset;

		int32 m_inputLayout = ForwardInputLayout::None;

		Array<Camera> m_cameras;

		Array<Fog> m_fogs;

		Array<ShaderLight> m_lights;

		std::array<ShaderLight, LightSlots> m_currentLights;

		Float4 m_ambient;

		Rect m_viewport = Rect(0, 0, 640, 480);

		Array<VertexShader> m_keptVertexShaders;

		Array<PixelShader> m_keptPixelShaders;

		Array<Float4> m_constantRows;

		Array<ConstantBufferBase> m_keptConstantBuffers;

		// True when a mode record was appended.
		bool pushModes(int32 vsVariant, int32 psVariant);

		[[nodiscard]] bool lastIs(ForwardCommandKind kind) const noexcept
		{
			return !m_commands.empty() && m_commands.back().kind == static_cast<int32>(kind);
		}
	};
}
