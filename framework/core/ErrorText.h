#pragma once
// Text forms of failures and types for log lines.
#include <exception>
#include <string>
#include <typeinfo>

namespace framework {

// The full description of a failure: its type name, a colon and its message.
std::string DescribeError(const std::exception& error);
// The same for whatever is in flight inside a catch block.
std::string DescribeCurrentError();
// The readable (demangled) name of a type.
std::string TypeName(const std::type_info& type);

}  // namespace framework
