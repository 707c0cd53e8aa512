#pragma once
#include "engine/data/internet/IBrixInternet.h"

namespace brx::test
{
	// An Internet component whose connected state the test chooses, standing in for the
	// engine's while it lives. It counts the launch checks and never opens a page.
	class InternetStandIn final : public IBrixInternet
	{
	public:
		explicit InternetStandIn(const bool connected = true)
			: connected(connected)
		{
			detail::InternetComponent = this;
		}

		~InternetStandIn() override
		{
			detail::InternetComponent = nullptr;
		}

		InternetStandIn(const InternetStandIn&) = delete;

		InternetStandIn& operator=(const InternetStandIn&) = delete;

		[[nodiscard]] bool isConnected() override { return connected; }

		bool checkLaunchInterval() override
		{
			++launchChecks;
			return false;
		}

		bool launchURL(const String&) override { return false; }

		bool connected;

		int32 launchChecks = 0;
	};
}
