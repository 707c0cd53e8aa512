/*
 * Draws every picture of the game's texture archive from vector shapes on a Canvas, using one
 * shared palette, and queues a job per output file under the given root. Each function in the
 * unnamed namespace builds one Image or a text table, and AddTextureJobs pairs it with a path.
 * Drawing happens only when a queued job runs, not when it is added. Small helpers such as
 * DrawStoneBlock, DrawGuide and Arrowhead are reused at very different sizes, from 256-px textures
 * down to 20-px editor icons. The runner sheets, the skin CSV and the .ini description all walk
 * RunnerSkins and RunnerAnimations in their listed order, so those lists fix the layout of every
 * runner file.
 */
#include "tools/content/Textures.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>
#include <sstream>
#include "tools/content/Canvas.h"
#include "tools/content/Output.h"
#include "tools/content/Runner.h"

namespace brx::content
{
	namespace
	{
		// One palette for the whole game: cool stone on the night-blue field,
		// cold cyan-white metal, warm runner.
		const Paint Night = Rgb(11, 22, 33);
		const Paint Ink = Rgb(14, 20, 34);
		const Paint StoneTop = Rgb(196, 212, 232);
		const Paint StoneLight = Rgb(146, 168, 198);
		const Paint StoneFace = Rgb(84, 102, 132);
		const Paint StoneFaceLow = Rgb(66, 80, 106);
		const Paint StoneDark = Rgb(46, 58, 80);
		const Paint StoneDeep = Rgb(34, 42, 60);
		const Paint Metal = Rgb(226, 248, 255);
		const Paint MetalMid = Rgb(120, 214, 246);
		const Paint MetalDark = Rgb(36, 70, 96);
		const Paint White = Rgb(250, 252, 255);

		// The fraction (p.y - y0) / (y1 - y0) is clamped to [0, 1], so points above y0 or below y1
		// take the end colours; for example, y0 = 0, y1 = 256 and p.y = 64 pass 0.25 to Mix.
		Paint Vertical(Paint top, Paint bottom, double y0, double y1, Vec p)
		{
			return Mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0, 1.0));
		}

		// A bevelled stone block in a 256-unit square: lit top edge where the
		// runner stands, darker bottom and right, a recessed face.
		void DrawStoneBlock(Canvas& c, Vec o, double s)
		{
			// Maps 256-unit design coordinates into the s-pixel square at o; with o = (0, 0) and s
			// = 16, at(128, 128) is (8, 8). b is the bevel width in those design units.
			const auto at = [&](double x, double y) { return Vec{ o.x + x * s / 256.0, o.y + y * s / 256.0 }; };
			const double b = 22.0;
			// The gradient face goes down first: every later fill paints over it, so reordering
			// these calls changes which bevel or lip shows.
			c.fill(Box(at(0, 0), { s, s }), [&](Vec p) { return Vertical(StoneFace, StoneFaceLow, o.y, o.y + s, p); });
			// The top bevel is a trapezoid from the full top edge in to the inner face; the 8-unit
			// StoneTop strip after it overdraws its outer edge as the brightest line.
			c.fill(Polygon({ at(0, 0), at(256, 0), at(256 - b, b), at(b, b) }), StoneLight);
			c.fill(Box(at(0, 0), { s, s * 8.0 / 256.0 }), StoneTop);
			c.fill(Polygon({ at(0, 0), at(b, b), at(b, 256 - b), at(0, 256) }), Mix(StoneFace, StoneLight, 0.45));
			c.fill(Polygon({ at(256, 0), at(256, 256), at(256 - b, 256 - b), at(256 - b, b) }), StoneDark);
			c.fill(Polygon({ at(0, 256), at(b, 256 - b), at(256 - b, 256 - b), at(256, 256) }), StoneDeep);
			// A recessed panel: dark upper-left lip, light lower-right lip.
			c.fill(Box(at(58, 58), { s * 140 / 256.0, s * 140 / 256.0 }, s * 10 / 256.0), StoneDark);
			// The light box starts 8 units inside the dark one, so the dark fill shows only along
			// the upper-left. The next, smaller box covers this light box except an 8-unit strip
			// on its right and bottom, which forms the light lower-right lip.
			c.fill(Box(at(66, 66), { s * 132 / 256.0, s * 132 / 256.0 }, s * 8 / 256.0), Mix(StoneFace, StoneLight, 0.3));
			c.fill(Box(at(66, 66), { s * 124 / 256.0, s * 124 / 256.0 }, s * 8 / 256.0), StoneFaceLow);
		}

		Image StoneBlock(int size)
		{
			// size is both the canvas side and the block scale, so the whole bevelled block fills
			// the image at 256 px or at 16 px.
			Canvas c(size, size);
			DrawStoneBlock(c, { 0, 0 }, size);
			return c.toImage();
		}

		// The slope surface band: uniform along x (it is stretched along the
		// diagonal), the walking surface is the lit top edge.
		Image SlopeBand()
		{
			Canvas c(32, 32);
			c.fill(Box({ 0, 0 }, { 32, 32 }), [](Vec p) {
				// Fixed bands on the 32-px height: rows 0–3 brightest, 3–8 light, 8–28 a gradient,
				// 28–32 deepest. x is ignored, so every column is identical.
				if (p.y < 3.0) return StoneTop;
				if (p.y < 8.0) return StoneLight;
				if (p.y < 28.0) return Vertical(StoneFace, StoneFaceLow, 8.0, 28.0, p);
				return StoneDeep;
			});
			return c.toImage();
		}

		Shape Star(Vec centre, int points, double outer, double inner, double rotation)
		{
			std::vector<Vec> v;
			// Alternates outer and inner radii over 2 × points vertices, stepping pi / points; for
			// 7 points that is 14 vertices about 25.7° apart. x uses sin and y uses -cos, so
			// rotation 0 puts the first outer tip straight above the centre.
			for (int i = 0; i < points * 2; ++i)
			{
				const double r = (i % 2 == 0) ? outer : inner;
				const double a = rotation + std::numbers::pi * i / points;
				v.push_back({ centre.x + r * std::sin(a), centre.y - r * std::cos(a) });
			}
			return Polygon(v);
		}

		Image DustStar()
		{
			Canvas c(256, 256);
			const Shape star = Grown(Star({ 128, 130 }, 7, 96, 50, 0.0), 12.0);
			c.fillOutlined(star, Rgb(255, 226, 112), Rgb(176, 112, 28), 12.0);
			c.fill(Circle({ 128, 130 }, 40), Rgb(255, 246, 196));
			return c.toImage();
		}

		Shape UpArrow(Vec c, double w, double h)
		{
			// The tip is at c.y - h/2 and the head's base spans the full width w at c.y. The shaft
			// is 2w/4.5 wide and runs down to c.y + h/2.
			return Polygon({ { c.x, c.y - h / 2 }, { c.x + w / 2, c.y }, { c.x + w / 4.5, c.y }, { c.x + w / 4.5, c.y + h / 2 },
				{ c.x - w / 4.5, c.y + h / 2 }, { c.x - w / 4.5, c.y }, { c.x - w / 2, c.y } });
		}

		// The guide collectable, also used small as the editor's guide icon.
		void DrawGuide(Canvas& c, Vec centre, double r)
		{
			// Every size and offset is a multiple of r, so the same drawing serves the 40-px
			// collectable (r = 17) and the 20-px icon (r = 8.4).
			c.fillOutlined(Circle(centre, r), Rgb(112, 124, 255), Rgb(20, 22, 70), r * 0.14);
			c.fill(Circle(centre + Vec{ -r * 0.25, -r * 0.3 }, r * 0.45), Rgb(150, 160, 255));
			c.fillOutlined(UpArrow(centre + Vec{ 0, -r * 0.02 }, r * 1.15, r * 1.25), White, Rgb(20, 22, 70), r * 0.07);
		}

		Image Guide()
		{
			Canvas c(40, 40);
			DrawGuide(c, { 20, 20 }, 17);
			return c.toImage();
		}

		Image Cursor()
		{
			Canvas c(25, 25);
			// The editor writes its 20-pixel tool icons over this picture from (7, 19) on: the
			// arrow stays clear of that corner, its tail ending above row 19.
			const double scale = 0.72;
			std::vector<Vec> points = { { 1.2, 1.2 }, { 1.2, 19.5 }, { 5.8, 15.2 }, { 9.2, 23.0 }, { 12.6, 21.5 }, { 9.2, 14.0 }, { 15.2, 14.0 } };
			for (Vec& p : points)
			{
				// Shrinks the arrow about its tip at (1.2, 1.2). For example, the tail point (9.2,
				// 23.0) becomes (6.96, 16.9), which is left of x = 7 and above row 19.
				p = Vec{ 1.2, 1.2 } + (p - Vec{ 1.2, 1.2 }) * scale;
			}
			c.fillOutlined(Polygon(points), White, Ink, 1.2);
			return c.toImage();
		}

		Shape Arrowhead(Vec tip, Vec dir, double size)
		{
			const double len = std::hypot(dir.x, dir.y);
			// dir is normalised, so only its direction matters. The base centre lies size behind
			// the tip, and the base is 1.5 × size wide.
			const Vec d = dir * (1.0 / len);
			const Vec n{ -d.y, d.x };
			const Vec back = tip - d * size;
			return Polygon({ tip, back + n * (size * 0.75), back - n * (size * 0.75) });
		}

		Image ScaleIcon()
		{
			Canvas c(20, 20);
			// A diagonal shaft with a head at each end, pointing to the top-left and bottom-right
			// corners.
			Shape s = Union(Capsule({ 6, 6 }, { 14, 14 }, 1.4), Arrowhead({ 2.5, 2.5 }, { -1, -1 }, 6.0));
			s = Union(s, Arrowhead({ 17.5, 17.5 }, { 1, 1 }, 6.0));
			c.fillOutlined(s, White, Ink, 1.2);
			return c.toImage();
		}

		Image MoveIcon()
		{
			Canvas c(20, 20);
			// Two crossing shafts plus four heads make a four-way move cross.
			Shape s = Union(Capsule({ 5, 10 }, { 15, 10 }, 1.3), Capsule({ 10, 5 }, { 10, 15 }, 1.3));
			s = Union(s, Arrowhead({ 10, 1.5 }, { 0, -1 }, 4.5));
			s = Union(s, Arrowhead({ 10, 18.5 }, { 0, 1 }, 4.5));
			s = Union(s, Arrowhead({ 1.5, 10 }, { -1, 0 }, 4.5));
			s = Union(s, Arrowhead({ 18.5, 10 }, { 1, 0 }, 4.5));
			c.fillOutlined(s, White, Ink, 1.2);
			return c.toImage();
		}

		Image BlockIcon()
		{
			Canvas c(20, 20);
			// The 18-px ink square sits 1 px outside the 16-px block drawn at (2, 2), leaving a
			// 1-px dark frame around the block.
			c.fill(Box({ 1, 1 }, { 18, 18 }, 1.5), Ink);
			DrawStoneBlock(c, { 2, 2 }, 16);
			return c.toImage();
		}

		Image SlopeIcon()
		{
			Canvas c(20, 20);
			c.fillOutlined(Polygon({ { 2.5, 17.5 }, { 17.5, 17.5 }, { 17.5, 2.5 } }), StoneFace, Ink, 1.3);
			c.fill(Capsule({ 4.5, 16.2 }, { 16.2, 4.5 }, 1.3), StoneTop);
			return c.toImage();
		}

		Image GuideIcon()
		{
			Canvas c(20, 20);
			DrawGuide(c, { 10, 10 }, 8.4);
			return c.toImage();
		}

		// Corner brackets of a checkpoint around a translucent target fill.
		Image CheckpointIcon()
		{
			Canvas c(20, 20);
			c.fill(Box({ 3, 3 }, { 14, 14 }), Rgb(255, 255, 0, 150));
			// The dark centre covers the middle of the translucent yellow square, leaving a yellow
			// frame 3.5 px wide from 3 to 6.5 and from 13.5 to 17.
			c.fill(Box({ 6.5, 6.5 }, { 7, 7 }), Night);
			const Paint piece = White;
			// Each corner bracket is two 5-px capsules meeting at a corner point: top-left,
			// bottom-right, top-right and bottom-left in that order.
			Shape s = Union(Capsule({ 2, 2 }, { 7, 2 }, 1.1), Capsule({ 2, 2 }, { 2, 7 }, 1.1));
			s = Union(s, Union(Capsule({ 18, 18 }, { 13, 18 }, 1.1), Capsule({ 18, 18 }, { 18, 13 }, 1.1)));
			s = Union(s, Union(Capsule({ 18, 2 }, { 13, 2 }, 1.1), Capsule({ 18, 2 }, { 18, 7 }, 1.1)));
			s = Union(s, Union(Capsule({ 2, 18 }, { 7, 18 }, 1.1), Capsule({ 2, 18 }, { 2, 13 }, 1.1)));
			c.fillOutlined(s, piece, Ink, 0.9);
			return c.toImage();
		}

		Image WindowBase()
		{
			Canvas c(64, 64);
			c.fillOutlined(Box({ 2, 2 }, { 60, 60 }, 8), Rgb(242, 242, 242), Rgb(90, 90, 90, 160), 1.5);
			return c.toImage();
		}

		// Right arrow in the bottom-right 48-px quadrant, left arrow in the top-right one.
		Image ArrowButton()
		{
			Canvas c(96, 96);
			// With 48-px quadrants, the first triangle points right at x = 84 within rows 58–86,
			// and the second points left at x = 60 within rows 10–38.
			c.fillOutlined(Grown(Polygon({ { 60, 58 }, { 84, 72 }, { 60, 86 } }), 3), White, Ink, 3);
			c.fillOutlined(Grown(Polygon({ { 84, 10 }, { 60, 24 }, { 84, 38 } }), 3), White, Ink, 3);
			return c.toImage();
		}

		// 80-px checkpoint pieces: brackets open toward the checkpoint's centre,
		// a gem at the core.
		Shape Bracket(Vec a, Vec b, Vec c2, Vec d)
		{
			const double r = 6.5;
			// Joins the four points a–b–c2–d with three capsules of radius 6.5 into one U-shaped
			// outline.
			return Union(Union(Capsule(a, b, r), Capsule(b, c2, r)), Capsule(c2, d, r));
		}

		Image Checkpoint()
		{
			// A 4 × 2 grid of 80-px cells: the columns are base, bracket, opposite bracket and
			// core; the rows are horizontal and vertical.
			Canvas c(320, 160);
			const Paint fill = White;
			const Paint line = Ink;
			const auto piece = [&](const Shape& s) { c.fillOutlined(s, fill, line, 5.0); };
			// Moves a cell-local point into cell (cx, cy); for example, off(2, 1, {16, 22}) is
			// (176, 102).
			const auto off = [](int cx, int cy, Vec v) { return Vec{ v.x + cx * 80, v.y + cy * 80 }; };
			// Row 0: base_h, right (sits at the left end: opens right), left, core_h.
			c.fill(Box(off(0, 0, { 8, 24 }), { 64, 32 }, 10), Rgb(255, 255, 255, 110));
			piece(Bracket(off(1, 0, { 58, 16 }), off(1, 0, { 24, 16 }), off(1, 0, { 24, 64 }), off(1, 0, { 58, 64 })));
			piece(Bracket(off(2, 0, { 22, 16 }), off(2, 0, { 56, 16 }), off(2, 0, { 56, 64 }), off(2, 0, { 22, 64 })));
			// The core gem is an outlined diamond with a smaller MetalMid diamond inset at the
			// same centre.
			piece(Polygon({ off(3, 0, { 40, 18 }), off(3, 0, { 68, 40 }), off(3, 0, { 40, 62 }), off(3, 0, { 12, 40 }) }));
			c.fill(Polygon({ off(3, 0, { 40, 28 }), off(3, 0, { 54, 40 }), off(3, 0, { 40, 52 }), off(3, 0, { 26, 40 }) }), MetalMid);
			// Row 1: base_v, top (caps the top end: opens down), bottom, core_v.
			c.fill(Box(off(0, 1, { 24, 8 }), { 32, 64 }, 10), Rgb(255, 255, 255, 110));
			piece(Bracket(off(1, 1, { 16, 58 }), off(1, 1, { 16, 24 }), off(1, 1, { 64, 24 }), off(1, 1, { 64, 58 })));
			piece(Bracket(off(2, 1, { 16, 22 }), off(2, 1, { 16, 56 }), off(2, 1, { 64, 56 }), off(2, 1, { 64, 22 })));
			piece(Polygon({ off(3, 1, { 40, 12 }), off(3, 1, { 62, 40 }), off(3, 1, { 40, 68 }), off(3, 1, { 18, 40 }) }));
			c.fill(Polygon({ off(3, 1, { 40, 26 }), off(3, 1, { 52, 40 }), off(3, 1, { 40, 54 }), off(3, 1, { 28, 40 }) }), MetalMid);
			return c.toImage();
		}

		// Hook heads, 64 design units on 1024 px. The tip points down (away from
		// the player); the ring at the top is where the wire ties on.
		Image SwingAnchor()
		{
			// The third argument 16.0 scales the 64-unit design onto the 1024-px canvas (64 × 16),
			// so the coordinates below are design units.
			Canvas c(1024, 1024, 16.0);
			// The tie ring is a disc of radius 7 with a hole of radius 3.2 cut out.
			Shape s = Subtract(Circle({ 32, 11 }, 7), Circle({ 32, 11 }, 3.2));
			s = Union(s, Capsule({ 32, 16 }, { 32, 50 }, 3.6));
			s = Union(s, Capsule({ 20, 30 }, { 44, 30 }, 3.0));
			// Two curved flukes sweeping up from the crown, barbed at the ends.
			for (const double side : { -1.0, 1.0 })
			{
				Vec prev{ 32, 54 };
				for (int i = 1; i <= 6; ++i)
				{
					// The angle runs from 0.57π to 0.92π over an ellipse centred at (32, 38) with
					// radii 18 and 16. At 0.5π that ellipse passes through (32, 54), the chain's
					// start. At i = 6 the point is 17.4 units to the side at y ≈ 42, so each fluke
					// climbs and spreads out; side = -1 flips cos and gives the right-hand fluke.
					const double a = std::numbers::pi * (0.5 + 0.42 * i / 6.0);
					const Vec next{ 32 + side * 18.0 * std::cos(a), 38 + 16.0 * std::sin(a) };
					s = Union(s, Capsule(prev, next, 3.4));
					prev = next;
				}
				// The barb sits 8 units above the fluke's end and points up and slightly outward.
				s = Union(s, Arrowhead(prev + Vec{ side * 1.5, -8.0 }, { side * 0.4, -1.0 }, 9.0));
			}
			// The triangle below the crown is the downward tip, reaching y = 61.
			s = Union(s, Polygon({ { 27, 50 }, { 37, 50 }, { 32, 61 } }));
			c.fillOutlined(s, Metal, MetalDark, 2.6);
			c.fill(Capsule({ 31, 18 }, { 31, 46 }, 1.2), MetalMid);
			return c.toImage();
		}

		Image GrappleAnchor()
		{
			Canvas c(1024, 1024, 16.0);
			Shape s = Subtract(Circle({ 32, 11 }, 7), Circle({ 32, 11 }, 3.2));
			s = Union(s, Capsule({ 32, 16 }, { 32, 40 }, 3.6));
			// A broad barbed head: pierces and holds.
			s = Union(s, Polygon({ { 32, 62 }, { 48, 38 }, { 40, 40 }, { 32, 34 }, { 24, 40 }, { 16, 38 } }));
			c.fillOutlined(s, Metal, MetalDark, 2.6);
			c.fill(Polygon({ { 32, 56 }, { 40, 43 }, { 32, 39 } }), MetalMid);
			c.fill(Capsule({ 31, 18 }, { 31, 36 }, 1.2), MetalMid);
			return c.toImage();
		}

		Image PlainAnchor()
		{
			Canvas c(1024, 1024, 16.0);
			c.fillOutlined(Union(Capsule({ 32, 10 }, { 32, 44 }, 4), Circle({ 32, 48 }, 10)), Metal, MetalDark, 2.6);
			return c.toImage();
		}

		// The wire runs along the texture's vertical axis; it is squeezed to 6 px,
		// so it is one bright core with a soft cyan glow and transparent sides.
		Image Wire(Paint core, Paint glow)
		{
			Canvas c(128, 128);
			c.fill(Box({ 0, 0 }, { 128, 128 }), [&](Vec p) {
				// d is the distance from the centre column as a fraction of the half-width, from 0
				// to 1.
				const double d = std::abs(p.x - 64.0) / 64.0;
				// Below d = 0.28 (about 18 px each side of the centre), the pixel is solid core
				// colour.
				if (d < 0.28) return core;
				// Between 0.28 and 0.62, the glow is blended toward the same hue at alpha 0.55.
				if (d < 0.62) return Mix(glow, Paint{ glow.r, glow.g, glow.b, 0.55 }, (d - 0.28) / 0.34);
				// Past 0.62, alpha falls linearly to 0 at d = 0.92 and stays 0 to the edge; for
				// example, d = 0.77 gives 0.275.
				return Paint{ glow.r, glow.g, glow.b, std::max(0.0, 0.55 * (1.0 - (d - 0.62) / 0.3)) };
			});
			return c.toImage();
		}

		Image Ivro()
		{
			Canvas c(512, 256);
			for (int i = 0; i < 8; ++i)
			{
				// Eight discs in a 4 × 2 grid of 128-px cells. The radius grows by column from 30
				// to 45; the top row is MetalMid and the bottom row StoneLight.
				const Vec centre{ 64.0 + 128.0 * (i % 4), 64.0 + 128.0 * (i / 4) };
				c.fillOutlined(Circle(centre, 30 + 5 * (i % 4)), i < 4 ? MetalMid : StoneLight, Ink, 6);
			}
			return c.toImage();
		}

		// A 256-px badge for a play style, readable at 25 x 25.
		Canvas Badge()
		{
			// Returns the Canvas rather than an Image so each icon can draw over the shared frame
			// before converting it.
			Canvas c(256, 256);
			c.fillOutlined(Box({ 10, 10 }, { 236, 236 }, 40), Rgb(30, 48, 76), Rgb(200, 222, 246), 8);
			c.fill(Box({ 18, 168 }, { 220, 70 }, 32), Rgb(24, 38, 60));
			c.fill(Box({ 30, 188 }, { 196, 16 }, 4), StoneLight);
			return c;
		}

		Image ArchetypeIcon()
		{
			Canvas c = Badge();
			// Draws the first skin's frame 2 of "GroundRun" at 200 px over the badge, offset (24,
			// -2).
			c.draw(DrawRunnerFrame(RunnerSkins()[0], "GroundRun", 2, 200), 24, -2);
			return c.toImage();
		}

		Image HookShooterIcon()
		{
			Canvas c = Badge();
			// The wire from the runner's raised hand to a hook head in the corner.
			c.fillOutlined(Capsule({ 126, 92 }, { 210, 36 }, 5), Metal, MetalDark, 4);
			c.fillOutlined(Arrowhead({ 226, 26 }, { 1.5, -1 }, 40), Metal, MetalDark, 5);
			c.draw(DrawRunnerFrame(RunnerSkins()[0], "AirUpper", 0, 196), 6, 4);
			return c.toImage();
		}

		// One skin's sheet: for each animation a Right row, then a Left row.
		Image SkinSheet(const SkinColours& skin, int frame)
		{
			const auto& animations = RunnerAnimations();
			// The width is the longest animation's frame count, at least 1, so shorter rows leave
			// empty cells on the right.
			int columns = 1;
			for (const Animation& a : animations)
			{
				columns = std::max(columns, a.frames);
			}
			// Each animation gets two rows of frame pixels; for example, 5 animations with at most
			// 8 frames at 96 px give a 768 × 960 sheet.
			Canvas sheet(frame * columns, frame * 2 * static_cast<int>(animations.size()));
			for (size_t row = 0; row < animations.size(); ++row)
			{
				for (int i = 0; i < animations[row].frames; ++i)
				{
					const Canvas f = DrawRunnerFrame(skin, animations[row].name, i, frame);
					// Each frame is drawn twice, once with the flag false and once with it true,
					// into the animation's Right and Left rows.
					sheet.draw(f, i * frame, static_cast<int>(row) * 2 * frame, false);
					sheet.draw(f, i * frame, static_cast<int>(row) * 2 * frame + frame, true);
				}
			}
			return sheet.toImage();
		}

		// Every frame of every animation shows at the game's 48 px; sheets hold 96-px frames.
		constexpr int SkinFrame = 96;

		std::string SkinSheetPath(const SkinColours& skin)
		{
			std::string lower;
			for (const char ch : skin.name)
			{
				// The cast to unsigned char keeps std::tolower defined for bytes above 127. For
				// example, a skin named "Ash" gives "Texture/Skin/runner_ash.png".
				lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
			}
			return "Texture/Skin/runner_" + lower + ".png";
		}

		std::string SkinTable()
		{
			std::ostringstream out;
			out << "TextureParam,SkinName,SizeX,SizeY,Pass\n";
			for (const SkinColours& skin : RunnerSkins())
			{
				// Each data row starts with an empty first column under the section name, then the
				// name, the 96-px frame size and the sheet path.
				out << "," << skin.name << "," << SkinFrame << "," << SkinFrame << "," << SkinSheetPath(skin) << "\n";
			}
			out << "AnimeParam,SkinName";
			for (const Animation& a : RunnerAnimations())
			{
				// Each animation takes two header columns, its name and an empty one, which line
				// up with the frames, time pair written for each skin below.
				out << "," << a.name << ",";
			}
			out << "\n";
			for (const SkinColours& skin : RunnerSkins())
			{
				out << "," << skin.name;
				for (const Animation& a : RunnerAnimations())
				{
					// The rows walk RunnerAnimations in the same order as the header, so the
					// columns stay aligned only while both loops use that one list.
					out << "," << a.frames << "," << a.time;
				}
				out << "\n";
			}
			return out.str();
		}

		// The sheet description: one still per animation in a 128-px grid.
		constexpr int PlayerImageFrame = 128;

		std::string PlayerSheetDescription()
		{
			std::ostringstream out;
			out << "; One still per animation, Right then Left rows.\n[TextureParam]\nSize = (" << PlayerImageFrame << "," << PlayerImageFrame << ")\n";
			for (const Animation& a : RunnerAnimations())
			{
				// Each animation lists one picture with a time of 1.0, matching the single still
				// per row drawn by PlayerImage.
				out << "\n[" << a.name << "]\nTime = 1.0\nPicNum = 1\n";
			}
			return out.str();
		}

		Image PlayerImage()
		{
			const auto& animations = RunnerAnimations();
			// A single 128-px column with a Right row and a Left row per animation.
			Canvas sheet(PlayerImageFrame, PlayerImageFrame * 2 * static_cast<int>(animations.size()));
			for (size_t row = 0; row < animations.size(); ++row)
			{
				// Only frame 0 of the first skin is drawn for each animation.
				const Canvas f = DrawRunnerFrame(RunnerSkins()[0], animations[row].name, 0, PlayerImageFrame);
				sheet.draw(f, 0, static_cast<int>(row) * 2 * PlayerImageFrame, false);
				sheet.draw(f, 0, static_cast<int>(row) * 2 * PlayerImageFrame + PlayerImageFrame, true);
			}
			return sheet.toImage();
		}
	}

	void AddTextureJobs(const String& root, Jobs& jobs)
	{
		const auto png = [&](const char* name, Image (*draw)()) {
			// Widens the ASCII name byte by byte and prefixes root.
			const String path = root + String(std::wstring(name, name + std::strlen(name)));
			// The job captures the path and the function pointer by value, so it stays valid after
			// this call returns; nothing is drawn until the job runs.
			jobs.push_back([path, draw] { return WritePNG(path, draw()); });
		};
		// Capture-free lambdas convert to the plain function pointer that png takes, which is how
		// drawing functions with arguments are passed.
		png("Texture/block_base_256.png", [] { return StoneBlock(256); });
		png("Texture/slope_w.png", [] { return StoneBlock(16); });
		png("Texture/slope_d.png", SlopeBand);
		png("Texture/small_star7_yellow_256.png", DustStar);
		png("Texture/window_base.png", WindowBase);
		png("Texture/arrow_button.png", ArrowButton);
		png("Texture/cursor.png", Cursor);
		png("Texture/scale.png", ScaleIcon);
		png("Texture/move.png", MoveIcon);
		png("Texture/icon_block.png", BlockIcon);
		png("Texture/icon_slope.png", SlopeIcon);
		png("Texture/icon_guide.png", GuideIcon);
		png("Texture/icon_cp.png", CheckpointIcon);
		png("Texture/icon_archetype_256.png", ArchetypeIcon);
		png("Texture/icon_hookshooter_256.png", HookShooterIcon);
		png("Texture/checkpoint.png", Checkpoint);
		png("Texture/guide.png", Guide);
		png("Texture/anchor_swing.png", SwingAnchor);
		png("Texture/anchor_grap.png", GrappleAnchor);
		png("Texture/anchor.png", PlainAnchor);
		png("Texture/wire.png", [] { return Wire(Metal, MetalMid); });
		png("Texture/wire_swing.png", [] { return Wire(Metal, Rgb(140, 236, 220)); });
		png("Texture/wire_grap.png", [] { return Wire(Metal, Rgb(150, 190, 255)); });
		png("Texture/Ivro_w.png", Ivro);
		png("Texture/PlayerImage.png", PlayerImage);
		for (const SkinColours& skin : RunnerSkins())
		{
			const std::string name = SkinSheetPath(skin);
			const String path = root + String(std::wstring(name.begin(), name.end()));
			// skin is captured by value, so each job keeps its own SkinColours independent of the
			// loop variable.
			jobs.push_back([path, skin] { return WritePNG(path, SkinSheet(skin, SkinFrame)); });
		}
		jobs.push_back([root] {
			// Because of the &&, the .ini is written only if the .csv write succeeded, and the job
			// reports false if either fails.
			return WriteText(root + L"Texture/PlayerAnimeParam.csv", SkinTable())
				&& WriteText(root + L"Texture/PlayerAnimeParam.ini", PlayerSheetDescription());
		});
	}
}
