// Nanoseconds per call of number formatting and the 2D intersection tests.
// Run by hand: wine brx_format_geometry_bench.exe [iterations]
#include <cstdio>
#include <cstdlib>
#include "bench/Measure.h"
#include "engine/core/color/Color.h"
#include "engine/core/format/Format.h"
#include "engine/core/geometry/Geometry2D.h"

namespace
{
	// Results land here so the compiler cannot drop the measured work.
	volatile brx::uint64 g_sink = 0;

	// Adding into a volatile forces each result to be read and written through memory, so no
	// call's work can be dropped as unused.
	void Keep(const brx::uint64 value)
	{
		g_sink = g_sink + value;
	}
}

using bench::Measure;

int main(int argc, char** argv)
{
	// Defaults to 1,000,000 timed calls per line. bench::Measure adds a tenth of that, 100,000
	// more, as an untimed warm-up.
	const brx::uint64 iterations = (argc > 1) ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
	using namespace brx;

	// Multiplying by 7919 spreads the inputs, so successive calls format numbers of varying
	// lengths instead of counting up by one.
	Measure("ToString(int32)", iterations, [](brx::uint64 i) { Keep(ToString(static_cast<int32>(i * 7919)).size()); });
	Measure("ToString(double, 5)", iterations, [](brx::uint64 i) { Keep(ToString(i * 0.0137, 5).size()); });
	Measure("ToString(double, 2)", iterations, [](brx::uint64 i) { Keep(ToString(i * 1.375, 2).size()); });
	Measure("Format(text, int, text)", iterations, [](brx::uint64 i) { Keep(Format(L"frame ", static_cast<int32>(i), L" done").size()); });
	Measure("Format(Rect)", iterations, [](brx::uint64 i) { Keep(Format(Rect(static_cast<int32>(i), 0, 640, 480)).size()); });
	Measure("Format(Vec2)", iterations, [](brx::uint64 i) { Keep(Format(Vec2(i * 0.5, -1.25)).size()); });
	Measure("Format(Color)", iterations, [](brx::uint64 i) { Keep(Format(Color(static_cast<uint8>(i), 128, 0, 255)).size()); });
	Measure("FormatDataSize", iterations, [](brx::uint64 i) { Keep(FormatDataSize(static_cast<int64>(i * 104729)).size()); });
	// i % 10000 keeps every value within four digits, so the padding of 4 with '0' fills anything
	// shorter, e.g. 5 becomes 0005.
	Measure("Pad(int32, 4, '0')", iterations, [](brx::uint64 i) { Keep(Pad(static_cast<int32>(i % 10000), { 4, L'0' }).size()); });

	// (i % 1024) * step runs from 0 up to 1023/1024 in 1024 steps. The tests below scale it by 8
	// or 20 to sweep one coordinate across the shape they test against.
	const double step = 1.0 / 1024.0;
	// The point's coordinates cycle through 0..799 and 0..599, which run past the 640 and 480
	// given to the Rect.
	Measure("Intersect(Rect, Point)", iterations, [](brx::uint64 i) {
		Keep(Geometry2D::Intersect(Rect(0, 0, 640, 480), Point(static_cast<int32>(i % 800), static_cast<int32>(i % 600)))); });
	Measure("Intersect(Rect, Rect)", iterations, [](brx::uint64 i) {
		Keep(Geometry2D::Intersect(Rect(0, 0, 64, 64), Rect(static_cast<int32>(i % 128), 10, 32, 32))); });
	// Only the floating-point sweeps capture step, by value; the integer ones need nothing from
	// main.
	Measure("Intersect(Circle, Vec2)", iterations, [step](brx::uint64 i) {
		Keep(Geometry2D::Intersect(Circle(0, 0, 5), Vec2((i % 1024) * step * 8, 3))); });
	Measure("Intersect(RectF, Circle)", iterations, [step](brx::uint64 i) {
		Keep(Geometry2D::Intersect(RectF(0, 0, 10, 10), Circle((i % 1024) * step * 20, 12, 2.5))); });
	Measure("Intersect(Line, Line)", iterations, [step](brx::uint64 i) {
		Keep(Geometry2D::Intersect(Line(0, 0, 10, 10), Line((i % 1024) * step * 20, 0, 0, 10))); });
	// Only the line's starting y moves, over [0, 20), while its other end and the 10 by 10 RectF
	// stay fixed.
	Measure("Intersect(Line, RectF)", iterations, [step](brx::uint64 i) {
		Keep(Geometry2D::Intersect(Line(-5, (i % 1024) * step * 20, 30, 7), RectF(0, 0, 10, 10))); });
	Measure("Intersect(Line, Triangle)", iterations, [step](brx::uint64 i) {
		Keep(Geometry2D::Intersect(Line(-5, (i % 1024) * step * 20, 30, 7), Triangle({ 0, 0 }, { 10, 0 }, { 0, 10 }))); });
	return 0;
}
