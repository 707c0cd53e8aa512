#include "tools/content/Stages.h"
#include <algorithm>
#include <string>
#include <vector>
#include "tools/content/Canvas.h"
#include "tools/content/Output.h"

// Each stage teaches one thing, in order: running and jumping, slopes and gaps, wall
// jumps, a full loop that mixes them, and the hooks. Coordinates sit on the editor's
// 20-pixel grid; floors are at y = 600 unless a stage climbs.
namespace brx::content
{
	namespace
	{
		struct Area
		{
			int x, y, w, h;
		};

		struct Slope
		{
			// "UpRight" rises to the left (its surface falls to the right), "UpLeft" rises to the right.
			const char* direction;
			const char* drawType;
			Area box;
		};

		struct Point
		{
			int x, y;
		};

		struct Gate
		{
			bool circle;
			Area box;
			// Guides taken while this checkpoint is the target; 20 x 20 each.
			std::vector<Point> guides;
		};

		struct StageDesign
		{
			const char* folder;
			int laps;
			const char* style;
			std::vector<Area> walls;
			std::vector<Slope> slopes;
			Area player;
			std::vector<Gate> gates;
			// The thumbnail as the editor captures it at zoom 1 with the world's origin at the
			// frame's centre, instead of the stage fitted into the part stage select shows.
			bool editorView = false;
		};

		// Boundary walls and a floor from x0 to x1 with the top at y.
		void Frame(StageDesign& s, int x0, int x1, int top, int floorY)
		{
			s.walls.push_back({ x0 - 60, top, 60, floorY + 60 - top });
			s.walls.push_back({ x1, top, 60, floorY + 60 - top });
			s.walls.push_back({ x0 - 60, top - 60, x1 - x0 + 120, 60 });
		}

		std::vector<StageDesign> Designs()
		{
			std::vector<StageDesign> stages;

			// 1: run right, hop the blocks, take the ramp, then back again for the second lap.
			{
				StageDesign s{ "01_Runway", 2, "Archetype" };
				Frame(s, 0, 2400, 0, 600);
				s.walls.push_back({ 0, 600, 2400, 60 });
				s.walls.push_back({ 700, 560, 80, 40 });
				s.walls.push_back({ 1260, 520, 200, 80 });
				s.walls.push_back({ 1900, 540, 60, 60 });
				s.slopes.push_back({ "UpLeft", "RightSide", { 1100, 520, 160, 80 } });
				s.slopes.push_back({ "UpRight", "LeftSide", { 1460, 520, 160, 80 } });
				s.player = { 100, 400, 60, 60 };
				s.gates.push_back({ false, { 60, 460, 140, 140 }, { { 1020, 520 }, { 560, 520 }, { 320, 520 } } });
				s.gates.push_back({ false, { 2180, 440, 140, 160 }, { { 730, 480 }, { 1340, 440 }, { 1920, 460 } } });
				stages.push_back(s);
			}

			// 2: hills made of slopes, and two pits to jump; four checkpoints in one lap.
			{
				StageDesign s{ "02_Hills", 1, "Archetype" };
				Frame(s, 0, 3200, 0, 600);
				s.walls.push_back({ 0, 600, 1000, 60 });
				s.walls.push_back({ 1000, 680, 160, 60 });
				s.walls.push_back({ 1160, 600, 900, 60 });
				s.walls.push_back({ 2060, 680, 180, 60 });
				s.walls.push_back({ 2240, 600, 960, 60 });
				// A hill: up, a plateau, down.
				s.slopes.push_back({ "UpLeft", "RightSide", { 400, 500, 200, 100 } });
				s.walls.push_back({ 600, 500, 160, 100 });
				s.slopes.push_back({ "UpRight", "LeftSide", { 760, 500, 200, 100 } });
				// A higher, steeper hill past the first pit.
				s.slopes.push_back({ "UpLeft", "RightSide", { 1400, 460, 160, 140 } });
				s.walls.push_back({ 1560, 460, 200, 140 });
				s.slopes.push_back({ "UpRight", "LeftSide", { 1760, 460, 160, 140 } });
				// A long gentle ramp to the goal.
				s.slopes.push_back({ "UpLeft", "RightSide", { 2500, 520, 320, 80 } });
				s.walls.push_back({ 2820, 520, 380, 80 });
				s.player = { 100, 400, 60, 60 };
				s.gates.push_back({ false, { 60, 460, 140, 140 }, {} });
				s.gates.push_back({ true, { 1040, 420, 160, 160 }, { { 500, 440 }, { 680, 420 }, { 860, 440 } } });
				s.gates.push_back({ true, { 2060, 420, 160, 160 }, { { 1500, 400 }, { 1660, 380 }, { 1820, 400 } } });
				s.gates.push_back({ false, { 2960, 340, 140, 180 }, { { 2600, 460 }, { 2720, 440 } } });
				stages.push_back(s);
			}

			// 3: a shaft climbed by jumping from wall to wall, to a ledge at its top.
			{
				StageDesign s{ "03_Chimney", 1, "Archetype" };
				Frame(s, 0, 1400, -1200, 600);
				s.walls.push_back({ 0, 600, 1400, 60 });
				// The shaft: two walls 180 apart; the way in is under the left one.
				s.walls.push_back({ 400, -600, 60, 1000 });
				s.walls.push_back({ 640, -900, 60, 1500 });
				// The ledge at the top, over the left wall.
				s.walls.push_back({ 100, -600, 300, 40 });
				s.player = { 100, 400, 60, 60 };
				s.gates.push_back({ false, { 60, 460, 140, 140 }, {} });
				s.gates.push_back({ false, { 480, 460, 140, 140 }, { { 320, 540 } } });
				s.gates.push_back({ false, { 480, -300, 140, 80 }, { { 540, 200 }, { 540, -40 } } });
				s.gates.push_back({ false, { 160, -780, 140, 180 }, { { 540, -520 }, { 300, -660 } } });
				stages.push_back(s);
			}

			// 4: a full loop: the lower road out, a chimney up, the upper road back, a drop home.
			{
				StageDesign s{ "04_Loop", 3, "Archetype" };
				Frame(s, 0, 2400, -600, 600);
				s.walls.push_back({ 0, 600, 2400, 60 });
				// Lower road obstacles.
				s.walls.push_back({ 700, 540, 120, 60 });
				s.slopes.push_back({ "UpLeft", "RightSide", { 1100, 520, 160, 80 } });
				s.walls.push_back({ 1260, 520, 160, 80 });
				s.slopes.push_back({ "UpRight", "LeftSide", { 1420, 520, 160, 80 } });
				// The climb at the right end: a short chimney entered under its inner wall.
				s.walls.push_back({ 2220, 240, 60, 280 });
				// Upper road from right to left, with a gap and a hill.
				s.walls.push_back({ 1500, 200, 720, 40 });
				s.walls.push_back({ 300, 200, 1000, 40 });
				s.slopes.push_back({ "UpLeft", "RightSide", { 700, 120, 160, 80 } });
				s.walls.push_back({ 860, 120, 120, 80 });
				s.slopes.push_back({ "UpRight", "LeftSide", { 980, 120, 160, 80 } });
				s.player = { 100, 400, 60, 60 };
				s.gates.push_back({ false, { 60, 460, 140, 140 }, { { 200, 380 } } });
				s.gates.push_back({ true, { 1680, 440, 160, 160 }, { { 760, 480 }, { 1340, 440 } } });
				s.gates.push_back({ false, { 2290, 60, 100, 140 }, { { 2330, 440 }, { 2330, 300 } } });
				s.gates.push_back({ true, { 320, 40, 160, 160 }, { { 1400, 140 }, { 920, 60 } } });
				stages.push_back(s);
			}

			// 5: pits too wide to jump, under a ceiling the hooks can catch; the swing hook (A)
			// carries the runner over, the grapple hook (B) pulls it up to the last ledge.
			{
				StageDesign s{ "05_Hookway", 1, "HookShooter" };
				Frame(s, 0, 4000, -400, 800);
				// The floor between the first two pits is long enough to land a full swing on.
				s.walls.push_back({ 0, 600, 700, 260 });
				s.walls.push_back({ 1300, 600, 900, 260 });
				s.walls.push_back({ 2800, 600, 500, 260 });
				s.walls.push_back({ 3600, 300, 400, 560 });
				// The pit floors catch a fall; a wall jump up the pit side gets back out.
				s.walls.push_back({ 700, 800, 600, 60 });
				s.walls.push_back({ 2200, 800, 600, 60 });
				s.walls.push_back({ 3300, 800, 300, 60 });
				// Ceiling beams to hook on.
				s.walls.push_back({ 800, 200, 400, 40 });
				s.walls.push_back({ 2300, 200, 400, 40 });
				s.slopes.push_back({ "DownLeft", "Nomal", { 3300, -40, 300, 100 } });
				// Over the ledge's near end, low enough for a wire fired at the top of a jump
				// from the last floor's edge; the goal stands clear of it.
				s.walls.push_back({ 3600, 140, 200, 40 });
				s.player = { 100, 400, 60, 60 };
				s.gates.push_back({ false, { 60, 460, 140, 140 }, {} });
				s.gates.push_back({ true, { 1440, 420, 160, 160 }, { { 1000, 340 }, { 1100, 380 } } });
				s.gates.push_back({ true, { 2960, 420, 160, 160 }, { { 2500, 340 }, { 2600, 380 } } });
				s.gates.push_back({ false, { 3840, 120, 140, 180 }, { { 3540, 320 } } });
				stages.push_back(s);
			}
			return stages;
		}

		// The stage the editor opens on and restarts from on New: a floor, the start, one
		// checkpoint to run to and one guide on the way, near the origin where the editor's
		// view opens, all inside the part of the frame a saved thumbnail shows
		// (world -130..350, -220..50).
		StageDesign EditorStarter()
		{
			StageDesign s{ "Editor", 3, "Archetype" };
			s.walls.push_back({ -440, 0, 880, 40 });
			s.player = { -80, -200, 60, 60 };
			s.gates.push_back({ false, { -120, -140, 140, 140 }, {} });
			s.gates.push_back({ false, { 200, -160, 120, 160 }, { { 80, -40 } } });
			s.editorView = true;
			return s;
		}

		std::string Cells(std::initializer_list<std::string> cells)
		{
			std::string line;
			for (const std::string& cell : cells)
			{
				line += (line.empty() ? "\"" : ",\"") + cell + "\"";
			}
			return line + "\n";
		}

		std::string MapFile(const StageDesign& s)
		{
			using std::to_string;
			std::string out = Cells({ "System", "AppVer", "0.3", "MapVer", "0.3", "LapNum", to_string(s.laps), "RecommendStyle", s.style });
			out += Cells({ "Map", "Type", "MaterialType", "Direction", "DrawType", "PosX", "PosY", "SizeX", "SizeY" });
			for (const Area& b : s.walls)
			{
				out += Cells({ "", "Wall", "Stone", "", "", to_string(b.x), to_string(b.y), to_string(b.w), to_string(b.h) });
			}
			for (const Slope& sl : s.slopes)
			{
				const Area& b = sl.box;
				out += Cells({ "", "Slope", "Stone", sl.direction, sl.drawType, to_string(b.x), to_string(b.y), to_string(b.w), to_string(b.h) });
			}
			out += Cells({ "CheckPoint", "Id", "Type", "Shape", "PosX", "PosY", "SizeX", "SizeY" });
			const Area& p = s.player;
			out += Cells({ "", "Player", "Player", "", to_string(p.x), to_string(p.y), to_string(p.w), to_string(p.h) });
			for (const Gate& g : s.gates)
			{
				const Area& b = g.box;
				out += Cells({ "", "CheckPoint", "CheckPoint", g.circle ? "Circle" : "Rect", to_string(b.x), to_string(b.y), to_string(b.w), to_string(b.h) });
				for (const Point& guide : g.guides)
				{
					out += Cells({ "", "Guide", "Guide", "Circle", to_string(guide.x), to_string(guide.y), "20", "20" });
				}
			}
			return out;
		}

		// A whole 960 x 540 frame, as the editor saves one, with the stage fitted into the
		// part that stage select shows (350, 50, 480, 270).
		Image Thumbnail(const StageDesign& s)
		{
			constexpr double ViewX = 350, ViewY = 50, ViewW = 480, ViewH = 270;
			int minX = s.walls.front().x, minY = s.walls.front().y, maxX = minX, maxY = minY;
			const auto grow = [&](const Area& b) {
				minX = std::min(minX, b.x);
				minY = std::min(minY, b.y);
				maxX = std::max(maxX, b.x + b.w);
				maxY = std::max(maxY, b.y + b.h);
			};
			for (const Area& b : s.walls)
			{
				grow(b);
			}
			for (const Gate& g : s.gates)
			{
				grow(g.box);
			}
			grow(s.player);
			double scale = std::min((ViewW - 20) / (maxX - minX), (ViewH - 20) / (maxY - minY));
			double ox = ViewX + (ViewW - (maxX - minX) * scale) / 2 - minX * scale;
			double oy = ViewY + (ViewH - (maxY - minY) * scale) / 2 - minY * scale;
			if (s.editorView)
			{
				scale = 1.0;
				ox = 960 / 2;
				oy = 540 / 2;
			}
			const auto at = [&](double x, double y) { return Vec{ ox + x * scale, oy + y * scale }; };

			Canvas canvas(960, 540);
			canvas.fill(Box({ 0, 0 }, { 960, 540 }), Rgb(11, 22, 33));
			const Paint stone = Rgb(92, 110, 138);
			const Paint edge = Rgb(160, 180, 206);
			for (const Area& b : s.walls)
			{
				canvas.fill(Box(at(b.x, b.y), { b.w * scale, b.h * scale }), stone);
				canvas.fill(Box(at(b.x, b.y), { b.w * scale, std::max(1.5, 6 * scale) }), edge);
			}
			for (const Slope& sl : s.slopes)
			{
				const Area& b = sl.box;
				const std::string d = sl.direction;
				std::vector<Vec> tri;
				if (d == "UpRight")
					tri = { at(b.x, b.y), at(b.x, b.y + b.h), at(b.x + b.w, b.y + b.h) };
				else if (d == "UpLeft")
					tri = { at(b.x + b.w, b.y), at(b.x + b.w, b.y + b.h), at(b.x, b.y + b.h) };
				else if (d == "DownRight")
					tri = { at(b.x, b.y), at(b.x + b.w, b.y), at(b.x, b.y + b.h) };
				else
					tri = { at(b.x, b.y), at(b.x + b.w, b.y), at(b.x + b.w, b.y + b.h) };
				canvas.fill(Polygon(tri), stone);
			}
			for (size_t i = 0; i < s.gates.size(); ++i)
			{
				const Gate& g = s.gates[i];
				const Area& b = g.box;
				const Paint colour = (i == 0) ? Rgb(0, 0, 255, 150) : (i + 1 == s.gates.size() ? Rgb(255, 0, 0, 150) : Rgb(255, 255, 0, 150));
				const Shape body = g.circle ? Circle(at(b.x + b.w / 2.0, b.y + b.h / 2.0), b.w / 2.0 * scale) : Box(at(b.x, b.y), { b.w * scale, b.h * scale });
				canvas.fill(body, colour);
				for (const Point& guide : g.guides)
				{
					canvas.fill(Circle(at(guide.x + 10, guide.y + 10), std::max(1.5, 8 * scale)), Rgb(255, 214, 80));
				}
			}
			const Area& p = s.player;
			canvas.fill(Circle(at(p.x + p.w / 2.0, p.y + p.h / 2.0), std::max(2.5, 16 * scale)), Rgb(255, 150, 40));
			return canvas.toImage();
		}
	}

	void AddStageJobs(const String& root, Jobs& jobs)
	{
		std::vector<StageDesign> designs = Designs();
		designs.push_back(EditorStarter());
		for (const StageDesign& s : designs)
		{
			const std::string folder = s.editorView ? std::string(s.folder) + "/" : std::string("Stage/") + s.folder + "/";
			const String base = root + String(std::wstring(folder.begin(), folder.end()));
			jobs.push_back([base, s] { return WriteText(base + L"map.csv", MapFile(s)) && WritePNG(base + L"thumb.png", Thumbnail(s)); });
		}
	}
}
