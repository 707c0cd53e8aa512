// Stand-in until the Input component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include <windows.h>
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixInput
	{
	public:
		virtual ~IBrixInput() = default;

		virtual bool init() = 0;

		virtual bool update() = 0;

		virtual void onChar(uint32 codeUnit) = 0;

		virtual void onWheel(int32 delta) = 0;

		virtual void onWheelH(int32 delta) = 0;

		virtual void onTouch(const TOUCHINPUT* touches, uint32 count) = 0;

		virtual void onDeviceChange() = 0;
	};

	class CInput final : public IBrixInput
	{
	public:
		bool init() override { return true; }

		bool update() override { return true; }

		void onChar(uint32) override {}

		void onWheel(int32) override {}

		void onWheelH(int32) override {}

		void onTouch(const TOUCHINPUT*, uint32) override {}

		void onDeviceChange() override {}
	};
}
