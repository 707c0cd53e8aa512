// Stand-in until the ForwardRenderer component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"

namespace brx
{
	class IForwardRenderer
	{
	public:
		virtual ~IForwardRenderer() = default;

		virtual bool init() = 0;

		[[nodiscard]] virtual bool isEmpty() = 0;

		virtual void draw() = 0;

		virtual void discard() = 0;

		virtual void resize(const Size& size) = 0;

		virtual void setViewport(const Rect& viewport) = 0;
	};

	class CD3D11ForwardRenderer final : public IForwardRenderer
	{
	public:
		bool init() override { return true; }

		bool isEmpty() override { return true; }

		void draw() override {}

		void discard() override {}

		void resize(const Size&) override {}

		void setViewport(const Rect&) override {}
	};
}
