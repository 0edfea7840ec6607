#pragma once
// quindle-reg: query, add and delete keys and values of the settings store
// from a shell, with the syntax and output of the Windows reg command.
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/uRegistryStore.h"

namespace qr {

// args without the program name. Returns the exit code: 0 done, 1 failed.
// Questions (overwrite? delete?) are asked on in when /f is not given.
int RunRegCommand(const std::vector<std::string>& args, IRegistryStore& store, std::istream& in,
                  std::ostream& out, std::ostream& err);

}  // namespace qr
