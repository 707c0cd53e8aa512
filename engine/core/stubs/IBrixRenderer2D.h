// Stand-in until the Renderer2D component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixRenderer2D
	{
	public:
		virtual ~IBrixRenderer2D() = default;

		virtual bool init() = 0;

		[[nodiscard]] virtual bool canSkip() = 0;

		virtual void flush() = 0;

		virtual void discard() = 0;
	};

	class CD3D11Renderer2D final : public IBrixRenderer2D
	{
	public:
		bool init() override { return true; }

		bool canSkip() override { return true; }

		void flush() override {}

		void discard() override {}
	};
}
