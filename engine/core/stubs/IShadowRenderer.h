// Stand-in until the ShadowRenderer component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IShadowRenderer
	{
	public:
		virtual ~IShadowRenderer() = default;

		virtual bool init() = 0;

		[[nodiscard]] virtual bool isEmpty() = 0;

		virtual void draw() = 0;

		virtual void discard() = 0;
	};

	class CD3D11ShadowRenderer final : public IShadowRenderer
	{
	public:
		bool init() override { return true; }

		bool isEmpty() override { return true; }

		void draw() override {}

		void discard() override {}
	};
}
