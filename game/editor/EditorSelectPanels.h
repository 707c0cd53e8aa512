#pragma once

// The CheckPoint, Guide, Player, Wall and Slope selection panels.
class TbStageEditorSelectMenuGroup
{
public:
	// In the order CheckPoint, Guide, Player, Wall, Slope.
	void build();

	void update();

	void hideAll();
};
