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
