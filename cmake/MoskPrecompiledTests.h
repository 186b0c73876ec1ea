// The precompiled header of test programs (cmake/MoskPrecompiledHeaders.cmake).
#include "MoskPrecompiled.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
