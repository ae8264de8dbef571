/*
 * Answers each call with the same fixed line, whatever its arguments.
 */
#include "check/year.h"
namespace nubo::check {
std::string yearView(std::string_view, int, bool) { return "todo\n"; }
}
