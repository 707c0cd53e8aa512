#pragma once
// Stand-in for the post-clear Twitter dialog until it is built: there is nothing to post
// with, so a dialog asked for ends at once and gives the pause window back.
#include "game/frame/GameSystem.h"

class TwitterDialog
{
public:
	void build() {}

	void update()
	{
		GameSystem::Instance().twitterDialogActive = 0;
	}
};
