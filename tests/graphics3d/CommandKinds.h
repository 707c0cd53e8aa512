/*
 * Turns command kinds into int32 arrays: Kinds casts its enum arguments, and KindsOf reads each
 * command's kind in order, so expected and recorded sequences compare with one EXPECT_EQ.
 */
#pragma once
#include "engine/core/types/Array.h"
#include "engine/graphics3d/stream/Renderer3DCommand.h"

namespace brx::test
{
	[[nodiscard]] inline int32 KindOf(const Renderer3DCommand& command)
	{
		return command.kind;
	}

	template <class... Kind>
	[[nodiscard]] Array<int32> Kinds(const Kind... kinds)
	{
		return { static_cast<int32>(kinds)... };
	}

	[[nodiscard]] inline Array<int32> KindsOf(const Array<Renderer3DCommand>& commands)
	{
		Array<int32> kinds;
		for (const Renderer3DCommand& command : commands)
		{
			kinds.push_back(command.kind);
		}
		return kinds;
	}
}
