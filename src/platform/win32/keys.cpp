// The keyboard on Windows: GRPH is the Alt key held, or NUBO_GRPH=1; the key
// wait reads the console's input records.
#include <windows.h>

#include <cstdint>

#include "platform/platform.h"
#include "platform/win32/console.h"

namespace nubo::platform {
namespace {

// The pause before the key wait.
constexpr ULONGLONG keyPauseMs = 200;
// Input records read and thrown away at a time during the pause.
constexpr DWORD discardRecords = 16;

bool isModifierKey(WORD key) {
    switch (key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
        case VK_LWIN:
        case VK_RWIN: return true;
        default: return false;
    }
}

}  // namespace

std::uint8_t senseKeyGroup(std::uint8_t group) {
    if (group != grphKeyGroup) return 0;
    if ((::GetAsyncKeyState(VK_MENU) & 0x8000) != 0) return grphKeyMask;
    char value[4];
    DWORD n = ::GetEnvironmentVariableA("NUBO_GRPH", value, sizeof value);
    return n == 1 && value[0] == '1' ? grphKeyMask : std::uint8_t{0};
}

void waitForKey() {
    console::flush();
    HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    // The pause: whatever is typed until it ends, and before, is read and
    // thrown away.
    INPUT_RECORD typed[discardRecords];
    DWORD n = 0;
    ULONGLONG end = ::GetTickCount64() + keyPauseMs;
    for (ULONGLONG now = ::GetTickCount64(); now < end; now = ::GetTickCount64()) {
        if (::WaitForSingleObject(in, static_cast<DWORD>(end - now)) != WAIT_OBJECT_0) continue;
        if (!::GetNumberOfConsoleInputEvents(in, &n) || n == 0 || !::ReadConsoleInputW(in, typed, discardRecords, &n))
            break;
    }
    ::FlushConsoleInputBuffer(in);
    // ReadConsoleInput shows nothing; a key counts when it goes down and is
    // not a modifier alone.
    for (;;) {
        INPUT_RECORD record;
        if (!::ReadConsoleInputW(in, &record, 1, &n) || n == 0) return;
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
        if (record.Event.KeyEvent.uChar.UnicodeChar != 0 || !isModifierKey(record.Event.KeyEvent.wVirtualKeyCode))
            return;
    }
}

}  // namespace nubo::platform
