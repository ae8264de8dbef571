/*
 * Turns the raw command tail into the text that is compared, then maps that text to a header line.
 * The comparison is exact, so it relies on the capitals made here: "-e" becomes "-E" and gives
 * "ECHO OFF".
 */
#include "app/command_line.h"

#include "platform/platform.h"

namespace nubo {

CommandLineText commandLineText(Bytes tail) {
    CommandLineText text{};
    // The clip bounds the fixed array below, as each byte read stores at most one.
    if (tail.size() > commandTailLimit) tail = tail.first(commandTailLimit);
    std::size_t i = 0;
    while (i < tail.size() && tail[i] == ' ') ++i;  // blanks only, not tabs
    while (i < tail.size()) {
        std::uint8_t byte = tail[i];
        if (byte == '\r' || byte == 0) break;
        // The second byte of a pair can lie in a to z, as in 83h 66h, so both are copied
        // unchanged.
        if (isLeadByte(byte)) {
            text.bytes[text.size++] = byte;
            ++i;
            if (i >= tail.size() || tail[i] == '\r' || tail[i] == 0) break;
            text.bytes[text.size++] = tail[i++];
            continue;
        }
        if (byte >= 'a' && byte <= 'z') byte = static_cast<std::uint8_t>(byte - 'a' + 'A');
        text.bytes[text.size++] = byte;
        ++i;
    }
    return text;
}

CommandLineText commandLineText() { return commandLineText(platform::commandTail()); }

// Blanks behind the option are not cut off, so "-E " asks for no header line.
Bytes headerLineFor(Bytes commandLine) {
    if (sameBytes(commandLine, bytesOf("-E"))) return bytesOf("ECHO OFF");
    if (sameBytes(commandLine, bytesOf("-@"))) return bytesOf("@ECHO OFF");
    return Bytes();
}

}  // namespace nubo
