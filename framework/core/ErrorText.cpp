/*
 * Turns exceptions and type information into readable text, using the exception's dynamic type for
 * its name.
 */
#include "framework/core/ErrorText.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace framework {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free; on failure the raw name is returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string DescribeError(const std::exception& error) { return TypeName(typeid(error)) + ": " + error.what(); }

std::string DescribeCurrentError() {
    try {
        // With no exception in flight, this rethrow calls std::terminate.
        throw;
    } catch (const std::exception& e) {
        return DescribeError(e);
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace framework
