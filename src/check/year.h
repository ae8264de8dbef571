// nubocheck year: a twelve-month calendar of which section wins each day.
#pragma once

#include <string>
#include <string_view>

namespace nubo::check {

std::string yearView(std::string_view bytes, int year, bool colour);

}  // namespace nubo::check
