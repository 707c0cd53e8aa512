#include <gtest/gtest.h>
#include <clocale>

int main(int argc, char** argv)
{
	// The program runs with the Japanese locale and the "C" numeric category;
	// tests see the same process-wide settings.
	std::setlocale(LC_ALL, "japanese");
	std::setlocale(LC_NUMERIC, "C");
	testing::InitGoogleTest(&argc, argv);
	return RUN_ALL_TESTS();
}
