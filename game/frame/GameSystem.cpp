#include "game/frame/GameSystem.h"
#include "game/frame/Singleton.h"

GameSystem& GameSystem::Instance()
{
	return SingletonInstance<GameSystem>();
}

void GameSystem::init()
{
	masterVolume = 0.7;
	seVolume = 0.7;
	bgmVolume = 0.7;
	cpFileName = L"cp.csv";
	mapFileName = L"map.csv";
	recordFileName = L"record.csv";
	thumbFileName = L"thumb.png";
	mapVersion = L"0.3";
	stageFolder = L"Stage";
	editorFolder = L"Editor";
	title = L"Kestrova";
	version = L"0.3";
	sceneId = 0;
	windowWidth = 960;
	windowHeight = 540;
	lapLimit = 9;
	thumbnailRect = brx::Rect(350, 50, 480, 270);
	twitterDialogActive = 0;
	skin = 0;
	style = 0;
}
