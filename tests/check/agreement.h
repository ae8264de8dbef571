// next, the year view and the core's lookup agree on every day of a 400-year
// cycle (next_test.cpp); lint_test.cpp runs it on each lint fixture.
#pragma once

#include <string>

namespace nubo::check {

void expectNextAgrees(const std::string& data);

}  // namespace nubo::check
