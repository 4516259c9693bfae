// Who the engine runs for: the names it shows the desktop and reads from the environment. The
// engine names no program of its own; main() sets the program's before anything reads them.
#pragma once
#include <string>

namespace engine {

struct AppIdentity {
    std::string title;       // the window's title
    std::string folderName;  // the per-user data folder's name: one path element ("my-game")
    // Environment variables the player or a script sets; an empty name is never read.
    std::string dataDirVariable;   // the data folder, over the per-user one
    std::string rendererVariable;  // "auto", "gpu" or "software"
};

// Until a program sets its own: no title, no variables, and no per-user folder (the data folder
// must then be given, or it is the working folder, said in one log line).
void SetAppIdentity(AppIdentity identity);
const AppIdentity& CurrentAppIdentity();

// The value of the identity's variable of that name, or null when the name is empty or the
// variable is unset or empty.
const char* IdentityVariable(const std::string& name);

}  // namespace engine
