/*
 * Checks brx::Optional. Reading an empty value throws bad_optional_access, a std::logic_error
 * carrying "bad Optional access", for both const and non-const objects. value() returns the stored
 * object itself, and value_or falls back only when the Optional is empty. reset and assignment
 * engage and disengage the value. Copies are deep. Tracked counts live objects, so every
 * construction and destruction Optional performs can be seen.
 */
#include <gtest/gtest.h>
#include "engine/core/types/Optional.h"
#include "engine/core/text/String.h"

using brx::Optional;
using brx::String;

TEST(OptionalTest, EmptyReadThrowsWithItsMessage)
{
	Optional<String> empty;
	EXPECT_FALSE(empty.has_value());
	try
	{
		(void)empty.value();
		FAIL() << "no exception";
	}
	catch (const brx::bad_optional_access& e)
	{
		EXPECT_STREQ(e.what(), "bad Optional access");
		// The message must survive copying the exception and reading it through the base class.
		const brx::bad_optional_access copy(e);
		EXPECT_STREQ(copy.what(), "bad Optional access");
		const std::logic_error& base = e;
		EXPECT_STREQ(base.what(), "bad Optional access");
	}
	const Optional<double> constEmpty;
	EXPECT_THROW((void)constEmpty.value(), brx::bad_optional_access);
	EXPECT_THROW((void)Optional<bool>().value(), std::logic_error);
}

TEST(OptionalTest, ValueReturnsTheStoredObject)
{
	Optional<String> text(String(L"abc"));
	// value() and operator* refer to the same object, so a change through value() stays in the
	// Optional.
	EXPECT_EQ(&text.value(), &*text);
	text.value().push_back(L'd');
	EXPECT_EQ(text.value(), L"abcd");
}

TEST(OptionalTest, ValueOr)
{
	EXPECT_EQ(Optional<String>().value_or(String(L"default")), L"default");
	// An engaged empty string is returned as is, not replaced by the default.
	EXPECT_EQ(Optional<String>(String()).value_or(String(L"default")), L"");
	EXPECT_EQ(Optional<double>().value_or(1.5), 1.5);
	EXPECT_EQ(Optional<double>(2.5).value_or(1.5), 2.5);
}

TEST(OptionalTest, ResetAndReassign)
{
	Optional<String> text;
	// reset on an empty Optional does nothing.
	text.reset();
	EXPECT_FALSE(text.has_value());
	text = String(L"x");
	ASSERT_TRUE(text.has_value());
	text.reset();
	EXPECT_FALSE(text.has_value());
	text = String(L"fresh");
	EXPECT_EQ(text.value(), L"fresh");

	Optional<brx::uint32> number;
	number = 7u;
	number = 8u;
	EXPECT_EQ(number.value(), 8u);
}

TEST(OptionalTest, CopiesAreIndependent)
{
	Optional<String> a(String(L"one"));
	Optional<String> b(a);
	b.value() = L"two";
	EXPECT_EQ(a.value(), L"one");
	EXPECT_EQ(b.value(), L"two");

	Optional<String> c;
	c = a;
	a.reset();
	EXPECT_EQ(c.value(), L"one");
	c = Optional<String>();
	EXPECT_FALSE(c.has_value());

	Optional<String> moved(std::move(b));
	EXPECT_EQ(moved.value(), L"two");
}

namespace
{
	// Counts live objects, so a leak or a double destruction shows.
	struct Tracked
	{
		// Both constructors raise the count and the destructor lowers it. Assignment is defaulted,
		// so it leaves the count alone.
		static inline int alive = 0;
		Tracked() { ++alive; }
		Tracked(const Tracked&) { ++alive; }
		Tracked& operator=(const Tracked&) = default;
		~Tracked() { --alive; }
	};
}

TEST(OptionalTest, DestroysOnlyWhenEngaged)
{
	{
		Optional<Tracked> a;
		Optional<Tracked> b{ Tracked() };
		// The temporary that b was built from is already gone, leaving one live object.
		EXPECT_EQ(Tracked::alive, 1);
		// Copying into the empty a constructs a second object.
		a = b;
		EXPECT_EQ(Tracked::alive, 2);
		b.reset();
		// A second reset on an empty Optional destroys nothing more.
		b.reset();
		EXPECT_EQ(Tracked::alive, 1);
	}
	// Leaving the scope destroys the object a still held.
	EXPECT_EQ(Tracked::alive, 0);
}
