// The table of nubocheck's commands, from which main dispatches and prints
// the usage and the help, as ninja's tools table does.
#pragma once

namespace nubo::check {

struct Command {
    const char* name;                   // "lint"
    const char* arguments;              // its usage after the name: "[--json] [FILE]"
    const char* help;                   // its part of --help
    int (*run)(int argc, char** argv);  // argv[0] is the name
};

// nubocheck's command line (argv[1] the command) run: the command's exit
// code; 2 with the usage after a usage error; 0 after --help or --version,
// also "nubocheck CMD --help" for that command's part.
int runCommandLine(int argc, char** argv);

}  // namespace nubo::check
