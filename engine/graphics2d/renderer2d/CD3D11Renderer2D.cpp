/*
 * Replays a frame's recorded 2D commands against Direct3D 11 in flush, then clears the command
 * list and vertex batch for the next frame. init builds the 20-byte sprite vertex layout, loads
 * the circle and box-shadow mip textures from the engine archive, creates the batch buffers and
 * resets the frame. The transform methods keep a stack and record the product of its matrices.
 * flush walks the commands in order. It applies render state, shader and target commands as they
 * come, re-uploads the vertex constants after each transform, depth or target change, and issues
 * draws against the batch segments that UploadBatch commands upload. discard drops a recorded
 * frame without drawing it.
 */
#include "engine/graphics2d/renderer2d/CD3D11Renderer2D.h"
#include <bit>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/data/archive/FileArchive.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/inputlayout/IBrixInputLayout.h"
#include "engine/graphics2d/renderstate/D3D11RenderStates.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "engine/graphics2d/shader/IBrixShader.h"
#include "engine/graphics2d/shader/ShaderDevice.h"
#include "engine/graphics2d/texture/IBrixTexture.h"

namespace brx
{
	namespace
	{
		// Write-once key of the skipped-frame message.
		constexpr int32 MapFailureLogKey = 36;

		// Each name becomes one image, in the order given, which is the mip order.
		[[nodiscard]] Array<Image> LoadImages(const FileArchive& archive, std::initializer_list<const wchar_t*> names)
		{
			Array<Image> images;
			for (const wchar_t* name : names)
			{
				ArchivedFileReader reader = archive.load(name);
				images.emplace_back(reader);
			}
			return images;
		}

		[[nodiscard]] Mat3x2 ReadTransform(const Renderer2DCommand& command) noexcept
		{
			// The six params hold the raw bits of the matrix's floats, and bit_cast reads them
			// back unchanged.
			return { std::bit_cast<float>(command.params[0]), std::bit_cast<float>(command.params[1]),
				std::bit_cast<float>(command.params[2]), std::bit_cast<float>(command.params[3]),
				std::bit_cast<float>(command.params[4]), std::bit_cast<float>(command.params[5]) };
		}

		// The engine pixel shader of a mode, its stencil form when the variant nibble is set.
		[[nodiscard]] Optional<uint32> EnginePixelShader(const uint32 mode, const bool stencil) noexcept
		{
			switch (static_cast<Renderer2DPSMode>(mode))
			{
			case Renderer2DPSMode::Shape:
				return stencil ? 1u : 0u;
			case Renderer2DPSMode::Texture:
				return stencil ? 3u : 2u;
			case Renderer2DPSMode::AlphaTexture:
				return stencil ? 3u : 4u;
			default:
				return none;
			}
		}
	}

	CD3D11Renderer2D::CD3D11Renderer2D()
	{
		m_vsConstants.setSize(sizeof(SpriteConstants));
	}

	CD3D11Renderer2D::~CD3D11Renderer2D() = default;

	bool CD3D11Renderer2D::init()
	{
		m_device = detail::ShaderDevice();
		m_context = detail::ShaderContext();
		if (!m_device)
		{
			return false;
		}

		// The vertex stride is 20 bytes: position at 0 (8 bytes), texture coordinate at 8 (8
		// bytes) and the four-byte color at 16.
		Array<InputElementDesc> elements(3);
		elements[0].semanticName = "POSITION";
		elements[0].format = DXGI_FORMAT_R32G32_FLOAT;
		elements[0].alignedByteOffset = 0;
		elements[1].semanticName = "TEXCOORD";
		elements[1].format = DXGI_FORMAT_R32G32_FLOAT;
		elements[1].alignedByteOffset = 8;
		elements[2].semanticName = "COLOR";
		elements[2].format = DXGI_FORMAT_R8G8B8A8_UNORM;
		elements[2].alignedByteOffset = 16;
		// Uses engine vertex shader 0, the one VSMode Sprite selects, so the layout matches the
		// sprite input signature.
		m_spriteLayout = InputLayout(elements, BrixEngine::GetShader()->getEngineVertexShader(0));
		if (m_spriteLayout.isEmpty())
		{
			return false;
		}

		const FileArchive archive(L"/64080");
		if (!archive.isOpened())
		{
			Logger::WriteLiteral(LogLevel::Fail, L"テクスチャアセットが見つかりませんでした。");
			return false;
		}

		Array<Image> circles = LoadImages(archive, { L"engine_textures/circle128.png", L"engine_textures/circle64.png",
			L"engine_textures/circle32.png", L"engine_textures/circle16.png", L"engine_textures/circle8.png", L"engine_textures/circle4.png" });
		// These two levels complete the circle's chain from 128 down to 1 pixel with solid white.
		circles.emplace_back(2, 2, Color(255, 255, 255, 255));
		circles.emplace_back(1, 1, Color(255, 255, 255, 255));
		m_circleTexture = Texture(circles, TextureDesc::Mipped);
		if (m_circleTexture.isEmpty())
		{
			Logger::WriteLiteral(LogLevel::Fail, L"円テクスチャが見つかりませんでした。");
			return false;
		}

		m_boxShadowTexture = Texture(LoadImages(archive, { L"engine_textures/box-shadow256.png", L"engine_textures/box-shadow128.png",
			L"engine_textures/box-shadow64.png", L"engine_textures/box-shadow32.png", L"engine_textures/box-shadow16.png",
			L"engine_textures/box-shadow8.png" }), TextureDesc::Mipped);
		if (m_boxShadowTexture.isEmpty())
		{
			Logger::WriteLiteral(LogLevel::Fail, L"Box-shadow テクスチャが見つかりませんでした。");
			return false;
		}

		if (!m_batch.createBuffers(m_device))
		{
			return false;
		}
		// Gives the first frame a command list targeting the screen.
		resetFrame();
		return true;
	}

	void CD3D11Renderer2D::resetFrame()
	{
		// The back buffer's handle stands for the screen; draws into it go to the scene target.
		RenderTexture screen;
		IBrixGraphics* const graphics = BrixEngine::Exists() ? BrixEngine::GetGraphics() : nullptr;
		if (const D3D11RenderTarget* const targets = graphics ? graphics->getRenderTarget() : nullptr)
		{
			// If no graphics component or render target exists yet, screen keeps its default
			// handle.
			static_cast<Texture&>(screen) = targets->getBackBuffer().texture();
		}
		m_screenId = screen.id();
		m_commands.reset(screen);
		// ~0u matches no texture id, so the next useTexture asks the texture component for the
		// format.
		m_formatCacheId = ~0u;
	}

	void CD3D11Renderer2D::pushTransform(const Mat3x2& transform)
	{
		m_transformStack.push_back(transform);
		// The new matrix multiplies on the right of the current product, in push order.
		m_currentTransform = m_currentTransform * transform;
		m_commands.setTransform(m_currentTransform);
	}

	void CD3D11Renderer2D::popTransform()
	{
		if (!m_transformStack.empty())
		{
			m_transformStack.pop_back();
			Mat3x2 transform;
			// Rebuilds the product from the remaining matrices instead of inverting the popped
			// one. Popping an empty stack only records the current transform again.
			for (const Mat3x2& m : m_transformStack)
			{
				transform = transform * m;
			}
			m_currentTransform = transform;
		}
		m_commands.setTransform(m_currentTransform);
	}

	void CD3D11Renderer2D::setTransform(const Mat3x2& transform)
	{
		m_transformStack.clear();
		m_currentTransform = transform;
		m_commands.setTransform(m_currentTransform);
	}

	Renderer2DPSMode CD3D11Renderer2D::useTexture(const Texture& texture)
	{
		m_commands.setTexture(1, 0, texture);
		const uint32 id = texture.id();
		// The format lookup runs only when the texture differs from the last one asked about.
		if (id != m_formatCacheId)
		{
			IBrixTexture* const component = BrixEngine::Exists() ? BrixEngine::GetTexture() : nullptr;
			// Without a texture component the texture counts as RGBA8, which selects the Texture
			// mode.
			const DXGI_FORMAT format = component ? component->getFormat(id) : DXGI_FORMAT_R8G8B8A8_UNORM;
			m_formatCacheMode = format == DXGI_FORMAT_A8_UNORM ? Renderer2DPSMode::AlphaTexture : Renderer2DPSMode::Texture;
			m_formatCacheId = id;
		}
		return m_formatCacheMode;
	}

	void CD3D11Renderer2D::uploadConstants(const Mat3x2& transform, const float projX, const float projY, const uint16 depth)
	{
		// Maps pixels to clip space. With projX = 2/1920, x = 0 goes to -1 and x = 1920 to 1. With
		// projY = -2/1080, y = 0 goes to 1 and y = 1080 to -1.
		const Mat3x2 projection(projX, 0.0f, 0.0f, projY, -1.0f, 1.0f);
		const Mat3x2 t = transform * projection;
		// The two float4 rows hold the matrix's first and second columns with their translations.
		// Depth 65535 becomes 1.0 and depth 0 becomes 0.
		m_vsConstantsCopy = { { t._11, t._12, t._31, t._32 }, { t._21, t._22, depth / 65535.0f, 1.0f } };
		m_vsConstants.update(&m_vsConstantsCopy, sizeof(m_vsConstantsCopy));
	}

	void CD3D11Renderer2D::flush()
	{
		IBrixGraphics* const graphics = BrixEngine::GetGraphics();
		D3D11RenderTarget* const renderTarget = graphics->getRenderTarget();
		IBrixShader* const shader = BrixEngine::GetShader();
		IBrixTexture* const textures = BrixEngine::GetTexture();
		IBrixInputLayout* const layouts = BrixEngine::GetInputLayout();

		// This initial state holds until commands change it: the sprite layout, the vertex
		// constants on slot 0, the batch buffers and the scene target.
		layouts->bind(m_spriteLayout);
		shader->setConstantBuffer(0, 0, m_vsConstants);
		const Size screenSize = renderTarget->getSize();
		const float screenX = 2.0f / static_cast<float>(screenSize.x);
		const float screenY = -2.0f / static_cast<float>(screenSize.y);
		m_batch.bindBuffers(m_context);
		renderTarget->bindScene();

		float projX = screenX;
		float projY = screenY;
		Mat3x2 transform;
		uint16 depth = 0;
		bool stencilVariant = false;
		uint32 firstIndex = 0;
		uint32 baseVertex = 0;
		int32 drawCount = 0;
		size_t constantsUsed = 0;
		// A segment that could not be uploaded leaves stale vertices in the GPU rings:
		// nothing more is drawn this frame rather than drawing them.
		bool uploadFailed = false;

		const Array<Renderer2DCommandList::ConstantRow>& rows = m_commands.constantRows();
		const Array<ConstantBufferBase>& buffers = m_commands.constantBuffers();

		for (const Renderer2DCommand& command : m_commands.commands())
		{
			const uint32* const p = command.params;
			switch (command.kind)
			{
			case Renderer2DCommandKind::UploadBatch:
				if (!uploadFailed)
				{
					const Renderer2DBatch::Upload upload = m_batch.uploadNextSegment(m_context);
					uploadFailed = !upload.succeeded;
					if (uploadFailed)
					{
						Logger::WriteOnce(LogLevel::Fail, MapFailureLogKey,
							L"CD3D11Renderer2D: 頂点バッファの書き込みに失敗したため、このフレームの 2D 描画を中止しました。");
					}
					// Each segment's draws start from the base vertex and first index that its
					// upload returns.
					baseVertex = upload.baseVertex;
					firstIndex = upload.firstIndex;
				}
				break;
			case Renderer2DCommandKind::DrawIndexed:
				if (!uploadFailed)
				{
					m_context->DrawIndexed(p[0], firstIndex, static_cast<INT>(baseVertex));
					// Draws in one segment use consecutive index ranges. For example, from
					// firstIndex 0, draws of 6 and 12 indices start at 0 and at 6, and the next
					// starts at 18.
					firstIndex += p[0];
					++drawCount;
				}
				break;
			case Renderer2DCommandKind::DrawQuadsCustomVS:
				if (!uploadFailed)
				{
					// These quads take their vertices from the custom vertex shader through the
					// quad index buffer and the empty layout. Afterward the sprite buffers and
					// layout are bound again. These draws are not added to drawCount.
					m_batch.bindQuadIndexBuffer(m_context);
					layouts->bind(m_emptyLayout);
					m_context->DrawIndexed(p[0], 0, 0);
					m_batch.bindBuffers(m_context);
					layouts->bind(m_spriteLayout);
				}
				break;
			case Renderer2DCommandKind::Transform:
				transform = ReadTransform(command);
				uploadConstants(transform, projX, projY, depth);
				break;
			case Renderer2DCommandKind::Depth:
				depth = static_cast<uint16>(p[0]);
				uploadConstants(transform, projX, projY, depth);
				break;
			case Renderer2DCommandKind::Blend:
				graphics->getBlendState()->set(BlendState::FromUInt32(p[0]));
				break;
			case Renderer2DCommandKind::Rasterizer:
				graphics->getRasterizerState()->set(RasterizerState::FromUInt64(detail::MakeUInt64(p[0], p[1])));
				break;
			case Renderer2DCommandKind::DepthStencil:
			{
				const DepthStencilState state = DepthStencilState::FromUInt64(detail::MakeUInt64(p[0], p[1]));
				graphics->getDepthStencilState()->set(state);
				// The stencil variant applies to the PSMode commands that follow, not to the
				// shader already bound.
				stencilVariant = state.stencil.stencilShaderVariant != 0;
				break;
			}
			case Renderer2DCommandKind::StencilValue:
				graphics->getDepthStencilState()->setStencilValue(static_cast<uint8>(p[0]));
				break;
			case Renderer2DCommandKind::Scissor:
				graphics->getRasterizerState()->setScissorRect(Rect(static_cast<int32>(p[0]), static_cast<int32>(p[1]), static_cast<int32>(p[2]), static_cast<int32>(p[3])));
				break;
			case Renderer2DCommandKind::VSSampler:
				graphics->getSamplerState()->setVS(p[2], SamplerState::FromUInt64(detail::MakeUInt64(p[0], p[1])));
				break;
			case Renderer2DCommandKind::PSSampler:
				graphics->getSamplerState()->setPS(p[2], SamplerState::FromUInt64(detail::MakeUInt64(p[0], p[1])));
				break;
			case Renderer2DCommandKind::VSTexture:
				textures->bindVS(p[1], p[0]);
				break;
			case Renderer2DCommandKind::PSTexture:
				textures->bindPS(p[1], p[0]);
				break;
			case Renderer2DCommandKind::RenderTarget:
				// Id 0 and the screen's id both draw into the scene target at screen size. Any
				// other id draws into that texture, with a projection built from the texture's
				// size.
				if (p[0] == m_screenId || p[0] == 0)
				{
					renderTarget->bindScene();
					projX = screenX;
					projY = screenY;
				}
				else
				{
					const Size size = textures->getSize(p[0]);
					renderTarget->bindTarget(textures->getRTV(p[0]), size);
					projX = 2.0f / static_cast<float>(size.x);
					projY = -2.0f / static_cast<float>(size.y);
				}
				uploadConstants(transform, projX, projY, depth);
				break;
			case Renderer2DCommandKind::VSMode:
				// Only the Sprite mode changes the shader. Other vertex modes leave the current
				// one bound.
				if (p[0] == static_cast<uint32>(Renderer2DVSMode::Sprite))
				{
					shader->setEngineVertexShader(0);
				}
				break;
			case Renderer2DCommandKind::PSMode:
				// A mode with no engine shader keeps the previous pixel shader.
				if (const Optional<uint32> index = EnginePixelShader(p[0], stencilVariant))
				{
					shader->setEnginePixelShader(*index);
				}
				break;
			case Renderer2DCommandKind::CustomVS:
				shader->setVertexShader(p[0]);
				break;
			case Renderer2DCommandKind::CustomPS:
				shader->setPixelShader(p[0]);
				break;
			case Renderer2DCommandKind::Constants:
				// Each Constants command uses the next buffer in recording order. p[2] is the
				// first row and p[3] the row count, each row 16 bytes. For example, p[2] = 4 and
				// p[3] = 2 need at least 6 rows and upload 32 bytes. A command past the last
				// buffer or the last row is skipped.
				if (constantsUsed < buffers.size() && static_cast<size_t>(p[2]) + p[3] <= rows.size())
				{
					const ConstantBufferBase& buffer = buffers[constantsUsed++];
					shader->setConstantBuffer(p[0], p[1], buffer);
					const_cast<ConstantBufferBase&>(buffer).update(rows.data() + p[2], p[3] * 16);
				}
				break;
			default:
				break;
			}
		}

		// The command list and batch are emptied even when an upload failed, so the next frame
		// starts clean.
		resetFrame();
		m_batch.reset();
		if (IBrixProfiler* const profiler = BrixEngine::GetProfiler())
		{
			profiler->add2DDrawCalls(drawCount);
		}
	}

	void CD3D11Renderer2D::discard()
	{
		// The same reset as at the end of flush, with no draws.
		resetFrame();
		m_batch.reset();
	}

	namespace detail
	{
		IBrixRenderer2D* Renderer2D() noexcept
		{
			// Null when the engine does not exist.
			return BrixEngine::Exists() ? BrixEngine::GetRenderer2D() : nullptr;
		}
	}
}
