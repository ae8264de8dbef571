// The keyboard (DOS/PC-98): the state of a key group through the keyboard
// BIOS, and the wait for a key after a run-time error's report.
#include <cstdint>

#include "platform/dos98/real_mode.h"
#include "platform/platform.h"

namespace nubo::platform {
namespace {

using namespace dos98;

// The pause before the key wait: an empty countdown of 200 x 1000 rounds.
constexpr std::uint16_t pauseRounds = 200;
constexpr std::uint16_t pauseInnerRounds = 1000;

void pause() {
    for (std::uint16_t outer = pauseRounds; outer > 0; --outer) {
        std::uint16_t inner = pauseInnerRounds;
        asm volatile("1:\n\tdecw %0\n\tjnz 1b" : "+r"(inner));
    }
}

}  // namespace

std::uint8_t senseKeyGroup(std::uint8_t group) { return static_cast<std::uint8_t>(bios18(0x0400 | group) >> 8); }

void waitForKey() {
    pause();
    dos(0x0C07);  // the keys typed so far thrown away, then one read without echo
}

}  // namespace nubo::platform
