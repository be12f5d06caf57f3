// The C++ library's default terminate handler prints the uncaught exception's demangled type to
// the standard error stream, which a plugin inside the editor does not have; linking it brings
// in the library's 46 KB demangler. This definition takes its place at the link (the library's
// own object that defines it is then never pulled in): the process ends as it would anyway.
// Nothing here should ever run: no exception leaves the entry points.

#include <cstdlib>

namespace __gnu_cxx {

[[noreturn]] void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
