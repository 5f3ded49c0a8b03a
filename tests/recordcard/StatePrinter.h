// Test messages show a window state by its stored number.
#pragma once

#include "common/WindowState.h"

#include <ostream>

inline std::ostream& operator<<(std::ostream& os, WindowState state)
{
    return os << stateNumber(state);
}
