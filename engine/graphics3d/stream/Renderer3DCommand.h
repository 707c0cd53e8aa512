#pragma once
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"

namespace brx
{
	// One record of a 3D renderer's command list: four parameter words, then the kind.
	struct Renderer3DCommand
	{
		uint32 p[4] = {};

		int32 kind = 0;
	};

	static_assert(sizeof(Renderer3DCommand) == 20);

	// Kind 1 in every 3D list: upload the next instance batch.
	inline constexpr int32 UploadInstancesKind = 1;

	// The records of one frame; the streams append their upload records to it.
	class Renderer3DCommandList
	{
	public:
		void push(const int32 kind, const uint32 p0 = 0, const uint32 p1 = 0, const uint32 p2 = 0, const uint32 p3 = 0)
		{
			m_commands.push_back({ { p0, p1, p2, p3 }, kind });
		}

		[[nodiscard]] const Array<Renderer3DCommand>& commands() const noexcept { return m_commands; }

	protected:
		Array<Renderer3DCommand> m_commands;
	};
}
