// The command interpreter (DOS/PC-98): the one that COMSPEC names, started
// with INT 21h/4Bh, with the memory, vectors and display lent to it.
#include <cstddef>
#include <cstdint>

#include "platform/dos98/real_mode.h"
#include "platform/dos98/vectors.h"
#include "platform/platform.h"

namespace nubo::platform {
namespace {

using namespace dos98;

// --- The interpreter's name -------------------------------------------------

constexpr std::uint16_t environmentSegmentAt = 0x2C;  // in our program segment prefix
constexpr char comspecName[] = "COMSPEC=";
constexpr std::size_t comspecNameSize = sizeof comspecName - 1;
constexpr char fallbackInterpreter[] = "\\COMMAND.COM";

constexpr std::size_t pathLimit = 128;

char interpreter[pathLimit];

void findInterpreter() {
    std::uint16_t environment = peek<std::uint16_t>(ourSegment(), environmentSegmentAt);
    std::uint16_t at = 0;
    while (environment != 0 && peek<std::uint8_t>(environment, at) != 0) {
        std::uint16_t n = 0;
        while (n < comspecNameSize && peek<std::uint8_t>(environment, static_cast<std::uint16_t>(at + n)) ==
                                          static_cast<std::uint8_t>(comspecName[n]))
            ++n;
        if (n == comspecNameSize) {
            std::size_t size = 0;
            at = static_cast<std::uint16_t>(at + comspecNameSize);
            while (size < sizeof interpreter - 1) {
                std::uint8_t c = peek<std::uint8_t>(environment, static_cast<std::uint16_t>(at + size));
                if (c == 0) break;
                interpreter[size++] = static_cast<char>(c);
            }
            interpreter[size] = 0;
            return;
        }
        while (peek<std::uint8_t>(environment, at) != 0) ++at;
        ++at;
    }
    for (std::size_t i = 0; i < sizeof fallbackInterpreter; ++i) interpreter[i] = fallbackInterpreter[i];
}

// --- The parameter block ------------------------------------------------------

constexpr std::size_t tailLimit = 127;  // the count byte's largest value
constexpr std::size_t fcbSize = 37;     // a default file control block as 29h fills it

std::uint8_t commandTailRecord[1 + tailLimit + 2];
std::uint8_t fcb1[fcbSize], fcb2[fcbSize];

// The command tail: its count, "/C " and the text (nothing for an empty
// text), then CR; both default FCBs from the words of the command text.
ExecBlock buildParameters(Bytes text) {
    std::size_t n = 0;
    if (!text.empty()) {
        for (char c : {'/', 'C', ' '}) commandTailRecord[1 + n++] = static_cast<std::uint8_t>(c);
        for (std::size_t i = 0; i < text.size() && n < tailLimit; ++i) commandTailRecord[1 + n++] = text[i];
    }
    commandTailRecord[0] = static_cast<std::uint8_t>(n);
    commandTailRecord[1 + n] = '\r';

    for (std::size_t i = 0; i < sizeof fcb1; ++i) fcb1[i] = fcb2[i] = 0;
    std::uint16_t words = offsetOf(commandTailRecord + (n == 0 ? 1 : 4));
    Registers parsed = dos(Registers{0x2901, 0, 0, 0, words, offsetOf(fcb1), false});
    dos(Registers{0x2901, 0, 0, 0, parsed.si, offsetOf(fcb2), false});

    std::uint16_t segment = ourSegment();
    return ExecBlock{0, offsetOf(commandTailRecord), segment, offsetOf(fcb1), segment, offsetOf(fcb2), segment};
}

// --- Memory ---------------------------------------------------------------------

constexpr std::uint16_t memoryChainDestroyed = 7;
constexpr std::uint16_t notEnoughMemory = 8;

std::uint16_t neededParagraphs() { return offsetOf(__paras); }

// Resizes our memory block (ES = our segment, which the compiler keeps).
Registers resizeMemory(std::uint16_t paragraphs) { return dos(0x4A00, paragraphs); }

// A memory request refused for another reason than too little memory.
CommandStatus memoryFault(std::uint16_t error) {
    return error == memoryChainDestroyed ? CommandStatus::memoryChainDamaged : CommandStatus::memoryRequestFailed;
}

bool isMemoryFault(CommandStatus status) {
    return status == CommandStatus::memoryChainDamaged || status == CommandStatus::memoryRequestFailed;
}

// Our block down to what we need, the rest for the interpreter. Shrinking
// never lacks memory, so every refusal is a fault of the memory itself.
CommandStatus lendMemory() {
    Registers r = resizeMemory(neededParagraphs());
    return r.carry ? memoryFault(r.ax) : CommandStatus::ran;
}

// As much back as the system can give.
CommandStatus takeMemoryBack() {
    Registers r = resizeMemory(0xFFFF);  // fails, telling the largest size
    if (!r.carry) return CommandStatus::ran;
    if (r.ax != notEnoughMemory) return memoryFault(r.ax);
    if (r.bx < neededParagraphs()) return CommandStatus::noMemory;
    r = resizeMemory(r.bx);
    if (!r.carry) return CommandStatus::ran;
    return r.ax == notEnoughMemory ? CommandStatus::noMemory : memoryFault(r.ax);
}

}  // namespace

CommandStatus runCommand(Bytes text) {
    ExecBlock block = buildParameters(text);
    findInterpreter();

    vectors::lend();
    CommandStatus status = lendMemory();
    if (status == CommandStatus::ran) {
        int error = dos98Exec(interpreter, &block);
        if (error == notEnoughMemory)
            status = CommandStatus::noMemory;
        else if (error != 0)
            status = CommandStatus::notStarted;
    }
    // A damaged memory outweighs whatever the command's start came to.
    CommandStatus taken = takeMemoryBack();
    if (status == CommandStatus::ran || (isMemoryFault(taken) && !isMemoryFault(status))) status = taken;
    vectors::retake();
    return status;
}

}  // namespace nubo::platform
