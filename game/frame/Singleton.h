#pragma once
#include <mutex>

// The game's singletons: created on first use, once, on whichever thread asks first,
// and never destroyed, so nothing depends on the order of teardown at exit. A creator
// that throws leaves the singleton uncreated and the next access tries again.
template <class Type>
[[nodiscard]] Type& SingletonInstance()
{
	static std::once_flag created;
	static Type* instance = nullptr;
	std::call_once(created, [] { instance = new Type(); });
	return *instance;
}
