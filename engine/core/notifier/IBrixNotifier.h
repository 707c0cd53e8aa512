#pragma once
#include "engine/core/types/Optional.h"
#include "engine/core/types/Types.h"

namespace brx
{
	// Kinds of request the game thread hands to the UI thread.
	namespace NotifierRequest
	{
		inline constexpr int32 None = 0;

		inline constexpr int32 MessageBox = 1;

		inline constexpr int32 OpenFile = 2;

		inline constexpr int32 SaveFile = 3;

		inline constexpr int32 ChooseColor = 4;

		inline constexpr int32 SelectFolder = 5;

		inline constexpr int32 ChooseFont = 6;
	}

	// Carries one request at a time from the game thread to the UI thread and its result back.
	class IBrixNotifier
	{
	public:
		virtual ~IBrixNotifier() = default;

		virtual void post(int32 request) = 0;

		// The pending kind; 0 when nothing is pending.
		[[nodiscard]] virtual int32 getRequest() = 0;

		virtual void complete(int32 result) = 0;

		// No value while a request is pending.
		[[nodiscard]] virtual Optional<int32> getResult() = 0;
	};
}
