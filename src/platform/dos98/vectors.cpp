#include "platform/dos98/vectors.h"

#include <cstdint>

#include "platform/dos98/display.h"
#include "platform/dos98/real_mode.h"

namespace nubo::platform::vectors {
namespace {

using namespace dos98;

constexpr std::uint8_t ctrlCVector = 0x23;
constexpr std::uint8_t criticalVector = 0x24;
constexpr std::uint8_t stopVector = 0x06;  // where the PC-98 keyboard BIOS sends the STOP key

using Handler = void (*)();

std::uint32_t ours(Handler handler) {
    return static_cast<std::uint32_t>(ourSegment()) << 16 | offsetOf(reinterpret_cast<const void*>(handler));
}

bool breakFound;  // Ctrl-Break checking as found at start
std::uint32_t foundCtrlC, foundCritical;
bool taken;

}  // namespace

void retake() {
    display::takeGraphicsVectors();
    setVector(ctrlCVector, ours(dos98CtrlC));
    setVector(criticalVector, ours(dos98Critical));
    setVector(stopVector, ours(dos98Stop));
    dos(0x3301, 0, 0, 0);  // Ctrl-Break checking off
}

void lend() {
    display::giveGraphicsVectorsBack();
    setVector(ctrlCVector, foundCtrlC);
    setVector(criticalVector, foundCritical);
    setVector(stopVector, dos98FoundStop);
    dos(0x3301, 0, 0, breakFound ? 1 : 0);
}

void takeOver() {
    breakFound = (dos(0x3300).dx & 0xFF) != 0;
    foundCtrlC = readVector(ctrlCVector);
    foundCritical = readVector(criticalVector);
    dos98FoundStop = readVector(stopVector);
    display::findGraphicsVectors();
    retake();
    taken = true;
}

void giveBack() {
    if (!taken) return;
    lend();
    taken = false;
}

void giveBackAtExit() {
    if (!taken) return;
    setVector(stopVector, dos98FoundStop);
    display::giveGraphicsVectorsBack();
    dos(0x3301, 0, 0, breakFound ? 1 : 0);  // the system's setting: DOS does not restore it at exit, as it does 23h/24h
}

}  // namespace nubo::platform::vectors
