// The user's editor, run on a private copy; defined by posix/editor.cpp and
// win32/editor.cpp.
#pragma once

#include <string>

namespace nubo::check {

// The user's editor: VISUAL, else EDITOR, else the system's own editor.
std::string editorCommand();

// The editor command on the file, through the system's command interpreter
// (so that "code --wait" works), waited for; empty when it ended with exit
// status 0, else a text that says what went wrong. nubocheck itself ignores
// the interrupt key meanwhile; the editor does not.
std::string runEditor(const std::string& command, const std::string& file);

// From here on a signal that would end nubocheck (hang-up, interrupt, quit,
// termination, a broken pipe, SIGUSR1, SIGUSR2, an alarm) and that it found
// at its default is held as a request to end: an editor that runs gets it too,
// a question being read ends, and the caller ends when it has tidied up.
void holdEndingSignals();
// The signal that asked nubocheck to end, or 0.
int endingSignal();
// Ends nubocheck as that signal would have, with its default action.
[[noreturn]] void endBySignal(int signal);

// A line of standard input without its line end, read a byte at a time so
// that nothing behind it is taken; false at the input's end, on an error or
// when an ending signal came.
bool readAnswer(std::string& line);

// A private folder with the copy to edit in it; both go when it does, unless kept.
class PrivateCopy {
public:
    // The copy is named after the data file (its last part, with ".txt").
    explicit PrivateCopy(const std::string& name);
    ~PrivateCopy();
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    bool made() const { return !folder_.empty(); }
    void keep() { kept_ = true; }
    // The copy and its folder gone now.
    void remove();
    const std::string& path() const { return path_; }
    // The copy written anew, readable by its owner alone; false with why() when it fails.
    bool write(const std::string& text);
    const std::string& why() const { return why_; }

private:
    std::string folder_;
    std::string path_;
    std::string why_;
    bool kept_ = false;
};

}  // namespace nubo::check
