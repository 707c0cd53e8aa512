// Stand-in until the PostEffect component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixPostEffect
	{
	public:
		virtual ~IBrixPostEffect() = default;

		[[nodiscard]] virtual bool isActive() = 0;

		virtual void apply() = 0;
	};

	class CPostEffect final : public IBrixPostEffect
	{
	public:
		bool isActive() override { return false; }

		void apply() override {}
	};
}
